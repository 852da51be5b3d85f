// SPDX-License-Identifier: GPL-3.0-or-later

#include "report.h"

#include "layout.h"
#include "misnamedfiles.h"
#include "spellingreport.h"
#include "wording.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace Vellicor {

namespace {

// Lines of a finding shown in the text report; --json has up to kMaxNotes.
constexpr qsizetype kShownNotes = 3;

// Names each letter with its code, so that lookalikes can be told apart. For "o" the value 6f is
// padded to 006f and raised to 006F, giving "o U+006F". The loop goes by UTF-16 units, so a
// character outside the basic plane would show as two codes.
QString codes(const QString &letters)
{
    QStringList parts;
    for (QChar c : letters)
        parts.append(QStringLiteral("%1 U+%2").arg(
            c, QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper()));
    return parts.join(QStringLiteral(", "));
}

// Line numbers without the text of the lines, at most eight of them.
QString lineNumbers(const FileFinding &finding)
{
    QStringList numbers;
    for (qsizetype i = 0; i < finding.notes.size() && i < 8; ++i)
        numbers.append(QString::number(finding.notes[i].line));
    QString text = numbers.join(QStringLiteral(", "));
    // The remainder is taken from count, not from the notes, since the notes may have been cut
    // short when they were gathered. With a count of 20 and eight numbers shown the text ends in
    // "и ещё 12".
    if (finding.count > numbers.size())
        text += QStringLiteral(" и ещё %1").arg(finding.count - numbers.size());
    return text;
}

// A few notes in full: "строка 3 «кoт» (o U+006F)".
QString examples(const FileFinding &finding, const std::function<QString(const LineNote &)> &what)
{
    // The line number comes from here and the rest from what, so each kind of finding supplies
    // just its own wording.
    QStringList parts;
    for (qsizetype i = 0; i < finding.notes.size() && i < kShownNotes; ++i)
        parts.append(
            QStringLiteral("%1 %2").arg(finding.notes[i].line).arg(what(finding.notes[i])));
    // Singular or plural depends on the full count, not on how many notes are shown.
    QString text = (finding.count == 1 ? QStringLiteral("строка ") : QStringLiteral("строки ")) +
                   parts.join(QStringLiteral(", "));
    // As in lineNumbers, the rest is measured against the full count: 10 findings with 3 shown
    // leave 7.
    if (finding.count > parts.size())
        text += QStringLiteral(" и ещё %1").arg(finding.count - parts.size());
    return text;
}

// Like examples, but with numbers alone, for findings where the text of the line would not help.
QString lines(const FileFinding &finding)
{
    return (finding.count == 1 ? QStringLiteral("строка ") : QStringLiteral("строки ")) +
           lineNumbers(finding);
}

// "0–3, 5 или 8" for the counts a line can reach.
QString describeReach(const QList<qsizetype> &values, bool above)
{
    QStringList parts;
    // Each pass takes one run of consecutive numbers, from i to j, and then jumps past it, so the
    // loop header has no step. The values must be in ascending order without repeats, or the runs
    // fall apart.
    for (qsizetype i = 0; i < values.size();) {
        qsizetype j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1)
            ++j;
        // Three or more in a row become a range, while two are listed one by one. For 0, 1, 2, 3,
        // 5, 8 the first run has i = 0 and j = 3 and gives "0–3"; 5 and 8 stand alone, which makes
        // "0–3, 5 или 8".
        if (j - i >= 2)
            parts.append(QStringLiteral("%1–%2").arg(values[i]).arg(values[j]));
        else
            for (qsizetype k = i; k <= j; ++k)
                parts.append(QString::number(values[k]));
        i = j + 1;
    }
    // Counts above kReachTop are not listed singly; the flag adds them as one last part.
    if (above)
        parts.append(QStringLiteral("больше %1").arg(TemplateLine::kReachTop));
    // A single part needs no "или", and value(0) gives an empty string when there are no parts at
    // all.
    if (parts.size() <= 1)
        return parts.value(0);
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}

} // namespace

