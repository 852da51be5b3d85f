// SPDX-License-Identifier: GPL-3.0-or-later

#include "ratingsreport.h"

#include "basereport.h"
#include "layout.h"
#include "output.h"
#include "wording.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Vellicor {

namespace {

// Turns a summary of judged poems into a Russian text report or JSON, and words what is wrong with
// a ratings file. runRatingsCheck drives it: the ratings are read first, then the base is checked,
// and after both succeed the summary is made and written in one of the two forms. The rankings
// hold PhraseIndex values, not phrases, so they must be looked up in the same RatingsSummary they
// came with. Counts per mark sit in arrays indexed by the numeric value of Mark, and kMarks sets
// the order of columns and totals.
struct MarkWords
{
    QString word;   // as rate shows it
    QString column; // as the report counts it
};

// Both forms sit side by side, so a new Mark gets its singular and its counted word in one place.
// There is no default case, which lets a compiler with switch warnings on point here when a Mark
// is added.
MarkWords markWords(Mark mark)
{
    switch (mark) {
    case Mark::Keeper:
        return {QStringLiteral("удачное"), QStringLiteral("удачных")};
    case Mark::Flat:
        return {QStringLiteral("плоское"), QStringLiteral("плоских")};
    case Mark::Absurd:
        return {QStringLiteral("нелепое"), QStringLiteral("нелепых")};
    case Mark::Grammar:
        return {QStringLiteral("ошибка грамматики"), QStringLiteral("ошибок")};
    }
    // A value outside the cases gives two empty words, not a failure.
    return {};
}

// Gives the reason alone; ratingsProblem puts the path and the line number in front of it.
// Kind::None yields an empty string.
QString faultReason(const RatingsFault &fault)
{
    using Kind = RatingsFault::Kind;
    switch (fault.kind) {
    case Kind::None:
        return {};
    case Kind::NotUtf8:
        return QStringLiteral("строка не в кодировке UTF-8");
    case Kind::UnknownMark: {
        QStringList names;
        // The list is built from kMarks, so the message names the same marks that marksJson uses
        // as keys.
        for (Mark mark : kMarks)
            names.append(markName(mark));
        // One arg() call with both strings fills them in a single pass, so a "%2" inside the
        // faulty text is not taken for a placeholder.
        return QStringLiteral("неизвестная оценка %1, нужна одна из: %2")
            .arg(quoted(fault.text), names.join(QStringLiteral(", ")));
    }
    case Kind::BadTemplate:
        // The count goes in first and the text of the file last, so percent signs in that text are
        // past being replaced.
        return QStringLiteral("номер шаблона должен быть целым числом от 1 до %1: %2")
            .arg(kTemplateCount)
            .arg(quoted(fault.text));
    case Kind::NoPhrases:
        return QStringLiteral("после оценки и номера шаблона нет ни одной фразы");
    case Kind::MissingText:
        return QStringLiteral("после %1 нет текста фразы").arg(quoted(fault.text));
    case Kind::BadSource:
        return QStringLiteral("%1 — не источник фразы вида ФАЙЛ.txt:СТРОКА")
            .arg(quoted(fault.text));
    case Kind::BadEscape:
        return QStringLiteral("в %1 после \\ может стоять только \\, t, n или r")
            .arg(quoted(fault.text));
    case Kind::NoMark:
        return QStringLiteral("перед хокку нет своей строки с оценкой, например «= absurd 3»");
    case Kind::NoSource:
        return QStringLiteral("после строки с оценкой нет строк «# » с фразами, "
                              "какие печатает --explain");
    case Kind::BadMarkLine:
        return QStringLiteral("строка с оценкой пишется «= ОЦЕНКА ШАБЛОН», например "
                              "«= absurd 3»: %1")
            .arg(quoted(fault.text));
    }
    return {};
}

QString location(const QString &file, qsizetype line)
{
    return file + kPhraseSuffix + u':' + QString::number(line);
}

// The column of a mark in the tables: "удачных".
QString markColumn(Mark mark)
{
    return markWords(mark).column;
}

// The columns every list of phrases shares, score first when there is one.
class PhraseTable
{
public:
    // The flag settles the number of cells for both add() and text(), which must agree on it.
    explicit PhraseTable(bool withScore) : m_withScore(withScore) {}

