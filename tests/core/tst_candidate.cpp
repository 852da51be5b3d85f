// SPDX-License-Identifier: GPL-3.0-or-later

#include "candidate.h"

#include <QHash>
#include <QTest>

using namespace Vellicor;

// Pins down how expandTemplate turns a template with slots in braces into text: which names it
// draws and in what order, which characters outside braces survive, and how the result is cased
// and ended. build_data supplies the rows and build runs once for each, answering draws from a
// fixed table while logging the names asked for. The other two tests pass their own draw callbacks
// to check lower-casing and a draw that fails.
class TestCandidate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void build_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("expectedDraws");
        QTest::addColumn<QString>("candidate");
        // Phrases: ON "Старый Кот", KAK "Тихо", DELAET "спит", GDE "На крыше",
        // E is an empty file, "" is the file with the empty name.
        QTest::newRow("the example") << QStringLiteral("{ON}/{KAK} {DELAET}/{GDE}.")
                                     << QStringList{QStringLiteral("ON"), QStringLiteral("KAK"),
                                                    QStringLiteral("DELAET"), QStringLiteral("GDE")}
                                     << QStringLiteral("старый кот\r\nтихо спит\r\nна крыше.\r\n");
        QTest::newRow("empty template") << QString() << QStringList{} << QStringLiteral("\r\n");
        // A slash becomes CR LF and one more CR LF closes the text, so a template that ends in a
        // slash ends in two. Space and dot pass through unchanged.
        QTest::newRow("no slots") << QStringLiteral(" /. /") << QStringList{}
                                  << QStringLiteral(" \r\n. \r\n\r\n");
        QTest::newRow("other characters dropped")
            << QStringLiteral("a,b;}Я-1") << QStringList{} << QStringLiteral("\r\n");
        QTest::newRow("empty name")
            << QStringLiteral("{}") << QStringList{QString()} << QStringLiteral("пусто\r\n");
        QTest::newRow("space, slash and dot inside braces land after the phrase")
            << QStringLiteral("{K A.K/}") << QStringList{QStringLiteral("K A.K/")}
            << QStringLiteral("слот .\r\n\r\n");
        QTest::newRow("empty phrase keeps both spaces")
            << QStringLiteral("{KAK} {E} {DELAET}")
            << QStringList{QStringLiteral("KAK"), QStringLiteral("E"), QStringLiteral("DELAET")}
            << QStringLiteral("тихо  спит\r\n");
        QTest::newRow("unclosed brace draws the last closed name again")
            << QStringLiteral("{KAK} {")
            << QStringList{QStringLiteral("KAK"), QStringLiteral("KAK")}
            << QStringLiteral("тихо тихо\r\n");
        QTest::newRow("unclosed brace first draws the empty name")
            << QStringLiteral("{ON") << QStringList{QString()} << QStringLiteral("пусто\r\n");
        // The first name runs up to the first closing brace, which gives a{KAK. The inner brace is
        // then met again as ordinary template text and opens a slot of its own, so KAK is drawn as
        // well. The table gives a{KAK an empty phrase, which leaves only тихо.
        QTest::newRow("nested brace: the inner { draws its own slot")
            << QStringLiteral("{a{KAK}")
            << QStringList{QStringLiteral("a{KAK"), QStringLiteral("KAK")}
            << QStringLiteral("тихо\r\n");
    }
    void build()
    {
        QFETCH(QString, templateText);
        QFETCH(QStringList, expectedDraws);
        QFETCH(QString, candidate);

        // E has no entry: value() then returns an empty string, which stands for the empty file.
        const QHash<QString, QString> phrases{
            {QStringLiteral("ON"), QStringLiteral("Старый Кот")},
            {QStringLiteral("KAK"), QStringLiteral("Тихо")},
            {QStringLiteral("DELAET"), QStringLiteral("спит")},
            {QStringLiteral("GDE"), QStringLiteral("На крыше")},
            {QStringLiteral("K A.K/"), QStringLiteral("СЛОТ")},
            {QStringLiteral("a{KAK"), QString()},
            {QString(), QStringLiteral("ПУСТО")},
        };
        QStringList draws;
        QString result;
        const bool ok = expandTemplate(
            templateText,
            [&](const QString &name, QString *phrase) {
                draws.append(name);
                *phrase = phrases.value(name);
                return true;
            },
            &result);
        QVERIFY(ok);
        // Compared before the text, so that a wrong slot name shows up as such and not as a
        // puzzling result.
        QCOMPARE(draws, expectedDraws);
        QCOMPARE(result, candidate);
    }

    void lowerCasesLatinAndCyrillic()
    {
        QString result;
        expandTemplate(
            QStringLiteral("{X}"),
            [](const QString &, QString *phrase) {
                *phrase = QStringLiteral("ЁЛКА Tree ЪЬЙ");
                return true;
            },
            &result);
        // Ё lies outside the А to Я block in Unicode, so lowering by a fixed offset within that
        // block would miss it.
        QCOMPARE(result, QStringLiteral("ёлка tree ъьй\r\n"));
    }

    void failedDrawStopsTheBuilding()
    {
        int draws = 0;
        QString result = QStringLiteral("untouched");
        QVERIFY(!expandTemplate(
            QStringLiteral("{A} {B}"),
            [&](const QString &, QString *) {
                ++draws;
                return false;
            },
            &result));
        QCOMPARE(draws, 1);
        // The output is written on success only; a caller keeps its old text when a draw fails.
        QCOMPARE(result, QStringLiteral("untouched"));
    }
};

QTEST_GUILESS_MAIN(TestCandidate)
#include "tst_candidate.moc"
