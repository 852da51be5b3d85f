// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

#include "basereport.h"
#include "layout.h"
#include "report.h"
#include "spelling.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
                       "4 — не удалось вывести отчёт.")
            .arg(kTemplatesFile, kPhraseFolder));
    const QCommandLineOption dataOption = dataFolderOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Отчёт в JSON, для программ."));
    parser.addOptions({dataOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("check"), QStringLiteral("Проверить базу фраз."));
    if (const std::optional<ExitCode> done = parseArguments(parser, arguments))
        return *done;
    // The first is the command itself.
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        writeError(QStringLiteral("лишний аргумент: %1").arg(positional[1]));
        return ExitCode::Usage;
    }
    const QString dataDir = dataFolder(parser, dataOption);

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