    // Without a score column the score is ignored, so fileSection leaves it out; with one, an
    // omitted score would print as zero percent.
    void add(const QString &file, const PhraseRating &phrase, double score = 0)
    {
        // The cells must follow the order of the head built in text(): score if any, place, poems,
        // one count per mark, phrase.
        QStringList row;
        if (m_withScore)
            row.append(percent(score));
        row.append(location(file, phrase.line));
        row.append(QString::number(phrase.poems));
        for (Mark mark : kMarks)
            row.append(QString::number(phrase.marks[size_t(mark)]));
        row.append(quoted(phrase.text));
        m_rows.append(row);
    }

    // Padding is done here, not in add(), because a column's width is known only when the last row
    // is in.
    QString text() const
    {
        QStringList head;
        if (m_withScore)
            head.append(QStringLiteral("оценка"));
        head.append(QStringLiteral("файл:строка"));
        head.append(QStringLiteral("хокку"));
        for (Mark mark : kMarks)
            head.append(markColumn(mark));
        head.append(QStringLiteral("фраза"));
        QList<qsizetype> widths(head.size(), 0);
        // A heading is measured together with the rows: under "хокку", five letters wide, the
        // counts 12 and 3 still get a width of 5. With no rows the widths stay 0 and the head
        // comes out unpadded.
        for (const QStringList &row : std::as_const(m_rows))
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[c] = std::max({widths[c], row[c].size(), head[c].size()});
        // The place is the one padded column aligned to the left; its index moves from 0 to 1 when
        // a score stands before it.
        const qsizetype where = m_withScore ? 1 : 0;
        QString out;
        for (const QStringList &row : QList<QStringList>{head} + m_rows) {
            QString line = QStringLiteral("  ");
            // The loop stops before the last cell, so the phrase is added unpadded and lines do
            // not end in filler blanks.
            for (qsizetype c = 0; c + 1 < row.size(); ++c)
                line += (c == where ? row[c].leftJustified(widths[c])
                                    : row[c].rightJustified(widths[c])) +
                        QStringLiteral("  ");
            out += line + row.back() + u'\n';
        }
        return out;
    }

private:
    bool m_withScore;
    // Cells as bare text, head not included.
    QList<QStringList> m_rows;
};

// The score is a pointer to a member, so one function serves both rankings. Nothing is sorted
// here: rows appear in the sequence of order, and the caller must name the score that belongs to
// it.
QString ranking(const RatingsSummary &summary, const QList<PhraseIndex> &order,
                double PhraseRating::*score)
{
    // A dash stands in for a table that would be a head without rows.
    if (order.isEmpty())
        return QStringLiteral("  —\n");
    PhraseTable table(true);
    // Stops at the shorter of the list and kRankedShown: of 25 phrases 10 are shown, while
    // rankingJson writes all 25.
    for (qsizetype i = 0; i < order.size() && i < kRankedShown; ++i)
        table.add(summary.files[order[i].file].name, summary.at(order[i]),
                  summary.at(order[i]).*score);
    return table.text();
}

QString totals(const RatingsSummary &summary)
{
    QStringList parts;
    for (Mark mark : kMarks)
        parts.append(
            QStringLiteral("%1 %2").arg(markColumn(mark)).arg(summary.marks[size_t(mark)]));
    QString out = QStringLiteral("Оценок: %1 (%2).\n")
                      .arg(summary.judgments)
                      .arg(parts.join(QStringLiteral(", ")));
    // The count of stale phrases is passed twice, as the number itself and to plural(), which
    // picks the noun form for it.
    out += QStringLiteral("Устаревших оценок: %1 — в них %2 %3, которых в базе больше нет "
                          "(по файлу и тексту); они не учтены.\n")
               .arg(summary.stale)
               .arg(summary.stalePhrases)
               .arg(plural(summary.stalePhrases, QStringLiteral("фраза"), QStringLiteral("фразы"),
                           QStringLiteral("фраз")));
    out += QStringLiteral("Фраз, не бывавших ни в одном оценённом хокку: %1.\n")
               .arg(summary.neverJudged);
    return out;
}

QString fileSection(const FileRatings &file)
{
    QString out = file.name + kPhraseSuffix + QStringLiteral(": ");
    // A file with an error has just its reason after the name. reason() is used because the name
    // is already printed.
    if (file.error.isSet())
        return out + file.error.reason() + u'\n';
    // The unjudged figure is derived: 120 phrases with 45 judged leave 75.
    out += QStringLiteral("фраз %1, в оценённых хокку %2, не оценено %3")
               .arg(file.phrases.size())
               .arg(file.judged)
               .arg(file.phrases.size() - file.judged);
    // With no judged poems there is nothing to take a share of, so the rates are left out.
    if (file.poems > 0)
        out += QStringLiteral("; плохих %1, удачных %2")
                   .arg(percent(file.badRate), percent(file.keeperRate));
    out += u'\n';
    if (file.judged == 0)
        return out;
    PhraseTable table(false);
    for (const PhraseRating &phrase : file.phrases) {
        // Phrases that occur in no judged poem are skipped; the line above has already counted
        // them.
        if (phrase.poems > 0)
            table.add(file.name, phrase);
    }
    return out + table.text();
}

QJsonObject marksJson(const MarkCounts &marks)
{
    QJsonObject object;
    // Marks with a zero count are written too, so a reader finds the same keys in each object. The
    // cast picks one of QJsonValue's integer constructors, as other integer types can be
    // ambiguous.
    for (Mark mark : kMarks)
        object.insert(markName(mark), qint64(marks[size_t(mark)]));
    return object;
}

// Rankings and the per-file lists share this shape. Scores are raw numbers here, not the
// percentages of the text report.
QJsonObject phraseJson(const QString &file, const PhraseRating &phrase)
{
    return QJsonObject{
        {QStringLiteral("file"), QString(file + kPhraseSuffix)},
        {QStringLiteral("line"), qint64(phrase.line)},
        {QStringLiteral("location"), location(file, phrase.line)},
        {QStringLiteral("text"), phrase.text},
        {QStringLiteral("poems"), qint64(phrase.poems)},
        {QStringLiteral("marks"), marksJson(phrase.marks)},
        {QStringLiteral("badScore"), phrase.badScore},
        {QStringLiteral("keeperScore"), phrase.keeperScore},
    };
}

QJsonArray rankingJson(const RatingsSummary &summary, const QList<PhraseIndex> &order)
{
    QJsonArray list;
    for (PhraseIndex i : order)
        list.append(phraseJson(summary.files[i.file].name, summary.at(i)));
    return list;
}

} // namespace