// The shell command that turns the file into Windows-1251 beside itself, as NAME.txt.new.
QString conversionCommand(const PhraseFileReport &file)
{
    // Both paths are quoted because the command is meant to be pasted into a shell, where a blank
    // in a folder name would split it.
    const QString path = shellQuoted(file.path);
    // The output needs a name of its own: redirecting onto the input would empty the file before
    // iconv could read it.
    const QString target = shellQuoted(file.path + QStringLiteral(".new"));
    const FileFinding *bom = file.finding(FindingKind::ByteOrderMark);
    // Empty when the file has no such finding, and then the last command below applies. The UTF-8
    // mark takes three bytes, which is why tail starts at byte 4.
    const QString marked = bom ? bom->detail : QString();
    // iconv refuses the UTF-8 mark itself, so it is cut off first.
    if (marked == QLatin1StringView("UTF-8"))
        return QStringLiteral("tail -c +4 %1 | iconv -f utf-8 -t cp1251 > %2").arg(path, target);
    // With "utf-16" iconv reads the mark itself to learn the byte order, so here the mark has to
    // stay in and one command does for either order.
    if (marked.startsWith(QLatin1StringView("UTF-16")))
        return QStringLiteral("iconv -f utf-16 -t cp1251 %1 > %2").arg(path, target);
    return QStringLiteral("iconv -f utf-8 -t cp1251 %1 > %2").arg(path, target);
}

// The wording is shared by the text report and the "message" of the JSON. Which fields of the
// reason are filled depends on its kind, so each case reads only its own.
QString describeReason(const TemplateReason &reason)
{
    switch (reason.kind) {
    case TemplateReason::Kind::NotInFile:
        // For this kind count holds the number of the template, not an amount; reasonJson writes
        // it as "number".
        return QStringLiteral("в %1 нет шаблона с номером %2")
            .arg(kTemplatesFile)
            .arg(reason.count);
    case TemplateReason::Kind::WrongLineCount:
        // The needed number of lines is the size of kMeter, so the message follows the meter if
        // that changes.
        return QStringLiteral("строк в хокку по этому шаблону: %1, а нужно %2")
            .arg(reason.count)
            .arg(kMeter.size());
    case TemplateReason::Kind::LineCannotReach:
        // The counts are worded by describeReach, so a line that gives 4, 5 or more than the top
        // reads as a list with "или" before its last part.
        return QStringLiteral("строка %1: гласных может быть только %2, а нужно %3")
            .arg(reason.line)
            .arg(describeReach(reason.reachable, reason.above))
            .arg(reason.target);
    case TemplateReason::Kind::EmptySlotFile:
        return QStringLiteral("слот {%1}: файл %2 пуст и ничего не даёт")
            .arg(reason.slot, reason.slot + kPhraseSuffix);
    case TemplateReason::Kind::SlotFileUnreadable:
        return QStringLiteral("слот {%1}: %2").arg(reason.slot, reason.error.message());
    case TemplateReason::Kind::MoreUnreadable:
        // Stands for the slots that got no reason of their own, by number alone.
        return QStringLiteral("и ещё слотов без файла: %1").arg(reason.count);
    }
    return {};
}

// Identifiers for programs that read the JSON, so changing one breaks whoever matches on it. They
// are hyphenated, while the kinds of findings from kindName are in camel case.
QString reasonKindName(TemplateReason::Kind kind)
{
    switch (kind) {
    case TemplateReason::Kind::NotInFile:
        return QStringLiteral("not-in-file");
    case TemplateReason::Kind::WrongLineCount:
        return QStringLiteral("wrong-line-count");
    case TemplateReason::Kind::LineCannotReach:
        return QStringLiteral("line-cannot-reach");
    case TemplateReason::Kind::EmptySlotFile:
        return QStringLiteral("empty-slot-file");
    case TemplateReason::Kind::SlotFileUnreadable:
        return QStringLiteral("slot-file-unreadable");
    case TemplateReason::Kind::MoreUnreadable:
        return QStringLiteral("more-unreadable");
    }
    return {};
}

