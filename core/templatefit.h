// SPDX-License-Identifier: GPL-3.0-or-later

// The fit of one template to its phrase files, from vowel counts alone.
//
// The shape of a template is found by building a candidate with a marker for
// every phrase, so it follows candidate building to the letter. Each line then
// is a sum of independent slots: a small table per line over vowel totals
// (0 to the most the meter asks) counts the phrase combinations exactly,
// which gives the figures of the report and lets exactdraw.h draw from the
// passing combinations alone.
#pragma once

#include "basereport.h"
#include "layout.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace Vellicor {

// The most vowels the meter asks of a line.
inline constexpr qsizetype kMeterTop = *std::max_element(kMeter.begin(), kMeter.end());

// Phrase counts by vowel count 0 to kMeterTop.
using VowelBuckets = std::array<WideCount, kMeterTop + 1>;

WideCount addSaturated(WideCount a, WideCount b);
WideCount mulSaturated(WideCount a, WideCount b);

// What the templates need to know of one slot's file.
struct SlotTable
{
    bool readable = false;
    DataError error;
    bool empty = false;
    WideCount choices = 0;   // lines to draw from; an empty file gives one "nothing"
    VowelBuckets counts{};   // lines with v vowels
    VowelBuckets distinct{}; // distinct lines (after lower-casing) with v vowels
    quint64 present = 0;     // bit v: some line has v vowels (v < 64)
    bool presentAbove = false;

    // Called for every line in order; newText when no earlier line has its
    // lower-cased text.
    void addLine(qsizetype vowels, bool newText);
    // After the last line; an empty file counts as one draw of nothing.
    void finish(qsizetype lines);
};

using SlotTables = QHash<QString, SlotTable>;

struct TemplateShape
{
    QStringList slots;             // every draw, in order
    QList<QList<qsizetype>> lines; // of each candidate line, its draws as indices into slots
    QList<qsizetype> base;         // vowels of each line outside the phrases
};

TemplateShape templateShape(const QString &text);

// Line i of the shape, slot by slot: table[j][s] counts the combinations of
// its first j slots that, with the line's own vowels, give s vowels. The
// combinations that meet the meter are table.back()[kMeter[i]].
QList<VowelBuckets> lineTable(const TemplateShape &shape, qsizetype line, const SlotTables &tables);

// Chances of vowel counts 0 to kMeterTop.
using ChanceBuckets = std::array<long double, kMeterTop + 1>;

// lineTable in chances, for when the exact counts saturate: table[j][s] is
// the chance that the first j of slots, each line of a file drawn alike, give
// s vowels together with base, the line's own.
QList<ChanceBuckets> chanceTable(const QList<const SlotTable *> &slots, qsizetype base);

// Everything of a template found in Templates.txt: lines, figures, variety
// and, when it can never pass, why.
void fitTemplate(TemplateReport *report, const TemplateShape &shape, const SlotTables &tables);

// The vowel counts the slots give in a passing poem, as bits, by slot name;
// over every template that can pass. A phrase of another count is never used.
QHash<QString, quint8> usableVowels(const QList<TemplateReport> &templates);

} // namespace Vellicor
