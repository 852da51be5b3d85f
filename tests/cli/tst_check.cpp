#include "clirun.h"
#include "datafolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Run = CliRun;

Run check(const DataFolder &data, const QStringList &more = {})
{
    return runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), data.path()} +
                  more);
}

// Every template is F/S/F: осенний туман 5, ветер качает сосну 7.
void writeFittingBase(const DataFolder &data)
{
    QByteArray templates;
    for (int n = 1; n <= 7; ++n)
        templates += QByteArray::number(n) + "{F}/{S}/{F}.\r\n";
    data.writeTemplates(templates);
    data.writePhraseLines(QStringLiteral("F"), {QStringLiteral("осенний туман")});
    data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
}

// Template 1 passes for 2 of its 54 draws; template 2 never (line 2 gets 1 or 2 vowels).
void writeMixedBase(const DataFolder &data)
{
    QByteArray templates = "1{A} {B}/{C}/{D}.\r\n2{A}/{A}/{A}\r\n";
    for (int n = 3; n <= 7; ++n)
        templates += QByteArray::number(n) + "{D}/{C}/{D}.\r\n";
    data.writeTemplates(templates);
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо"), QStringLiteral("дремлет"),
                                                QStringLiteral("спит")});
    // A Latin o in кoт: no vowel at all.
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кoт"), QStringLiteral("Старый пёс"),
                                                QStringLiteral("лис")});
    data.writePhraseLines(QStringLiteral("C"),
                          {QStringLiteral("Ветер качает сосну"), QStringLiteral("листья")});
    data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман"),
                                                QStringLiteral("снег"), QStringLiteral("вечер")});
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitCodes_data()
    {
        QTest::addColumn<QString>("base"); // fitting, mixed, missing, or a part to remove
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("every template fits") << QStringLiteral("fitting") << none << 0 << QString();
        QTest::newRow("every template fits, as JSON")
            << QStringLiteral("fitting") << QStringList{QStringLiteral("--json")} << 0 << QString();
        QTest::newRow("a template that never passes")
            << QStringLiteral("mixed") << none << 1 << QString();
        QTest::newRow("a slot without a file") << QStringLiteral("S.txt") << none << 1 << QString();
        QTest::newRow("an empty slot file") << QStringLiteral("empty") << none << 1 << QString();
        QTest::newRow("unknown option")
            << QStringLiteral("fitting") << QStringList{QStringLiteral("--rhyme")} << 2
            << QStringLiteral("rhyme");
        QTest::newRow("stray argument")
            << QStringLiteral("fitting") << QStringList{QStringLiteral("poem")} << 2
            << QStringLiteral("poem");
        QTest::newRow("no data folder")
            << QStringLiteral("nowhere") << none << 3 << QStringLiteral("Templates.txt");
        QTest::newRow("no Templates.txt")
            << QStringLiteral("Templates.txt") << none << 3 << QStringLiteral("Templates.txt");
        QTest::newRow("no DBFiles") << QStringLiteral("DBFiles") << none << 3
                                    << QStringLiteral("DBFiles: папка не найдена");
    }
    void exitCodes()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        DataFolder data;
        if (base == QLatin1StringView("mixed"))
            writeMixedBase(data);
        else
            writeFittingBase(data);
        if (base == QLatin1StringView("empty"))
            data.writePhrases(QStringLiteral("S"), {});
        QString dir = data.path();
        if (base == QLatin1StringView("nowhere"))
            dir += QStringLiteral("/nowhere");
        else if (base.contains(u'.'))
            QVERIFY(QFile::remove(
                data.filePath(base.startsWith(u'T') ? base : QStringLiteral("DBFiles/") + base)));
        else if (base == QLatin1StringView("DBFiles"))
            QVERIFY(QDir(data.filePath(base)).removeRecursively());

        const Run run =
            runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), dir} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode >= 2) {
            QVERIFY(run.out.isEmpty());
            QCOMPARE(run.err.count(u'\n'), 1);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        } else {
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
            QVERIFY(!run.out.isEmpty());
        }
    }

    void jsonHasTheFigures()
    {
        DataFolder data;
        writeMixedBase(data);
        const Run run = check(data, {QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 1);
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(report[QStringLiteral("good")].toBool(true), false);

        const QJsonArray templates = report[QStringLiteral("templates")].toArray();
        QCOMPARE(templates.size(), 7);
        const QJsonObject first = templates[0].toObject();
        QCOMPARE(first[QStringLiteral("text")].toString(), QStringLiteral("{A} {B}/{C}/{D}."));
        QCOMPARE(first[QStringLiteral("combinations")].toString(), QStringLiteral("2"));
        QCOMPARE(first[QStringLiteral("total")].toString(), QStringLiteral("54"));
        QVERIFY(qFuzzyCompare(first[QStringLiteral("probability")].toDouble(), 1.0 / 27));
        QVERIFY(qFuzzyCompare(first[QStringLiteral("expectedCandidates")].toDouble(), 27.0));
        QVERIFY(first[QStringLiteral("canPass")].toBool());
        const QJsonObject line1 = first[QStringLiteral("lines")].toArray()[0].toObject();
        QCOMPARE(line1[QStringLiteral("slots")].toArray(),
                 (QJsonArray{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(line1[QStringLiteral("target")].toInt(), 5);
        // кoт gives no vowel, лис 1, старый пёс 3.
        QCOMPARE(line1[QStringLiteral("reachable")].toArray(), (QJsonArray{1, 2, 3, 4, 5}));

        const QJsonObject second = templates[1].toObject();
        QVERIFY(!second[QStringLiteral("canPass")].toBool(true));
        QVERIFY(second[QStringLiteral("expectedCandidates")].isNull());
        QCOMPARE(second[QStringLiteral("questionProbability")].toDouble(), 1.0);
        QCOMPARE(second[QStringLiteral("reasons")].toArray().size(), 3);

        QJsonObject b;
        for (const QJsonValue &file : report[QStringLiteral("files")].toArray()) {
            if (file[QStringLiteral("name")].toString() == QLatin1StringView("B"))
                b = file.toObject();
        }
        QCOMPARE(b[QStringLiteral("lines")].toInt(), 3);
        QCOMPARE(b[QStringLiteral("vowels")].toObject(), (QJsonObject{{QStringLiteral("0"), 1},
                                                                      {QStringLiteral("1"), 1},
                                                                      {QStringLiteral("3"), 1}}));
        QCOMPARE(b[QStringLiteral("usedBy")].toArray(), QJsonArray{1});
        const QJsonObject lookAlike = b[QStringLiteral("findings")].toArray()[0].toObject();
        QCOMPARE(lookAlike[QStringLiteral("kind")].toString(),
                 QStringLiteral("foreignLettersInWord"));
        const QJsonObject note = lookAlike[QStringLiteral("notes")].toArray()[0].toObject();
        QCOMPARE(note[QStringLiteral("line")].toInt(), 1);
        QCOMPARE(note[QStringLiteral("text")].toString(), QStringLiteral("кoт"));
        QCOMPARE(note[QStringLiteral("letters")].toString(), QStringLiteral("o"));
    }

    void textIsInRussian()
    {
        DataFolder data;
        writeMixedBase(data);
        const Run run = check(data);
        QCOMPARE(run.exitCode, 1);
        const QString out = QString::fromUtf8(run.out);
        const QStringList expected = {
            QStringLiteral("3,70 %"), // template 1: 1 in 27
            QStringLiteral("27,0"),
            QStringLiteral("A B | C | D"),
            QStringLiteral("строка 2: гласных может быть только 1 или 2, а нужно 7"),
            QStringLiteral("«кoт» (o U+006F)"),
            QStringLiteral("не сложат хокку шаблоны 2"),
        };
        for (const QString &text : expected)
            QVERIFY2(out.contains(text), qPrintable(text + u'\n' + out));
    }

    void helpNamesTheOptions()
    {
        const Run run = runCli({QStringLiteral("check"), QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY(out.contains(QStringLiteral("--json")));
        QVERIFY(out.contains(QStringLiteral("--data")));
        QVERIFY(out.contains(QStringLiteral("check")));
    }

    // Without --data the checker reads the base beside the program.
    void shippedBaseBesideTheProgram()
    {
        const Run run = runCli({QStringLiteral("check")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QString::fromUtf8(run.out).contains(
            QStringLiteral("Итог: каждый шаблон может сложить хокку.")));
    }
};

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
