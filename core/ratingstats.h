// SPDX-License-Identifier: GPL-3.0-or-later

// What judged poems say about each phrase still in the base.
//
// A poem holds several phrases, so one judgment says little about any one of
// them; many do. Each phrase gets the counts of the poems it stood in, by
// mark, and two shrunken estimates: of the chance that a poem with it is bad
// (absurd or ungrammatical) and that it is a keeper. The estimate is the mean
// of a beta posterior whose prior sits at the file's own rate with the weight
// of kPriorPoems poems,
//
//   (marked + kPriorPoems * fileRate) / (poems + kPriorPoems),
//
// so a phrase seen in two bad poems stays near its file's rate while one seen
// in forty bad poems of forty rises to the top.
#pragma once

#include "basereport.h"
#include "dataerror.h"
#include "ratings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Vellicor {

// The prior's weight, in poems.
inline constexpr double kPriorPoems = 10;

using MarkCounts = std::array<qsizetype, kMarks.size()>;

struct PhraseRating
{
    qsizetype line = 0; // its first line in the file now, 1-based
    QString text;
    qsizetype poems = 0; // judged poems it stood in
    MarkCounts marks{};  // of those, by mark
    double badScore = 0;
    double keeperScore = 0;

    qsizetype bad() const;
};

struct FileRatings
{
    QString name; // the slot name
    DataError error;
    QList<PhraseRating> phrases; // every distinct line, in the order of the file
    qsizetype judged = 0;        // phrases that stood in some judged poem
    qsizetype poems = 0;         // phrase places in judged poems, summed over its phrases
    double badRate = 0;          // of those places, the share in bad poems
    double keeperRate = 0;
};

// A phrase of the summary: files[file].phrases[phrase].
struct PhraseIndex
{
    qsizetype file = 0;
    qsizetype phrase = 0;
};

struct RatingsSummary
{
    qsizetype judgments = 0;
    MarkCounts marks{}; // of every judgment, stale or not
    // Judgments with a phrase the base no longer has (by file and text);
    // they count for none of their phrases, since the one to blame may be
    // the one that is gone.
    qsizetype stale = 0;
    qsizetype stalePhrases = 0; // distinct phrases of those that are gone
    qsizetype neverJudged = 0;  // phrases of the base in no judged poem
    QList<FileRatings> files;   // in the order given
    QList<PhraseIndex> blamed;  // phrases in some bad poem, the highest badScore first
    QList<PhraseIndex> kept;    // phrases in some keeper, the highest keeperScore first

    const PhraseRating &at(PhraseIndex i) const { return files[i.file].phrases[i.phrase]; }
};

// Reads every phrase file of the checked base, used by a template or not,
// and sets the judgments against them.
RatingsSummary summarizeRatings(const BaseReport &base, const QList<Judgment> &judgments);

} // namespace Vellicor
