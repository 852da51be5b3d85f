#include "basereport.h"

#include "candidate.h"
#include "composer.h"
#include "layout.h"
#include "lines.h"
#include "meter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace Vellicor {

namespace {

// The vowels the meter asks of the three lines; no line asks for more than kTop.
constexpr qsizetype kTop = 7;
constexpr WideCount kWideMax = ~WideCount(0);

// Stands for a drawn phrase while the shape of a template is worked out. A
// candidate holds nothing but phrases, spaces, line breaks and full stops, so
// the marker cannot be confused with anything; the draws come out in order.
const QString kSlotMarker = QString(QChar(0xE000));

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

using Buckets = std::array<WideCount, kTop + 1>;

// What the templates need to know of one slot's file.
struct Slot
{
    bool readable = false;
    bool empty = false;
    WideCount choices = 0; // lines to draw from; an empty file gives one "nothing"
    Buckets counts{};      // lines with v vowels, for v up to kTop
    quint64 present = 0;   // bit v: some line has v vowels (v < 64)
    bool presentAbove = false;
    quint8 usable = 0; // bit v: a phrase of v vowels can be in some valid poem
    DataError error;
    QByteArray bytes;     // kept for the findings that come after the templates
    QList<quint8> vowels; // of each line, capped at 255
};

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

Reach addSlot(const Reach &reach, const Slot &slot)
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

// Sets of vowel counts 0..kTop, bit v for count v: every a + b of a in set
// and b in values, as far as kTop.
quint8 plusSet(quint8 set, quint8 values)
{
    unsigned sum = 0;
    for (int v = 0; v <= kTop; ++v) {
        if (values >> v & 1)
            sum |= unsigned(set) << v;
    }
    return quint8(sum & 0xFF);
}

Buckets lineWays(const QList<const Slot *> &slots, qsizetype base)
{
    Buckets ways{};
    if (base <= kTop)
        ways[base] = 1;
    for (const Slot *slot : slots) {
        Buckets next{};
        for (qsizetype s = 0; s <= kTop; ++s) {
            for (qsizetype v = 0; v <= s; ++v)
                next[s] = addSaturated(next[s], mulSaturated(ways[s - v], slot->counts[v]));
        }
        ways = next;
    }
    return ways;
}

// The same in probabilities, for when the exact counts no longer fit.
long double lineChance(const QList<const Slot *> &slots, qsizetype base, qsizetype target)
{
    std::array<long double, kTop + 1> chance{};
    if (base <= kTop)
        chance[base] = 1;
    for (const Slot *slot : slots) {
        std::array<long double, kTop + 1> next{};
        for (qsizetype s = 0; s <= kTop; ++s) {
            for (qsizetype v = 0; v <= s; ++v)
                next[s] += chance[s - v] * (static_cast<long double>(slot->counts[v]) /
                                            static_cast<long double>(slot->choices));
        }
        chance = next;
    }
    return chance[target];
}

// "0–3, 5 или 8" for the counts a line can reach.
QString describeReach(const QList<qsizetype> &values, bool above)
{
    QStringList parts;
    for (qsizetype i = 0; i < values.size();) {
        qsizetype j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1)
            ++j;
        if (j - i >= 2)
            parts.append(QStringLiteral("%1–%2").arg(values[i]).arg(values[j]));
        else
            for (qsizetype k = i; k <= j; ++k)
                parts.append(QString::number(values[k]));
        i = j + 1;
    }
    if (above)
        parts.append(QStringLiteral("больше %1").arg(TemplateLine::kReachTop));
    if (parts.size() <= 1)
        return parts.value(0);
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}

bool isRussianLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

// Cyrillic in UTF-8 is a lead byte D0..D3 and a continuation byte. Russian
// text in Windows-1251 seldom has that pair and is almost never valid UTF-8.
bool looksLikeUtf8(QByteArrayView raw)
{
    bool pair = false;
    for (qsizetype i = 0; i + 1 < raw.size() && !pair; ++i) {
        const uchar a = uchar(raw[i]);
        const uchar b = uchar(raw[i + 1]);
        pair = a >= 0xD0 && a <= 0xD3 && b >= 0x80 && b <= 0xBF;
    }
    if (!pair)
        return false;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(raw); // decoding happens here, setting the error
    return !decoder.hasError();
}

