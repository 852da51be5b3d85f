// SPDX-License-Identifier: GPL-3.0-or-later

// The scan of one phrase file: what the templates need of it (vowel counts)
// and what an editor of the base should mend in it (findings), in one pass.
//
// The file goes through the streaming reader line by line and each line is
// decoded on its own, so that memory stays bounded by the longest line and the
// distinct phrases (which the search for repeats must remember), whatever the
// size of the file.
#pragma once

#include "basereport.h"
#include "datafile.h"
#include "templatefit.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

namespace Vellicor {

// One line of a phrase file as a draw sees it.
struct PhraseLine
{
    qsizetype number = 0; // 1-based
    QByteArrayView raw;   // the bytes of the file
    QString text;         // decoded from Windows-1251
    QString lower;        // lower-cased, as in the candidate
    qsizetype vowels = 0; // of lower
    LineEnd end = LineEnd::None;
};

// Calls visit for every line in order; false from visit stops early.
using PhraseVisitor = std::function<bool(const PhraseLine &line)>;
bool forEachPhrase(const QString &path, const PhraseVisitor &visit, DataError &error);

struct PhraseScan
{
    SlotTable table; // table.error set when the file cannot be read
    qsizetype lines = 0;
    QMap<qsizetype, qsizetype> vowels; // vowel count -> lines
    QList<FileFinding> findings;       // every kind that needs no template, in the order of kinds
    // The lines of each vowel count 0 to kMeterTop, and last of all counts
    // above it, with the first kMaxNotes of each: all that NeverInPoem needs
    // once the templates have said which counts fit.
    std::array<FileFinding, kMeterTop + 2> byVowels;
};

PhraseScan scanPhraseFile(const QString &path);

// The lines whose vowel count is not among usable (bit v for count v); a
// finding of count 0 when every line fits.
FileFinding neverInPoem(const PhraseScan &scan, quint8 usable);

} // namespace Vellicor
