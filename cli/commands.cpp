// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"

namespace Vellicor {

ExitCode runCommand(const QStringList &arguments)
{
    const ExitCode exitCode = findCommand(arguments, generateOptions()) == Command::Check
                                  ? runCheck(arguments)
                                  : runGenerate(arguments);
    return finishOutput(exitCode);
}

} // namespace Vellicor