// Returns the text without the name of the file, which the text report sets in a column and the
// JSON keeps in its own field. The fields of a note change meaning with the kind: other is a line
// number for Duplicate and a vowel count for NeverInPoem.
QString describeFinding(const PhraseFileReport &file, const FileFinding &f)
{
    switch (f.kind) {
    case FindingKind::Unreadable:
        // The reason is kept with the file, not with the finding.
        return file.error.reason();
    case FindingKind::Empty:
        return QStringLiteral("файл пуст: слот ничего не даёт");
    case FindingKind::ByteOrderMark:
        // The command has to stay at the very end of the message: notesSection recognises it there
        // and moves it to a line of its own. The same holds for the Utf8 case.
        return QStringLiteral("в начале метка порядка байтов %1, а нужна Windows-1251; "
                              "перекодировать: %2")
            .arg(f.detail, conversionCommand(file));
    case FindingKind::Utf8:
        return QStringLiteral("похоже на UTF-8, а не Windows-1251 (%1); перекодировать: %2")
            .arg(lines(f), conversionCommand(file));
    case FindingKind::ForeignInWord:
        return QStringLiteral("нерусские буквы в русском слове, они не считаются гласными: ") +
               examples(f, [](const LineNote &n) {
                   // Shows the phrase and then the codes of the foreign letters, since on the
                   // screen they may look just like the Russian ones.
                   return QStringLiteral("%1 (%2)").arg(quoted(n.text), codes(n.letters));
               });
    case FindingKind::Latin:
        return QStringLiteral("латинские слова: ") +
               examples(f, [](const LineNote &n) { return quoted(n.text); });
    case FindingKind::NoVowel:
        return QStringLiteral("нет гласных: ") +
               examples(f, [](const LineNote &n) { return quoted(n.text); });
    case FindingKind::EmptyLine:
        // An empty line has no text to quote, so numbers are enough.
        return QStringLiteral("пустые строки: ") + lineNumbers(f);
    case FindingKind::Duplicate:
        return QStringLiteral("повторы: ") + examples(f, [](const LineNote &n) {
                   return QStringLiteral("= %1 %2").arg(n.other).arg(quoted(n.text));
               });
    case FindingKind::SpacesAtEnds:
        return QStringLiteral("пробелы по краям: ") +
               examples(f, [](const LineNote &n) { return quoted(n.text); });
    case FindingKind::LeadingHash:
        return QStringLiteral("начинается с «#», как строки --explain, и в начале строки хокку "
                              "её уберёт и grep -v '^#': ") +
               examples(f, [](const LineNote &n) { return quoted(n.text); });
    case FindingKind::LoneCr:
        return QStringLiteral("строка кончается одним CR, а не CR LF: ") + lineNumbers(f);
    case FindingKind::LoneLf:
        return QStringLiteral("строка кончается одним LF, а не CR LF: ") + lineNumbers(f);
    case FindingKind::TooManyLines:
        // Here count is the number of lines in the file, not a number of faulty lines.
        return QStringLiteral("%1 %2, больше %3")
            .arg(f.count)
            .arg(plural(f.count, QStringLiteral("строка"), QStringLiteral("строки"),
                        QStringLiteral("строк")))
            .arg(kMaxPhraseLines);
    case FindingKind::NeverInPoem:
        return QStringLiteral("не попадут ни в одно хокку: ") + examples(f, [](const LineNote &n) {
                   // The vowel count is shown because it is what decides whether a phrase fits the
                   // meter.
                   return QStringLiteral("%1 (гласных: %2)").arg(quoted(n.text)).arg(n.other);
               });
    case FindingKind::UnusedFile:
        return QStringLiteral("ни один шаблон не берёт фраз из этого файла");
    }
    return {};
}

// Used for both forms of the report. Such a file has no PhraseFileReport in this function's hands,
// just the name and its reading as Windows-1251.
QString describeMisnamed(const MisnamedFile &file)
{
    return QStringLiteral("имя не в UTF-8, а файл слота ищется по имени из %1 в UTF-8, так что "
                          "ни один шаблон не возьмёт из него фраз; в Windows-1251 это имя %2")
        .arg(kTemplatesFile, quoted(file.asWindows1251));
}

namespace {

// Identifiers for the JSON, kept apart from the Russian wording so that the messages can be
// reworded without breaking programs that read "kind".
QString kindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unreadable:
        return QStringLiteral("unreadable");
    case FindingKind::Empty:
        return QStringLiteral("empty");
    case FindingKind::ByteOrderMark:
        return QStringLiteral("byteOrderMark");
    case FindingKind::Utf8:
        return QStringLiteral("utf8");
    case FindingKind::ForeignInWord:
        return QStringLiteral("foreignLettersInWord");
    case FindingKind::Latin:
        return QStringLiteral("latinWord");
    case FindingKind::NoVowel:
        return QStringLiteral("noVowel");
    case FindingKind::EmptyLine:
        return QStringLiteral("emptyLine");
    case FindingKind::Duplicate:
        return QStringLiteral("duplicate");
    case FindingKind::SpacesAtEnds:
        return QStringLiteral("spacesAtEnds");
    case FindingKind::LeadingHash:
        return QStringLiteral("leadingHash");
    case FindingKind::LoneCr:
        return QStringLiteral("loneCr");
    case FindingKind::LoneLf:
        return QStringLiteral("loneLf");
    case FindingKind::TooManyLines:
        return QStringLiteral("tooManyLines");
    case FindingKind::NeverInPoem:
        return QStringLiteral("neverInPoem");
    case FindingKind::UnusedFile:
        return QStringLiteral("unusedFile");
    }
    return {};
}

