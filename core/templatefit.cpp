// SPDX-License-Identifier: GPL-3.0-or-later

#include "templatefit.h"

#include "candidate.h"
#include "meter.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace Vellicor {

namespace {

constexpr WideCount kWideMax = ~WideCount(0);

// Stands for a drawn phrase while the shape of a template is worked out. A
// candidate holds nothing but phrases, spaces, line breaks and full stops, so
// the marker cannot be confused with anything; the draws come out in order.
constexpr QChar kSlotMarker(0xE000);

// A handful of unreadable files says enough; a template may name thousands.
constexpr qsizetype kNamedFiles = 5;

// The vowel totals a line can reach: bit v for v < 64, and whether any above.
struct Reach
{
    quint64 bits = 0;
    bool above = false;
};

Reach startReach(qsizetype base)
{
    return base <= TemplateLine::kReachTop ? Reach{quint64(1) << base, false} : Reach{0, true};
}

Reach addSlot(const Reach &reach, const SlotTable &slot)
{
    Reach next;
    const bool any = reach.bits != 0 || reach.above;
    next.above = (reach.above || (slot.presentAbove && any));
    for (int v = 0; v <= TemplateLine::kReachTop; ++v) {
        if (!(slot.present >> v & 1))
            continue;
        next.bits |= reach.bits << v;
        if (v > 0 && (reach.bits >> (64 - v)) != 0)
            next.above = true;
    }
    return next;
}

// Sets of vowel counts 0..kMeterTop, bit v for count v: every a + b of a in
// set and b in values, as far as kMeterTop.
quint8 plusSet(quint8 set, quint8 values)
{
    unsigned sum = 0;
    for (int v = 0; v <= kMeterTop; ++v) {
        if (values >> v & 1)
            sum |= unsigned(set) << v;
    }
    return quint8(sum & 0xFF);
}

QList<const SlotTable *> slotsOfLine(const TemplateShape &shape, qsizetype line,
                                     const SlotTables &tables)
{
    QList<const SlotTable *> slots;
    for (qsizetype index : shape.lines[line]) {
        const auto it = tables.constFind(shape.slots[index]);
        Q_ASSERT(it != tables.constEnd());
        slots.append(&it.value());
    }
    return slots;
}

// A reason for every slot whose file cannot be read, the first few by name.
QList<TemplateReason> unreadableSlots(const TemplateShape &shape, const SlotTables &tables)
{
    QList<TemplateReason> reasons;
    QSet<QString> unreadable;
    for (const QString &name : shape.slots) {
        const SlotTable &slot = tables[name];
        if (slot.readable || unreadable.contains(name))
            continue;
        unreadable.insert(name);
        if (reasons.size() < kNamedFiles) {
            TemplateReason reason;
            reason.kind = TemplateReason::Kind::SlotFileUnreadable;
            reason.slot = name;
            reason.error = slot.error;
            reasons.append(reason);
        }
    }
    if (unreadable.size() > kNamedFiles) {
        TemplateReason more;
        more.kind = TemplateReason::Kind::MoreUnreadable;
        more.count = unreadable.size() - kNamedFiles;
        reasons.append(more);
    }
    return reasons;
}

// Reach, combinations and totals of line i, whose files can all be read;
// the reasons when it can never meet the meter.
void fitLine(TemplateLine *line, const TemplateShape &shape, qsizetype i, const SlotTables &tables,
             QList<TemplateReason> *reasons)
{
    const QList<const SlotTable *> slots = slotsOfLine(shape, i, tables);
    Reach reach = startReach(shape.base[i]);
    WideCount total = 1;
    for (const SlotTable *slot : slots) {
        reach = addSlot(reach, *slot);
        total = mulSaturated(total, slot->choices);
    }
    for (int v = 0; v <= TemplateLine::kReachTop; ++v) {
        if (reach.bits >> v & 1)
            line->reachable.append(v);
    }
    line->reachesAbove = reach.above;
    line->total.value = total;
    if (line->target < 0)
        return;
    line->ways.value = lineTable(shape, i, tables).back()[line->target];
    if (line->ways.value != 0)
        return;
    TemplateReason reason;
    reason.kind = TemplateReason::Kind::LineCannotReach;
    reason.line = int(i + 1);
    reason.reachable = line->reachable;
    reason.above = line->reachesAbove;
    reason.target = line->target;
    reasons->append(reason);
    for (qsizetype j = 0; j < slots.size(); ++j) {
        if (!slots[j]->empty)
            continue;
        // Once for each file, however many places it has.
        const bool named = std::any_of(reasons->cbegin(), reasons->cend(), [&](const auto &r) {
            return r.kind == TemplateReason::Kind::EmptySlotFile && r.slot == line->slotNames[j];
        });
        if (named)
            continue;
        TemplateReason empty;
        empty.kind = TemplateReason::Kind::EmptySlotFile;
        empty.slot = line->slotNames[j];
        reasons->append(empty);
    }
}

} // namespace

