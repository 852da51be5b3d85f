// SPDX-License-Identifier: GPL-3.0-or-later

// The spelling section of `vellicor-cli check`, in words and in JSON.
#pragma once

#include "spelling.h"

#include <QJsonObject>
#include <QString>

namespace Vellicor {

// Lines ending in '\n': the unknown words as "ON.txt:12: барсучок" and how to
// add one to the word list; without a dictionary or library, one line saying
// what to install.
QString spellingText(const SpellingReport &report);

QJsonObject spellingJson(const SpellingReport &report);

} // namespace Vellicor
