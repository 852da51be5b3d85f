// SPDX-License-Identifier: GPL-3.0-or-later

#include "clirun.h"
#include "datafolder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

using Run = CliRun;

// Runs check on a test's own folder. Tests that need another path, or the base found without
// --data, call runCli themselves.
Run check(const DataFolder &data, const QStringList &more = {})
{
    return runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), data.path()} +
                  more);
}

// Every template is F/S/F: осенний туман 5, ветер качает сосну 7.
void writeFittingBase(const DataFolder &data)
{
    // One phrase per slot file and both fit, 5/7/5, so each draw of each template passes. Tests
    // spoil this base in one place and can put the change in the report down to that.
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
    // Тихо and дремлет have 2 vowels, спит has 1. Changing a phrase here shifts the figures
    // expected in jsonHasTheFigures, textIsInRussian and varietyPerPlace.
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо"), QStringLiteral("дремлет"),
                                                QStringLiteral("спит")});
    // A Latin o in кoт: no vowel at all.
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кoт"), QStringLiteral("Старый пёс"),
                                                QStringLiteral("лис")});
    // C gives 7 or 2 vowels; D below gives 5, 1 or 2.
    data.writePhraseLines(QStringLiteral("C"),
                          {QStringLiteral("Ветер качает сосну"), QStringLiteral("листья")});
    data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман"),
                                                QStringLiteral("снег"), QStringLiteral("вечер")});
}

// The text report breaks a long line at a blank and indents what follows:
// text stands in out up to a line's end, any of its blanks maybe so broken.
bool endsALine(const QString &out, const QString &text)
{
    // The words are escaped before they are joined, so that dots and brackets in a message match
    // themselves while the joints stay a pattern. "a b" becomes a, then a blank or a line break
    // with an indent, then b and a line break. A double blank leaves an empty word between two
    // joints and still matches.
    QStringList words = text.split(u' ');
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return QRegularExpression(words.join(QStringLiteral("(?: |\\n +)")) + u'\n')
        .match(out)
        .hasMatch();
}

// Decoding comes before measuring: a Cyrillic letter is two bytes in UTF-8 but one QChar. A line
// of exactly the given width is not reported.
QStringList linesWiderThan(const QByteArray &out, qsizetype columns)
{
    QStringList wide;
    for (const QString &line : QString::fromUtf8(out).split(u'\n')) {
        if (line.size() > columns)
            wide.append(line);
    }
    return wide;
}

} // namespace