namespace {

// Probability and what follows from it, for a template that can pass.
void fillChances(TemplateReport *report, const TemplateShape &shape, const SlotTables &tables)
{
    long double p = 0;
    if (!report->combinations.isSaturated() && !report->total.isSaturated()) {
        p = static_cast<long double>(report->combinations.value) /
            static_cast<long double>(report->total.value);
    } else {
        p = 1;
        for (qsizetype i = 0; i < qsizetype(kMeter.size()); ++i)
            p *= chanceTable(slotsOfLine(shape, i, tables), shape.base[i]).back()[kMeter[i]];
        p = std::min(p, 1.0L); // rounding
    }
    report->probability = double(p);
    report->expectedCandidates = double(1 / p);
    // The question comes after the 1001st candidate is built and before it is checked.
    report->questionProbability = p >= 1 ? 0.0 : double(std::exp((kAskEvery - 1) * std::log1p(-p)));
}

// Which vowel counts each slot of a meter line may bring, the other slots
// doing the rest, and how many distinct phrases of its file have them.
void fillVariety(TemplateLine *line, const TemplateShape &shape, qsizetype i,
                 const SlotTables &tables)
{
    const QList<const SlotTable *> slots = slotsOfLine(shape, i, tables);
    const qsizetype k = slots.size();
    const qsizetype target = kMeter[i];
    QList<quint8> prefix(k + 1, 0);
    QList<quint8> suffix(k + 1, 0);
    prefix[0] = shape.base[i] <= kMeterTop ? quint8(1u << shape.base[i]) : 0;
    suffix[k] = 1;
    const auto presentSet = [&](qsizetype j) { return quint8(slots[j]->present & 0xFF); };
    for (qsizetype j = 0; j < k; ++j)
        prefix[j + 1] = plusSet(prefix[j], presentSet(j));
    for (qsizetype j = k; j-- > 0;)
        suffix[j] = plusSet(suffix[j + 1], presentSet(j));
    for (qsizetype j = 0; j < k; ++j) {
        const quint8 rest = plusSet(prefix[j], suffix[j + 1]);
        SlotVariety variety;
        WideCount phrases = 0;
        for (qsizetype v = 0; v <= target; ++v) {
            if ((rest >> (target - v) & 1) && (presentSet(j) >> v & 1)) {
                variety.vowels.append(v);
                phrases = addSaturated(phrases, slots[j]->distinct[v]);
            }
        }
        variety.phrases = qsizetype(phrases);
        line->variety.append(variety);
    }
}

} // namespace

WideCount addSaturated(WideCount a, WideCount b)
{
    return a > kWideMax - b ? kWideMax : a + b;
}

WideCount mulSaturated(WideCount a, WideCount b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > kWideMax / b ? kWideMax : a * b;
}

void SlotTable::addLine(qsizetype vowels, bool newText)
{
    if (vowels <= kMeterTop) {
        counts[vowels] = addSaturated(counts[vowels], 1);
        if (newText)
            distinct[vowels] = addSaturated(distinct[vowels], 1);
    }
    if (vowels <= TemplateLine::kReachTop)
        present |= quint64(1) << vowels;
    else
        presentAbove = true;
}

void SlotTable::finish(qsizetype lines)
{
    readable = true;
    empty = lines == 0;
    choices = empty ? 1 : WideCount(lines);
    if (empty) {
        counts[0] = 1;
        present = 1;
    }
}