QString markWord(Mark mark)
{
    return markWords(mark).word;
}

QString ratingsProblem(const QString &path, const RatingsRead &read)
{
    // A file that could not be read is reported before any fault in its content, and its message
    // is used whole, without a line number.
    if (read.error.isSet())
        return read.error.message();
    if (read.fault.isSet())
        return QStringLiteral("%1:%2: %3")
            .arg(QDir::toNativeSeparators(path))
            .arg(read.fault.line)
            .arg(faultReason(read.fault));
    return {};
}

QString ratingsText(const QString &ratingsPath, const QString &dataDir,
                    const RatingsSummary &summary)
{
    QString out =
        QStringLiteral("Оценки: %1\nБаза фраз: %2\n\n")
            .arg(QDir::toNativeSeparators(ratingsPath), QDir::toNativeSeparators(dataDir));
    out += totals(summary);
    out += QStringLiteral("\nЧаще всего в нелепых и неграмотных хокку (оценка — доля плохих "
                          "хокку, сжатая к доле файла на %1 хокку):\n")
               .arg(kPriorPoems);
    // The list and the score must be paired: blamed with badScore, kept with keeperScore.
    out += ranking(summary, summary.blamed, &PhraseRating::badScore);
    out += QStringLiteral("\nЧаще всего в удачных хокку (так же):\n");
    out += ranking(summary, summary.kept, &PhraseRating::keeperScore);
    out += QStringLiteral("\nПо файлам:\n");
    for (const FileRatings &file : summary.files)
        out += fileSection(file);
    return out;
}