// For figures, which line up on the right. Text wider than the column comes back whole, as
// rightJustified does not cut by default.
QString padLeft(const QString &text, qsizetype width)
{
    return text.rightJustified(width);
}

// For names and lists, which line up on the left; it does not cut either.
QString padRight(const QString &text, qsizetype width)
{
    return text.leftJustified(width);
}

// The text report fits a terminal of this width wherever the base's own
// names and paths allow.
constexpr qsizetype kReportWidth = 80;
// Where the second and later lines of a wrapped explanation begin.
constexpr qsizetype kLegendIndent = 2;

// head followed by text, broken at spaces into lines of at most kReportWidth
// columns, each ending in '\n'; the lines after the first begin with indent
// blanks. A word longer than a line (a path) stands whole on a line of its own.
QString wrapped(const QString &head, const QString &text, qsizetype indent)
{
    QString out;
    // The head counts towards the width of the first line, so a long head leaves less room for
    // text.
    QString line = head;
    bool started = false;
    // Two blanks in a row give an empty word, which puts the second blank back, so spacing inside
    // a line is kept.
    for (const QString &word : text.split(u' ')) {
        if (!started) {
            // The first word follows the head directly, with no blank added and no check of the
            // width, so a head is never left alone on its line.
            line += word;
            started = true;
        } else if (line.size() + 1 + word.size() > kReportWidth) {
            // The 1 in the test is the blank before the word. A line of 70 with a word of 9 makes
            // exactly 80 and stays; a word of 10 makes 81 and moves down.
            out += line + u'\n';
            line = QString(indent, u' ') + word;
        } else {
            line += u' ' + word;
        }
    }
    // The last line is still unwritten when the loop ends. An empty text splits into one empty
    // word, so the result is then the head and a line break.
    return out + line + u'\n';
}

// Pairs of vowel count and number of lines, "5:40" for forty lines with five vowels. Blanks stand
// only between pairs, so wrapped cannot break one in two.
QString vowelHistogram(const PhraseFileReport &file)
{
    QStringList parts;
    for (auto it = file.vowels.cbegin(); it != file.vowels.cend(); ++it) {
        // The test comes before a pair is added, so the ellipsis appears only when a thirteenth
        // exists; a file with exactly twelve counts shows them all.
        if (parts.size() == 12) {
            parts.append(QStringLiteral("…"));
            break;
        }
        parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    }
    return parts.join(u' ');
}

// Phrases each place can take, lines parted as in the shape: "фраз на место: 40 12 | 3 | 40".
QString varietyLine(const TemplateReport &t)
{
    // Nothing can stand anywhere in a poem that never passes. The empty result tells
    // templatesSection to print no such line.
    if (!t.canPass())
        return {};
    QStringList lines;
    for (const TemplateLine &line : t.lines) {
        QStringList places;
        for (const SlotVariety &place : line.variety)
            places.append(QString::number(place.phrases));
        // A line of the poem without slots gets a dash, so the number of parts still matches the
        // shape printed above it.
        lines.append(places.isEmpty() ? QStringLiteral("—") : places.join(u' '));
    }
    return QStringLiteral("фраз на место: ") + lines.join(QStringLiteral(" | "));
}

