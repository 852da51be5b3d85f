// SPDX-License-Identifier: GPL-3.0-or-later

#include "meter.h"

#include <QTest>

using namespace Vellicor;

class TestMeter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkHokku_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        // 5, 7 and 5 vowels.
        const QString l5 = QStringLiteral("тихо дремлет кот");
        const QString l7 = QStringLiteral("ветер качает сосну");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("5-7-5 CR LF") << l5 + crlf + l7 + crlf + l5 + crlf << true;
        QTest::newRow("last CR LF missing") << l5 + crlf + l7 + crlf + l5 << false;
        QTest::newRow("fourth empty line") << l5 + crlf + l7 + crlf + l5 + crlf + crlf << false;
        QTest::newRow("7-5-5") << l7 + crlf + l5 + crlf + l5 + crlf << false;
        QTest::newRow("5-7-5 LF only") << l5 + u'\n' + l7 + u'\n' + l5 + u'\n' << true;
        QTest::newRow("lone CR ends no line") << l5 + u'\r' + l7 + u'\r' + l5 + crlf << false;
        QTest::newRow("ten vowels") << QStringLiteral("ааааааааааа\r\n") << false;
        QTest::newRow("vowels after the last LF are no line")
            << l5 + crlf + l7 + crlf + l5 + crlf + QStringLiteral("ааа") << true;
        QTest::newRow("upper case is no vowel: Ёлка counts one")
            << QStringLiteral("Ёлка, ёлка и ель\r\n") + l7 + crlf + l5 + crlf << true;
        QTest::newRow("й ъ ь, Latin, digits, signs add nothing")
            << QStringLiteral("тихо дремлет кот й ъ ь aeo 123 , !\r\n") + l7 + crlf + l5 + crlf
            << true;
    }
    void checkHokku()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(CheckHokku(text), passes);
    }

    void vowelsAreTheTenLowerCaseOnes()
    {
        const QString vowels = QStringLiteral("аэоуыяеёюи");
        for (char16_t c = 0; c < 0x500; ++c)
            QCOMPARE(isVowel(QChar(c)), vowels.contains(QChar(c)));
        QCOMPARE(countVowels(QStringLiteral("АЭОУЫЯЕЁЮИ аэоуыяеёюи")), 10);
    }

    void lineCounts()
    {
        QCOMPARE(lineVowelCounts(QStringLiteral("а\r\nаа\nааа")), (QList<qsizetype>{1, 2}));
        // A count far past 16 bits is still counted, not an overflow.
        const QString longLine = QString(40000, u'а') + u'\n';
        QCOMPARE(lineVowelCounts(longLine), QList<qsizetype>{40000});
        QVERIFY(!CheckHokku(longLine));
    }
};

QTEST_GUILESS_MAIN(TestMeter)
#include "tst_meter.moc"
