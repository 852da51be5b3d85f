// SPDX-License-Identifier: GPL-3.0-or-later

// The companion's commands: poems by default, the report on the phrase base
// with "check". Each returns the exit code; main only starts the application.
#pragma once

#include "options.h"
#include "output.h"

#include <QCommandLineOption>
#include <QStringList>

// Exit codes of vellicor-cli.
enum ExitCode
{
    ExitOk = 0,
    ExitGaveUp = 1, // generation: the poems asked for were not found; check: the base has faults
    ExitUsage = 2,
    ExitData = 3,
    ExitOutput = 4, // standard output could not be written
};

// Finds the command among the arguments (program name first) and runs it.
int runCommand(const QStringList &arguments);

// Each command takes the whole argument list, program name first.
int runGenerate(const QStringList &arguments);
// vellicor-cli check: the report on the phrase base.
int runCheck(const QStringList &arguments);

// The options of generation, which findCommand needs to tell values from words.
QList<QCommandLineOption> generateOptions();
