// SPDX-License-Identifier: GPL-3.0-or-later

#include "wording.h"

#include <QTest>

using namespace Vellicor;

// Checks how figures are put into Russian text: the noun form that goes with a number, a
// probability as a percentage, and a count of combinations that may be too long to write out. Each
// test slot has a _data twin that fills a table, and Qt Test runs the slot once for each row. The
// slots bear the names of the functions they test, so the calls need Vellicor:: in front: inside
// the class the bare name finds the slot.
class TestWording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plural_data()
    {
        QTest::addColumn<qsizetype>("n");
        QTest::addColumn<QString>("form");
        // The last digit picks the form, except that endings 11 to 14 take строк: 21 gives строка,
        // but 111 gives строк.
        const QList<std::pair<qsizetype, const char *>> cases = {
            {0, "строк"},   {1, "строка"},  {2, "строки"},  {4, "строки"},   {5, "строк"},
            {10, "строк"},  {11, "строк"},  {12, "строк"},  {13, "строк"},   {14, "строк"},
            {15, "строк"},  {21, "строка"}, {22, "строки"}, {25, "строк"},   {101, "строка"},
            {111, "строк"}, {112, "строк"}, {114, "строк"}, {122, "строки"}, {1001, "строка"},
        };
        for (const auto &[n, form] : cases)
            QTest::addRow("%lld", qlonglong(n)) << n << QString::fromUtf8(form);
    }
    void plural()
    {
        QFETCH(qsizetype, n);
        QFETCH(QString, form);
        QCOMPARE(Vellicor::plural(n, QStringLiteral("строка"), QStringLiteral("строки"),
                                  QStringLiteral("строк")),
                 form);
    }

    void percent_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("text");
        QTest::newRow("never") << 0.0 << QStringLiteral("0 %");
        QTest::newRow("always") << 1.0 << QStringLiteral("100 %");
        QTest::newRow("all but sure") << 0.99999 << QStringLiteral("> 99,99 %");
        QTest::newRow("just below the mark") << 0.9999 << QStringLiteral("99,99 %");
        QTest::newRow("1 in 27") << 1.0 / 27 << QStringLiteral("3,70 %");
        QTest::newRow("one per cent") << 0.01 << QStringLiteral("1,00 %");
        QTest::newRow("rounds up to one per cent") << 0.0099999 << QStringLiteral("1,00 %");
        // Below one per cent two significant digits are kept and a trailing zero goes, while from
        // one per cent up both decimals stay, as in 3,70.
        QTest::newRow("below one per cent") << 0.0037 << QStringLiteral("0,37 %");
        QTest::newRow("no trailing zero") << 0.005 << QStringLiteral("0,5 %");
        QTest::newRow("last fixed") << 1e-5 << QStringLiteral("0,001 %");
        // 0.000996 % at two significant digits is 0.0010, which is just enough for the fixed
        // notation; 1.2e-6 in the next row stays below it.
        QTest::newRow("rounds into fixed") << 9.96e-6 << QStringLiteral("0,001 %");
        QTest::newRow("first power of ten") << 1.2e-6 << QStringLiteral("1,2·10^-4 %");
        QTest::newRow("the question's chance") << 3.3e-34 << QStringLiteral("3,3·10^-32 %");
        QTest::newRow("one digit") << 5e-10 << QStringLiteral("5·10^-8 %");
    }
    void percent()
    {
        QFETCH(double, p);
        QFETCH(QString, text);
        QCOMPARE(Vellicor::percent(p), text);
    }

    void count_data()
    {
        QTest::addColumn<QString>("digits"); // the count; "max" for a saturated one
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("three digits") << QStringLiteral("999") << QStringLiteral("999");
        QTest::newRow("a thousand") << QStringLiteral("1000") << QStringLiteral("1 000");
        QTest::newRow("longest grouped")
            << QStringLiteral("999999999999999") << QStringLiteral("999 999 999 999 999");
        // Fifteen digits are still written out in groups; the sixteenth brings three significant
        // digits and a power of ten.
        QTest::newRow("shortest power")
            << QStringLiteral("1000000000000000") << QStringLiteral("≈ 1,00·10^15");
        QTest::newRow("leading digits")
            << QStringLiteral("1234567890123456789") << QStringLiteral("≈ 1,23·10^18");
        QTest::newRow("saturated") << QStringLiteral("max") << QStringLiteral("≥ 3,40·10^38");
    }
    void count()
    {
        QFETCH(QString, digits);
        QFETCH(QString, text);
        Combinations c;
        if (digits == QLatin1StringView("max")) {
            // All 128 bits set, about 3.40·10^38: a saturated count stands for that many or more,
            // hence the ≥ in its text.
            c.value = ~WideCount(0);
        } else {
            for (QChar d : std::as_const(digits))
                c.value = c.value * 10 + WideCount(d.digitValue());
        }
        QCOMPARE(Vellicor::count(c), text);
    }
};

QTEST_GUILESS_MAIN(TestWording)
#include "tst_wording.moc"
