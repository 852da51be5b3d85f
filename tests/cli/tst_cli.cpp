// SPDX-License-Identifier: GPL-3.0-or-later

#include "clirun.h"
#include "datafolder.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

using Run = CliRun;

// One phrase per slot, so the poem is known in advance: 5, 7 and 5 vowels.
void writeFixedBase(const DataFolder &data)
{
    // Each template serves one outcome: 1 gives a poem, 2 has two lines and can never be 5-7-5, 3
    // names a file that is not written and 4 names a folder. Numbers 5 to 7 are left out on
    // purpose of the tests that ask for a number in range but not in the file.
    data.writeTemplates(DataFolder::cp1251(QStringLiteral("1{A} {B}/{C}/{D}.\r\n"
                                                          "2{A}/{C}.\r\n"
                                                          "3{A}/{C}/{GONE}.\r\n"
                                                          "4{A}/{C}/{DIR}.\r\n")));
    // A folder with the name of a phrase file: it exists, so the message has to differ from the
    // one for a file not found.
    QDir(data.filePath(QStringLiteral("DBFiles"))).mkdir(QStringLiteral("DIR.txt"));
    // 4 vowels here and 1 in B make the 5 of the first line. The capital letter and the space at
    // the end of B are there to be seen in the output: the capital turns small and the space
    // stays.
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо дремлет")});
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кот ")});
    data.writePhraseLines(QStringLiteral("C"), {QStringLiteral("Ветер качает сосну")});
    data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман")});
}

// Three templates over small files, for counting draws:
// 1: three slots of three different phrases, none in the meter;
// 2: three slots of one file that says the same line twice;
// 3: only the middle line varies: four phrases of 7 vowels and two others.
void writeSmallBase(const DataFolder &data)
{
    // Every phrase of X, Y and Z has one vowel, so template 1 has 3 × 3 × 3 = 27 different texts
    // and none in the meter. Template 2 has 2 × 2 × 2 = 8 draws that all read the same. Tests that
    // want poems from either need --no-check.
    data.writeTemplates(DataFolder::cp1251(QStringLiteral("1{X}/{Y}/{Z}.\r\n"
                                                          "2{SAME}/{SAME}/{SAME}.\r\n"
                                                          "3{FIVE}/{SEVEN}/{FIVE}.\r\n")));
    data.writePhraseLines(QStringLiteral("X"),
                          {QStringLiteral("а"), QStringLiteral("бо"), QStringLiteral("ву")});
    data.writePhraseLines(QStringLiteral("Y"),
                          {QStringLiteral("гы"), QStringLiteral("дэ"), QStringLiteral("же")});
    data.writePhraseLines(QStringLiteral("Z"),
                          {QStringLiteral("зи"), QStringLiteral("ка"), QStringLiteral("лё")});
    data.writePhraseLines(QStringLiteral("SAME"), {QStringLiteral("да"), QStringLiteral("да")});
    data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("осенний туман")});
    // The vowel counts are 7, 6, 7, 4, 7 and 7, in this order. Template 3 therefore passes for 4
    // of its 6 draws, and several tests rely on both numbers.
    data.writePhraseLines(QStringLiteral("SEVEN"),
                          {QStringLiteral("ветер качает сосну"), QStringLiteral("ветер качает ель"),
                           QStringLiteral("ветер шумит в камышах"), QStringLiteral("снег ложится"),
                           QStringLiteral("тихо плывёт облако"),
                           QStringLiteral("кот на заборе сидит")});
}

// The poems of one run, which an empty line parts.
QList<QByteArray> splitPoems(const QByteArray &out)
{
    // split() takes a single character, so the empty line is first turned into a form feed, which
    // no poem here contains. The copy is needed because replace() works in place. Empty output is
    // answered apart, since splitting it would give one empty poem instead of none.
    return out.isEmpty() ? QList<QByteArray>() : QByteArray(out).replace("\n\n", "\f").split('\f');
}

} // namespace