QString shellQuoted(const QString &path)
{
    QString quoted = QDir::toNativeSeparators(path);
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

class Findings
{
public:
    void add(FindingKind kind, LineNote note = {})
    {
        FileFinding &finding = get(kind);
        ++finding.count;
        if (finding.notes.size() < FileFinding::kMaxNotes)
            finding.notes.append(std::move(note));
    }
    FileFinding &get(FindingKind kind)
    {
        FileFinding &finding = m_findings[kind];
        finding.kind = kind;
        return finding;
    }
    QList<FileFinding> take() const
    {
        QList<FileFinding> list;
        for (const auto &entry : m_findings)
            list.append(entry.second);
        return list;
    }

private:
    std::map<FindingKind, FileFinding> m_findings; // in the order of the kinds
};

void scanWords(QStringView text, qsizetype number, Findings *findings)
{
    // A word is a run of letters and digits: a zero for an О is a look-alike too.
    bool foreignSeen = false;
    bool latinSeen = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (!text[i].isLetterOrNumber()) {
            ++i;
            continue;
        }
        qsizetype j = i;
        bool russian = false;
        bool latin = false;
        QString odd;
        for (; j < n && text[j].isLetterOrNumber(); ++j) {
            const QChar c = text[j];
            if (isRussianLetter(c)) {
                russian = true;
                continue;
            }
            latin = latin || (c.unicode() < 0x80 && c.isLetter());
            if (!odd.contains(c))
                odd += c;
        }
        const QStringView word = text.sliced(i, j - i);
        if (russian && !odd.isEmpty() && !foreignSeen) {
            foreignSeen = true;
            findings->add(FindingKind::ForeignInWord, {number, word.toString(), odd, 0});
        } else if (!russian && latin && !latinSeen) {
            latinSeen = true;
            findings->add(FindingKind::Latin, {number, word.toString(), {}, 0});
        }
        i = j;
    }
}

// Reads one phrase file and notes everything about it that needs no template.
void scanFile(PhraseFileReport *report, Slot *slot)
{
    const QByteArray &bytes = slot->bytes;
    Findings findings;
    const QString decoded = fromWindows1251(bytes);
    const QString lower = decoded.toLower();
    // Windows-1251 gives one character per byte, and lower-casing keeps the
    // length of every character it can hold; the lines can then be views.
    const bool aligned = decoded.size() == bytes.size() && lower.size() == bytes.size();
    QList<QString> holder; // otherwise the lines live here
    QHash<QStringView, qsizetype> seen;
    qsizetype number = 0;
    forEachLine(bytes, [&](QByteArrayView raw) {
        ++number;
        const qsizetype at = raw.data() - bytes.constData();
        QStringView text;
        QStringView low;
        if (aligned) {
            text = QStringView(decoded).sliced(at, raw.size());
            low = QStringView(lower).sliced(at, raw.size());
        } else {
            holder.append(fromWindows1251(raw));
            holder.append(holder.back().toLower());
            text = holder[holder.size() - 2];
            low = holder.back();
        }

        const qsizetype vowels = countVowels(low);
        slot->vowels.append(quint8(std::min<qsizetype>(vowels, 255)));
        ++report->vowels[vowels];
        if (vowels <= kTop)
            slot->counts[vowels] = addSaturated(slot->counts[vowels], 1);
        if (vowels <= TemplateLine::kReachTop)
            slot->present |= quint64(1) << vowels;
        else
            slot->presentAbove = true;

        const qsizetype end = at + raw.size();
        if (end < bytes.size()) {
            if (bytes[end] == '\n')
                findings.add(FindingKind::LoneLf, {number, {}, {}, 0});
            else if (end + 1 == bytes.size() || bytes[end + 1] != '\n')
                findings.add(FindingKind::LoneCr, {number, {}, {}, 0});
        }

        if (raw.isEmpty()) {
            findings.add(FindingKind::EmptyLine, {number, {}, {}, 0});
            return true;
        }
        // A line in UTF-8 is read as nonsense: its letters and vowels tell nothing more.
        if (looksLikeUtf8(raw)) {
            findings.add(FindingKind::Utf8, {number, {}, {}, 0});
        } else {
            scanWords(text, number, &findings);
            if (vowels == 0)
                findings.add(FindingKind::NoVowel, {number, text.toString(), {}, 0});
        }
        if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
            findings.add(FindingKind::SpacesAtEnds, {number, text.toString(), {}, 0});
        const auto first = seen.constFind(low);
        if (first != seen.constEnd())
            findings.add(FindingKind::Duplicate, {number, text.toString(), {}, first.value()});
        else
            seen.insert(low, number);
        return true;
    });

    report->lines = number;
    slot->empty = number == 0;
    slot->choices = slot->empty ? 1 : WideCount(number);
    if (slot->empty) {
        slot->counts[0] = 1;
        slot->present = 1;
        findings.get(FindingKind::Empty);
    }
    if (number > kMaxPhraseLines)
        findings.get(FindingKind::TooManyLines).count = number;

    const QString path = shellQuoted(report->path);
    const QString target = shellQuoted(report->path + QStringLiteral(".new"));
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 3));
    QString command;
    if (head == QByteArrayView("\xEF\xBB\xBF")) {
        FileFinding &bom = findings.get(FindingKind::ByteOrderMark);
        bom.detail = QStringLiteral("UTF-8");
        // iconv refuses the mark itself, so it is cut off first.
        bom.command =
            QStringLiteral("tail -c +4 %1 | iconv -f utf-8 -t cp1251 > %2").arg(path, target);
        command = bom.command;
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        FileFinding &bom = findings.get(FindingKind::ByteOrderMark);
        bom.detail =
            head.startsWith("\xFF\xFE") ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        bom.command = QStringLiteral("iconv -f utf-16 -t cp1251 %1 > %2").arg(path, target);
    }
    if (command.isEmpty())
        command = QStringLiteral("iconv -f utf-8 -t cp1251 %1 > %2").arg(path, target);
    QList<FileFinding> list = findings.take();
    for (FileFinding &finding : list) {
        if (finding.kind == FindingKind::Utf8)
            finding.command = command;
    }
    report->findings = list;
}

