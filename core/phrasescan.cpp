// SPDX-License-Identifier: GPL-3.0-or-later

#include "phrasescan.h"

#include "codepage.h"
#include "layout.h"
#include "meter.h"
#include "utf8guess.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <map>

namespace Vellicor {

namespace {

bool isRussianLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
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

// The encoding a byte-order mark at the start of the file announces.
QString markedEncoding(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (head.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (head.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return {};
}

// What one line tells of the file by itself.
void noteLine(const PhraseLine &line, Findings *findings)
{
    const qsizetype number = line.number;
    if (line.end == LineEnd::Lf)
        findings->add(FindingKind::LoneLf, {number, {}, {}, 0});
    else if (line.end == LineEnd::Cr)
        findings->add(FindingKind::LoneCr, {number, {}, {}, 0});
    if (line.raw.isEmpty()) {
        findings->add(FindingKind::EmptyLine, {number, {}, {}, 0});
        return;
    }
    // A line in UTF-8 is read as nonsense: its letters and vowels tell nothing more.
    if (looksLikeUtf8(line.raw)) {
        findings->add(FindingKind::Utf8, {number, {}, {}, 0});
    } else {
        scanWords(line.text, number, findings);
        if (line.vowels == 0)
            findings->add(FindingKind::NoVowel, {number, line.text, {}, 0});
    }
    const QString &text = line.text;
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        findings->add(FindingKind::SpacesAtEnds, {number, text, {}, 0});
    // At the start of a poem line it would look like a line of --explain.
    if (text.startsWith(u'#'))
        findings->add(FindingKind::LeadingHash, {number, text, {}, 0});
}

} // namespace

bool forEachPhrase(const QString &path, const PhraseVisitor &visit, DataError &error)
{
    qsizetype number = 0;
    return forEachLineOfFile(
        path,
        [&](QByteArrayView raw, LineEnd end) {
            PhraseLine line{++number, raw, fromWindows1251(raw), {}, 0, end};
            line.lower = line.text.toLower();
            line.vowels = countVowels(line.lower);
            return visit(line);
        },
        error);
}

PhraseScan scanPhraseFile(const QString &path)
{
    PhraseScan scan;
    for (qsizetype v = 0; v < qsizetype(scan.byVowels.size()); ++v)
        scan.byVowels[v].kind = FindingKind::NeverInPoem;
    Findings findings;
    QHash<QString, qsizetype> seen; // lower-cased phrase -> its first line
    const bool read = forEachPhrase(
        path,
        [&](const PhraseLine &line) {
            if (line.number == 1) {
                const QString encoding =
                    markedEncoding(line.raw.first(std::min<qsizetype>(line.raw.size(), 3)));
                if (!encoding.isEmpty())
                    findings.get(FindingKind::ByteOrderMark).detail = encoding;
            }
            ++scan.vowels[line.vowels];
            FileFinding &sameCount = scan.byVowels[std::min(line.vowels, kMeterTop + 1)];
            ++sameCount.count;
            if (sameCount.notes.size() < FileFinding::kMaxNotes)
                sameCount.notes.append({line.number, line.text, {}, line.vowels});

            noteLine(line, &findings);
            const auto first = seen.constFind(line.lower);
            const bool isNew = first == seen.constEnd();
            if (!isNew)
                findings.add(FindingKind::Duplicate, {line.number, line.text, {}, first.value()});
            else
                seen.insert(line.lower, line.number);
            scan.table.addLine(line.vowels, isNew);
            scan.lines = line.number;
            return true;
        },
        scan.table.error);
    if (!read)
        return scan;
    scan.table.finish(scan.lines);
    if (scan.lines == 0)
        findings.get(FindingKind::Empty);
    if (scan.lines > kMaxPhraseLines)
        findings.get(FindingKind::TooManyLines).count = scan.lines;
    scan.findings = findings.take();
    return scan;
}

FileFinding neverInPoem(const PhraseScan &scan, quint8 usable)
{
    FileFinding finding;
    finding.kind = FindingKind::NeverInPoem;
    for (qsizetype v = 0; v < qsizetype(scan.byVowels.size()); ++v) {
        if (v <= kMeterTop && (usable >> v & 1))
            continue;
        finding.count += scan.byVowels[v].count;
        finding.notes += scan.byVowels[v].notes;
    }
    // The first lines of the file, whatever their counts.
    std::sort(finding.notes.begin(), finding.notes.end(),
              [](const LineNote &a, const LineNote &b) { return a.line < b.line; });
    if (finding.notes.size() > FileFinding::kMaxNotes)
        finding.notes.resize(FileFinding::kMaxNotes);
    return finding;
}

} // namespace Vellicor