// Tests of the program as a user or a script meets it: arguments in, then exit code, stdout and
// stderr. Code 0 means that the poems or the help were printed, 1 that the wish cannot be met, 2
// that the arguments are wrong, 3 that the data cannot be read and 4 that the output was lost.
// Most tests write one of the two bases above into a fresh folder, so a change to a base touches
// many expected texts at once.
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
        // The bytes are compared whole: UTF-8, no carriage return though the data files use CRLF,
        // one empty line between poems and none after the last. No -t is given, so this also shows
        // that template 1 is the default.
        QCOMPARE(run.out, poem + '\n' + poem);
        QVERIFY(run.err.isEmpty());
    }

    void seedReproducesPoems()
    {
        DataFolder data;
        data.writeTemplates("1{A}/{A}/{A}.");
        // Fifty phrases give 50 × 50 × 50 = 125,000 draws for one poem, so five poems from two
        // different seeds are hardly ever equal. Each phrase has 2 vowels and no line can reach 5
        // or 7, hence --no-check.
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
        // Five poems of three lines and the four empty lines between them: 19 newlines.
        QCOMPARE(first.out.count('\n'), 5 * 3 + 4);
        QCOMPARE(poems(QStringLiteral("12345")).out, first.out);
        QVERIFY(poems(QStringLiteral("12346")).out != first.out);
        // The largest unsigned 64-bit number is still a valid seed; exitCodes_data() refuses the
        // next one.
        QCOMPARE(poems(QStringLiteral("18446744073709551615")).exitCode, 0);
    }

    // An empty message column asks for nothing more than the code and a single line on stderr,
    // because every text contains the empty string. The data folder is added by exitCodes(), so
    // the rows hold only what follows it.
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
        // A number has to be plain digits from 1 to 7. A plus sign or a leading space, which many
        // number parsers let through, is refused too.
        for (const char *bad : {"0", "8", "x", "", "-1", "+1", " 1"})
            QTest::addRow("template '%s'", bad)
                << QStringList{t, QString::fromLatin1(bad)} << 2 << QString();
        for (const char *bad : {"0", "-2", "1.5", "many"})
            QTest::addRow("count '%s'", bad)
                << QStringList{n, QString::fromLatin1(bad)} << 2 << QString();
        // The middle value is 2 to the power 64, one past the largest seed. Hexadecimal is not
        // read.
        for (const char *bad : {"-1", "18446744073709551616", "0x10"})
            QTest::addRow("seed '%s'", bad)
                << QStringList{s, QString::fromLatin1(bad)} << 2 << QString();
        QTest::newRow("attempts 0") << QStringList{a, QStringLiteral("0")} << 2 << QString();
        // Out of range says what the range is.
        QTest::newRow("template past the last")
            << QStringList{t, QStringLiteral("8")} << 2 << QStringLiteral("от 1 до 7: 8");
        // One past the largest signed 64-bit number. The message has to repeat the value as it was
        // typed, not one cut to fit, and the next two rows ask the same of the seed and the
        // attempts.
        QTest::newRow("count past qint64")
            << QStringList{n, QStringLiteral("9223372036854775808")} << 2
            << QStringLiteral("от 1 до 9223372036854775807: 9223372036854775808");
        QTest::newRow("seed past quint64")
            << QStringList{s, QStringLiteral("18446744073709551616")} << 2
            << QStringLiteral("от 0 до 18446744073709551615: 18446744073709551616");
        QTest::newRow("attempts past int") << QStringList{a, QStringLiteral("2147483648")} << 2
                                           << QStringLiteral("от 1 до 2147483647: 2147483648");
        QTest::newRow("stray argument after options")
            << QStringList{n, QStringLiteral("2"), QStringLiteral("poem")} << 2
            << QStringLiteral("лишний аргумент: poem");
        QTest::newRow("generation option given to check")
            << QStringList{QStringLiteral("check"), n, QStringLiteral("2")} << 2 << QString();
        // Two lines can never be 5-7-5, so every candidate fails and the run stops when the
        // attempts are used up. The template itself can be read, which is why the code is 1 and
        // not 3.
        QTest::newRow("two-line template gives up")
            << QStringList{t, QStringLiteral("2"), a, QStringLiteral("5")} << 1
            << QStringLiteral("не сложилось и после 5 кандидатов");
        QTest::newRow("gives up after one candidate, in the singular")
            << QStringList{t, QStringLiteral("2"), a, QStringLiteral("1")} << 1
            << QStringLiteral("и после 1 кандидата;");
        // Without --attempts the bound is 1001. Russian takes the singular after a number that
        // ends in 1, such as 1001, so the word is the same as after 1 and not as after 5.
        QTest::newRow("gives up after 1001 candidates, in the singular")
            << QStringList{t, QStringLiteral("2")} << 1
            << QStringLiteral("и после 1001 кандидата;");
        // 7 is within the range for -t and passes the check of the arguments, but the file stops
        // at template 4. That makes it an error in the data, code 3, while 8 is refused with 2.
        QTest::newRow("template number not in the file")
            << QStringList{t, QStringLiteral("7")} << 3 << QStringLiteral("Templates.txt");
        QTest::newRow("missing phrase file")
            << QStringList{t, QStringLiteral("3")} << 3 << QStringLiteral("GONE.txt");
        QTest::newRow("folder in place of a phrase file")
            << QStringList{t, QStringLiteral("4")} << 3
            << QStringLiteral("DIR.txt: на месте файла");
        QTest::newRow("meter off takes the two-line poem")
            << QStringList{t, QStringLiteral("2"), QStringLiteral("--no-check")} << 0 << QString();
        // With the meter off the first candidate is taken as it is, so a bound of one attempt is
        // enough.
        QTest::newRow("meter off prints the first candidate even with one attempt")
            << QStringList{t, QStringLiteral("2"), QStringLiteral("--no-check"), a,
                           QStringLiteral("1")}
            << 0 << QString();
        // Template 1 has a single draw. The count of passing draws is compared with -n before
        // anything is printed, so stdout stays empty although one poem could be made.
        QTest::newRow("distinct: fewer passing draws than poems")
            << QStringList{QStringLiteral("--distinct"), n, QStringLiteral("2")} << 1
            << QStringLiteral("нужно 2 различных хокку, а у шаблона 1 всего 1 сочетание фраз "
                              "в размере 5-7-5");
        // Unlike the rows that give up after some candidates, this one draws nothing: the message
        // gives the reason from the template itself and mentions no number of attempts.
        QTest::newRow("exact: a template that never passes says why at once")
            << QStringList{QStringLiteral("--exact"), t, QStringLiteral("2")} << 1
            << QStringLiteral("шаблон 2 не сложит хокку в размере 5-7-5: строк в хокку по "
                              "этому шаблону: 2, а нужно 3");
        QTest::newRow("exact: a missing phrase file")
            << QStringList{QStringLiteral("--exact"), t, QStringLiteral("3")} << 3
            << QStringLiteral("GONE.txt: файл не найден");
        QTest::newRow("exact: a template number not in the file")
            << QStringList{QStringLiteral("--exact"), t, QStringLiteral("7")} << 3
            << QStringLiteral("нет шаблона с номером 7");
        QTest::newRow("exact: no check to turn off")
            << QStringList{QStringLiteral("--exact"), QStringLiteral("--no-check")} << 2
            << QStringLiteral("--exact и --no-check");
        QTest::newRow("exact and distinct: fewer passing draws than poems")
            << QStringList{QStringLiteral("--exact"), QStringLiteral("--distinct"), n,
                           QStringLiteral("2")}
            << 1
            << QStringLiteral("нужно 2 различных хокку, а у шаблона 1 всего 1 сочетание фраз "
                              "в размере 5-7-5");
        // No -n is given, so one poem is wanted, and even that is more than the 0 passing draws.
        QTest::newRow("distinct: a template that never passes")
            << QStringList{QStringLiteral("--distinct"), t, QStringLiteral("2")} << 1
            << QStringLiteral("нужно 1 различное хокку, а у шаблона 2 всего 0 сочетаний");
        // A file that cannot be read must not be counted as a slot with 0 phrases: the user would
        // get code 1 and a wrong reason.
        QTest::newRow("distinct: the data error, not a count")
            << QStringList{QStringLiteral("--distinct"), t, QStringLiteral("3")} << 3
            << QStringLiteral("GONE.txt: файл не найден");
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
        // Every failure looks the same to a script: nothing on stdout and exactly one finished
        // line on stderr. For code 0 the text is left to the other tests.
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
        // The name lies inside a fresh folder that has no such entry, so it is sure not to exist.
        // The message has to give the full path of the file wanted and say that the folder is what
        // is lacking.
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
        // The first slot of template 1 is A, so A.txt is the first file looked for. The folder is
        // added in brackets, because the file name alone would send the user to look for the wrong
        // thing.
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
        // The version macro is a string literal and joins the text around it when compiled. The
        // whole output is compared, so nothing may be printed beside this line.
        QCOMPARE(version.out, QByteArray("vellicor-cli " VELLICOR_VERSION "\n"));
    }

    // A file where a folder should be: the core's reason reaches the user unchanged.
    void fileInPlaceOfAFolder_data()
    {
        // The file column says where a plain file is put and dataBelow what --data is given. In
        // the first row the two are the same.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dataBelow");
        QTest::addColumn<QString>("message");
        QTest::newRow("--data names a file")
            << QStringLiteral("plain") << QStringLiteral("plain")
            << QStringLiteral("plain/Templates.txt: на месте папки стоит файл");
        QTest::newRow("DBFiles is a file")
            << QStringLiteral("base/DBFiles") << QStringLiteral("base")
            << QStringLiteral("DBFiles/A.txt: на месте папки стоит файл");
    }
    void fileInPlaceOfAFolder()
    {
        QFETCH(QString, file);
        QFETCH(QString, dataBelow);
        QFETCH(QString, message);
        // The folder is laid out by hand, because base must have no DBFiles folder: in the second
        // row that name is taken by a file.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("base")));
        QFile templates(dir.filePath(QStringLiteral("base/Templates.txt")));
        QVERIFY(templates.open(QIODevice::WriteOnly));
        templates.write("1{A}/{A}/{A}.\r\n");
        // Closing writes out what the QFile still holds in its buffer. Without it the program
        // could find an empty Templates.txt.
        templates.close();
        QFile plain(dir.filePath(file));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const Run run = runCli({QStringLiteral("--data"), dir.filePath(dataBelow)});
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
    }

    // Options stand before or after the command word, as in any other program.
    void optionsAroundTheCommandWord_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString data = QStringLiteral("--data");
        const QString dir = QStringLiteral("DIR");
        const QString check = QStringLiteral("check");
        const QString json = QStringLiteral("--json");
        // DIR stands for the data folder, which does not exist yet while the rows are made.
        QTest::newRow("after") << QStringList{check, data, dir, json};
        QTest::newRow("before") << QStringList{data, dir, json, check};
        QTest::newRow("around") << QStringList{data, dir, check, json};
        QTest::newRow("value joined") << QStringList{QStringLiteral("--data=DIR"), check, json};
    }
    void optionsAroundTheCommandWord()
    {
        QFETCH(QStringList, arguments);
        DataFolder data;
        writeFixedBase(data);
        // Replaces DIR inside each string and not only where it is the whole string, which the
        // joined form --data=DIR needs.
        arguments.replaceInStrings(QStringLiteral("DIR"), data.path());
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, 1); // templates 2 to 7 cannot pass
        QVERIFY(run.err.isEmpty());
        QVERIFY(run.out.startsWith('{'));
        // Every order of the arguments has to give the same bytes as this reference run on the
        // same folder. The brace checked above shows that --json was taken into account even
        // before the command word.
        QCOMPARE(run.out, runCli({QStringLiteral("check"), QStringLiteral("--json"),
                                  QStringLiteral("--data"), data.path()})
                              .out);
    }

    // The word check is the value of --data here. Were the command word looked for without regard
    // to options, the checker would run and --data would be left without a value. The path is
    // relative, so the working folder should have no data folder of that name.
    void folderNamedCheckIsNoCommand()
    {
        const Run run = runCli({QStringLiteral("--data"), QStringLiteral("check")});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("check/Templates.txt")), qPrintable(run.err));
    }

    // One phrase from each help text tells the two apart. The last row puts --help before the
    // command word and still has to get the help of check.
    void helpOfBothCommands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        const QString poems = QStringLiteral("Номер шаблона");
        const QString report = QStringLiteral("Отчёт в JSON");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << poems;
        QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << poems;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << poems;
        QTest::newRow("check --help")
            << QStringList{QStringLiteral("check"), QStringLiteral("--help")} << report;
        QTest::newRow("check --help-all")
            << QStringList{QStringLiteral("check"), QStringLiteral("--help-all")} << report;
        QTest::newRow("--help check")
            << QStringList{QStringLiteral("--help"), QStringLiteral("check")} << report;
    }
    void helpOfBothCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        QVERIFY2(QString::fromUtf8(run.out).contains(text), run.out.constData());
    }

    // Lost output is a failure: one message and exit code 4, never a silent 0.
    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CliOutput>("output");
        QTest::addColumn<QString>("reason");
        const QString n = QStringLiteral("-n");
        const QString check = QStringLiteral("check");
        // The expected reason comes from the C library, so the test holds for whatever wording the
        // system uses. It is turned into a QString at once, since a later strerror() call may
        // write over the same buffer.
        const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
        const QString pipe = QString::fromLocal8Bit(std::strerror(EPIPE));
        QTest::newRow("poems to a full disk")
            << QStringList{n, QStringLiteral("3")} << CliOutput::DevFull << full;
        QTest::newRow("explained poems to a full disk")
            << QStringList{QStringLiteral("--explain")} << CliOutput::DevFull << full;
        QTest::newRow("report to a full disk") << QStringList{check} << CliOutput::DevFull << full;
        QTest::newRow("JSON to a full disk")
            << QStringList{check, QStringLiteral("--json")} << CliOutput::DevFull << full;
        // Help and version leave by a shorter way than the poems do, so a lost write has to be
        // noticed there as well.
        QTest::newRow("help to a full disk")
            << QStringList{QStringLiteral("--help")} << CliOutput::DevFull << full;
        QTest::newRow("version to a full disk")
            << QStringList{QStringLiteral("--version")} << CliOutput::DevFull << full;
        // Were every poem built before the failure showed, this would not end in time.
        QTest::newRow("endless poems to a closed pipe")
            << QStringList{n, QStringLiteral("9223372036854775807")} << CliOutput::ClosedPipe
            << pipe;
        QTest::newRow("report to a closed pipe")
            << QStringList{check} << CliOutput::ClosedPipe << pipe;
    }
    void outputThatCannotBeWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CliOutput, output);
        QFETCH(QString, reason);
        DataFolder data;
        writeFixedBase(data);
        const Run run =
            runCli(QStringList{QStringLiteral("--data"), data.path()} + arguments, output);
        QCOMPARE(run.exitCode, 4);
        // The whole of stderr is compared, so the failure is told once, even when many writes
        // would fail one after the other.
        QCOMPARE(run.err,
                 QStringLiteral("vellicor-cli: не удалось вывести результат: ") + reason + u'\n');
    }

    // The explanation's format is for scripts and editors: it is held here exactly.
    void explainFormat()
    {
        DataFolder data;
        // The format shows where each phrase came from: the # lines quote it with its capital
        // letter as in the file, while the poem above has it in small letters.
        data.writeTemplates(DataFolder::cp1251(QStringLiteral("1{A} {B}/{C}/{D}.\r\n")));
        data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо дремлет")});
        data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кот")});
        // Only the second line fits, so the draw is known whatever the seed.
        data.writePhraseLines(QStringLiteral("C"),
                              {QStringLiteral("мимо"), QStringLiteral("Ветер качает сосну")});
        data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман")});
        const Run run = runCli({QStringLiteral("--data"), data.path(), QStringLiteral("--explain"),
                                QStringLiteral("-n"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 0);
        // The number after the file name is the line in that file, counted from 1: C.txt:2,
        // because the line before it has 2 vowels and cannot stand in the middle. Phrases are set
        // apart by two spaces.
        const QString one = QStringLiteral("тихо дремлет кот\n"
                                           "ветер качает сосну\n"
                                           "осенний туман.\n"
                                           "# 1: 5 гласных  A.txt:1 «Тихо дремлет»  B.txt:1 «кот»\n"
                                           "# 2: 7 гласных  C.txt:2 «Ветер качает сосну»\n"
                                           "# 3: 5 гласных  D.txt:1 «осенний туман»\n");
        // The empty line comes after the explanation, so a poem and its # lines stay together as
        // one block.
        QCOMPARE(QString::fromUtf8(run.out), one + u'\n' + one);
    }

    // Dropping the "#" lines gives back what the same run prints without --explain.
    void explanationDropsOut_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("checked") << QStringList{};
        QTest::newRow("unchecked") << QStringList{QStringLiteral("--no-check")};
        // Six different poems are asked for and template 3 has just six draws, of which four are
        // in the meter. With the check on, --distinct would have to refuse.
        QTest::newRow("distinct") << QStringList{QStringLiteral("--distinct"),
                                                 QStringLiteral("--no-check")};
    }
    void explanationDropsOut()
    {
        QFETCH(QStringList, arguments);
        DataFolder data;
        writeSmallBase(data);
        // The seed has to be fixed, since the test compares two separate runs. It also shows that
        // --explain does not disturb the draws.
        arguments << QStringLiteral("--data") << data.path() << QStringLiteral("-t")
                  << QStringLiteral("3") << QStringLiteral("-n") << QStringLiteral("6")
                  << QStringLiteral("-s") << QStringLiteral("7");
        const Run plain = runCli(arguments);
        const Run explained = runCli(arguments + QStringList{QStringLiteral("--explain")});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(explained.exitCode, 0);
        // Empty lines are kept, among them the empty piece after the last newline, so joining
        // gives back the same bytes as the plain run.
        QByteArrayList kept;
        for (const QByteArray &line : explained.out.split('\n')) {
            if (!line.startsWith('#'))
                kept.append(line);
        }
        QCOMPARE(kept.join('\n'), plain.out);
        // Six poems with three explained lines each, 18 in all. The count keeps the test from
        // passing when --explain does nothing.
        QCOMPARE(explained.out.count("\n# "), 6 * 3);
    }

    void distinctPoems_data()
    {
        // The poems column is the number printed before the program ends. It is 0 where the count
        // alone shows that there are too few draws, but 1 for the file with repeated lines: its 8
        // draws look like enough, and that they read the same comes out only after the first poem.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("poems");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString n = QStringLiteral("-n");
        const QString t = QStringLiteral("-t");
        const QString noCheck = QStringLiteral("--no-check");
        // Template 1: 3 × 3 × 3 draws, all different texts, none in the meter.
        QTest::newRow("every draw of the template")
            << QStringList{noCheck, n, QStringLiteral("27")} << 27 << 0 << QString();
        // With the meter off all draws count, so the message ends after "сочетаний фраз" and does
        // not speak of 5-7-5.
        QTest::newRow("one more than the draws")
            << QStringList{noCheck, n, QStringLiteral("28")} << 0 << 1
            << QStringLiteral("нужно 28 различных хокку, а у шаблона 1 всего 27 сочетаний фраз\n");
        // Template 2: 2 × 2 × 2 draws of one text, since its file says the same line twice.
        QTest::newRow("repeated lines give up after the bound")
            << QStringList{noCheck, t, QStringLiteral("2"), n, QStringLiteral("2")} << 1 << 1
            << QStringLiteral("нужно 2 различных хокку, а сложилось только 1: "
                              "1001 хокку подряд повторили уже напечатанные\n");
        // Template 3: 4 passing draws of 6.
        QTest::newRow("passing draws are enough")
            << QStringList{t, QStringLiteral("3"), n, QStringLiteral("4")} << 4 << 0 << QString();
        QTest::newRow("exact: passing draws are enough")
            << QStringList{QStringLiteral("--exact"), t, QStringLiteral("3"), n,
                           QStringLiteral("4")}
            << 4 << 0 << QString();
        // The same count and the same words as in the row without --exact, since both compare -n
        // with the 4 passing draws and not with all 6.
        QTest::newRow("exact: passing draws are too few")
            << QStringList{QStringLiteral("--exact"), t, QStringLiteral("3"), n,
                           QStringLiteral("5")}
            << 0 << 1
            << QStringLiteral("нужно 5 различных хокку, а у шаблона 3 всего 4 сочетания фраз в "
                              "размере 5-7-5\n");
        QTest::newRow("passing draws are too few")
            << QStringList{t, QStringLiteral("3"), n, QStringLiteral("5")} << 0 << 1
            << QStringLiteral("нужно 5 различных хокку, а у шаблона 3 всего 4 сочетания фраз в "
                              "размере 5-7-5\n");
    }
    void distinctPoems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, poems);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        DataFolder data;
        writeSmallBase(data);
        const Run run =
            runCli(QStringList{QStringLiteral("--data"), data.path(), QStringLiteral("--distinct"),
                               QStringLiteral("-s"), QStringLiteral("3")} +
                   arguments);
        QCOMPARE(run.exitCode, exitCode);
        // For the rows that succeed the message is empty and this holds for any text. The others
        // end in a newline, so nothing may follow the message.
        QVERIFY2(run.err.endsWith(message), qPrintable(run.err));
        const QList<QByteArray> list = splitPoems(run.out);
        // A refusal before the first poem leaves stdout empty, which splitPoems() turns into a
        // list of size 0.
        QCOMPARE(list.size(), poems);
        const QSet<QByteArray> unique(list.cbegin(), list.cend());
        QCOMPARE(unique.size(), poems);
    }

    // Every poem --exact prints is in the meter though only one candidate is
    // allowed, all passing draws turn up, and the seed decides them.
    void exactDrawsOnlyPassingPoems()
    {
        DataFolder data;
        writeSmallBase(data);
        auto poems = [&](const QString &seed) {
            // One attempt for each of 60 poems is what makes this telling. Drawing freely, a
            // candidate of template 3 passes 4 times in 6, and 60 passes in a row would come about
            // 3 times in 100,000,000,000.
            return runCli({QStringLiteral("--data"), data.path(), QStringLiteral("--exact"),
                           QStringLiteral("--explain"), QStringLiteral("--attempts"),
                           QStringLiteral("1"), QStringLiteral("-t"), QStringLiteral("3"),
                           QStringLiteral("-n"), QStringLiteral("60"), QStringLiteral("-s"), seed});
        };
        const Run run = poems(QStringLiteral("5"));
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> list = splitPoems(run.out);
        QCOMPARE(list.size(), 60);
        QSet<QByteArray> middles;
        for (const QByteArray &poem : list) {
            const QString text = QString::fromUtf8(poem);
            QVERIFY2(!text.contains(QStringLiteral(", нужно")), qPrintable(text));
            QCOMPARE(text.count(QStringLiteral("\n# ")), 3);
            middles.insert(poem.split('\n').at(1));
        }
        // All four passing phrases and no other. If they are equally likely, 60 draws leave out a
        // given one with a chance of 0.75 to the power 60, about 3 in 100,000,000, and the fixed
        // seed makes the result the same on every run.
        QCOMPARE(middles.size(), 4);
        QCOMPARE(poems(QStringLiteral("5")).out, run.out);
        QVERIFY(poems(QStringLiteral("6")).out != run.out);
    }

    void seedIsFreshAndShown()
    {
        DataFolder data;
        writeSmallBase(data);
        // No -s is given, so the program has to choose a seed itself. --no-check is needed because
        // template 1 of this base has no poem in the meter.
        const QStringList arguments{QStringLiteral("--data"),     data.path(),
                                    QStringLiteral("--no-check"), QStringLiteral("-n"),
                                    QStringLiteral("3"),          QStringLiteral("--show-seed")};
        const Run first = runCli(arguments);
        const Run second = runCli(arguments);
        QCOMPARE(first.exitCode, 0);
        // Anchored at both ends, so the seed line is all that stderr may hold. The digits are
        // captured for the third run.
        const QRegularExpression line(QStringLiteral("^vellicor-cli: начальное число (\\d+)\n$"));
        const QRegularExpressionMatch seed = line.match(first.err);
        QVERIFY2(seed.hasMatch(), qPrintable(first.err));
        QVERIFY(line.match(second.err).hasMatch());
        // Two runs straight after each other: 64 random bits apart.
        QVERIFY(first.err != second.err);
        // The number shown has to be enough to get the same poems again, and --show-seed repeats
        // it even when the user gave it.
        const Run again = runCli(arguments + QStringList{QStringLiteral("-s"), seed.captured(1)});
        QCOMPARE(again.out, first.out);
        QCOMPARE(again.err, first.err);
    }

    void shippedDataSitsBesideTheProgram()
    {
        // No --data, so the base beside the program is read, and each of its seven templates is
        // tried by number.
        for (int t = 1; t <= 7; ++t) {
            // The bound is raised far above the default 1001, so that a template which seldom
            // passes still has time to. With the seed fixed, the result changes only with the
            // shipped files or the way of drawing.
            const Run run = runCli({QStringLiteral("-t"), QString::number(t), QStringLiteral("-s"),
                                    QStringLiteral("1"), QStringLiteral("--attempts"),
                                    QStringLiteral("100000")});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out.count('\n'), 3);
        }
    }
};

// QCoreApplication is enough for a program without windows, so no display is needed where the
// tests run.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