// The never-in-a-poem phrases, once the templates have said what fits.
void noteUnusable(PhraseFileReport *report, const Slot &slot)
{
    FileFinding finding;
    finding.kind = FindingKind::NeverInPoem;
    qsizetype number = 0;
    forEachLine(slot.bytes, [&](QByteArrayView raw) {
        const quint8 vowels = slot.vowels[number++];
        if (vowels <= kTop && (slot.usable >> vowels & 1))
            return true;
        ++finding.count;
        if (finding.notes.size() < FileFinding::kMaxNotes) {
            // Counted again, since the stored count stops at 255.
            const QString phrase = fromWindows1251(raw);
            finding.notes.append({number, phrase, {}, countVowels(phrase.toLower())});
        }
        return true;
    });
    if (finding.count == 0)
        return;
    auto at = std::find_if(report->findings.begin(), report->findings.end(),
                           [](const FileFinding &f) { return f.kind > FindingKind::NeverInPoem; });
    report->findings.insert(at, finding);
}

struct Shape
{
    QStringList slots;
    QList<QList<qsizetype>> lines; // indices into slots
    QList<qsizetype> base;         // vowels of each line outside the phrases
};

Shape shapeOf(const QString &text)
{
    Shape shape;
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
        if (c == kSlotMarker.front()) {
            line.append(drawn++);
        } else if (c == u'\n') {
            shape.lines.append(line);
            line.clear();
        }
    }
    return shape;
}

