// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

#include "against.h"
#include "basereport.h"
#include "layout.h"
#include "ratingsreport.h"
#include "report.h"
#include "spelling.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace Vellicor {

ExitCode runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет базу фраз: насколько каждый шаблон подходит к своим файлам\n"
                       "и что в файлах стоит поправить.\n"
                       "Код выхода: 0 — каждый шаблон может сложить хокку, и все его файлы\n"
                       "на месте и не пусты; 1 — это не так; 2 — ошибка в командной строке;\n"
                       "3 — не читается сама папка данных (её %1 или %2);\n"
                       "4 — не удалось вывести отчёт.\n"
                       "С --ratings или --against код 1 не бывает, а 2 значит ещё, что файл\n"
                       "оценок не годится; 3 — что не читается одна из баз.")
            .arg(kTemplatesFile, kPhraseFolder));
    const QCommandLineOption dataOption = dataFolderOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Отчёт в JSON, для программ."));
    const QCommandLineOption ratings = ratingsOption(QStringLiteral(
        "Что говорят оценки из этого файла (vellicor-cli rate) о каждой фразе базы."));
    const QCommandLineOption against = againstOption();
    parser.addOptions({dataOption, jsonOption, ratings, against});
    parser.addPositionalArgument(QStringLiteral("check"), QStringLiteral("Проверить базу фраз."));
    if (const std::optional<ExitCode> done = parseArguments(parser, arguments))
        return *done;
    // The first is the command itself.
    if (const std::optional<ExitCode> extra = refuseExtraArguments(parser, 1))
        return *extra;
    const QString dataDir = dataFolder(parser, dataOption);
    if (parser.isSet(ratings) && parser.isSet(against)) {
        writeError(QStringLiteral("--ratings и --against не сочетаются"));
        return ExitCode::Usage;
    }
    if (parser.isSet(ratings))
        return runRatingsCheck(dataDir, QDir(parser.value(ratings)).absolutePath(),
                               parser.isSet(jsonOption));
    if (parser.isSet(against))
        return runAgainst(dataDir, QDir(parser.value(against)).absolutePath(),
                          parser.isSet(jsonOption));

    const BaseReport report = checkBase(dataDir);
    if (report.error.isSet()) {
        writeError(report.error.message());
        return ExitCode::Data;
    }
    // Every phrase file of the base, used by a template or not.
    QStringList names;
    for (const PhraseFileReport &file : report.files)
        names.append(file.name);
    const SpellingReport spelling = checkSpelling(dataDir, names);
    if (parser.isSet(jsonOption))
        writeOut(QString::fromUtf8(jsonReport(report, &spelling)));
    else
        writeOut(textReport(report, &spelling));
    return report.isGood() ? ExitCode::Ok : ExitCode::GaveUp;
}

} // namespace Vellicor