// The table of templates: a row of figures, then below it the text, the
// shape and why one never passes.
QString templatesSection(const BaseReport &report)
{
    const QStringList heads = {QStringLiteral("шаблон"), QStringLiteral("вероятность"),
                               QStringLiteral("кандидатов"), QStringLiteral("вопрос"),
                               QStringLiteral("сочетаний")};
    // All rows are made before any is printed because the widths depend on them. They keep the
    // order of report.templates, and the printing loop relies on that to pair rows[i] with
    // templates[i].
    QList<QStringList> rows;
    for (const TemplateReport &t : report.templates)
        rows.append({QString::number(t.number), percent(t.probability),
                     candidates(t.expectedCandidates), percent(t.questionProbability),
                     count(t.combinations)});
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < heads.size(); ++c) {
        // A column is at least as wide as its heading.
        qsizetype width = heads[c].size();
        for (const QStringList &row : std::as_const(rows))
            width = std::max(width, row[c].size());
        widths.append(width);
    }
    // Used for the headings and the rows alike. It reads widths by reference, so it can be called
    // only after they are filled, and with no more cells than there are widths.
    auto tableRow = [&](const QStringList &cells) -> QString {
        QStringList padded;
        for (qsizetype c = 0; c < cells.size(); ++c)
            padded.append(padLeft(cells[c], widths[c]));
        return padded.join(QStringLiteral("  ")) + u'\n';
    };
    QString out = tableRow(heads);
    // The first column plus the two blanks after it, so the details begin under the second column:
    // "шаблон" has six letters, which gives eight blanks.
    const QString indent(widths[0] + 2, u' ');
    const QString cannot = QStringLiteral("не сложится: ");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TemplateReport &t = report.templates[i];
        out += tableRow(rows[i]);
        // A template that is not in the file has no text or shape to show; its row and its reasons
        // are still printed.
        if (t.found) {
            QStringList shape;
            for (const TemplateLine &line : t.lines)
                shape.append(line.slotNames.isEmpty() ? QStringLiteral("—")
                                                      : line.slotNames.join(u' '));
            out += indent + t.text + u'\n';
            out += indent + shape.join(QStringLiteral(" | ")) + u'\n';
        }
        if (const QString places = varietyLine(t); !places.isEmpty())
            out += indent + places + u'\n';
        // Further lines of a reason hang under its first word, not under the label. With an indent
        // of 8 and a label of 13 characters they begin after 21 blanks.
        for (const TemplateReason &reason : t.reasons)
            out += wrapped(indent + cannot, describeReason(reason), indent.size() + cannot.size());
    }
    // One less than kAskEvery, and plural() is given the same reduced number, so the noun agrees
    // with the figure that is printed.
    const QString asked =
        QStringLiteral("%1 %2")
            .arg(kAskEvery - 1)
            .arg(plural(kAskEvery - 1, QStringLiteral("кандидат"), QStringLiteral("кандидата"),
                        QStringLiteral("кандидатов")));
    // One entry is one paragraph, wrapped on its own. The meter and the number of candidates are
    // filled in from the constants, so the legend keeps in step with them.
    const QStringList legend = {
        QStringLiteral("вероятность — что случайный кандидат пройдёт проверку %1;")
            .arg(meterText()),
        QStringLiteral("кандидатов — в среднем на одно хокку;"),
        QStringLiteral("вопрос — что %1 подряд не пройдут и окно спросит, продолжать ли;")
            .arg(asked),
        QStringLiteral("сочетаний — сочетаний фраз в размере %1;").arg(meterText()),
        QStringLiteral("под номером шаблона — его текст и слоты по строкам хокку;"),
        QStringLiteral("фраз на место — сколько разных фраз файла (без учёта регистра) "
                       "может стоять в этом месте прошедшего хокку."),
    };
    out += u'\n';
    for (const QString &paragraph : legend)
        out += wrapped(QString(), paragraph, kLegendIndent);
    return out;
}

// Shared by the table of files and the notes, so the names take the same width in both. Misnamed
// files count as well, although the table does not list them, because the notes do.
qsizetype nameWidth(const BaseReport &report)
{
    qsizetype width = QStringLiteral("файл").size();
    for (const PhraseFileReport &file : report.files)
        width = std::max(width, file.name.size() + kPhraseSuffix.size());
    // Measured in the escaped form, since that is what gets printed.
    for (const MisnamedFile &file : report.misnamed)
        width = std::max(width, escapedName(file.name).size());
    return width;
}

// The templates that draw from the file, as "3 7 12", or a dash when there are none, so the column
// is not left blank.
QString users(const PhraseFileReport &file)
{
    QStringList numbers;
    for (int n : file.usedBy)
        numbers.append(QString::number(n));
    return numbers.isEmpty() ? QStringLiteral("—") : numbers.join(u' ');
}

// One row per phrase file: lines, the templates that draw from it, its vowel counts.
QString filesSection(const BaseReport &report)
{
    const qsizetype nameW = nameWidth(report);
    qsizetype linesWidth = QStringLiteral("строк").size();
    qsizetype usersWidth = QStringLiteral("шаблоны").size();
    // A first pass only measures; the rows are printed in the second, once the widths are final.
    for (const PhraseFileReport &file : report.files) {
        linesWidth = std::max(linesWidth, QString::number(file.lines).size());
        usersWidth = std::max(usersWidth, users(file).size());
    }
    QString out = QStringLiteral("Файлы %1\n").arg(kPhraseFolder);
    // The columns and the two blanks between them must match the rows built below.
    out += padRight(QStringLiteral("файл"), nameW) + QStringLiteral("  ") +
           padLeft(QStringLiteral("строк"), linesWidth) + QStringLiteral("  ") +
           padRight(QStringLiteral("шаблоны"), usersWidth) + QStringLiteral("  ") +
           QStringLiteral("гласных:строк\n");
    for (const PhraseFileReport &file : report.files) {
        // A file that could not be read gets a dash, not a zero, so it is not mistaken for an
        // empty one.
        const QString head =
            padRight(file.name + kPhraseSuffix, nameW) + QStringLiteral("  ") +
            padLeft(file.error.isSet() ? QStringLiteral("—") : QString::number(file.lines),
                    linesWidth) +
            QStringLiteral("  ") + padRight(users(file), usersWidth) + QStringLiteral("  ");
        // The last column holds the reason of an error, a dash for a file without lines, or the
        // vowel counts. Giving the size of the head as the indent keeps long lists within that
        // column.
        out += wrapped(head,
                       file.error.isSet() ? file.error.reason()
                       : file.lines == 0  ? QStringLiteral("—")
                                          : vowelHistogram(file),
                       head.size());
    }
    return out;
}

