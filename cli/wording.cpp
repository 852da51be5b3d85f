// SPDX-License-Identifier: GPL-3.0-or-later

#include "wording.h"

#include "layout.h"

#include <QDir>
#include <QStringList>

#include <cmath>

namespace Vellicor {

// Builds the Russian wording of numbers, per cents, counts, shell paths and the meter. percent()
// and candidates() format through the one locale from russian(), which gives the decimal comma.
// count() leaves shorter numbers to grouped() and shortens long ones itself. Both meter texts join
// the same parts taken from kMeter.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

QString plural(qsizetype n, const QString &one, const QString &few, const QString &many)
{
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    // Tested before the last digit, which would mislead here: 12 ends in 2 but takes the third
    // form, while 22 takes the second.
    if (tens >= 11 && tens <= 14)
        return many;
    if (units == 1)
        return one;
    if (units >= 2 && units <= 4)
        return few;
    return many;
}

namespace {

// "0,50" → "0,5", "3,0" → "3": as many digits as the value has.
QString withoutTrailingZeros(QString number)
{
    // Without a comma the zeros belong to the number: "100" would become "1".
    if (!number.contains(u','))
        return number;
    while (number.endsWith(u'0'))
        number.chop(1);
    if (number.endsWith(u','))
        number.chop(1);
    return number;
}

// Written as a power of ten from here down, as a long count is.
constexpr int kSmallestFixedExponent = -3;

} // namespace

QString percent(double p)
{
    const double value = p * 100;
    if (value == 0 || value == 100)
        return QString::number(value) + QStringLiteral(" %");
    // From here up two decimals would round to "100,00" and promise certainty.
    if (value < 100 && value > 99.995)
        return QStringLiteral("> 99,99 %");
    // Two significant digits below one per cent, so that small chances still
    // differ. The exponent is taken after rounding, so 0,000996 is 0,001.
    const QString scientific = QString::number(value, 'e', 1); // "3.3e-32"
    const int exponent = scientific.mid(scientific.indexOf(u'e') + 1).toInt();
    if (exponent >= 0)
        return russian().toString(value, 'f', 2) + QStringLiteral(" %");
    // The decimals grow as the value shrinks: 0.037 has exponent -2, so three decimals give
    // "0,037".
    if (exponent >= kSmallestFixedExponent)
        return withoutTrailingZeros(russian().toString(value, 'f', 1 - exponent)) +
               QStringLiteral(" %");
    const QString mantissa = withoutTrailingZeros(scientific.left(3).replace(u'.', u','));
    return mantissa + QStringLiteral("·10^") + QString::number(exponent) + QStringLiteral(" %");
}

QString candidates(double expected)
{
    if (std::isinf(expected))
        return QStringLiteral("—");
    if (expected >= 1e15)
        return russian().toString(expected, 'g', 3);
    return russian().toString(expected, 'f', expected >= 1000 ? 0 : 1);
}

QString grouped(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes where the digits left divide by three: in "1234567" before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u' ';
        out += digits[i];
    }
    return out;
}

QString count(const Combinations &c)
{
    const QString digits = c.toString();
    // The digits are cut, not rounded: 1239 followed by twelve more digits becomes "1,23·10^15".
    // Cutting never raises the value, so "≥" stays true for a saturated count.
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

QString shellQuoted(const QString &path)
{
    QString quoted = QDir::toNativeSeparators(path);
    // Ends the quoted part, adds an escaped quote and opens a new part: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

namespace {

QStringList meterParts()
{
    QStringList parts;
    for (qsizetype v : kMeter)
        parts.append(QString::number(v));
    return parts;
}

} // namespace

QString meterText()
{
    return meterParts().join(u'-');
}

QString meterInWords()
{
    QStringList parts = meterParts();
    // Needs at least one part, since takeLast() may not be called on an empty list.
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

} // namespace Vellicor