void analyseTemplate(TemplateReport *report, const Shape &shape, QHash<QString, Slot> *slots)
{
    report->slotNames = shape.slots;
    // A handful of missing files says enough; a template may name thousands.
    constexpr qsizetype kNamedFiles = 5;
    QStringList fileReasons;
    QSet<QString> unreadable;
    for (const QString &name : shape.slots) {
        const Slot &slot = (*slots)[name];
        if (slot.readable || unreadable.contains(name))
            continue;
        unreadable.insert(name);
        if (fileReasons.size() < kNamedFiles)
            fileReasons.append(QStringLiteral("слот {%1}: %2").arg(name, slot.error.message()));
    }
    if (unreadable.size() > kNamedFiles)
        fileReasons.append(
            QStringLiteral("и ещё слотов без файла: %1").arg(unreadable.size() - kNamedFiles));
    const bool allReadable = unreadable.isEmpty();

    const qsizetype lineCount = shape.lines.size();
    WideCount combinations = lineCount == 3 && allReadable ? 1 : 0;
    WideCount total = allReadable ? 1 : 0;
    QStringList meterReasons;
    for (qsizetype i = 0; i < lineCount; ++i) {
        TemplateLine line;
        line.target = i < 3 ? kMeter[i] : -1;
        QList<const Slot *> lineSlots;
        bool readable = true;
        for (qsizetype index : shape.lines[i]) {
            line.slotNames.append(shape.slots[index]);
            const Slot &slot = (*slots)[shape.slots[index]];
            readable = readable && slot.readable;
            lineSlots.append(&slot);
        }
        if (readable) {
            Reach reach = startReach(shape.base[i]);
            WideCount lineTotal = 1;
            for (const Slot *slot : lineSlots) {
                reach = addSlot(reach, *slot);
                lineTotal = mulSaturated(lineTotal, slot->choices);
            }
            for (int v = 0; v <= TemplateLine::kReachTop; ++v) {
                if (reach.bits >> v & 1)
                    line.reachable.append(v);
            }
            line.reachesAbove = reach.above;
            line.total.value = lineTotal;
            if (line.target >= 0)
                line.ways.value = lineWays(lineSlots, shape.base[i])[line.target];
            if (line.target >= 0 && line.ways.value == 0) {
                meterReasons.append(
                    QStringLiteral("строка %1: гласных может быть только %2, а нужно %3")
                        .arg(i + 1)
                        .arg(describeReach(line.reachable, line.reachesAbove))
                        .arg(line.target));
                for (const QString &name : std::as_const(line.slotNames)) {
                    if ((*slots)[name].empty)
                        meterReasons.append(
                            QStringLiteral("слот {%1}: файл %2.txt пуст и ничего не даёт")
                                .arg(name, name));
                }
            }
        }
        combinations = mulSaturated(combinations, line.ways.value);
        total = mulSaturated(total, line.total.value);
        report->lines.append(line);
    }
    report->combinations.value = combinations;
    report->total.value = total;

    if (combinations == 0) {
        report->reasons = fileReasons;
        if (lineCount != 3)
            report->reasons.append(
                QStringLiteral("строк в хокку по этому шаблону: %1, а нужно 3").arg(lineCount));
        else
            report->reasons += meterReasons;
        report->reasons.removeDuplicates();
        report->probability = 0;
        report->expectedCandidates = std::numeric_limits<double>::infinity();
        report->questionProbability = 1;
        return;
    }

    long double p = 0;
    if (!report->combinations.isSaturated() && !report->total.isSaturated()) {
        p = static_cast<long double>(combinations) / static_cast<long double>(total);
    } else {
        p = 1;
        for (qsizetype i = 0; i < 3; ++i) {
            QList<const Slot *> lineSlots;
            for (qsizetype index : shape.lines[i])
                lineSlots.append(&(*slots)[shape.slots[index]]);
            p *= lineChance(lineSlots, shape.base[i], kMeter[i]);
        }
        p = std::min(p, 1.0L); // rounding
    }
    report->probability = double(p);
    report->expectedCandidates = double(1 / p);
    // The question comes after the 1001st candidate is built and before it is checked.
    report->questionProbability = p >= 1 ? 0.0 : double(std::exp((kAskEvery - 1) * std::log1p(-p)));

    // Which vowel counts each slot may bring, the other slots doing the rest.
    for (qsizetype i = 0; i < 3; ++i) {
        const QList<qsizetype> &line = shape.lines[i];
        const qsizetype k = line.size();
        QList<quint8> prefix(k + 1, 0);
        QList<quint8> suffix(k + 1, 0);
        prefix[0] = shape.base[i] <= kTop ? quint8(1u << shape.base[i]) : 0;
        suffix[k] = 1;
        auto presentSet = [&](qsizetype j) {
            return quint8((*slots)[shape.slots[line[j]]].present & 0xFF);
        };
        for (qsizetype j = 0; j < k; ++j)
            prefix[j + 1] = plusSet(prefix[j], presentSet(j));
        for (qsizetype j = k; j-- > 0;)
            suffix[j] = plusSet(suffix[j + 1], presentSet(j));
        for (qsizetype j = 0; j < k; ++j) {
            const quint8 rest = plusSet(prefix[j], suffix[j + 1]);
            quint8 usable = 0;
            for (qsizetype v = 0; v <= kMeter[i]; ++v) {
                if (rest >> (kMeter[i] - v) & 1)
                    usable |= quint8(1u << v);
            }
            (*slots)[shape.slots[line[j]]].usable |= usable;
        }
    }
}

} // namespace

