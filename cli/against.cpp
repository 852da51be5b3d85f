// SPDX-License-Identifier: GPL-3.0-or-later

#include "against.h"

#include "layout.h"
#include "output.h"
#include "wording.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Vellicor {

namespace {

// The phrases each place can take, lines parted by "/": "41 46 / 40 / 43".
QString places(const TemplateReport &t)
{
    // A dash stands for a template that cannot pass, so change() can still show an edit that makes
    // one workable, such as "— → 41 46 / 40".
    if (!t.canPass())
        return QStringLiteral("—");
    QStringList lines;
    for (const TemplateLine &line : t.lines) {
        QStringList counts;
        for (const SlotVariety &place : line.variety)
            counts.append(QString::number(place.phrases));
        // A line without slots leaves no empty part between the slashes, so there may be fewer
        // parts than template lines.
        if (!counts.isEmpty())
            lines.append(counts.join(u' '));
    }
    return lines.join(QStringLiteral(" / "));
}

// Compares the finished texts, not the figures behind them: two values that round to the same text
// show once, without an arrow. "40" and "43" give "40 → 43"; "40" twice gives "40".
QString change(const QString &before, const QString &after)
{
    return before == after ? before : before + QStringLiteral(" → ") + after;
}

// Collects the cells of all rows first, then measures, then pads, since a column's width is known
// only once its longest cell is. The heading is the first row, so it counts towards the widths
// too.
QString templatesSection(const BaseComparison &c)
{
    const QStringList head = {QStringLiteral("шаблон"), QStringLiteral("вероятность"),
                              QStringLiteral("сочетаний"), QStringLiteral("фраз на место")};
    QList<QStringList> rows{head};
    // Templates are paired by position, and the loop ends with the shorter list, so neither index
    // runs past its end.
    for (qsizetype i = 0; i < c.before.templates.size() && i < c.after.templates.size(); ++i) {
        const TemplateReport &old = c.before.templates[i];
        const TemplateReport &now = c.after.templates[i];
        rows.append({QString::number(now.number),
                     change(percent(old.probability), percent(now.probability)),
                     change(count(old.combinations), count(now.combinations)),
                     change(places(old), places(now))});
    }
    QList<qsizetype> widths(head.size(), 0);
    for (const QStringList &row : std::as_const(rows))
        for (qsizetype col = 0; col < row.size(); ++col)
            widths[col] = std::max(widths[col], row[col].size());
    QString out;
    for (const QStringList &row : std::as_const(rows)) {
        QString line;
        // The last cell is added unpadded below, which keeps trailing spaces off the lines. back()
        // needs a row that is not empty; each row here has four cells.
        for (qsizetype col = 0; col + 1 < row.size(); ++col)
            line += row[col].leftJustified(widths[col]) + QStringLiteral("  ");
        out += line + row.back() + u'\n';
    }
    return out;
}

// One changed phrase in the NAME.txt:LINE form, such as "  + A.txt:12 «кот»". The phrase goes in
// with the last arg(), so a "%1" in its text is not taken for a marker.
QString phraseLine(QChar sign, const QString &file, const PhraseChange &phrase)
{
    return QStringLiteral("  %1 %2%3:%4 %5\n")
        .arg(sign)
        .arg(file, kPhraseSuffix)
        .arg(phrase.line)
        .arg(quoted(phrase.text));
}

QString filesSection(const BaseComparison &c)
{
    QString out;
    for (const FileChanges &file : c.files) {
        // Decided by the two lists alone: a file that is new or gone but has no phrase in either
        // list is left out here, while comparisonJson() still lists it.
        if (file.added.isEmpty() && file.removed.isEmpty())
            continue;
        QString state;
        if (!file.inBefore)
            state = QStringLiteral(" (новый файл)");
        else if (!file.inAfter)
            state = QStringLiteral(" (файла больше нет)");
        out += QStringLiteral("%1%2%3: добавлено %4, убрано %5\n")
                   .arg(file.name, kPhraseSuffix, state)
                   .arg(file.added.size())
                   .arg(file.removed.size());
        for (const PhraseChange &phrase : file.added)
            out += phraseLine(u'+', file.name, phrase);
        for (const PhraseChange &phrase : file.removed)
            out += phraseLine(u'-', file.name, phrase);
    }
    // Nothing collected means that no file had a phrase added or removed, which is said in words
    // instead of leaving the section blank.
    return out.isEmpty() ? QStringLiteral("Фразы те же.\n") : out;
}

// The combinations go out as a string because many JSON readers keep numbers as doubles, exact
// only up to 2^53, and this count can be far larger.
QJsonObject figuresJson(const TemplateReport &t)
{
    QJsonArray lines;
    for (const TemplateLine &line : t.lines) {
        QJsonArray counts;
        for (const SlotVariety &place : line.variety)
            counts.append(qint64(place.phrases));
        // A line without slots gives an empty array, unlike in places(), so an index in
        // phrasesPerPlace is also the index of the line in t.lines.
        lines.append(counts);
    }
    return QJsonObject{{QStringLiteral("probability"), t.probability},
                       {QStringLiteral("combinations"), t.combinations.toString()},
                       {QStringLiteral("canPass"), t.canPass()},
                       {QStringLiteral("phrasesPerPlace"), lines}};
}

QJsonArray changesJson(const QList<PhraseChange> &list)
{
    QJsonArray out;
    for (const PhraseChange &phrase : list)
        out.append(QJsonObject{{QStringLiteral("line"), qint64(phrase.line)},
                               {QStringLiteral("text"), phrase.text}});
    return out;
}

} // namespace

