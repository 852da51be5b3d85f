// SPDX-License-Identifier: GPL-3.0-or-later

#include "options.h"

#include "layout.h"
#include "output.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <limits>

namespace Vellicor {

// Turns the argument list into a command and checked values. findCommand makes a lenient first
// pass to pick the command; parseArguments is the strict pass, which can end the run with an exit
// code. The remaining helpers read from a parser that has already parsed. They report a bad value
// through writeError themselves, so a caller that gets nothing back from numberOption or
// seedOption just returns its usage code.
QCommandLineOption dataFolderOption()
{
    return QCommandLineOption(QStringLiteral("data"),
                              QStringLiteral("Папка с %1 и %2 (по умолчанию папка программы).")
                                  .arg(kTemplatesFile, kPhraseFolder),
                              QStringLiteral("папка"));
}

QString dataFolder(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return parser.isSet(option) ? QDir(parser.value(option)).absolutePath()
                                : QCoreApplication::applicationDirPath();
}

std::optional<ExitCode> parseArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    // parse(), unlike process(), neither prints nor exits, so errors and help go through this
    // program's own output functions and the caller decides when to stop.
    if (!parser.parse(arguments)) {
        writeError(parser.errorText());
        return ExitCode::Usage;
    }
    // --help-all would add Qt's own options, which a console program does not take.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        writeOut(parser.helpText());
        return ExitCode::Ok;
    }
    return std::nullopt;
}

Command findCommand(const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    // The parser knows which options take a value, so "--data check" is a
    // folder named check and "--data DIR check" the command. Errors are left to
    // the command's own parser; the positional arguments are collected anyway.
    QCommandLineParser parser;
    parser.addOptions(options);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(arguments);
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return Command::Generate;
    if (positional.front() == QLatin1StringView("check"))
        return Command::Check;
    if (positional.front() == QLatin1StringView("rate"))
        return Command::Rate;
    // An unknown first word ends up here too, so it is left to the generating command to refuse
    // it.
    return Command::Generate;
}

std::optional<quint64> parseWholeNumber(const QString &text, quint64 low, quint64 high)
{
    bool ok = false;
    // With base 10 a leading zero does not mean octal: 010 is ten. A number too large for 64 bits
    // clears ok.
    const qulonglong number = text.toULongLong(&ok, 10);
    // toULongLong accepts a sign and blanks; a count or seed has neither.
    if (!ok || text.isEmpty() || !text.front().isDigit() || !text.back().isDigit())
        return std::nullopt;
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<quint64> numberOption(const QCommandLineParser &parser,
                                    const QCommandLineOption &option, const QString &what,
                                    quint64 low, quint64 high)
{
    // An unset option without a default reads as empty text, which is refused, so callers test
    // isSet first.
    const QString text = parser.value(option);
    const std::optional<quint64> number = parseWholeNumber(text, low, high);
    // The typed text is filled in last, so a %1 inside it is not taken for a placeholder.
    if (!number)
        writeError(QStringLiteral("%1 целым числом от %2 до %3: %4")
                       .arg(what)
                       .arg(low)
                       .arg(high)
                       .arg(text));
    return number;
}

std::optional<ExitCode> refuseExtraArguments(const QCommandLineParser &parser, qsizetype allowed)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() <= allowed)
        return std::nullopt;
    // Index allowed is the first surplus argument: with allowed 1, "rate foo" reports foo.
    writeError(QStringLiteral("лишний аргумент: %1").arg(positional[allowed]));
    return ExitCode::Usage;
}

std::optional<quint64> seedOption(const QCommandLineParser &parser,
                                  const QCommandLineOption &option)
{
    // The fresh seed comes from the full 64-bit range that the option accepts, so it can be given
    // back to repeat a run.
    if (!parser.isSet(option))
        return QRandomGenerator::system()->generate64();
    return numberOption(parser, option, QStringLiteral("начальное число должно быть"), 0,
                        std::numeric_limits<quint64>::max());
}

} // namespace Vellicor