// The findings of every file, one a line; empty when there are none.
QString notesSection(const BaseReport &report)
{
    const qsizetype nameW = nameWidth(report);
    QString notes;
    for (const PhraseFileReport &file : report.files) {
        for (const FileFinding &finding : file.findings) {
            const QString head = padRight(file.name + kPhraseSuffix, nameW) + QStringLiteral("  ");
            QString text = describeFinding(file, finding);
            // A command is copied into a shell whole, so it keeps a line of its own.
            const QString command = conversionCommand(file);
            // The command is worked out for every finding, whatever its kind, and comparing the
            // ends tells whether this message carries it. That works because describeFinding calls
            // the same function and puts the result last.
            const bool withCommand = text.endsWith(command);
            if (withCommand)
                text = text.chopped(command.size()).trimmed();
            notes += wrapped(head, text, head.size());
            if (withCommand)
                notes += QString(head.size(), u' ') + command + u'\n';
        }
    }
    // Misnamed files come after the findings. The indent of nameW + 2 is the padded name and its
    // two blanks, the same column in which the other notes begin.
    for (const MisnamedFile &file : report.misnamed)
        notes += wrapped(padRight(escapedName(file.name), nameW) + QStringLiteral("  "),
                         describeMisnamed(file), nameW + 2);
    // The heading is added only when there is something under it; textReport tests for the empty
    // string to leave the section out.
    return notes.isEmpty() ? QString() : QStringLiteral("Замечания\n") + notes;
}

QString summarySection(const BaseReport &report)
{
    // Gathered separately because a template can fail while its files are sound, and a file can be
    // at fault on its own. Both verdicts may then be printed, one after the other.
    QStringList failing;
    for (const TemplateReport &t : report.templates) {
        if (!t.canPass())
            failing.append(QString::number(t.number));
    }
    QStringList faulty;
    for (const PhraseFileReport &file : report.files) {
        if (file.isFault())
            faulty.append(file.name + kPhraseSuffix);
    }
    QString out;
    if (report.isGood())
        out += QStringLiteral("Итог: каждый шаблон может сложить хокку.\n");
    // Both lists can be long, so they are wrapped, unlike the one fixed sentence for a good base.
    if (!failing.isEmpty())
        out += wrapped(QString(),
                       QStringLiteral("Итог: не сложат хокку шаблоны %1.")
                           .arg(failing.join(QStringLiteral(", "))),
                       kLegendIndent);
    if (!faulty.isEmpty())
        out += wrapped(
            QString(),
            QStringLiteral("Итог: нет фраз в файлах %1.").arg(faulty.join(QStringLiteral(", "))),
            kLegendIndent);
    return out;
}

// Infinity and NaN both become null, so a reader of "expectedCandidates" has to expect a number or
// null.
QJsonValue number(double value)
{
    // JSON has no infinity.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue();
}

QJsonObject templateLineJson(const TemplateLine &line)
{
    QJsonArray variety;
    // The index is shared: variety[j] belongs to slotNames[j], so there must be a name for each
    // entry of variety.
    for (qsizetype j = 0; j < line.variety.size(); ++j) {
        QJsonArray vowels;
        for (qsizetype v : line.variety[j].vowels)
            vowels.append(qint64(v));
        variety.append(QJsonObject{{QStringLiteral("slot"), line.slotNames[j]},
                                   {QStringLiteral("vowels"), vowels},
                                   {QStringLiteral("phrases"), qint64(line.variety[j].phrases)}});
    }
    QJsonArray reachable;
    for (qsizetype v : line.reachable)
        reachable.append(qint64(v));
    // A negative target stands for none and becomes null. The combinations are written as strings
    // because many JSON readers hold numbers as doubles, which lose digits above 2^53.
    return QJsonObject{
        {QStringLiteral("slots"), QJsonArray::fromStringList(line.slotNames)},
        {QStringLiteral("target"),
         line.target >= 0 ? QJsonValue(qint64(line.target)) : QJsonValue()},
        {QStringLiteral("reachable"), reachable},
        {QStringLiteral("reachesAbove"), line.reachesAbove},
        {QStringLiteral("combinations"), line.ways.toString()},
        {QStringLiteral("total"), line.total.toString()},
        {QStringLiteral("variety"), variety},
    };
}

