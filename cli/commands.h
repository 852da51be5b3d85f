#pragma once

#include <QCommandLineOption>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Exit codes of vellicor-cli.
enum ExitCode
{
    ExitOk = 0,
    ExitGaveUp = 1, // generation: a poem was not found in time; check: the base has faults
    ExitUsage = 2,
    ExitData = 3,
};

// Each command takes the whole argument list, program name first.
int runGenerate(const QStringList &arguments);
// vellicor-cli check: the report on the phrase base.
int runCheck(const QStringList &arguments);

// Output helpers shared by the commands: UTF-8, no buffering surprises.
void writeOut(const QString &text);
void writeError(const QString &line);

// --data DIR, which both commands take; without it, the program's own folder.
QCommandLineOption dataFolderOption();
QString dataFolder(const QCommandLineParser &parser, const QCommandLineOption &option);

// Adds --help and parses: an exit code when the command is done already (a
// usage error reported, or the help printed), nothing when it should go on.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments);
