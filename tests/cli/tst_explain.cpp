// SPDX-License-Identifier: GPL-3.0-or-later

#include "explain.h"

#include <QTest>

using namespace Vellicor;

namespace {

SlotDraw draw(const char *name, qsizetype line, const QString &phrase)
{
    return SlotDraw{QString::fromLatin1(name), line, phrase};
}

} // namespace

Q_DECLARE_METATYPE(QList<Vellicor::SlotDraw>)

class TestExplain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each phrase lands on the line the template puts it on, whatever else the
    // template holds; the vowel counts are those of the poem's own lines.
    void explainPoem_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("poem");
        QTest::addColumn<QList<SlotDraw>>("draws");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("two slots on the first line")
            << QStringLiteral("{A} {B}/{C}/{D}.")
            << QStringLiteral("тихо дремлет кот\r\nветер качает сосну\r\nосенний туман.\r\n")
            << QList<SlotDraw>{draw("A", 12, QStringLiteral("Тихо дремлет")),
                               draw("B", 3, QStringLiteral("кот")),
                               draw("C", 1, QStringLiteral("Ветер качает сосну")),
                               draw("D", 40, QStringLiteral("осенний туман"))}
            << QStringList{QStringLiteral("# 1: 5 гласных  A.txt:12 «Тихо дремлет»  B.txt:3 «кот»"),
                           QStringLiteral("# 2: 7 гласных  C.txt:1 «Ветер качает сосну»"),
                           QStringLiteral("# 3: 5 гласных  D.txt:40 «осенний туман»")};
        QTest::newRow("a line without slots, LF line ends, a miss of the meter")
            << QStringLiteral("{A}/тихо/{A}") << QStringLiteral("ель\n\nсосна\n")
            << QList<SlotDraw>{draw("A", 1, QStringLiteral("Ель")),
                               draw("A", 2, QStringLiteral("сосна"))}
            << QStringList{QStringLiteral("# 1: 1 гласная, нужно 5  A.txt:1 «Ель»"),
                           QStringLiteral("# 2: 0 гласных, нужно 7"),
                           QStringLiteral("# 3: 2 гласные, нужно 5  A.txt:2 «сосна»")};
        QTest::newRow("an empty file, and a fourth line")
            << QStringLiteral("{E}{A}/{A}/{A}/{A}")
            << QStringLiteral("осенний туман\r\nветер качает сосну\r\nосенний туман\r\nи\r\n")
            << QList<SlotDraw>{draw("E", 0, QString()),
                               draw("A", 1, QStringLiteral("осенний туман")),
                               draw("A", 2, QStringLiteral("ветер качает сосну")),
                               draw("A", 1, QStringLiteral("осенний туман")),
                               draw("A", 3, QStringLiteral("и"))}
            << QStringList{QStringLiteral("# 1: 5 гласных  E.txt:0 «»  A.txt:1 «осенний туман»"),
                           QStringLiteral("# 2: 7 гласных  A.txt:2 «ветер качает сосну»"),
                           QStringLiteral("# 3: 5 гласных  A.txt:1 «осенний туман»"),
                           QStringLiteral("# 4: 1 гласная, лишняя строка  A.txt:3 «и»")};
        // A file that lost the drawn line between the two readings of its
        // draw: not line 0, which means an empty file.
        SlotDraw lost = draw("B", 0, QString());
        lost.lostLine = 12;
        QTest::newRow("a file changed between the readings of its draw")
            << QStringLiteral("{A} {B}/{C}/{D}.")
            << QStringLiteral("тихо дремлет\r\nветер качает сосну\r\nосенний туман.\r\n")
            << QList<SlotDraw>{draw("A", 12, QStringLiteral("Тихо дремлет")), lost,
                               draw("C", 1, QStringLiteral("Ветер качает сосну")),
                               draw("D", 40, QStringLiteral("осенний туман"))}
            << QStringList{QStringLiteral("# 1: 4 гласные, нужно 5  A.txt:12 «Тихо дремлет»  "
                                          "B.txt:— «» (файл изменился между двумя чтениями: "
                                          "строки 12 в нём уже нет)"),
                           QStringLiteral("# 2: 7 гласных  C.txt:1 «Ветер качает сосну»"),
                           QStringLiteral("# 3: 5 гласных  D.txt:40 «осенний туман»")};
        // "/" inside braces breaks the line after the phrase, and "{" without a
        // "}" draws again for the last name: both as candidate building does.
        QTest::newRow("a break inside braces, an unclosed brace")
            << QStringLiteral("{A/}{B}/{") << QStringLiteral("ау\r\nэоы\r\nя\r\n")
            << QList<SlotDraw>{draw("A/", 1, QStringLiteral("ау")),
                               draw("B", 2, QStringLiteral("эоы")),
                               draw("B", 5, QStringLiteral("я"))}
            << QStringList{QStringLiteral("# 1: 2 гласные, нужно 5  A/.txt:1 «ау»"),
                           QStringLiteral("# 2: 3 гласные, нужно 7  B.txt:2 «эоы»"),
                           QStringLiteral("# 3: 1 гласная, нужно 5  B.txt:5 «я»")};
        QTest::newRow("plural forms of the count")
            << QStringLiteral("{A}/{A}/{A}")
            << QStringLiteral(
                   "аааааааааааааааааааа\r\nааааааааааааааааааааа\r\nааааааааааааааааааааааа\r\n")
            << QList<SlotDraw>{}
            << QStringList{QStringLiteral("# 1: 20 гласных, нужно 5"),
                           QStringLiteral("# 2: 21 гласная, нужно 7"),
                           QStringLiteral("# 3: 23 гласные, нужно 5")};
    }
    void explainPoem()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, poem);
        QFETCH(QList<SlotDraw>, draws);
        QFETCH(QStringList, expected);
        QCOMPARE(Vellicor::explainPoem(templateText, poem, draws), expected);
    }

    void lostLineWarnings_nameEachChangedFile()
    {
        SlotDraw lost = draw("B", 0, QString());
        lost.lostLine = 3;
        const QList<SlotDraw> draws{draw("A", 1, QStringLiteral("кот")), draw("E", 0, QString()),
                                    lost};
        QCOMPARE(lostLineWarnings(QStringLiteral("/data"), draws),
                 QStringList{QStringLiteral("/data/DBFiles/B.txt: файл изменился между двумя "
                                            "чтениями: строки 3 в нём уже нет, и фраза пуста")});
        QVERIFY(lostLineWarnings(QStringLiteral("/data"), draws.mid(0, 2)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExplain)
#include "tst_explain.moc"