QJsonObject reasonJson(const TemplateReason &reason)
{
    // Kind and message are present for any reason; the switch adds the fields that have a meaning
    // for that kind, so programs need not parse the Russian text.
    QJsonObject object{{QStringLiteral("kind"), reasonKindName(reason.kind)},
                       {QStringLiteral("message"), describeReason(reason)}};
    switch (reason.kind) {
    case TemplateReason::Kind::NotInFile:
        // The same field as for the next two kinds, but under another key, as it is a template's
        // number here and an amount there.
        object.insert(QStringLiteral("number"), qint64(reason.count));
        break;
    case TemplateReason::Kind::WrongLineCount:
    case TemplateReason::Kind::MoreUnreadable:
        object.insert(QStringLiteral("count"), qint64(reason.count));
        break;
    case TemplateReason::Kind::LineCannotReach: {
        // The braces around this case are needed: without them the later labels would jump past
        // the initialisation of this array.
        QJsonArray reachable;
        for (qsizetype v : reason.reachable)
            reachable.append(qint64(v));
        object.insert(QStringLiteral("line"), reason.line);
        object.insert(QStringLiteral("reachable"), reachable);
        object.insert(QStringLiteral("reachesAbove"), reason.above);
        object.insert(QStringLiteral("target"), qint64(reason.target));
        break;
    }
    case TemplateReason::Kind::EmptySlotFile:
        object.insert(QStringLiteral("slot"), reason.slot);
        break;
    case TemplateReason::Kind::SlotFileUnreadable:
        object.insert(QStringLiteral("slot"), reason.slot);
        object.insert(QStringLiteral("error"), reason.error.message());
        break;
    }
    return object;
}

// A template missing from the file is still listed, with "found" false and a null text, so the
// array has one entry for each template of the report.
QJsonArray templatesJson(const BaseReport &report)
{
    QJsonArray templates;
    for (const TemplateReport &t : report.templates) {
        QJsonArray lines;
        for (const TemplateLine &line : t.lines)
            lines.append(templateLineJson(line));
        QJsonArray reasons;
        for (const TemplateReason &reason : t.reasons)
            reasons.append(reasonJson(reason));
        templates.append(QJsonObject{
            {QStringLiteral("number"), t.number},
            {QStringLiteral("found"), t.found},
            {QStringLiteral("text"), t.found ? QJsonValue(t.text) : QJsonValue()},
            {QStringLiteral("slots"), QJsonArray::fromStringList(t.slotNames)},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("probability"), t.probability},
            {QStringLiteral("expectedCandidates"), number(t.expectedCandidates)},
            {QStringLiteral("questionProbability"), t.questionProbability},
            {QStringLiteral("combinations"), t.combinations.toString()},
            {QStringLiteral("combinationsSaturated"), t.combinations.isSaturated()},
            {QStringLiteral("total"), t.total.toString()},
            {QStringLiteral("totalSaturated"), t.total.isSaturated()},
            {QStringLiteral("canPass"), t.canPass()},
            {QStringLiteral("reasons"), reasons},
        });
    }
    return templates;
}

QJsonObject findingJson(const PhraseFileReport &file, const FileFinding &f)
{
    QJsonArray notes;
    for (const LineNote &n : f.notes) {
        // The line number is always there, while the text is left out when empty, as the number
        // alone then says where to look.
        QJsonObject note{{QStringLiteral("line"), qint64(n.line)}};
        if (!n.text.isEmpty())
            note.insert(QStringLiteral("text"), n.text);
        if (f.kind == FindingKind::ForeignInWord)
            note.insert(QStringLiteral("letters"), n.letters);
        // The field other gets a key that says what it holds: "firstLine" for a repeated phrase,
        // "vowels" for one that fits no poem.
        if (f.kind == FindingKind::Duplicate)
            note.insert(QStringLiteral("firstLine"), qint64(n.other));
        if (f.kind == FindingKind::NeverInPoem)
            note.insert(QStringLiteral("vowels"), qint64(n.other));
        notes.append(note);
    }
    // The count covers all cases and may exceed the length of "notes", so readers should not take
    // one for the other.
    QJsonObject finding{{QStringLiteral("kind"), kindName(f.kind)},
                        {QStringLiteral("count"), qint64(f.count)},
                        {QStringLiteral("message"), describeFinding(file, f)}};
    if (!f.notes.isEmpty())
        finding.insert(QStringLiteral("notes"), notes);
    if (!f.detail.isEmpty())
        finding.insert(QStringLiteral("detail"), f.detail);
    // The command is also part of the message, but here it can be taken without cutting the text
    // apart. These are the two kinds whose wording contains it.
    if (f.kind == FindingKind::ByteOrderMark || f.kind == FindingKind::Utf8)
        finding.insert(QStringLiteral("command"), conversionCommand(file));
    return finding;
}

