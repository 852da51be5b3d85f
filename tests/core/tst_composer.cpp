#include "composer.h"
#include "datafolder.h"
#include "meter.h"

#include <QTest>

using namespace Vellicor;

namespace {

QString loaded(const QByteArray &templates, int n)
{
    DataFolder data;
    data.writeTemplates(templates);
    RandomSource random(1);
    Composer composer(data.path(), random);
    DataError error;
    bool found = false;
    if (!composer.LoadTemplate(n, &error, &found))
        return QStringLiteral("<error>");
    return found ? composer.TemplateText() : QStringLiteral("<none>");
}

} // namespace

class TestComposer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadTemplate_data()
    {
        QTest::addColumn<QByteArray>("templates");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("1{A}/{B}/{C}.\r\n2x\r\n") << 1
                               << QStringLiteral("{A}/{B}/{C}.");
        QTest::newRow("last line wins")
            << QByteArray("3first\r\n2x\r\n3second") << 3 << QStringLiteral("second");
        QTest::newRow("number alone is the empty text") << QByteArray("5\r\n") << 5 << QString();
        QTest::newRow("space after the number is kept")
            << QByteArray("1 {A}  \r\n") << 1 << QStringLiteral(" {A}  ");
        QTest::newRow("text is Windows-1251")
            << QByteArray("2\xd8\xe0\xe1\xeb\xee\xed") << 2 << QStringLiteral("Шаблон");
        QTest::newRow("only the first character is the number")
            << QByteArray("12x\r\n") << 1 << QStringLiteral("2x");
        QTest::newRow("missing number") << QByteArray("2x\r\n") << 1 << QStringLiteral("<none>");
        QTest::newRow("empty file") << QByteArray() << 1 << QStringLiteral("<none>");
        for (const char *line : {"0x", "8x", "9x", " 1x", "x1", "\xb9x"}) {
            QTest::addRow("never loaded: %s", line)
                << QByteArray(line) << 0 << QStringLiteral("<none>");
        }
    }
    void loadTemplate()
    {
        QFETCH(QByteArray, templates);
        QFETCH(int, n);
        QFETCH(QString, text);
        if (n == 0) {
            // Lines that read as 0 or as 8, 9 answer to none of 1 to 7.
            for (int k = 1; k <= 7; ++k)
                QCOMPARE(loaded(templates, k), text);
            return;
        }
        QCOMPARE(loaded(templates, n), text);
    }

    void loadTemplate_zeroMatchesEmptyLines()
    {
        // No caller asks for 0, but an empty line reads as 0 and has no text after its number.
        QCOMPARE(loaded("x1\r\n\r\n", 0), QString());
    }

    void loadTemplate_missingNumberKeepsText()
    {
        DataFolder data;
        data.writeTemplates("1one\r\n2two\r\n");
        RandomSource random(1);
        Composer composer(data.path(), random);
        DataError error;
        bool found = true;
        QVERIFY(composer.LoadTemplate(1, &error, &found) && found);
        QVERIFY(composer.LoadTemplate(6, &error, &found));
        QVERIFY(!found);
        QCOMPARE(composer.TemplateText(), QStringLiteral("one"));
        QVERIFY(!error.isSet());

        // Read afresh each time: an edit takes effect at the next load.
        data.writeTemplates("1edited\r\n");
        QVERIFY(composer.LoadTemplate(1, &error));
        QCOMPARE(composer.TemplateText(), QStringLiteral("edited"));
    }

    void loadTemplate_failuresKeepTextAndNameTheFile()
    {
        DataFolder data;
        data.writeTemplates("1one\r\n");
        RandomSource random(1);
        Composer composer(data.path(), random);
        QVERIFY(composer.LoadTemplate(1, nullptr));

        const QString path = data.filePath(QStringLiteral("Templates.txt"));
        QFile::remove(path);
        DataError error;
        QVERIFY(!composer.LoadTemplate(1, &error));
        QCOMPARE(error.kind, DataError::Kind::FileMissing);
        QCOMPARE(error.path, path);
        QVERIFY(error.message().contains(path));
        QCOMPARE(composer.TemplateText(), QStringLiteral("one"));

        QDir(data.path()).mkdir(QStringLiteral("Templates.txt"));
        QVERIFY(!composer.LoadTemplate(1, &error));
        QCOMPARE(error.kind, DataError::Kind::IsFolder);

        Composer nowhere(data.filePath(QStringLiteral("gone/deeper")), random);
        QVERIFY(!nowhere.LoadTemplate(1, &error));
        QCOMPARE(error.kind, DataError::Kind::FolderMissing);
        QVERIFY(error.message().contains(data.filePath(QStringLiteral("gone"))));
    }

    void getPhrase_lineRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("possible");
        QTest::newRow("one line") << QByteArray("\xca\xee\xf2 ")
                                  << QStringList{QStringLiteral("Кот ")};
        QTest::newRow("zero bytes") << QByteArray() << QStringList{QString()};
        QTest::newRow("final CR LF adds no line")
            << QByteArray("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("without final CR LF")
            << QByteArray("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("empty line is a phrase")
            << QByteArray("a\r\n\r\n") << QStringList{QStringLiteral("a"), QString()};
    }
    void getPhrase_lineRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, possible);
        DataFolder data;
        data.writePhrases(QStringLiteral("X"), bytes);
        RandomSource random(7);
        Composer composer(data.path(), random);
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            QString phrase = QStringLiteral("stale");
            DataError error;
            QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, &error));
            QVERIFY2(possible.contains(phrase), qPrintable(phrase));
            seen.insert(phrase);
        }
        QCOMPARE(seen.size(), possible.size());
    }

    void getPhrase_isUniform()
    {
        DataFolder data;
        data.writePhrases(QStringLiteral("X"), "a\r\nb\r\nc\r\n");
        RandomSource random(2024);
        Composer composer(data.path(), random);
        QHash<QString, int> counts;
        QString phrase;
        for (int i = 0; i < 3000; ++i) {
            QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, nullptr));
            ++counts[phrase];
        }
        for (const QString &line : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QVERIFY2(qAbs(counts.value(line) - 1000) < 120, qPrintable(line));
    }

    void getPhrase_reachesLinesPast16Bits()
    {
        DataFolder data;
        QByteArray bytes;
        for (int i = 1; i <= 40000; ++i)
            bytes += QByteArray::number(i) + "\r\n";
        data.writePhrases(QStringLiteral("BIG"), bytes);
        RandomSource random(3);
        Composer composer(data.path(), random);
        int highest = 0;
        QString phrase;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(composer.GetPhrase(QStringLiteral("BIG"), &phrase, nullptr));
            highest = qMax(highest, phrase.toInt());
        }
        QVERIFY(highest > 32767);
        QVERIFY(highest <= 40000);
    }

    void getPhrase_failures()
    {
        DataFolder data;
        RandomSource random(1);
        Composer composer(data.path(), random);
        QString phrase;
        DataError error;

        QVERIFY(!composer.GetPhrase(QStringLiteral("ON"), &phrase, &error));
        QCOMPARE(error.kind, DataError::Kind::FileMissing);
        QCOMPARE(error.path, data.filePath(QStringLiteral("DBFiles/ON.txt")));

        QDir(data.path()).mkdir(QStringLiteral("DBFiles/DIR.txt"));
        QVERIFY(!composer.GetPhrase(QStringLiteral("DIR"), &phrase, &error));
        QCOMPARE(error.kind, DataError::Kind::IsFolder);

        data.write(QStringLiteral("secret.txt"), "x");
        QVERIFY(!composer.GetPhrase(QStringLiteral("../secret"), &phrase, &error));
        QCOMPARE(error.kind, DataError::Kind::BadName);
        QVERIFY(!composer.GetPhrase(QStringLiteral("a") + QChar(0), &phrase, &error));
        QCOMPARE(error.kind, DataError::Kind::BadName);

        QDir(data.filePath(QStringLiteral("DBFiles"))).removeRecursively();
        QVERIFY(!composer.GetPhrase(QStringLiteral("ON"), &phrase, &error));
        QCOMPARE(error.kind, DataError::Kind::FolderMissing);
        QVERIFY(error.message().contains(QStringLiteral("DBFiles")));
    }

    void sameSeedSamePoems()
    {
        DataFolder data;
        data.writeTemplates("1{A} {B}/{A}/{B}.\r\n");
        data.writePhrases(QStringLiteral("A"), "a1\r\na2\r\na3\r\na4\r\n");
        data.writePhrases(QStringLiteral("B"), "b1\r\nb2\r\nb3\r\n");
        auto run = [&](quint64 seed) {
            RandomSource random(seed);
            Composer composer(data.path(), random);
            composer.LoadTemplate(1, nullptr);
            QStringList poems;
            QString candidate;
            for (int i = 0; i < 20; ++i) {
                composer.drawCandidate(&candidate, nullptr);
                poems.append(candidate);
            }
            return poems;
        };
        QCOMPARE(run(42), run(42));
        QVERIFY(run(42) != run(43));
    }

    void generate_data()
    {
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<bool>("checkMeter");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("candidates");
        using S = GenerationResult::Status;
        // FIVE and SEVEN hold phrases of 5 and 7 vowels only; ZERO has none.
        const QByteArray fits = "{FIVE}/{SEVEN}/{FIVE}.";
        const QByteArray twoLines = "{FIVE}/{SEVEN}.";
        QTest::newRow("fitting: the first candidate passes")
            << fits << true << QList<bool>{} << int(S::Accepted) << qint64(1);
        QTest::newRow("meter off: one candidate, unchecked")
            << twoLines << false << QList<bool>{} << int(S::Accepted) << qint64(1);
        QTest::newRow("never fits: asked after 1001, No")
            << twoLines << true << QList<bool>{false} << int(S::Stopped) << qint64(1001);
        QTest::newRow("never fits: Yes, then No after 1001 more")
            << twoLines << true << QList<bool>{true, false} << int(S::Stopped) << qint64(2002);
    }
    void generate()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(bool, checkMeter);
        QFETCH(QList<bool>, answers);
        QFETCH(int, status);
        QFETCH(qint64, candidates);

        DataFolder data;
        data.writeTemplates("1" + templateText);
        data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("Тихо дремлет кот"),
                                                       QStringLiteral("осенний туман")});
        data.writePhraseLines(QStringLiteral("SEVEN"), {QStringLiteral("ветер качает сосну")});
        RandomSource random(5);
        Composer composer(data.path(), random);
        QVERIFY(composer.LoadTemplate(1, nullptr));

        QList<bool> remaining = answers;
        const GenerationResult result = composer.Generate(
            checkMeter, [&] { return !remaining.isEmpty() && remaining.takeFirst(); });
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.candidates, candidates);
        QVERIFY(remaining.isEmpty());
        if (result.status == GenerationResult::Status::Accepted) {
            QCOMPARE(CheckHokku(result.poem), checkMeter);
            QVERIFY(result.poem.endsWith(QStringLiteral("\r\n")));
            QCOMPARE(result.poem, result.poem.toLower());
        } else {
            QVERIFY(result.poem.isEmpty());
        }
    }

    void generate_questionComesBeforeTheLastCandidateIsChecked()
    {
        DataFolder data;
        data.writeTemplates("1{FIVE}/{SEVEN}/{FIVE}.");
        data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("тихо дремлет кот")});
        data.writePhraseLines(QStringLiteral("SEVEN"), {QStringLiteral("ветер качает сосну")});
        RandomSource random(5);
        Composer composer(data.path(), random);
        QVERIFY(composer.LoadTemplate(1, nullptr));

        // Yes: the candidate built before the question is checked and taken.
        GenerationResult result = composer.Generate(
            true, [] { return true; }, 1);
        QCOMPARE(result.status, GenerationResult::Status::Accepted);
        QCOMPARE(result.candidates, 1);
        // No: it is dropped unchecked, although it would pass.
        result = composer.Generate(
            true, [] { return false; }, 1);
        QCOMPARE(result.status, GenerationResult::Status::Stopped);
        QVERIFY(result.poem.isEmpty());
    }

    void generate_fileRemovedDuringTheRun()
    {
        // The file goes away while the question is open; the next draw fails.
        DataFolder data;
        data.writeTemplates("1{FIVE}/{FIVE}.");
        data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("тихо дремлет кот")});
        RandomSource random(5);
        Composer composer(data.path(), random);
        QVERIFY(composer.LoadTemplate(1, nullptr));
        const QString path = data.filePath(QStringLiteral("DBFiles/FIVE.txt"));
        const GenerationResult result = composer.Generate(
            true, [&] { return QFile::remove(path); }, 10);
        QCOMPARE(result.status, GenerationResult::Status::Failed);
        QCOMPARE(result.candidates, 10);
        QCOMPARE(result.error.kind, DataError::Kind::FileMissing);
        QCOMPARE(result.error.path, path);
        QCOMPARE(composer.TemplateText(), QStringLiteral("{FIVE}/{FIVE}."));
    }

    void generate_failingDrawEndsTheRun()
    {
        DataFolder data;
        data.writeTemplates("1{FIVE}/{GONE}/{FIVE}.");
        data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("тихо дремлет кот")});
        RandomSource random(5);
        Composer composer(data.path(), random);
        QVERIFY(composer.LoadTemplate(1, nullptr));
        int asked = 0;
        const GenerationResult result = composer.Generate(true, [&] { return ++asked, true; });
        QCOMPARE(result.status, GenerationResult::Status::Failed);
        QCOMPARE(result.error.kind, DataError::Kind::FileMissing);
        QCOMPARE(result.error.path, data.filePath(QStringLiteral("DBFiles/GONE.txt")));
        QCOMPARE(asked, 0);
    }
};

QTEST_GUILESS_MAIN(TestComposer)
#include "tst_composer.moc"
