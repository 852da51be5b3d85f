// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QStringView>

namespace Vellicor {

// The ten lower-case Cyrillic vowels, compared by code: upper case, й, ъ, ь
// and every Latin letter count for nothing.
bool isVowel(QChar c);

qsizetype countVowels(QStringView text);

// Vowels of each LF-terminated line; a CR counts for nothing, and vowels
// after the last LF belong to no line.
QList<qsizetype> lineVowelCounts(QStringView text);

// True when text has exactly three lines of 5, 7 and 5 vowels.
bool CheckHokku(QStringView hokku);

} // namespace Vellicor