// The tests write a small base, run the program on it and compare exit code, text report and JSON
// with figures counted by hand. Several check the same finding in both forms of the report, so a
// change of wording or of a key has to be made here too.
class TestCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The codes expected: 0 when every template can pass, 1 when the report finds one that cannot,
    // 2 for wrong arguments, 3 for a base that cannot be read. The message is compared for 2 and 3
    // only, so the other rows leave it empty.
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
        // A base name with a dot is a file to delete: one that starts with T lies in the data
        // folder itself, any other in DBFiles.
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
        QTest::newRow("DBFiles is a file") << QStringLiteral("DBFiles file") << none << 3
                                           << QStringLiteral("DBFiles: на месте папки стоит файл");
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
        // The file stays but holds no bytes, unlike the S.txt row, where it is gone.
        if (base == QLatin1StringView("empty"))
            data.writePhrases(QStringLiteral("S"), {});
        QString dir = data.path();
        if (base == QLatin1StringView("nowhere"))
            dir += QStringLiteral("/nowhere");
        else if (base.contains(u'.'))
            QVERIFY(QFile::remove(
                data.filePath(base.startsWith(u'T') ? base : QStringLiteral("DBFiles/") + base)));
        else if (base.startsWith(QLatin1StringView("DBFiles")))
            QVERIFY(QDir(data.filePath(QStringLiteral("DBFiles"))).removeRecursively());
        // Both DBFiles rows had the folder removed just above. That has to come first, as a file
        // cannot be created under a name that a folder still holds.
        if (base == QLatin1StringView("DBFiles file"))
            data.write(QStringLiteral("DBFiles"), "not a folder\r\n");

        // Not check(), because dir may point to a folder that does not exist.
        const Run run =
            runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), dir} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        // From 2 up there is no report, just one line on stderr. Code 1 still belongs to a
        // finished run: the report is on stdout and stderr stays empty.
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
        // The opposite of the expected value is the default, so a missing key fails.
        QCOMPARE(report[QStringLiteral("good")].toBool(true), false);

        const QJsonArray templates = report[QStringLiteral("templates")].toArray();
        QCOMPARE(templates.size(), 7);
        const QJsonObject first = templates[0].toObject();
        QCOMPARE(first[QStringLiteral("text")].toString(), QStringLiteral("{A} {B}/{C}/{D}."));
        // 2 of 3 · 3 · 2 · 3 = 54 draws pass. That is 1/27, and the expected number of candidates
        // is its inverse, 27.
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
        // No draw passes, so there is no number to give. isNull() is false for a missing key, so
        // the key has to be there with a null value.
        QVERIFY(second[QStringLiteral("expectedCandidates")].isNull());
        QCOMPARE(second[QStringLiteral("questionProbability")].toDouble(), 1.0);
        // One reason per line: 1 or 2 vowels reach neither 5 nor 7.
        QCOMPARE(second[QStringLiteral("reasons")].toArray().size(), 3);

        // If B is not listed, b stays empty and the first comparison below fails.
        QJsonObject b;
        for (const QJsonValue &file : report[QStringLiteral("files")].toArray()) {
            if (file[QStringLiteral("name")].toString() == QLatin1StringView("B"))
                b = file.toObject();
        }
        QCOMPARE(b[QStringLiteral("lines")].toInt(), 3);
        // The keys are vowel counts and the values how many phrases have them: кoт 0, лис 1,
        // Старый пёс 3.
        QCOMPARE(b[QStringLiteral("vowels")].toObject(), (QJsonObject{{QStringLiteral("0"), 1},
                                                                      {QStringLiteral("1"), 1},
                                                                      {QStringLiteral("3"), 1}}));
        // Template numbers, not indexes; {B} stands in template 1 alone.
        QCOMPARE(b[QStringLiteral("usedBy")].toArray(), QJsonArray{1});
        const QJsonObject lookAlike = b[QStringLiteral("findings")].toArray()[0].toObject();
        QCOMPARE(lookAlike[QStringLiteral("kind")].toString(),
                 QStringLiteral("foreignLettersInWord"));
        const QJsonObject note = lookAlike[QStringLiteral("notes")].toArray()[0].toObject();
        QCOMPARE(note[QStringLiteral("line")].toInt(), 1);
        // The Latin o has to survive edits of this file. A Cyrillic one looks the same but is a
        // vowel, and кот would then have 1 vowel and no finding.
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
        // 1/27 is 3,70 % with a decimal comma. contains() makes no allowance for wrapped lines, so
        // each fragment has to stand unbroken in the report.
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

    // The spelling section comes with both forms of the report.
    void spellingInTheReport()
    {
        DataFolder data;
        writeFittingBase(data);
        // The doubled н adds no vowel: the phrase still has 5 and the templates still pass, so
        // spelling is the one thing that changes.
        data.writePhraseLines(QStringLiteral("F"), {QStringLiteral("осенний туманн")});
        const Run text = check(data);
        QVERIFY2(QString::fromUtf8(text.out).contains(QStringLiteral("F.txt:1: туманн")),
                 text.out.constData());
        const Run json = check(data, {QStringLiteral("--json")});
        const QJsonObject spelling =
            QJsonDocument::fromJson(json.out).object()[QStringLiteral("spelling")].toObject();
        QCOMPARE(spelling[QStringLiteral("unknownCount")].toInt(), 1);
        // A spelling finding is no fault of the base: the exit code is the same.
        QCOMPARE(text.exitCode, json.exitCode);
    }

    // The core gives a reason as a kind and its figures; the companion words it.
    void reasonsInWords_data()
    {
        // text is the template without its number, phrases fill Z.txt, and reason is the exact
        // wording expected, with %1 for the path of GONE.txt.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The phrases have 0, 1, 2 and 3 vowels; an unbroken run is worded as a range.
        QTest::newRow("a range") << QStringLiteral("{Z}/{Z}/{Z}")
                                 << QStringList{QStringLiteral("кт"), QStringLiteral("кот"),
                                                QStringLiteral("коты"), QStringLiteral("котята")}
                                 << QStringLiteral("line-cannot-reach")
                                 << QStringLiteral(
                                        "строка 1: гласных может быть только 0–3, а нужно 5");
        // Seventy а make 70 vowels, and the wording gives no exact figure above 63. The gap
        // between 1 and 70 also rules out a range.
        QTest::newRow("past the top")
            << QStringLiteral("{Z}/{Z}/{Z}")
            << QStringList{QStringLiteral("кот"), QString(70, u'а')}
            << QStringLiteral("line-cannot-reach")
            << QStringLiteral("строка 1: гласных может быть только 1 или больше 63, а нужно 5");
        QTest::newRow("one line") << QStringLiteral("{Z}") << QStringList{QStringLiteral("кот")}
                                  << QStringLiteral("wrong-line-count")
                                  << QStringLiteral("строк в хокку по этому шаблону: 1, а нужно 3");
        QTest::newRow("empty file")
            << QStringLiteral("{Z}/{Z}/{Z}") << QStringList{} << QStringLiteral("empty-slot-file")
            << QStringLiteral("слот {Z}: файл Z.txt пуст и ничего не даёт");
        QTest::newRow("a missing file")
            << QStringLiteral("{Z}/{GONE}/{Z}") << QStringList{QStringLiteral("кот")}
            << QStringLiteral("slot-file-unreadable")
            << QStringLiteral("слот {GONE}: %1: файл не найден");
        // Six slots lack a file and the expected remainder is 1, so five of them are left to be
        // named one by one.
        QTest::newRow("six missing files")
            << QStringLiteral("{M1}{M2}{M3}/{M4}{M5}/{M6}") << QStringList{QStringLiteral("кот")}
            << QStringLiteral("more-unreadable") << QStringLiteral("и ещё слотов без файла: 1");
        // With no text Templates.txt holds just "1", and the test looks at template 2, which is
        // not there.
        QTest::newRow("no template 2")
            << QString() << QStringList{QStringLiteral("кот")} << QStringLiteral("not-in-file")
            << QStringLiteral("в Templates.txt нет шаблона с номером 2");
    }
    void reasonsInWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, phrases);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        DataFolder data;
        data.writeTemplates(DataFolder::cp1251(QStringLiteral("1") + text));
        if (phrases.isEmpty())
            data.writePhrases(QStringLiteral("Z"), {});
        else
            data.writePhraseLines(QStringLiteral("Z"), phrases);
        // arg() returns the rows without %1 unchanged, though Qt prints a warning for them. The
        // path takes native separators to match the report.
        reason =
            reason.arg(QDir::toNativeSeparators(data.filePath(QStringLiteral("DBFiles/GONE.txt"))));
        const int number = text.isEmpty() ? 2 : 1;

        const Run run = check(data);
        QCOMPARE(run.exitCode, 1);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(endsALine(out, QStringLiteral("не сложится: ") + reason), qPrintable(out));

        // A number absent from Templates.txt still has its entry in the JSON, which is why number
        // - 1 works as an index for template 2 as well.
        const QJsonObject t = QJsonDocument::fromJson(check(data, {QStringLiteral("--json")}).out)
                                  .object()[QStringLiteral("templates")]
                                  .toArray()[number - 1]
                                  .toObject();
        bool named = false;
        // A template may have several reasons, as when none of its three lines can reach its
        // count. One of them has to carry this exact message, and that one has to be of the
        // expected kind.
        for (const QJsonValue &r : t[QStringLiteral("reasons")].toArray()) {
            if (r[QStringLiteral("message")].toString() == reason) {
                QCOMPARE(r[QStringLiteral("kind")].toString(), kind);
                named = true;
            }
        }
        QVERIFY2(named, QJsonDocument(t).toJson().constData());
    }

    // The core says which encoding a file is in; the companion gives the command.
    void conversionCommands_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command"); // %1: the file's path
        QTest::newRow("UTF-8") << QStringLiteral("кот\r\n").toUtf8() << QStringLiteral("utf8")
                               << QStringLiteral("iconv -f utf-8 -t cp1251 '%1' > '%1.new'");
        // iconv stops at the mark itself, so it is cut off first.
        QTest::newRow("UTF-8 with a mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("кот\r\n").toUtf8()
            << QStringLiteral("byteOrderMark")
            << QStringLiteral("tail -c +4 '%1' | iconv -f utf-8 -t cp1251 > '%1.new'");
        // The length is given because the bytes contain zeros, where QByteArray would otherwise
        // stop: 2 for the mark and 8 for four characters. iconv reads the mark itself when told
        // utf-16, so nothing is cut off here.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE:\x04>\x04\r\0\n\0", 10)
                                << QStringLiteral("byteOrderMark")
                                << QStringLiteral("iconv -f utf-16 -t cp1251 '%1' > '%1.new'");
    }
    void conversionCommands()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(QString, command);
        DataFolder data;
        writeFittingBase(data);
        // No template uses U, so the base still fits and just this file's encoding is in question.
        data.writePhrases(QStringLiteral("U"), bytes);
        // One arg() fills in both places of %1, the source and the .new file.
        command =
            command.arg(QDir::toNativeSeparators(data.filePath(QStringLiteral("DBFiles/U.txt"))));
        // contains() and not endsALine(): the command has to stand on one line, however long, or
        // it could not be copied into a shell.
        QVERIFY2(QString::fromUtf8(check(data).out).contains(command), qPrintable(command));

        QJsonObject u;
        for (const QJsonValue &file :
             QJsonDocument::fromJson(check(data, {QStringLiteral("--json")}).out)
                 .object()[QStringLiteral("files")]
                 .toArray()) {
            if (file[QStringLiteral("name")].toString() == QLatin1StringView("U"))
                u = file.toObject();
        }
        // Without this flag the loop would pass when no finding of the kind is there.
        bool found = false;
        for (const QJsonValue &f : u[QStringLiteral("findings")].toArray()) {
            if (f[QStringLiteral("kind")].toString() == kind) {
                QCOMPARE(f[QStringLiteral("command")].toString(), command);
                found = true;
            }
        }
        QVERIFY(found);
    }

    // How many phrases each place of a passing poem can take, per line and slot.
    void varietyPerPlace()
    {
        DataFolder data;
        writeMixedBase(data);
        // In the line sought below, blanks part the slots of one line of the poem and bars part
        // the lines.
        const QString out = QString::fromUtf8(check(data).out);
        // A: тихо 2, дремлет 2 fit beside старый пёс 3; B: only старый пёс.
        QVERIFY2(out.contains(QStringLiteral("фраз на место: 2 1 | 1 | 1\n")), qPrintable(out));

        const QJsonObject first =
            QJsonDocument::fromJson(check(data, {QStringLiteral("--json")}).out)
                .object()[QStringLiteral("templates")]
                .toArray()[0]
                .toObject();
        const QJsonArray line1 =
            first[QStringLiteral("lines")].toArray()[0][QStringLiteral("variety")].toArray();
        QCOMPARE(line1.size(), 2);
        QCOMPARE(line1[0][QStringLiteral("slot")].toString(), QStringLiteral("A"));
        // Only vowel counts that occur in a passing line are listed. спит has 1 and would need a 4
        // from B, which has 0, 1 and 3, so it is not among A's phrases.
        QCOMPARE(line1[0][QStringLiteral("vowels")].toArray(), QJsonArray{2});
        QCOMPARE(line1[0][QStringLiteral("phrases")].toInt(), 2);
        QCOMPARE(line1[1][QStringLiteral("vowels")].toArray(), QJsonArray{3});
        QCOMPARE(line1[1][QStringLiteral("phrases")].toInt(), 1);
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

    // --explain's lines begin with "#"; a phrase that does too is pointed out.
    void leadingHash()
    {
        DataFolder data;
        writeFittingBase(data);
        // The second phrase has 4 vowels and fits no line of 5, yet it is reported: the finding is
        // about the file, not about poems that pass.
        data.writePhraseLines(QStringLiteral("F"),
                              {QStringLiteral("осенний туман"), QStringLiteral("#снег на крыше")});
        const QString out = QString::fromUtf8(check(data).out);
        QVERIFY2(endsALine(out, QStringLiteral("F.txt  начинается с «#», как строки --explain, и в "
                                               "начале строки хокку её уберёт и grep -v '^#': "
                                               "строка 2 «#снег на крыше»")),
                 qPrintable(out));
        const QJsonArray files =
            QJsonDocument::fromJson(check(data, {QStringLiteral("--json")}).out)
                .object()[QStringLiteral("files")]
                .toArray();
        // File and kind are joined, so the check cannot be met by the same finding in another
        // file, and a failure prints the whole list.
        QStringList kinds;
        for (const QJsonValue &file : files) {
            for (const QJsonValue &f : file[QStringLiteral("findings")].toArray())
                kinds.append(file[QStringLiteral("name")].toString() + u':' +
                             f[QStringLiteral("kind")].toString());
        }
        QVERIFY2(kinds.contains(QStringLiteral("F:leadingHash")), qPrintable(kinds.join(u' ')));
    }

    // Qt does not list a file whose name is no UTF-8; the report does, and says why.
    void misnamedFileIsListed()
    {
        DataFolder data;
        writeFittingBase(data);
        // The name goes in as raw bytes, CE CD before the extension. CE opens a two-byte sequence
        // in UTF-8 and CD cannot continue it, so the name does not decode.
        data.writeRawPhraseFile(DataFolder::cp1251(QStringLiteral("ОН.txt")),
                                DataFolder::cp1251(QStringLiteral("кот\r\n")));
        const Run text = check(data);
        QCOMPARE(text.exitCode, 0); // no slot's file: the base is as good as before
        // The doubled backslash stands for a real one: the report spells the undecodable bytes out
        // as \xCE\xCD.
        QVERIFY2(
            endsALine(QString::fromUtf8(text.out),
                      QStringLiteral("\\xCE\\xCD.txt  имя не в UTF-8, а файл слота ищется по "
                                     "имени из Templates.txt в UTF-8, так что ни один шаблон "
                                     "не возьмёт из него фраз; в Windows-1251 это имя «ОН.txt»")),
            text.out.constData());
        const QJsonArray misnamed =
            QJsonDocument::fromJson(check(data, {QStringLiteral("--json")}).out)
                .object()[QStringLiteral("misnamedFiles")]
                .toArray();
        QCOMPARE(misnamed.size(), 1);
        QCOMPARE(misnamed[0][QStringLiteral("name")].toString(), QStringLiteral("\\xCE\\xCD.txt"));
        QCOMPARE(misnamed[0][QStringLiteral("windows1251")].toString(), QStringLiteral("ОН.txt"));
    }

    // The text report fits a terminal of 80 columns: the shipped base, and one
    // with findings and templates that never pass.
    void textFitsEightyColumns()
    {
        // Run without --data, this measures the real base, so a long phrase or file name added
        // there can fail the test too.
        const Run shipped = runCli({QStringLiteral("check")});
        QCOMPARE(shipped.exitCode, 0);
        QStringList wide = linesWiderThan(shipped.out, 80);
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(u'\n')));
        DataFolder data;
        writeMixedBase(data);
        const Run mixed = check(data);
        QCOMPARE(mixed.exitCode, 1);
        wide = linesWiderThan(mixed.out, 80);
        QVERIFY2(wide.isEmpty(), qPrintable(wide.join(u'\n')));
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
