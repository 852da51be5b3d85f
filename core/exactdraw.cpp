// SPDX-License-Identifier: GPL-3.0-or-later

#include "exactdraw.h"

#include "candidate.h"
#include "layout.h"
#include "meter.h"
#include "phrasescan.h"
#include "templatefit.h"

#include <QHash>

#include <array>
#include <bit>

namespace Vellicor {

namespace {

// A slot file as read for this poem: its lines counted by vowel count.
// Nothing per line is kept, so memory does not grow with the file; the chosen
// line is found by its rank among the lines of its count when the file is
// read again.
struct SlotFile
{
    SlotTable table;
};

bool readSlotFile(const QString &dataDir, const QString &name, SlotFile *file, DataError &error)
{
    error = slotNameError(dataDir, name);
    if (error.isSet())
        return false;
    qsizetype lines = 0;
    const bool read = forEachPhrase(
        phrasePath(dataDir, name),
        [&](const PhraseLine &line) {
            file->table.addLine(line.vowels, false);
            lines = line.number;
            return true;
        },
        error);
    if (read)
        file->table.finish(lines);
    else
        file->table.error = error;
    return read;
}

// A uniform integer in [0, n), n > 0, from whole 24-bit pieces of the source:
// as many as n needs, drawn again when the value falls at n or past it.
WideCount uniformBelow(WideCount n, RandomSource &random)
{
    const quint64 high = quint64(n >> 64);
    const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(quint64(n));
    for (;;) {
        WideCount value = 0;
        for (int got = 0; got < bits; got += 24)
            value = value << 24 | WideCount(quint32(random.next() * 0x1p24f));
        if (bits < 128)
            value &= (WideCount(1) << bits) - 1;
        if (value < n)
            return value;
    }
}

// A uniform long double in [0, 1) from 72 random bits, more than its mantissa holds.
long double uniformUnit(RandomSource &random)
{
    const long double a = random.next();
    const long double b = random.next();
    const long double c = random.next();
    return a + (b + c * 0x1p-24L) * 0x1p-24L;
}

// Index i with chance weights[i] / sum; the weights are exact when total is.
qsizetype pickWeighted(const std::array<WideCount, kMeterTop + 1> &weights, qsizetype size,
                       RandomSource &random)
{
    WideCount total = 0;
    bool exact = true;
    for (qsizetype i = 0; i < size; ++i) {
        exact = exact && weights[i] != ~WideCount(0);
        total = addSaturated(total, weights[i]);
    }
    exact = exact && total != ~WideCount(0);
    if (exact) {
        WideCount r = uniformBelow(total, random);
        for (qsizetype i = 0; i < size; ++i) {
            if (r < weights[i])
                return i;
            r -= weights[i];
        }
    }
    return -1; // saturated: the caller weighs in chances
}

qsizetype pickChance(const std::array<long double, kMeterTop + 1> &weights, qsizetype size,
                     RandomSource &random)
{
    long double total = 0;
    for (qsizetype i = 0; i < size; ++i)
        total += weights[i];
    const long double u = uniformUnit(random) * total;
    long double sum = 0;
    qsizetype last = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (weights[i] <= 0)
            continue;
        last = i;
        sum += weights[i];
        if (u < sum)
            return i;
    }
    return last; // rounding at the very top
}

// The vowel count of every slot of line i, drawn backwards through its table.
QList<qsizetype> drawLineCounts(const TemplateShape &shape, qsizetype i,
                                const QList<VowelBuckets> &table,
                                const QList<const SlotFile *> &files, RandomSource &random)
{
    QList<ChanceBuckets> chances; // made only when needed
    const qsizetype k = files.size();
    QList<qsizetype> counts(k, 0);
    qsizetype rest = kMeter[i];
    for (qsizetype j = k; j-- > 0;) {
        std::array<WideCount, kMeterTop + 1> weights{};
        for (qsizetype v = 0; v <= rest; ++v)
            weights[v] = mulSaturated(table[j][rest - v], files[j]->table.counts[v]);
        qsizetype v = pickWeighted(weights, rest + 1, random);
        if (v < 0) {
            if (chances.isEmpty()) {
                QList<const SlotTable *> tables;
                for (const SlotFile *file : files)
                    tables.append(&file->table);
                chances = chanceTable(tables, shape.base[i]);
            }
            ChanceBuckets odds{};
            for (qsizetype w = 0; w <= rest; ++w)
                odds[w] =
                    chances[j][rest - w] * static_cast<long double>(files[j]->table.counts[w]);
            v = pickChance(odds, rest + 1, random);
        }
        counts[j] = v;
        rest -= v;
    }
    return counts;
}

// A line chosen uniformly among those of a file with v vowels, by its rank
// (0-based) among them; -1 for an empty file, which gives nothing.
qsizetype drawRank(const SlotFile &file, qsizetype v, RandomSource &random)
{
    if (file.table.empty)
        return -1;
    return qsizetype(uniformBelow(file.table.counts[v], random));
}

// The draws of one file still to find on its second reading, by vowel count
// and rank.
using WantedLines = QHash<QPair<qsizetype, qsizetype>, QList<qsizetype>>;

// Finds the line and phrase of every draw with a rank, each file read once
// more; line stays 0 for the others.
bool fetchPhrases(const QString &dataDir, const QList<qsizetype> &vowels,
                  const QList<qsizetype> &ranks, QList<SlotDraw> *draws, DataError &error)
{
    QHash<QString, WantedLines> wanted;
    for (qsizetype d = 0; d < draws->size(); ++d) {
        if (ranks[d] >= 0)
            wanted[(*draws)[d].name][qMakePair(vowels[d], ranks[d])].append(d);
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        WantedLines &lines = it.value();
        std::array<qsizetype, kMeterTop + 1> seen{}; // lines of each count read so far
        const bool read = forEachPhrase(
            phrasePath(dataDir, it.key()),
            [&](const PhraseLine &line) {
                if (line.vowels > kMeterTop)
                    return true;
                const auto hit = lines.constFind(qMakePair(line.vowels, seen[line.vowels]++));
                if (hit != lines.cend()) {
                    for (qsizetype d : hit.value())
                        (*draws)[d] = SlotDraw{it.key(), line.number, line.text};
                    lines.erase(hit);
                }
                return !lines.isEmpty();
            },
            error);
        if (!read)
            return false;
        if (!lines.isEmpty()) {
            // The file lost lines between the two readings.
            error = DataError{DataError::Kind::ReadFailed, phrasePath(dataDir, it.key()), {}};
            return false;
        }
    }
    return true;
}

} // namespace