TemplateShape templateShape(const QString &text)
{
    TemplateShape shape;
    QString marked;
    expandTemplate(
        text,
        [&](const QString &name, QString *phrase) {
            shape.slots.append(name);
            *phrase = kSlotMarker;
            return true;
        },
        &marked);
    shape.base = lineVowelCounts(marked);
    QList<qsizetype> line;
    qsizetype drawn = 0;
    for (QChar c : std::as_const(marked)) {
        if (c == kSlotMarker) {
            line.append(drawn++);
        } else if (c == u'\n') {
            shape.lines.append(line);
            line.clear();
        }
    }
    return shape;
}

QList<VowelBuckets> lineTable(const TemplateShape &shape, qsizetype line, const SlotTables &tables)
{
    QList<VowelBuckets> table;
    VowelBuckets ways{};
    if (shape.base[line] <= kMeterTop)
        ways[shape.base[line]] = 1;
    table.append(ways);
    for (const SlotTable *slot : slotsOfLine(shape, line, tables)) {
        VowelBuckets next{};
        for (qsizetype s = 0; s <= kMeterTop; ++s) {
            for (qsizetype v = 0; v <= s; ++v)
                next[s] = addSaturated(next[s], mulSaturated(ways[s - v], slot->counts[v]));
        }
        ways = next;
        table.append(ways);
    }
    return table;
}

QList<ChanceBuckets> chanceTable(const QList<const SlotTable *> &slots, qsizetype base)
{
    QList<ChanceBuckets> table;
    ChanceBuckets chance{};
    if (base <= kMeterTop)
        chance[base] = 1;
    table.append(chance);
    for (const SlotTable *slot : slots) {
        ChanceBuckets next{};
        for (qsizetype s = 0; s <= kMeterTop; ++s) {
            for (qsizetype v = 0; v <= s; ++v)
                next[s] += chance[s - v] * (static_cast<long double>(slot->counts[v]) /
                                            static_cast<long double>(slot->choices));
        }
        chance = next;
        table.append(chance);
    }
    return table;
}

void fitTemplate(TemplateReport *report, const TemplateShape &shape, const SlotTables &tables)
{
    report->slotNames = shape.slots;
    const QList<TemplateReason> fileReasons = unreadableSlots(shape, tables);
    const bool allReadable = fileReasons.isEmpty();

    const qsizetype lineCount = shape.lines.size();
    const bool threeLines = lineCount == qsizetype(kMeter.size());
    WideCount combinations = threeLines && allReadable ? 1 : 0;
    WideCount total = allReadable ? 1 : 0;
    QList<TemplateReason> meterReasons;
    for (qsizetype i = 0; i < lineCount; ++i) {
        TemplateLine line;
        line.target = i < qsizetype(kMeter.size()) ? kMeter[i] : -1;
        bool readable = true;
        for (qsizetype index : shape.lines[i]) {
            line.slotNames.append(shape.slots[index]);
            readable = readable && tables[shape.slots[index]].readable;
        }
        if (readable)
            fitLine(&line, shape, i, tables, &meterReasons);
        combinations = mulSaturated(combinations, line.ways.value);
        total = mulSaturated(total, line.total.value);
        report->lines.append(line);
    }
    report->combinations.value = combinations;
    report->total.value = total;

    if (combinations == 0) {
        report->reasons = fileReasons;
        if (!threeLines) {
            TemplateReason wrong;
            wrong.kind = TemplateReason::Kind::WrongLineCount;
            wrong.count = lineCount;
            report->reasons.append(wrong);
        } else {
            report->reasons += meterReasons;
        }
        report->probability = 0;
        report->expectedCandidates = std::numeric_limits<double>::infinity();
        report->questionProbability = 1;
        return;
    }
    fillChances(report, shape, tables);
    for (qsizetype i = 0; i < lineCount; ++i)
        fillVariety(&report->lines[i], shape, i, tables);
}

QHash<QString, quint8> usableVowels(const QList<TemplateReport> &templates)
{
    QHash<QString, quint8> usable;
    for (const TemplateReport &t : templates) {
        if (!t.canPass())
            continue;
        for (const TemplateLine &line : t.lines) {
            for (qsizetype j = 0; j < line.variety.size(); ++j) {
                quint8 &bits = usable[line.slotNames[j]];
                for (qsizetype v : line.variety[j].vowels)
                    bits |= quint8(1u << v);
            }
        }
    }
    return usable;
}

} // namespace Vellicor
