#include "clirun.h"
#include "datafolder.h"

#include <QTest>

namespace {

using Run = CliRun;

// One phrase per slot, so the poem is known in advance: 5, 7 and 5 vowels.
void writeFixedBase(const DataFolder &data)
{
    data.writeTemplates(DataFolder::cp1251(QStringLiteral("1{A} {B}/{C}/{D}.\r\n"
                                                          "2{A}/{C}.\r\n"
                                                          "3{A}/{C}/{GONE}.\r\n"
                                                          "4{A}/{C}/{DIR}.\r\n")));
    QDir(data.filePath(QStringLiteral("DBFiles"))).mkdir(QStringLiteral("DIR.txt"));
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо дремлет")});
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кот ")});
    data.writePhraseLines(QStringLiteral("C"), {QStringLiteral("Ветер качает сосну")});
    data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман")});
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsPoemsAsUtf8WithLf()
    {
        DataFolder data;
        writeFixedBase(data);
        const Run run = runCli(
            {QStringLiteral("--data"), data.path(), QStringLiteral("-n"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 0);
        const QByteArray poem =
            QStringLiteral("тихо дремлет кот \nветер качает сосну\nосенний туман.\n").toUtf8();
        QCOMPARE(run.out, poem + '\n' + poem);
        QVERIFY(run.err.isEmpty());
    }

    void seedReproducesPoems()
    {
        DataFolder data;
        data.writeTemplates("1{A}/{A}/{A}.");
        QStringList lines;
        for (int i = 0; i < 50; ++i)
            lines.append(QStringLiteral("слово%1").arg(i));
        data.writePhraseLines(QStringLiteral("A"), lines);
        auto poems = [&](const QString &seed) {
            return runCli({QStringLiteral("--data"), data.path(), QStringLiteral("--no-check"),
                           QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("-s"), seed});
        };
        const Run first = poems(QStringLiteral("12345"));
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.out.count('\n'), 5 * 3 + 4);
        QCOMPARE(poems(QStringLiteral("12345")).out, first.out);
        QVERIFY(poems(QStringLiteral("12346")).out != first.out);
        QCOMPARE(poems(QStringLiteral("18446744073709551615")).exitCode, 0);
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString s = QStringLiteral("-s");
        const QString t = QStringLiteral("-t");
        const QString n = QStringLiteral("-n");
        const QString a = QStringLiteral("--attempts");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--rhyme")} << 2 << QString();
        QTest::newRow("stray argument") << QStringList{QStringLiteral("poem")} << 2 << QString();
        for (const char *bad : {"0", "8", "x", "", "-1", "+1", " 1"})
            QTest::addRow("template '%s'", bad)
                << QStringList{t, QString::fromLatin1(bad)} << 2 << QString();
        for (const char *bad : {"0", "-2", "1.5", "many"})
            QTest::addRow("count '%s'", bad)
                << QStringList{n, QString::fromLatin1(bad)} << 2 << QString();
        for (const char *bad : {"-1", "18446744073709551616", "0x10"})
            QTest::addRow("seed '%s'", bad)
                << QStringList{s, QString::fromLatin1(bad)} << 2 << QString();
        QTest::newRow("attempts 0") << QStringList{a, QStringLiteral("0")} << 2 << QString();
        QTest::newRow("two-line template gives up")
            << QStringList{t, QStringLiteral("2"), a, QStringLiteral("5")} << 1 << QString();
        QTest::newRow("template number not in the file")
            << QStringList{t, QStringLiteral("7")} << 3 << QStringLiteral("Templates.txt");
        QTest::newRow("missing phrase file")
            << QStringList{t, QStringLiteral("3")} << 3 << QStringLiteral("GONE.txt");
        QTest::newRow("folder in place of a phrase file")
            << QStringList{t, QStringLiteral("4")} << 3
            << QStringLiteral("DIR.txt: на месте файла");
        QTest::newRow("meter off takes the two-line poem")
            << QStringList{t, QStringLiteral("2"), QStringLiteral("--no-check")} << 0 << QString();
    }
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        DataFolder data;
        writeFixedBase(data);
        const Run run = runCli(QStringList{QStringLiteral("--data"), data.path()} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode != 0) {
            QVERIFY(run.out.isEmpty());
            QVERIFY(run.err.endsWith(u'\n'));
            QCOMPARE(run.err.count(u'\n'), 1);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        }
    }

    void missingDataFolderNamesTheFile()
    {
        DataFolder data;
        const QString nowhere = data.filePath(QStringLiteral("nowhere"));
        const Run run = runCli({QStringLiteral("--data"), nowhere});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(nowhere + QStringLiteral("/Templates.txt")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("папка не найдена")));
    }

    void missingPhraseFolderIsNamed()
    {
        DataFolder data;
        writeFixedBase(data);
        QVERIFY(QDir(data.filePath(QStringLiteral("DBFiles"))).removeRecursively());
        const Run run = runCli({QStringLiteral("--data"), data.path()});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("A.txt: папка не найдена (") +
                                  data.filePath(QStringLiteral("DBFiles)"))),
                 qPrintable(run.err));
    }

    void helpAndVersion()
    {
        const Run help = runCli({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(QString::fromUtf8(help.out).contains(QStringLiteral("Номер шаблона")));
        const Run version = runCli({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("vellicor-cli " VELLICOR_VERSION "\n"));
    }

    void shippedDataSitsBesideTheProgram()
    {
        for (int t = 1; t <= 7; ++t) {
            const Run run = runCli({QStringLiteral("-t"), QString::number(t), QStringLiteral("-s"),
                                    QStringLiteral("1"), QStringLiteral("--attempts"),
                                    QStringLiteral("100000")});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out.count('\n'), 3);
        }
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
