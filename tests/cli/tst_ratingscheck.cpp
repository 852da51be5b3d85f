// SPDX-License-Identifier: GPL-3.0-or-later

// vellicor-cli check --ratings FILE: what judged poems say about the phrases.

#include "clirun.h"
#include "datafolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

namespace {

// Every template is {A}/{B}/{A}.; A has a0..a3, B has b0..b2.
void writeBase(const DataFolder &data)
{
    QByteArray templates;
    for (int n = 1; n <= 7; ++n)
        templates += QByteArray::number(n) + "{A}/{B}/{A}.\r\n";
    data.writeTemplates(templates);
    // Written through writePhraseLines because these phrases are Cyrillic and the data files hold
    // Windows-1251; the templates above are plain ASCII and can go to the file as they are.
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("а0"), QStringLiteral("а1"),
                                                QStringLiteral("а2"), QStringLiteral("а3")});
    data.writePhraseLines(QStringLiteral("B"),
                          {QStringLiteral("б0"), QStringLiteral("б1"), QStringLiteral("б2")});
}

QByteArray line(const char *mark, const QByteArray &a, const QByteArray &b)
{
    return QByteArray(mark) + "\t2\tA.txt:9\t" + a + "\tB.txt:9\t" + b + "\tA.txt:9\t" + a + '\n';
}

CliRun check(const DataFolder &data, const QStringList &more)
{
    return runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), data.path()} +
                  more);
}

} // namespace

