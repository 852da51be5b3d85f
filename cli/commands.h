// SPDX-License-Identifier: GPL-3.0-or-later

// The companion's commands: poems by default, the report on the phrase base
// with "check". Each returns the exit code; main only starts the application.
#pragma once

#include "exitcode.h"
#include "options.h"
#include "output.h"

#include <QCommandLineOption>
#include <QStringList>

namespace Vellicor {

// Finds the command among the arguments (program name first) and runs it.
ExitCode runCommand(const QStringList &arguments);

// Each command takes the whole argument list, program name first.
ExitCode runGenerate(const QStringList &arguments);
// vellicor-cli check: the report on the phrase base.
ExitCode runCheck(const QStringList &arguments);

// The options of generation, which findCommand needs to tell values from words.
QList<QCommandLineOption> generateOptions();

} // namespace Vellicor
