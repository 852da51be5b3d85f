// SPDX-License-Identifier: GPL-3.0-or-later

// vellicor-cli rate: poems judged one key at a time, each judgment written
// to the ratings file at once; rate --import FILE for judgments written by hand.
#pragma once

#include "exitcode.h"

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

namespace Vellicor {

ExitCode runRate(const QStringList &arguments);

// Its options, which findCommand needs to tell values from words.
QList<QCommandLineOption> rateOptions();

} // namespace Vellicor