// Runs the real vellicor-cli on a temporary base and judges it by exit code, output and error
// text. badInput() covers runs that must be refused; figures() covers one small file of judgments
// whose counts can be worked out by hand, read once as JSON and once as text.
class TestRatingsCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "what" column picks the setup that badInput() makes. Exit code 2 goes with a ratings
    // file or options that are refused, 3 with a base that cannot be read. An empty message leaves
    // only the code, the empty output and the single line of error text to be checked.
    void badInput_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // after the ratings file's path
        QTest::newRow("missing") << QStringLiteral("missing") << QByteArray() << 2
                                 << QStringLiteral(": файл не найден");
        QTest::newRow("a folder") << QStringLiteral("folder") << QByteArray() << 2
                                  << QStringLiteral(": на месте файла стоит папка");
        // Opening a FIFO for reading waits until something opens it for writing, and here nothing
        // does. A program that waited would be given up by runCli() after 60 seconds with exit
        // code -1, not 2.
        QTest::newRow("a FIFO, refused without waiting")
            << QStringLiteral("fifo") << QByteArray() << 2
            << QStringLiteral(": это не обычный файл");
        // The line with the hash and the good line both count, so the line without phrases is
        // number 3.
        QTest::newRow("a bad line is named")
            << QStringLiteral("file")
            << QByteArray("# mine\n" + line("flat", "а0", "б0") + "flat\t2\n") << 2
            << QStringLiteral(":3: после оценки и номера шаблона нет ни одной фразы");
        QTest::newRow("a bad source")
            << QStringLiteral("file") << QByteArray("keeper\t1\tA.txt\tа0\n") << 2
            << QStringLiteral(":1: «A.txt» — не источник фразы вида ФАЙЛ.txt:СТРОКА");
        QTest::newRow("a base that cannot be read")
            << QStringLiteral("no base") << line("flat", "а0", "б0") << 3 << QString();
        QTest::newRow("with --against too")
            << QStringLiteral("against") << line("flat", "а0", "б0") << 2 << QString();
    }
    void badInput()
    {
        QFETCH(QString, what);
        QFETCH(QByteArray, content);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        DataFolder data;
        writeBase(data);
        const QString path = data.filePath(QStringLiteral("ratings.txt"));
        // Every case but "missing", "folder" and "fifo" gets an ordinary file, so "no base" and
        // "against" start from well-formed ratings and fail for their own reason.
        if (what == QLatin1StringView("folder"))
            QVERIFY(QDir(data.path()).mkdir(QStringLiteral("ratings.txt")));
        else if (what == QLatin1StringView("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (what != QLatin1StringView("missing"))
            data.write(QStringLiteral("ratings.txt"), content);
        if (what == QLatin1StringView("no base"))
            QVERIFY(QFile::remove(data.filePath(QStringLiteral("Templates.txt"))));
        QStringList more{QStringLiteral("--ratings"), path};
        // The data folder itself is a readable base, so the refusal comes from giving the two
        // options together.
        if (what == QLatin1StringView("against"))
            more += {QStringLiteral("--against"), data.path()};
        const CliRun run = check(data, more);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count(u'\n'), 1);
        if (!message.isEmpty())
            QVERIFY2(run.err.contains(path + message), qPrintable(run.err));
    }

    // Fifteen judgments: 6 absurd, 6 flat, 1 grammar and 2 keeper. Without the stale one, а0 is in
    // 6 flat and 1 keeper, а1 in 6 absurd, а3 in 1 grammar; б0 and б1 are in 3 absurd and 3 flat
    // each, plus 1 grammar for б0 and 1 keeper for б1. That gives each file 14 pairs of phrase and
    // poem, 7 of them bad.
    void figures()
    {
        DataFolder data;
        writeBase(data);
        // а1 stands in every absurd poem; а3 once, in a grammar error; б2 was removed.
        QByteArray ratings;
        for (int i = 0; i < 6; ++i) {
            ratings += line("absurd", "а1", "б" + QByteArray::number(i % 2));
            ratings += line("flat", "а0", "б" + QByteArray::number(i % 2));
        }
        ratings += line("grammar", "а3", "б0");
        ratings += line("keeper", "а0", "б1");
        // B has no phrase "gone", which makes the whole judgment stale: it still counts among the
        // 15 judgments and the 2 keepers, but а2 beside it is left as never judged.
        ratings += line("keeper", "а2", "gone");
        data.write(QStringLiteral("ratings.txt"), ratings);
        const QStringList more{QStringLiteral("--ratings"),
                               data.filePath(QStringLiteral("ratings.txt"))};

        const CliRun run = check(data, more + QStringList{QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(root[QStringLiteral("judgments")].toInt(), 15);
        const QJsonObject marks = root[QStringLiteral("marks")].toObject();
        QCOMPARE(marks[QStringLiteral("absurd")].toInt(), 6);
        QCOMPARE(marks[QStringLiteral("keeper")].toInt(), 2);
        QCOMPARE(root[QStringLiteral("stale")].toObject()[QStringLiteral("judgments")].toInt(), 1);
        QCOMPARE(root[QStringLiteral("stale")].toObject()[QStringLiteral("phrases")].toInt(), 1);
        // а2 only in the stale judgment, б2 in none.
        QCOMPARE(root[QStringLiteral("neverJudged")].toInt(), 2);
        QCOMPARE(root[QStringLiteral("prior")].toObject()[QStringLiteral("poems")].toInt(), 10);

        const QJsonArray blamed = root[QStringLiteral("blamed")].toArray();
        QCOMPARE(blamed.size(), 4); // а1, а3, б0, б1: а0 was in no bad poem
        const QJsonObject top = blamed[0].toObject();
        QCOMPARE(top[QStringLiteral("location")].toString(), QStringLiteral("A.txt:2"));
        QCOMPARE(top[QStringLiteral("text")].toString(), QStringLiteral("а1"));
        QCOMPARE(top[QStringLiteral("poems")].toInt(), 6);
        // A: 7 bad of 14 poems; (6 + 10 * 0.5) / (6 + 10).
        QCOMPARE(top[QStringLiteral("badScore")].toDouble(), 11.0 / 16.0);
        // а0 and б1 were in one keeper of seven each, at files' rates of 1 in 14:
        // a tie, which goes to the order of the base.
        const QJsonArray kept = root[QStringLiteral("kept")].toArray();
        // The stale keeper adds nothing here, so only а0 and б1 are left, each with (1 + 10/14) /
        // 17, about 0.10.
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].toObject()[QStringLiteral("location")].toString(),
                 QStringLiteral("A.txt:1"));
        QCOMPARE(kept[1].toObject()[QStringLiteral("location")].toString(),
                 QStringLiteral("B.txt:2"));
        for (const QJsonValue &phrase : kept)
            QCOMPARE(phrase.toObject()[QStringLiteral("keeperScore")].toDouble(),
                     (1 + 10.0 / 14) / (7 + 10));

        const QJsonArray files = root[QStringLiteral("files")].toArray();
        QCOMPARE(files.size(), 2);
        const QJsonObject a = files[0].toObject();
        QCOMPARE(a[QStringLiteral("file")].toString(), QStringLiteral("A.txt"));
        QCOMPARE(a[QStringLiteral("phrases")].toInt(), 4);
        QCOMPARE(a[QStringLiteral("judged")].toInt(), 3);
        QCOMPARE(a[QStringLiteral("badRate")].toDouble(), 0.5);
        const QJsonObject a0 = a[QStringLiteral("judgedPhrases")].toArray()[0].toObject();
        QCOMPARE(a0[QStringLiteral("location")].toString(), QStringLiteral("A.txt:1"));
        // A poem counts once for а0, though the phrase stands in both its first and its third
        // line: 6 flat and 1 keeper.
        QCOMPARE(a0[QStringLiteral("poems")].toInt(), 7);
        QCOMPARE(a0[QStringLiteral("marks")].toObject()[QStringLiteral("flat")].toInt(), 6);
        QCOMPARE(a0[QStringLiteral("marks")].toObject()[QStringLiteral("keeper")].toInt(), 1);

        // The text says the same, each phrase by FILE.txt:LINE.
        const CliRun text = check(data, more);
        QCOMPARE(text.exitCode, 0);
        const QString out = QString::fromUtf8(text.out);
        QVERIFY2(out.contains(QStringLiteral("Устаревших оценок: 1")), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("не бывавших ни в одном оценённом хокку: 2")));
        const qsizetype ranking = out.indexOf(QStringLiteral("Чаще всего в нелепых"));
        QVERIFY(ranking >= 0);
        // The text from the heading on, cut at line ends: part 0 is the heading, part 1 the line
        // under it, part 2 the first ranked phrase. Its 68,75 % is the 11/16 of the JSON.
        const QString first = out.mid(ranking).section(u'\n', 2, 2);
        QVERIFY2(first.contains(QStringLiteral("68,75 %  A.txt:2")), qPrintable(first));
        QVERIFY(first.endsWith(QStringLiteral("«а1»")));
    }
};

QTEST_GUILESS_MAIN(TestRatingsCheck)
#include "tst_ratingscheck.moc"