QString Combinations::toString() const
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    for (WideCount rest = value; rest != 0; rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    return digits;
}

const FileFinding *PhraseFileReport::finding(FindingKind kind) const
{
    for (const FileFinding &f : findings) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

bool PhraseFileReport::isFault() const
{
    return !usedBy.isEmpty() && (error.isSet() || lines == 0);
}

bool BaseReport::isGood() const
{
    if (error.isSet())
        return false;
    for (const TemplateReport &t : templates) {
        if (!t.canPass())
            return false;
    }
    for (const PhraseFileReport &file : files) {
        if (file.isFault())
            return false;
    }
    return true;
}

BaseReport checkBase(const QString &dataDir)
{
    BaseReport report;
    report.dataDir = dataDir;
    RandomSource random(0);
    Composer composer(dataDir, random);

    QList<Shape> shapes;
    for (int n = 1; n <= kTemplateCount; ++n) {
        TemplateReport t;
        t.number = n;
        if (!composer.LoadTemplate(n, &report.error, &t.found))
            return report;
        if (t.found)
            t.text = composer.TemplateText();
        shapes.append(t.found ? shapeOf(t.text) : Shape{});
        report.templates.append(t);
    }

    const QString folder = phraseFolderPath(dataDir);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
        report.error = DataError{folderInfo.isDir() ? DataError::Kind::NoAccess
                                                    : DataError::Kind::FolderMissing,
                                 folder,
                                 {}};
        report.templates.clear();
        return report;
    }

    // The files the templates name, read as a draw reads them.
    QHash<QString, Slot> slots;
    QHash<QString, QList<int>> usedBy;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        for (const QString &name : std::as_const(shapes[i].slots)) {
            QList<int> &users = usedBy[name];
            if (users.isEmpty() || users.back() != report.templates[i].number)
                users.append(report.templates[i].number);
        }
    }
    QStringList names = usedBy.keys();
    // And the files in DBFiles that no template names.
    const QStringList present =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &file : present) {
        if (file.endsWith(kPhraseSuffix) && !usedBy.contains(file.chopped(kPhraseSuffix.size())))
            names.append(file.chopped(kPhraseSuffix.size()));
    }
    std::sort(names.begin(), names.end());

    QHash<QString, qsizetype> fileIndex;
    for (const QString &name : std::as_const(names)) {
        PhraseFileReport file;
        file.name = name;
        file.path = composer.phrasePath(name);
        file.usedBy = usedBy.value(name);
        Slot &slot = slots[name];
        QString phrase;
        // A draw settles whether the program can use the file at all.
        const bool drawable =
            file.usedBy.isEmpty() || composer.GetPhrase(name, &phrase, &slot.error);
        if (drawable && readDataFile(file.path, &slot.bytes, &slot.error)) {
            slot.readable = true;
            scanFile(&file, &slot);
        } else {
            file.error = slot.error;
            FileFinding unreadable;
            unreadable.kind = FindingKind::Unreadable;
            unreadable.detail = slot.error.reason();
            file.findings.append(unreadable);
        }
        if (file.usedBy.isEmpty()) {
            FileFinding unused;
            unused.kind = FindingKind::UnusedFile;
            file.findings.append(unused);
        }
        fileIndex.insert(name, report.files.size());
        report.files.append(file);
    }

    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (report.templates[i].found)
            analyseTemplate(&report.templates[i], shapes[i], &slots);
        else {
            TemplateReport &t = report.templates[i];
            t.reasons.append(
                QStringLiteral("в Templates.txt нет шаблона с номером %1").arg(t.number));
            t.expectedCandidates = std::numeric_limits<double>::infinity();
        }
    }

    for (auto it = usedBy.cbegin(); it != usedBy.cend(); ++it) {
        const bool anyPasses = std::any_of(it.value().begin(), it.value().end(), [&](int n) {
            return report.templates[n - 1].canPass();
        });
        const Slot &slot = slots[it.key()];
        // Where no template can pass, the templates' own reasons say why.
        if (anyPasses && slot.readable && !slot.empty)
            noteUnusable(&report.files[fileIndex.value(it.key())], slot);
    }
    return report;
}

} // namespace Vellicor
