// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8guess.h"

#include <QStringEncoder>
#include <QTest>

using namespace Vellicor;

namespace {

// Encodes sample text as Windows-1251, so that the rows can show readable Russian instead of byte
// escapes.
QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

} // namespace

class TestUtf8Guess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksLikeUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("empty") << QByteArray() << false;
        // Plain ASCII reads the same in both encodings, so it is no evidence of UTF-8.
        QTest::newRow("ASCII alone") << QByteArray("osennij tuman") << false;
        QTest::newRow("Russian in UTF-8") << QStringLiteral("осенний туман").toUtf8() << true;
        QTest::newRow("Russian in Windows-1251")
            << cp1251(QStringLiteral("осенний туман")) << false;
        // Quotes and dashes are three bytes in UTF-8: still UTF-8.
        QTest::newRow("UTF-8 with «» and a dash")
            << QStringLiteral("«кот» — спит").toUtf8() << true;
        // The bytes are valid UTF-8, but that is not enough: without a Cyrillic letter the answer
        // is false.
        QTest::newRow("UTF-8 without Cyrillic") << QStringLiteral("café").toUtf8() << false;
        // Р then ё in Windows-1251 make a valid pair, but the rest is no UTF-8.
        QTest::newRow("a pair in Windows-1251") << cp1251(QStringLiteral("Рёва плачет")) << false;
        // The last letter takes two bytes, and dropping one leaves a lead byte with nothing after
        // it.
        QTest::newRow("UTF-8 cut in a letter")
            << QStringLiteral("кот").toUtf8().chopped(1) << false;
        // One stray byte after valid Russian text is enough to reject the whole.
        QTest::newRow("lone continuation byte")
            << QStringLiteral("кот").toUtf8() + QByteArray("\x80") << false;
    }
    void looksLikeUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        // The qualification is needed because this slot has the same name and would hide the
        // function under test.
        QCOMPARE(Vellicor::looksLikeUtf8(bytes), utf8);
    }
};

QTEST_GUILESS_MAIN(TestUtf8Guess)
#include "tst_utf8guess.moc"
