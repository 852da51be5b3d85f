// SPDX-License-Identifier: GPL-3.0-or-later

// The words of judged poems: the marks as `rate` shows them, what is wrong
// with a ratings file, and `vellicor-cli check --ratings FILE` as text and JSON.
#pragma once

#include "exitcode.h"
#include "ratings.h"
#include "ratingstats.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

namespace Vellicor {

// "удачное", "плоское", "нелепое", "ошибка грамматики".
QString markWord(Mark mark);

// The message for a ratings file that cannot be used: "FILE: reason" or
// "FILE:LINE: reason"; empty when read is fine.
QString ratingsProblem(const QString &path, const RatingsRead &read);

// Phrases shown in each ranking of the text report.
inline constexpr qsizetype kRankedShown = 10;

QString ratingsText(const QString &ratingsPath, const QString &dataDir,
                    const RatingsSummary &summary);
QByteArray ratingsJson(const QString &ratingsPath, const QString &dataDir,
                       const RatingsSummary &summary);

// check --ratings FILE
QCommandLineOption ratingsOption(const QString &description);
ExitCode runRatingsCheck(const QString &dataDir, const QString &ratingsPath, bool json);

} // namespace Vellicor
