// SPDX-License-Identifier: GPL-3.0-or-later

// A poem drawn straight from the passing combinations of a template.
//
// The checked run builds candidates until one meets the meter, and every
// passing combination of phrases is then equally likely. drawExact gives a
// poem of exactly that distribution with a single candidate: it reads each
// slot file of the template once, counts its lines by vowel count, and walks
// the template fit's tables of each line backwards, choosing each slot's
// vowel count with the weight of the combinations that go through it and then
// a line uniformly among the file's lines of that count. The chosen lines are
// fetched by reading their files a second time.
//
// Chance comes only from RandomSource::next(), whose 24 random bits per call
// are used as integers: a choice among integer weights draws as many 24-bit
// pieces as the total needs and starts again when the value falls past it,
// so every choice is exact. Only when a count saturates its 128 bits are the
// weights taken as long double chances instead (with 72 random bits).
#pragma once

#include "basereport.h"
#include "composer.h"
#include "randomsource.h"

namespace Vellicor {

struct ExactDraw
{
    enum class Status
    {
        Accepted,    // poem and draws are set
        NeverPasses, // no combination passes: reasons say why
        Failed,      // a slot file cannot be read: error says which
    };

    Status status = Status::Failed;
    QString poem;                  // exactly as Composer::Generate would give it
    QList<SlotDraw> draws;         // of every slot, in order
    DataError error;               // Failed
    QList<TemplateReason> reasons; // NeverPasses
    Combinations passing;          // passing draws of the template on the files as read
};

ExactDraw drawExact(const QString &dataDir, const QString &templateText, RandomSource &random);

} // namespace Vellicor
