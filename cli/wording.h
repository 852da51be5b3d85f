// SPDX-License-Identifier: GPL-3.0-or-later

// Russian wording shared by the companion's help and reports: plural forms,
// per cents, counts grouped by thousands, the meter, quoting for the shell.
#pragma once

#include "basereport.h"

#include <QLocale>
#include <QString>

namespace Vellicor {

const QLocale &russian();

// 1 строка, 2 строки, 5 строк.
QString plural(qsizetype n, const QString &one, const QString &few, const QString &many);

// "12,50 %", "0,37 %", "> 99,99 %"; below 0,001 % as a power of ten, in the
// form count() gives long counts: "3,3·10^-32 %".
QString percent(double p);

// The expected number of candidates per poem; "—" when no candidate passes.
QString candidates(double expected);

// Digits grouped by thousands: "1 234 567".
QString grouped(const QString &digits);

// A combination count: grouped, or as a power of ten when it is long.
QString count(const Combinations &c);

// «text»
QString quoted(const QString &text);

// The path in single quotes, as a POSIX shell takes it whatever it holds.
QString shellQuoted(const QString &path);

// The meter as the reports name it: "5-7-5".
QString meterText();
// The same in words, for a sentence: "5, 7 и 5".
QString meterInWords();

} // namespace Vellicor
