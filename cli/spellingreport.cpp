// SPDX-License-Identifier: GPL-3.0-or-later

#include "spellingreport.h"

#include "wording.h"

#include <QDir>
#include <QJsonArray>

namespace Vellicor {

namespace {

// Turns a spelling report into the section people read and into a JSON object. The text depends
// first on the status: without a library or dictionary it is one line naming the package to
// install, and only a finished check goes on to words. The report's lists can be shorter than its
// counts, so the text prints what is listed and then how many are left, while the JSON carries
// both lists and counts. The JSON takes its message from the text, so the two forms give the same
// advice.
QString wordsCount(qsizetype n)
{
    return QString::number(n) + u' ' +
           plural(n, QStringLiteral("слово"), QStringLiteral("слова"), QStringLiteral("слов"));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The words too long to look up, with the letters they start with.
QString tooLongText(const SpellingReport &report)
{
    const qsizetype n = report.tooLongCount;
    // The verb agrees with the number as the noun does: 21 gives «21 слово … искалось», 2 gives «2
    // слова … искались».
    QString out = QStringLiteral("%1 длиннее %2 букв, в словаре не %3 (наверное, в строке "
                                 "пропущены пробелы):\n")
                      .arg(wordsCount(n))
                      .arg(Dictionary::kMaxLetters)
                      .arg(plural(n, QStringLiteral("искалось"), QStringLiteral("искались"),
                                  QStringLiteral("искались")));
    // The start of the word, its length and the noun go in through one arg() call, which replaces
    // all three at once, so a "%4" inside the word stays as written.
    for (const LongWord &w : report.tooLong)
        out += QStringLiteral("%1:%2: %3… (%4 %5)\n")
                   .arg(w.file)
                   .arg(w.line)
                   .arg(w.start, grouped(QString::number(w.letters)),
                        plural(w.letters, QStringLiteral("буква"), QStringLiteral("буквы"),
                               QStringLiteral("букв")));
    // The count covers every long word, the list perhaps only some: 25 counted and 20 listed end
    // in «и ещё 5».
    if (n > report.tooLong.size())
        out += QStringLiteral("и ещё %1\n").arg(n - report.tooLong.size());
    return out;
}

QString statusName(SpellingReport::Status status)
{
    switch (status) {
    case SpellingReport::Status::Checked:
        return QStringLiteral("checked");
    case SpellingReport::Status::NoLibrary:
        return QStringLiteral("noLibrary");
    case SpellingReport::Status::NoDictionary:
        // Leaves the switch for the return below it, so that every path returns a value. Without a
        // default label, compilers can warn when a new status is not handled here.
        break;
    }
    return QStringLiteral("noDictionary");
}

} // namespace

QString spellingText(const SpellingReport &report)
{
    const QString head = QStringLiteral("Орфография: ");
    // Both failures return here, before any count or list is looked at. spellingJson() relies on
    // this to get a single line for its message.
    switch (report.status) {
    case SpellingReport::Status::NoLibrary:
        return head + QStringLiteral("библиотека Hunspell не найдена: установите пакет %1; "
                                     "орфография не проверялась.\n")
                          .arg(report.package);
    case SpellingReport::Status::NoDictionary:
        // One arg() fills both places of %1, so the dictionary and the package are named by the
        // same string.
        return head + QStringLiteral("словарь %1 не найден: установите пакет %1; "
                                     "орфография не проверялась.\n")
                          .arg(report.package);
    case SpellingReport::Status::Checked:
        break;
    }

    QString out;
    // With nothing unknown and nothing too long, one sentence says so, and it names the word list
    // only if that was present and read without error. With only long words, neither branch runs
    // and the text stays empty until their section.
    if (report.unknownCount == 0 && report.tooLongCount == 0)
        out = head + QStringLiteral("все слова знакомы словарю") +
              (report.wordListPresent && !report.wordListError.isSet()
                   ? QStringLiteral(" или списку %1 (%2)")
                         .arg(native(report.wordListPath), wordsCount(report.wordListWords))
                   : QString()) +
              QStringLiteral(".\n");
    else if (report.unknownCount > 0)
        out = head + QStringLiteral("словарь не знает %1:\n").arg(wordsCount(report.unknownCount));
    for (const UnknownWord &w : report.unknown)
        out += QStringLiteral("%1:%2: %3\n").arg(w.file).arg(w.line).arg(w.word);
    if (report.unknownCount > report.unknown.size())
        out += QStringLiteral("и ещё %1\n").arg(report.unknownCount - report.unknown.size());
    // The heading stands once. With 3 unknown words and 1 long one it was written above; with 0
    // and 1 it is written here.
    if (report.tooLongCount > 0)
        out += (report.unknownCount == 0 ? head : QString()) + tooLongText(report);
    if (report.wordListError.isSet())
        out += QStringLiteral("список слов не прочитан: %1\n").arg(report.wordListError.message());
    // The command writes to a new file because a shell empties the target of ">" before iconv
    // starts, so naming the list itself would lose its words.
    if (report.wordListUtf8)
        out += QStringLiteral("%1 записан в UTF-8, а нужна Windows-1251, и его слова не узнаются; "
                              "перекодировать:\n  iconv -f utf-8 -t cp1251 %2 > %3\n")
                   .arg(native(report.wordListPath), shellQuoted(report.wordListPath),
                        shellQuoted(report.wordListPath + QStringLiteral(".new")));
    if (report.unknownCount > 0)
        out += QStringLiteral("Если слово написано верно, добавьте его строкой в %1 "
                              "(Windows-1251, одно слово в строке, CR LF).\n")
                   .arg(native(report.wordListPath));
    return out;
}

QJsonObject spellingJson(const SpellingReport &report)
{
    QJsonArray tooLong;
    for (const LongWord &w : report.tooLong)
        tooLong.append(QJsonObject{{QStringLiteral("file"), w.file},
                                   {QStringLiteral("line"), qint64(w.line)},
                                   {QStringLiteral("start"), w.start},
                                   {QStringLiteral("letters"), qint64(w.letters)}});
    QJsonArray unknown;
    for (const UnknownWord &w : report.unknown)
        unknown.append(QJsonObject{{QStringLiteral("file"), w.file},
                                   {QStringLiteral("line"), qint64(w.line)},
                                   {QStringLiteral("word"), w.word}});
    QJsonObject wordList{{QStringLiteral("path"), native(report.wordListPath)},
                         {QStringLiteral("present"), report.wordListPresent},
                         {QStringLiteral("words"), qint64(report.wordListWords)},
                         {QStringLiteral("utf8"), report.wordListUtf8}};
    // The key "error" exists only after a failed read; the other keys are there in every case.
    if (report.wordListError.isSet())
        wordList.insert(QStringLiteral("error"), report.wordListError.message());
    // After a finished check, "package" and "message" are null rather than left out, so a program
    // finds the same keys at the top level whatever the status.
    const bool checked = report.status == SpellingReport::Status::Checked;
    return QJsonObject{
        {QStringLiteral("status"), statusName(report.status)},
        {QStringLiteral("package"), checked ? QJsonValue() : QJsonValue(report.package)},
        {QStringLiteral("dictionary"), native(report.dictionaryPath)},
        {QStringLiteral("wordList"), wordList},
        {QStringLiteral("unknownCount"), qint64(report.unknownCount)},
        {QStringLiteral("unknown"), unknown},
        {QStringLiteral("tooLongCount"), qint64(report.tooLongCount)},
        {QStringLiteral("tooLong"), tooLong},
        // What to install, worded as in the text report.
        {QStringLiteral("message"), checked ? QJsonValue() : spellingText(report).trimmed()},
    };
}

} // namespace Vellicor
