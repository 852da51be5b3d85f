// SPDX-License-Identifier: GPL-3.0-or-later

// Parsing the command line, shared by both commands: --data, --help, whole
// numbers with their ranges, and finding the command word among the
// positional arguments, wherever the options stand.
#pragma once

#include "exitcode.h"

#include <QCommandLineOption>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace Vellicor {

// --data DIR, which both commands take; without it, the program's own folder.
QCommandLineOption dataFolderOption();
QString dataFolder(const QCommandLineParser &parser, const QCommandLineOption &option);

// Adds --help (and --help-all) and parses: an exit code when the command is
// done already (a usage error reported, or the help printed), nothing when it
// should go on.
std::optional<ExitCode> parseArguments(QCommandLineParser &parser, const QStringList &arguments);

enum class Command
{
    Generate,
    Check,
    Rate,
};

// The command named by the first positional argument ("check", "rate"), or Generate.
// Options of either command may stand before or after the command word.
Command findCommand(const QStringList &arguments, const QList<QCommandLineOption> &options);

// The positional arguments past the first allowed ones are an error: "лишний
// аргумент" is reported and the exit code given.
std::optional<ExitCode> refuseExtraArguments(const QCommandLineParser &parser, qsizetype allowed);

// The seed given by option, or without it a fresh one, so that two runs in
// the same second differ; nothing after reporting a value out of range.
std::optional<quint64> seedOption(const QCommandLineParser &parser,
                                  const QCommandLineOption &option);

// Reads text as a whole number in [low, high]: digits only, no sign or blanks.
std::optional<quint64> parseWholeNumber(const QString &text, quint64 low, quint64 high);

// The value of option as a number in [low, high]; otherwise reports
// "<what> должно быть целым числом от low до high: <value>" and gives nothing.
// what is the subject with its verb, e.g. "число хокку должно быть".
std::optional<quint64> numberOption(const QCommandLineParser &parser,
                                    const QCommandLineOption &option, const QString &what,
                                    quint64 low, quint64 high);

} // namespace Vellicor
