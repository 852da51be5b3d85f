// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

int runCommand(const QStringList &arguments)
{
    const int exitCode = findCommand(arguments, generateOptions()) == Command::Check
                             ? runCheck(arguments)
                             : runGenerate(arguments);
    return finishOutput(exitCode);
}
