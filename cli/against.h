// SPDX-License-Identifier: GPL-3.0-or-later

// `vellicor-cli check --against DIR`: what an edit of the base changed, from
// the old copy DIR to the base of --data, each read by the checker as
// `check` reads it.
#pragma once

#include "basecompare.h"
#include "exitcode.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

namespace Vellicor {

QString comparisonText(const BaseComparison &comparison);
QByteArray comparisonJson(const BaseComparison &comparison);

QCommandLineOption againstOption();
ExitCode runAgainst(const QString &dataDir, const QString &beforeDir, bool json);

} // namespace Vellicor
