// SPDX-License-Identifier: GPL-3.0-or-later

#include "wording.h"

#include <cmath>

namespace Vellicor {

// The locale is built on the first call and lives until the program ends, so the reference stays
// valid. It gives numbers their decimal comma.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

QString plural(qsizetype n, const QString &one, const QString &few, const QString &many)
{
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    // 11 to 14 are tested first, since their last digit alone would pick a wrong form.
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

QString percent(double p)
{
    const double value = p * 100;
    // Exact 0 and 100 get no decimals, which sets them apart from values that merely round to
    // them; 99.997 becomes "> 99,99 %" below.
    if (value == 0 || value == 100)
        return QString::number(value) + QStringLiteral(" %");
    if (value < 100 && value > 99.995)
        return QStringLiteral("> 99,99 %");
    // Two significant digits below one per cent, so that small chances still differ.
    return russian().toString(value, value >= 1 ? 'f' : 'g', 2) + QStringLiteral(" %");
}

QString candidates(double expected)
{
    if (std::isinf(expected))
        return QStringLiteral("—");
    if (expected >= 1e15)
        return russian().toString(expected, 'g', 3);
    // 12.34 gives "12,3"; from 1000 on the fraction is dropped.
    return russian().toString(expected, 'f', expected >= 1000 ? 0 : 1);
}

QString grouped(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes where the digits left are a multiple of three: "1234567" becomes "1 234
        // 567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u' ';
        out += digits[i];
    }
    return out;
}

QString count(const Combinations &c)
{
    const QString digits = c.toString();
    // From 16 digits on, the first three are kept without rounding: 1239567890123456 gives "≈
    // 1,23·10^15".
    if (digits.size() > 15) {
        // Long counts as a power of ten: the leading digits are what matter.
        const QString mantissa = digits.left(1) + u',' + digits.mid(1, 2);
        return (c.isSaturated() ? QStringLiteral("≥ ") : QStringLiteral("≈ ")) + mantissa +
               QStringLiteral("·10^") + QString::number(digits.size() - 1);
    }
    return grouped(digits);
}

QString quoted(const QString &text)
{
    return u'«' + text + u'»';
}

} // namespace Vellicor