QByteArray ratingsJson(const QString &ratingsPath, const QString &dataDir,
                       const RatingsSummary &summary)
{
    QJsonArray files;
    for (const FileRatings &file : summary.files) {
        QJsonArray judged;
        // The same filter as in fileSection, so both forms list the same phrases; neverJudged
        // below counts the rest.
        for (const PhraseRating &phrase : file.phrases) {
            if (phrase.poems > 0)
                judged.append(phraseJson(file.name, phrase));
        }
        // The error is null when there is none. The rates are written even when poems is 0, so a
        // reader should look at poems first.
        files.append(QJsonObject{
            {QStringLiteral("name"), file.name},
            {QStringLiteral("file"), QString(file.name + kPhraseSuffix)},
            {QStringLiteral("error"),
             file.error.isSet() ? QJsonValue(file.error.message()) : QJsonValue()},
            {QStringLiteral("phrases"), qint64(file.phrases.size())},
            {QStringLiteral("judged"), qint64(file.judged)},
            {QStringLiteral("neverJudged"), qint64(file.phrases.size() - file.judged)},
            {QStringLiteral("poems"), qint64(file.poems)},
            {QStringLiteral("badRate"), file.badRate},
            {QStringLiteral("keeperRate"), file.keeperRate},
            {QStringLiteral("judgedPhrases"), judged},
        });
    }
    const QJsonObject root{
        {QStringLiteral("ratingsFile"), QDir::toNativeSeparators(ratingsPath)},
        {QStringLiteral("dataDir"), QDir::toNativeSeparators(dataDir)},
        {QStringLiteral("judgments"), qint64(summary.judgments)},
        {QStringLiteral("marks"), marksJson(summary.marks)},
        {QStringLiteral("stale"),
         QJsonObject{{QStringLiteral("judgments"), qint64(summary.stale)},
                     {QStringLiteral("phrases"), qint64(summary.stalePhrases)}}},
        {QStringLiteral("neverJudged"), qint64(summary.neverJudged)},
        {QStringLiteral("prior"),
         QJsonObject{{QStringLiteral("kind"), QStringLiteral("beta-at-file-rate")},
                     {QStringLiteral("poems"), kPriorPoems}}},
        {QStringLiteral("blamed"), rankingJson(summary, summary.blamed)},
        {QStringLiteral("kept"), rankingJson(summary, summary.kept)},
        {QStringLiteral("files"), files},
    };
    return QJsonDocument(root).toJson();
}

QCommandLineOption ratingsOption(const QString &description)
{
    // A value name makes the option expect a value, so "--ratings" alone is rejected by the
    // parser.
    return QCommandLineOption(QStringLiteral("ratings"), description, QStringLiteral("файл"));
}

ExitCode runRatingsCheck(const QString &dataDir, const QString &ratingsPath, bool json)
{
    // A bad ratings file ends the run before the base is checked at all.
    const RatingsRead read = readRatings(ratingsPath);
    if (!read.ok()) {
        writeError(ratingsProblem(ratingsPath, read));
        return ExitCode::Usage;
    }
    const BaseReport report = checkBase(dataDir);
    if (report.error.isSet()) {
        writeError(report.error.message());
        return ExitCode::Data;
    }
    const RatingsSummary summary = summarizeRatings(report, read.judgments);
    // The JSON is UTF-8 bytes and is decoded again because writeOut is handed a QString in both
    // branches.
    if (json)
        writeOut(QString::fromUtf8(ratingsJson(ratingsPath, dataDir, summary)));
    else
        writeOut(ratingsText(ratingsPath, dataDir, summary));
    // Findings in the base do not change the exit code here; only report.error does.
    return ExitCode::Ok;
}

} // namespace Vellicor