QString comparisonText(const BaseComparison &c)
{
    // Both paths go into one arg() call, so a "%2" inside the first path is left alone and not
    // replaced by the second.
    QString out = QStringLiteral("До правки: %1\nПосле правки: %2\n\n")
                      .arg(QDir::toNativeSeparators(c.before.dataDir),
                           QDir::toNativeSeparators(c.after.dataDir));
    out += templatesSection(c);
    out += QStringLiteral("\nвероятность — что случайный кандидат пройдёт проверку; сочетаний — "
                          "сочетаний фраз в размере;\nфраз на место — сколько разных фраз может "
                          "стоять в каждом месте прошедшего хокку, строки через «/».\n\n");
    return out + filesSection(c);
}

QByteArray comparisonJson(const BaseComparison &c)
{
    QJsonArray templates;
    // Paired as in templatesSection(), so the entries here follow the rows of the text table one
    // for one.
    for (qsizetype i = 0; i < c.before.templates.size() && i < c.after.templates.size(); ++i)
        templates.append(QJsonObject{{QStringLiteral("number"), c.after.templates[i].number},
                                     {QStringLiteral("before"), figuresJson(c.before.templates[i])},
                                     {QStringLiteral("after"), figuresJson(c.after.templates[i])}});
    QJsonArray files;
    for (const FileChanges &file : c.files)
        files.append(QJsonObject{{QStringLiteral("name"), file.name},
                                 {QStringLiteral("inBefore"), file.inBefore},
                                 {QStringLiteral("inAfter"), file.inAfter},
                                 {QStringLiteral("added"), changesJson(file.added)},
                                 {QStringLiteral("removed"), changesJson(file.removed)}});
    const QJsonObject root{
        {QStringLiteral("before"), QDir::toNativeSeparators(c.before.dataDir)},
        {QStringLiteral("after"), QDir::toNativeSeparators(c.after.dataDir)},
        {QStringLiteral("templates"), templates},
        {QStringLiteral("files"), files},
    };
    return QJsonDocument(root).toJson();
}

// Used both by the parser of runCheck() and by the option list for finding the command, so the two
// agree on the name and on the value that follows it.
QCommandLineOption againstOption()
{
    return QCommandLineOption(
        QStringLiteral("against"),
        QStringLiteral("Сравнить базу с её прежней копией в этой папке: шаблоны, фразы на место, "
                       "добавленные и убранные фразы."),
        QStringLiteral("папка"));
}

// The folder of --against goes to compareBases() first, as the state before the edit. With the two
// swapped, added phrases would be reported as removed.
ExitCode runAgainst(const QString &dataDir, const QString &beforeDir, bool json)
{
    const BaseComparison comparison = compareBases(beforeDir, dataDir);
    bool failed = false;
    // Looks at both bases before giving up, so one run names both errors when both fail. The
    // address of the report tells which wording to use.
    for (const BaseReport *base : {&comparison.before, &comparison.after}) {
        if (base->error.isSet()) {
            writeError(QStringLiteral("%1 (%2): %3")
                           .arg(base == &comparison.before ? QStringLiteral("база до правки")
                                                           : QStringLiteral("база после правки"),
                                QDir::toNativeSeparators(base->dataDir), base->error.message()));
            failed = true;
        }
    }
    // Leaves before anything is written to standard output, so a script never gets a comparison
    // with one side unread.
    if (failed)
        return ExitCode::Data;
    if (json)
        writeOut(QString::fromUtf8(comparisonJson(comparison)));
    else
        writeOut(comparisonText(comparison));
    // Ok however much the bases differ: the code says that they were compared, not that they are
    // equal or good.
    return ExitCode::Ok;
}

} // namespace Vellicor