ExactDraw drawExact(const QString &dataDir, const QString &templateText, RandomSource &random)
{
    ExactDraw result;
    const TemplateShape shape = templateShape(templateText);

    // Each file once, in the order of the draws: the first that fails is the
    // one the checked run would stop at.
    QHash<QString, SlotFile> files;
    SlotTables tables;
    for (const QString &name : shape.slots) {
        if (files.contains(name))
            continue;
        SlotFile &file = files[name];
        if (!readSlotFile(dataDir, name, &file, result.error))
            return result;
        tables.insert(name, file.table);
    }

    // The tables of the fit, made once: a poem is drawn through them.
    QList<QList<VowelBuckets>> lineTables;
    WideCount passing = shape.lines.size() == qsizetype(kMeter.size()) ? 1 : 0;
    for (qsizetype i = 0; passing != 0 && i < shape.lines.size(); ++i) {
        lineTables.append(lineTable(shape, i, tables));
        passing = mulSaturated(passing, lineTables.back().back()[kMeter[i]]);
    }
    result.passing.value = passing;
    if (passing == 0) {
        TemplateReport fit;
        fitTemplate(&fit, shape, tables);
        result.status = ExactDraw::Status::NeverPasses;
        result.reasons = fit.reasons;
        return result;
    }

    QList<qsizetype> counts(shape.slots.size(), 0);
    for (qsizetype i = 0; i < shape.lines.size(); ++i) {
        QList<const SlotFile *> lineFiles;
        for (qsizetype index : shape.lines[i])
            lineFiles.append(&files[shape.slots[index]]);
        const QList<qsizetype> lineCounts =
            drawLineCounts(shape, i, lineTables[i], lineFiles, random);
        for (qsizetype j = 0; j < lineCounts.size(); ++j)
            counts[shape.lines[i][j]] = lineCounts[j];
    }
    QList<qsizetype> ranks;
    for (qsizetype d = 0; d < shape.slots.size(); ++d) {
        const QString &name = shape.slots[d];
        ranks.append(drawRank(files[name], counts[d], random));
        result.draws.append(SlotDraw{name, 0, {}});
    }
    if (!fetchPhrases(dataDir, counts, ranks, &result.draws, result.error))
        return result;

    qsizetype next = 0;
    expandTemplate(
        templateText,
        [&](const QString &, QString *phrase) {
            *phrase = result.draws[next++].phrase;
            return true;
        },
        &result.poem);
    if (!CheckHokku(result.poem)) {
        // Only a file rewritten between the two readings can do this.
        result.error = DataError{DataError::Kind::ReadFailed, phraseFolderPath(dataDir), {}};
        result.poem.clear();
        return result;
    }
    result.status = ExactDraw::Status::Accepted;
    return result;
}

} // namespace Vellicor
