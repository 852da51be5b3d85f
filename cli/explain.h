// SPDX-License-Identifier: GPL-3.0-or-later

// What --explain prints after a poem: for each of its lines the vowel count
// and where every phrase in it came from, as NAME.txt:LINE (the form editors
// and terminals open at that line), so that a poem that reads wrong leads
// straight to the line of the base to mend. Every line starts with "#", so a
// script drops the lot with grep -v '^#' -- and with it a poem line that
// begins with a phrase starting with "#", which check points out.
//
//   # 1: 5 гласных  A.txt:12 «Тихо дремлет»  B.txt:3 «кот»
//   # 2: 6 гласных, нужно 7  C.txt:1 «Ветер качает сосну»
//
// A phrase file that was empty gives NAME.txt:0 «». One that lost the drawn
// line between the two readings of its draw gives NAME.txt:— «» and says so in
// brackets. Lines past the third say ", лишняя строка".
#pragma once

#include "composer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Vellicor {

// templateText is the one the poem was built from; draws are its draws in the
// order of the slots (Composer::lastDraws()). The poem's lines may end in CR LF or LF.
QStringList explainPoem(const QString &templateText, const QString &poem,
                        const QList<SlotDraw> &draws);

// For standard error: one line for each draw whose file lost the drawn line
// between its two readings, naming the file.
QStringList lostLineWarnings(const QString &dataDir, const QList<SlotDraw> &draws);

} // namespace Vellicor
