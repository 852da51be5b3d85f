// SPDX-License-Identifier: GPL-3.0-or-later

// What the companion prints. Standard output is flushed after every write, so
// that a full disk or a closed pipe shows at the first poem it refuses, not
// after the last one has been built; the failure is kept for one message.
#pragma once

#include "exitcode.h"

#include <QString>

namespace Vellicor {

// Writes text to standard output in UTF-8 and flushes it; false when that
// failed. A command that sees false just stops: finishOutput() says why.
bool writeOut(const QString &text);

// One line to standard error, after the program's name.
void writeError(const QString &line);

// The last flush at the end of a command: its exit code, or ExitOutput when
// anything written to standard output was lost.
ExitCode finishOutput(ExitCode exitCode);

} // namespace Vellicor
