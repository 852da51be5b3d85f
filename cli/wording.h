// SPDX-License-Identifier: GPL-3.0-or-later

// Russian wording shared by the companion's reports: plural forms, per cents,
// counts grouped by thousands.
#pragma once

#include "basereport.h"

#include <QLocale>
#include <QString>

namespace Vellicor {

const QLocale &russian();

// 1 строка, 2 строки, 5 строк.
QString plural(qsizetype n, const QString &one, const QString &few, const QString &many);

// "12 %", "0,37 %", "> 99,99 %".
QString percent(double p);

// The expected number of candidates per poem; "—" when no candidate passes.
QString candidates(double expected);

// Digits grouped by thousands: "1 234 567".
QString grouped(const QString &digits);

// A combination count: grouped, or as a power of ten when it is long.
QString count(const Combinations &c);

// «text»
QString quoted(const QString &text);

} // namespace Vellicor