QJsonArray misnamedJson(const BaseReport &report)
{
    QJsonArray files;
    // The name is escaped because a JSON string cannot carry bytes that are not valid UTF-8; the
    // reading as Windows-1251 goes beside it.
    for (const MisnamedFile &file : report.misnamed)
        files.append(QJsonObject{{QStringLiteral("name"), escapedName(file.name)},
                                 {QStringLiteral("windows1251"), file.asWindows1251},
                                 {QStringLiteral("message"), describeMisnamed(file)}});
    return files;
}

QJsonArray filesJson(const BaseReport &report)
{
    QJsonArray files;
    for (const PhraseFileReport &file : report.files) {
        QJsonObject vowels;
        // Keys in JSON are strings and QJsonObject sorts them as such, so "10" comes before "2"; a
        // reader has to sort by number itself. All counts are written, without the limit of twelve
        // that the text has.
        for (auto it = file.vowels.cbegin(); it != file.vowels.cend(); ++it)
            vowels.insert(QString::number(it.key()), qint64(it.value()));
        QJsonArray usedBy;
        for (int n : file.usedBy)
            usedBy.append(n);
        QJsonArray findings;
        for (const FileFinding &f : file.findings)
            findings.append(findingJson(file, f));
        // The path is in native form, as in the text report, and the error is null when there is
        // none.
        files.append(QJsonObject{
            {QStringLiteral("name"), file.name},
            {QStringLiteral("path"), QDir::toNativeSeparators(file.path)},
            {QStringLiteral("error"),
             file.error.isSet() ? QJsonValue(file.error.message()) : QJsonValue()},
            {QStringLiteral("lines"), qint64(file.lines)},
            {QStringLiteral("vowels"), vowels},
            {QStringLiteral("usedBy"), usedBy},
            {QStringLiteral("fault"), file.isFault()},
            {QStringLiteral("findings"), findings},
        });
    }
    return files;
}

} // namespace

// The spelling report is optional: a null pointer leaves its section out. It is only read during
// the call.
QString textReport(const BaseReport &report, const SpellingReport *spelling)
{
    QString out = QStringLiteral("База фраз: %1\n\n").arg(QDir::toNativeSeparators(report.dataDir));
    out += templatesSection(report);
    out += u'\n' + filesSection(report);
    // An empty section must not leave its blank line behind, so the two are added together.
    if (const QString notes = notesSection(report); !notes.isEmpty())
        out += u'\n' + notes;
    if (spelling) {
        // The same words as the JSON's, only wrapped.
        out += u'\n';
        // The text has to end in a line break. Splitting "a\nb\n" then gives "a", "b" and an empty
        // string, and removeLast drops that last one; without the final break a real line would be
        // lost.
        QStringList lines = spellingText(*spelling).split(u'\n');
        lines.removeLast();
        // An indented line is a command, kept whole.
        for (const QString &line : std::as_const(lines))
            out += line.startsWith(u' ') ? line + u'\n' : wrapped(QString(), line, kLegendIndent);
    }
    // The verdict comes last, where it stays in view in a terminal after a long report.
    out += u'\n' + summarySection(report);
    return out;
}

// Built from the same reports as the text, but without its limits on how many notes and vowel
// counts are shown.
QByteArray jsonReport(const BaseReport &report, const SpellingReport *spelling)
{
    QJsonObject root{
        {QStringLiteral("dataDir"), QDir::toNativeSeparators(report.dataDir)},
        {QStringLiteral("good"), report.isGood()},
        {QStringLiteral("templates"), templatesJson(report)},
        {QStringLiteral("files"), filesJson(report)},
        {QStringLiteral("misnamedFiles"), misnamedJson(report)},
    };
    // With no spelling report the key is absent, not null, so a reader can tell that the spelling
    // was not part of this run.
    if (spelling)
        root.insert(QStringLiteral("spelling"), spellingJson(*spelling));
    // toJson() without arguments gives indented UTF-8.
    return QJsonDocument(root).toJson();
}

} // namespace Vellicor
