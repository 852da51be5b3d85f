// SPDX-License-Identifier: GPL-3.0-or-later

#include "composer.h"
#include "datafile.h"
#include "datafolder.h"
#include "meter.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Vellicor;

namespace {

// Template n through the window's LoadTemplate, which must agree with the
// core's loadTemplate (or "<disagree>").
QString loaded(const QByteArray &templates, int n)
{
    DataFolder data;
    data.writeTemplates(templates);
    RandomSource random(1);
    Composer composer(data.path(), random);
    DataError error;
    bool found = false;
    const bool read = composer.LoadTemplate(n, error, &found);
    const FoundTemplate direct = loadTemplate(data.path(), n);
    // The two ways must fail together and find together: isSet() equal to read means that one
    // failed while the other succeeded. The texts are compared only when the number was found,
    // since a load without a match leaves TemplateText() at its earlier value.
    if (direct.error.isSet() == read || direct.found != found ||
        (found && direct.text != composer.TemplateText()))
        return QStringLiteral("<disagree>");
    if (!read)
        return QStringLiteral("<error>");
    return found ? composer.TemplateText() : QStringLiteral("<none>");
}

} // namespace

// Checks the composer from template loading through phrase drawing to whole generation runs. Qt
// Test runs a slot that has a "_data" partner once per row of that partner's table, and QFETCH
// picks the columns by name and type, so both must agree with addColumn. The tests build their own
// DataFolder and, where they draw, a RandomSource with a fixed seed, so they do not depend on each
// other's order and a failure repeats exactly.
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
        // Two lines carry the number 3, and the later one gives the text. It also ends without CR
        // LF, so the last line must count even when it is not terminated.
        QTest::newRow("last line wins")
            << QByteArray("3first\r\n2x\r\n3second") << 3 << QStringLiteral("second");
        QTest::newRow("number alone is the empty text") << QByteArray("5\r\n") << 5 << QString();
        QTest::newRow("space after the number is kept")
            << QByteArray("1 {A}  \r\n") << 1 << QStringLiteral(" {A}  ");
        QTest::newRow("text is Windows-1251")
            << QByteArray("2\xd8\xe0\xe1\xeb\xee\xed") << 2 << QStringLiteral("Шаблон");
        // "12x" is template 1 with the text "2x", not template 12, so a template text may itself
        // begin with a digit.
        QTest::newRow("only the first character is the number")
            << QByteArray("12x\r\n") << 1 << QStringLiteral("2x");
        QTest::newRow("missing number") << QByteArray("2x\r\n") << 1 << QStringLiteral("<none>");
        QTest::newRow("empty file") << QByteArray() << 1 << QStringLiteral("<none>");
        // The hex escape in the last entry ends before the x, which is no hex digit, so that line
        // is the byte B9 followed by x. That byte is a superscript one in Latin-1 but the numero
        // sign in Windows-1251, and it must not be taken for the number 1. The n of 0 in these
        // rows is a mark for the test to try all the numbers, not a template number.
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
        // Starts as true so that the check after loading 6 proves that LoadTemplate wrote false
        // into it.
        bool found = true;
        QVERIFY(composer.LoadTemplate(1, error, &found) && found);
        // The call succeeds although no line has the number 6: the return value tells whether the
        // file could be read, and found tells whether the number was there. The text of template 1
        // stays in place and no error is set.
        QVERIFY(composer.LoadTemplate(6, error, &found));
        QVERIFY(!found);
        QCOMPARE(composer.TemplateText(), QStringLiteral("one"));
        QVERIFY(!error.isSet());

        // Read afresh each time: an edit takes effect at the next load.
        data.writeTemplates("1edited\r\n");
        // The found argument may be left out, as here.
        QVERIFY(composer.LoadTemplate(1, error));
        QCOMPARE(composer.TemplateText(), QStringLiteral("edited"));
    }

    void loadTemplate_failuresKeepTextAndNameTheFile()
    {
        DataFolder data;
        data.writeTemplates("1one\r\n");
        RandomSource random(1);
        Composer composer(data.path(), random);
        DataError error;
        // Loads a text first, so that there is something for the failing load below to keep.
        QVERIFY(composer.LoadTemplate(1, error));

        const QString path = data.filePath(QStringLiteral("Templates.txt"));
        QFile::remove(path);
        QVERIFY(!composer.LoadTemplate(1, error));
        QCOMPARE(error.kind, DataError::Kind::FileMissing);
        QCOMPARE(error.path, path);
        QVERIFY(error.message().contains(path));
        QCOMPARE(composer.TemplateText(), QStringLiteral("one"));

        // The file was removed above, which frees its name for a folder. The same error object is
        // passed again, so the new kind has to replace FileMissing from the call before.
        QDir(data.path()).mkdir(QStringLiteral("Templates.txt"));
        QVERIFY(!composer.LoadTemplate(1, error));
        QCOMPARE(error.kind, DataError::Kind::IsFolder);

        // Neither gone nor deeper exists. The failure is reported as a missing folder, not as a
        // missing Templates.txt, and the message has to contain the path of the outer one.
        Composer nowhere(data.filePath(QStringLiteral("gone/deeper")), random);
        QVERIFY(!nowhere.LoadTemplate(1, error));
        QCOMPARE(error.kind, DataError::Kind::FolderMissing);
        QVERIFY(error.message().contains(data.filePath(QStringLiteral("gone"))));
    }

    void getPhrase_lineRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("possible");
        QTest::newRow("one line") << QByteArray("\xca\xee\xf2 ")
                                  << QStringList{QStringLiteral("Кот ")};
        // A file of zero bytes still yields a phrase, the empty one, and the draw succeeds.
        QTest::newRow("zero bytes") << QByteArray() << QStringList{QString()};
        QTest::newRow("final CR LF adds no line")
            << QByteArray("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("without final CR LF")
            << QByteArray("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // The first CR LF ends "a" and the second ends an empty line, so there are two phrases.
        // Only the CR LF at the very end opens no further line.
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
        // Each draw must give one of the possible phrases, and the set collects those that came
        // up. With at most two phrases in a row, a fair draw would miss one of them in 200 tries
        // with a chance of about 2 to the power -199, so equal sizes at the end mean that every
        // listed line can be reached.
        for (int i = 0; i < 200; ++i) {
            // The preset text is in no row's list, so a draw that succeeds without writing the
            // phrase is caught, even where the phrase is empty.
            QString phrase = QStringLiteral("stale");
            DataError error;
            QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, error));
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
        DataError error;
        QHash<QString, int> counts;
        QString phrase;
        // Three lines and 3000 draws give 1000 expected hits per line with a standard deviation of
        // about 26, so the tolerance of 120 is more than four deviations. The seed is fixed, so
        // the counts are the same on each run until the generator or the draw changes.
        for (int i = 0; i < 3000; ++i) {
            QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, error));
            ++counts[phrase];
        }
        for (const QString &line : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QVERIFY2(qAbs(counts.value(line) - 1000) < 120, qPrintable(line));
    }

    void getPhrase_reachesLinesPast16Bits()
    {
        DataFolder data;
        QByteArray bytes;
        // Each phrase is its own line number, so the drawn text tells which line was read.
        for (int i = 1; i <= 40000; ++i)
            bytes += QByteArray::number(i) + "\r\n";
        data.writePhrases(QStringLiteral("BIG"), bytes);
        RandomSource random(3);
        Composer composer(data.path(), random);
        DataError error;
        int highest = 0;
        QString phrase;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(composer.GetPhrase(QStringLiteral("BIG"), &phrase, error));
            highest = qMax(highest, phrase.toInt());
        }
        // A line number held in 16 signed bits could not pass 32767. The 7233 lines beyond it are
        // about 18 percent of the file, so 200 fair draws practically cannot miss them all. The
        // next check keeps the draw inside the file.
        QVERIFY(highest > 32767);
        QVERIFY(highest <= 40000);
    }

    void drawLineNumber_keepsTheWindowsDrawWithinTheLimit_data()
    {
        // The lines that a seed drew before draws past the limit were made
        // uniform: within it nothing may change.
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QList<qsizetype>>("lines");
        using L = QList<qsizetype>;
        QTest::newRow("empty file") << qsizetype(0) << L{1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("one line") << qsizetype(1) << L{1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("three lines") << qsizetype(3) << L{2, 2, 2, 2, 2, 2, 1, 1};
        QTest::newRow("1000 lines") << qsizetype(1000) << L{355, 556, 514, 637, 423, 404, 280, 58};
        QTest::newRow("32767 lines")
            << kMaxPhraseLines << L{11608, 18213, 16838, 20856, 13848, 13230, 9167, 1882};
    }
    void drawLineNumber_keepsTheWindowsDrawWithinTheLimit()
    {
        QFETCH(qsizetype, count);
        QFETCH(QList<qsizetype>, lines);
        // The lists in the table belong to this seed. Changing it, or the way RandomSource turns a
        // seed into values, means drawing all of them anew.
        RandomSource random(20270104);
        QList<qsizetype> drawn;
        for (qsizetype i = 0; i < lines.size(); ++i)
            drawn.append(drawLineNumber(count, random));
        QCOMPARE(drawn, lines);
    }

    void drawLineNumber_uniformPastTheLimit_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<int>("modulus");
        // A float's 24 bits drew only odd lines from 2^25, and split 12.6 M
        // lines 50/25/25 by their number mod 3.
        QTest::newRow("2^25 lines by parity") << (qsizetype(1) << 25) << 2;
        // The count divides evenly by 3, so the three classes are equally large and should get
        // about 2000 draws each. A 50/25/25 split would give 3000, 1500 and 1500, far outside the
        // tolerance of 300.
        QTest::newRow("3 * 2^22 lines (12.6 M) mod 3") << (qsizetype(3) << 22) << 3;
        // This count does not fit in 32 bits, so it also needs a 64-bit qsizetype. It leaves a
        // remainder of 2 when divided by 3, which makes the classes differ by a single line, far
        // too little to matter.
        QTest::newRow("2^40 + 1 lines mod 3") << (qsizetype(1) << 40) + 1 << 3;
        QTest::newRow("just past the limit by parity") << kMaxPhraseLines + 1 << 2;
    }
    void drawLineNumber_uniformPastTheLimit()
    {
        QFETCH(qsizetype, count);
        QFETCH(int, modulus);
        RandomSource random(11);
        // The twin has the same seed and is stepped once per draw. If drawLineNumber took two
        // values for some draw, or none, the two sources would be out of step and their next
        // values would differ after the loop.
        RandomSource twin(11);
        constexpr int kDraws = 6000;
        QList<int> classes(modulus, 0);
        for (int i = 0; i < kDraws; ++i) {
            const qsizetype k = drawLineNumber(count, random);
            QVERIFY(k >= 1 && k <= count);
            // Sorting by the remainder shows gaps and lumps that a look at the range alone would
            // miss. For modulus 2, class 0 counts the even lines and class 1 the odd ones.
            ++classes[int(k % modulus)];
            twin.next();
        }
        // Still one value a draw: the draws after these are those of before.
        QCOMPARE(random.next(), twin.next());
        // About 8 standard deviations of a fair split either way.
        for (int c = 0; c < modulus; ++c)
            QVERIFY2(qAbs(classes[c] - kDraws / modulus) < 300,
                     qPrintable(QStringLiteral("%1 of %2 draws had k mod %3 = %4")
                                    .arg(classes[c])
                                    .arg(kDraws)
                                    .arg(modulus)
                                    .arg(c)));
    }

    void readDrawnLine_saysWhenTheFileChanged_data()
    {
        // The first reading counted count lines and k was drawn from them; the
        // file as the second reading finds it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("k");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<qsizetype>("lostLine");
        const QByteArray three("\xea\xee\xf2\r\n\xeb\xe8\xf1\r\n\xb8\xe6\r\n");
        QTest::newRow("unchanged") << three << qsizetype(3) << qsizetype(2) << qsizetype(2)
                                   << QStringLiteral("лис") << qsizetype(0);
        QTest::newRow("lost the drawn line")
            << QByteArray("\xea\xee\xf2\r\n") << qsizetype(3) << qsizetype(3) << qsizetype(0)
            << QString() << qsizetype(3);
        QTest::newRow("emptied") << QByteArray() << qsizetype(2) << qsizetype(1) << qsizetype(0)
                                 << QString() << qsizetype(1);
        QTest::newRow("empty, as counted") << QByteArray() << qsizetype(0) << qsizetype(1)
                                           << qsizetype(0) << QString() << qsizetype(0);
        QTest::newRow("grew from empty") << three << qsizetype(0) << qsizetype(1) << qsizetype(1)
                                         << QStringLiteral("кот") << qsizetype(0);
    }
    void readDrawnLine_saysWhenTheFileChanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, k);
        QFETCH(qsizetype, line);
        QFETCH(QString, phrase);
        QFETCH(qsizetype, lostLine);
        DataFolder data;
        data.writePhrases(QStringLiteral("A"), bytes);
        SlotDraw draw;
        DataError error;
        // The call succeeds in every row: a file that changed between the two readings is not an
        // error, it is told through line and lostLine in the draw.
        QVERIFY(readDrawnLine(DataFile(data.filePath(QStringLiteral("DBFiles/A.txt"))),
                              QStringLiteral("A"), count, k, &draw, error));
        QCOMPARE(draw.name, QStringLiteral("A"));
        QCOMPARE(draw.line, line);
        QCOMPARE(draw.phrase, phrase);
        QCOMPARE(draw.lostLine, lostLine);
    }

    void failuresNameTheCause_data()
    {
        // setUp: what is done to a fresh data folder; dataDir: the folder
        // the composer is given, under the temporary one; slot: the name
        // drawn, or empty to load template 1; path and detail: relative to
        // the temporary folder ("" for none).
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("detail");
        using K = DataError::Kind;
        const QString on = QStringLiteral("ON");
        const QString onPath = QStringLiteral("DBFiles/ON.txt");
        QTest::newRow("missing phrase file")
            << QString() << QString() << on << int(K::FileMissing) << onPath << QString();
        QTest::newRow("missing Templates.txt")
            << QStringLiteral("no templates") << QString() << QString() << int(K::FileMissing)
            << QStringLiteral("Templates.txt") << QString();
        // The path still names the phrase file that was wanted, while the detail names the folder
        // that is the reason for the failure.
        QTest::newRow("missing DBFiles")
            << QStringLiteral("no DBFiles") << QString() << on << int(K::FolderMissing) << onPath
            << QStringLiteral("DBFiles");
        QTest::newRow("missing data folder: the outermost missing one is named")
            << QString() << QStringLiteral("gone/deeper") << QString() << int(K::FolderMissing)
            << QStringLiteral("gone/deeper/Templates.txt") << QStringLiteral("gone");
        QTest::newRow("folder in the file's place")
            << QStringLiteral("folder ON.txt") << QString() << on << int(K::IsFolder) << onPath
            << QString();
        QTest::newRow("DBFiles is a file")
            << QStringLiteral("file DBFiles") << QString() << on << int(K::NotAFolder) << onPath
            << QStringLiteral("DBFiles");
        QTest::newRow("data folder is a file: templates")
            << QStringLiteral("file plain") << QStringLiteral("plain") << QString()
            << int(K::NotAFolder) << QStringLiteral("plain/Templates.txt")
            << QStringLiteral("plain");
        QTest::newRow("data folder is a file: phrases")
            << QStringLiteral("file plain") << QStringLiteral("plain") << on << int(K::NotAFolder)
            << QStringLiteral("plain/DBFiles/ON.txt") << QStringLiteral("plain");
        QTest::newRow("phrase file links to itself")
            << QStringLiteral("loop ON.txt") << QString() << on << int(K::LinkLoop) << onPath
            << QString();
        QTest::newRow("DBFiles links to itself") << QStringLiteral("loop DBFiles") << QString()
                                                 << on << int(K::LinkLoop) << onPath << QString();
        // 300 characters exceed the 255 bytes that common file systems allow for one name, so the
        // system itself refuses the path before any file is looked for.
        const QString longName(300, u'x');
        QTest::newRow("slot name too long")
            << QString() << QString() << longName << int(K::NameTooLong)
            << QStringLiteral("DBFiles/") + longName + QStringLiteral(".txt") << QString();
        // System calls take a path as a C string that ends at the first NUL, so this name would be
        // cut to "O". The failure must be BadName with the whole name kept in the path.
        QTest::newRow("NUL in the slot name")
            << QString() << QString() << QStringLiteral("O") + QChar(0) + QStringLiteral("N")
            << int(K::BadName) << QStringLiteral("DBFiles/O") + QChar(0) + QStringLiteral("N.txt")
            << QString();
        // Opening a FIFO for reading normally waits until somebody writes to it. Nobody does here,
        // so code that simply opened the file would hang this row instead of failing it.
        QTest::newRow("phrase file is a FIFO") << QStringLiteral("fifo ON.txt") << QString() << on
                                               << int(K::NotRegularFile) << onPath << QString();
        // /dev/zero never reaches an end, so reading the whole file would not finish. The link is
        // followed, and what it leads to decides the kind.
        QTest::newRow("phrase file links to /dev/zero")
            << QStringLiteral("zero ON.txt") << QString() << on << int(K::NotRegularFile) << onPath
            << QString();
        QTest::newRow("Templates.txt is a FIFO")
            << QStringLiteral("fifo Templates.txt") << QString() << QString()
            << int(K::NotRegularFile) << QStringLiteral("Templates.txt") << QString();
    }
    void failuresNameTheCause()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, dataDir);
        QFETCH(QString, slot);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(QString, detail);

        DataFolder data;
        data.writeTemplates("1{ON}\r\n");
        const QString dbFiles = data.filePath(QStringLiteral("DBFiles"));
        // Everything after the first space is the target: "loop ON.txt" gives "ON.txt". The two
        // rows that begin with "no" are matched as whole strings and do not use it.
        const QString target = setUp.section(u' ', 1);
        // symlink and mkfifo take native bytes, hence encodeName. DBFiles and Templates.txt lie
        // directly in the data folder, and any other target lies inside DBFiles.
        const QByteArray targetName =
            QFile::encodeName(target == u"DBFiles"         ? dbFiles
                              : target == u"Templates.txt" ? data.filePath(target)
                                                           : dbFiles + u'/' + target);
        if (setUp == u"no templates") {
            QVERIFY(QFile::remove(data.filePath(QStringLiteral("Templates.txt"))));
        } else if (setUp == u"no DBFiles") {
            QVERIFY(QDir(dbFiles).removeRecursively());
        } else if (setUp.startsWith(u"folder ")) {
            // mkdir makes a single level, so DBFiles has to exist by now.
            QVERIFY(QDir(dbFiles).mkdir(target));
        } else if (setUp.startsWith(u"file ")) {
            // A file cannot take the name while the folder stands there, so DBFiles goes first.
            // The loop case below does the same before it makes its link.
            if (target == u"DBFiles")
                QVERIFY(QDir(dbFiles).removeRecursively());
            data.write(target, "1{ON}\r\n");
        } else if (setUp.startsWith(u"loop ")) {
            if (target == u"DBFiles")
                QVERIFY(QDir(dbFiles).removeRecursively());
            // The link holds its own path, so following it leads back to itself without end. It
            // can be created nevertheless, because symlink does not look at what the target is.
            QCOMPARE(::symlink(targetName.constData(), targetName.constData()), 0);
        } else if (setUp.startsWith(u"fifo ")) {
            // The template file written above must go first, as mkfifo fails on a name that is
            // taken.
            if (target == u"Templates.txt")
                QVERIFY(QFile::remove(data.filePath(target)));
            QCOMPARE(::mkfifo(targetName.constData(), 0600), 0);
        } else if (setUp.startsWith(u"zero ")) {
            QCOMPARE(::symlink("/dev/zero", targetName.constData()), 0);
        } else {
            // A setUp word that matches no branch fails the row here, so a typing error in the
            // table cannot run the test on an unchanged folder.
            QVERIFY(setUp.isEmpty());
        }

        RandomSource random(1);
        Composer composer(dataDir.isEmpty() ? data.path() : data.filePath(dataDir), random);
        DataError error;
        // An empty slot stands for loading template 1. The other rows call GetPhrase directly, so
        // the template text plays no part in them.
        if (slot.isEmpty()) {
            QVERIFY(!composer.LoadTemplate(1, error));
        } else {
            // A failing draw must leave the caller's phrase as it was.
            QString phrase = QStringLiteral("kept");
            QVERIFY(!composer.GetPhrase(slot, &phrase, error));
            QCOMPARE(phrase, QStringLiteral("kept"));
        }
        QCOMPARE(int(error.kind), kind);
        QCOMPARE(error.path, data.filePath(path));
        // An empty detail is compared as empty and not joined to the folder, which would turn "no
        // detail" into a path.
        QCOMPARE(error.detail, detail.isEmpty() ? QString() : data.filePath(detail));
        QVERIFY(error.message().startsWith(data.filePath(path) + QStringLiteral(": ")));
        // The detail closes the reason in parentheses, so the user sees which folder is meant
        // beside the path of the file.
        if (!detail.isEmpty())
            QVERIFY(error.reason().endsWith(QStringLiteral(" (%1)").arg(data.filePath(detail))));
    }

    void failuresAreWorded_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        using K = DataError::Kind;
        // The wording is compared in full, since these are the texts that the user reads. Rows
        // with a detail expect it in parentheses at the end, and rows without one expect no
        // parentheses.
        QTest::newRow("file stands for a folder")
            << int(K::NotAFolder) << QStringLiteral("/d/DBFiles")
            << QStringLiteral("на месте папки стоит файл (/d/DBFiles)");
        QTest::newRow("outermost missing folder")
            << int(K::FolderMissing) << QStringLiteral("/d/gone")
            << QStringLiteral("папка не найдена (/d/gone)");
        QTest::newRow("NUL in the name")
            << int(K::BadName) << QString() << QStringLiteral("в имени есть нулевой символ");
        QTest::newRow("not a regular file")
            << int(K::NotRegularFile) << QString() << QStringLiteral("это не обычный файл");
        QTest::newRow("link loop") << int(K::LinkLoop) << QString()
                                   << QStringLiteral("ссылки на пути замыкаются в кольцо");
        QTest::newRow("name too long")
            << int(K::NameTooLong) << QString() << QStringLiteral("слишком длинное имя");
    }
    void failuresAreWorded()
    {
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        // The error is built by hand and no file is touched, so the path and detail need not
        // exist. message() has to be the path, a colon with a space, and the reason.
        const DataError error{DataError::Kind(kind), QStringLiteral("/d/DBFiles/ON.txt"), detail};
        QCOMPARE(error.reason(), reason);
        QCOMPARE(error.message(), QStringLiteral("/d/DBFiles/ON.txt: ") + reason);
    }

    void getPhrase_slotNameIsTakenAsWritten_data()
    {
        // The data folder is the user's own: a name that climbs out of
        // DBFiles, or a link that leads out of it, is read like any other.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("link");
        // The slot name is put between "DBFiles/" and ".txt" unchanged: DBFiles/../SIDE.txt is
        // SIDE.txt beside the DBFiles folder.
        QTest::newRow("name climbs out of DBFiles")
            << QStringLiteral("../SIDE") << QStringLiteral("SIDE.txt") << false;
        QTest::newRow("name reaches into a subfolder")
            << QStringLiteral("sub/IN") << QStringLiteral("DBFiles/sub/IN.txt") << false;
        QTest::newRow("link out of DBFiles")
            << QStringLiteral("OUT") << QStringLiteral("elsewhere.txt") << true;
        // The blanks at both ends must not be trimmed, and the dot must not be taken for the start
        // of an extension: the file is " a.b .txt".
        QTest::newRow("spaces and dots are part of the name")
            << QStringLiteral(" a.b ") << QStringLiteral("DBFiles/ a.b .txt") << false;
    }
    void getPhrase_slotNameIsTakenAsWritten()
    {
        QFETCH(QString, slot);
        QFETCH(QString, file);
        QFETCH(bool, link);
        DataFolder data;
        // The subfolder must exist for the row that reads from it; the other rows do not use it.
        QDir(data.path()).mkpath(QStringLiteral("DBFiles/sub"));
        data.write(file, "\xc1\xee\xea\r\n");
        if (link) {
            // The first argument is the existing file and the second the link to be made, here
            // DBFiles/OUT.txt leading to elsewhere.txt one level up.
            QVERIFY(QFile::link(data.filePath(file), data.filePath(QStringLiteral("DBFiles/") +
                                                                   slot + QStringLiteral(".txt"))));
        }
        RandomSource random(1);
        Composer composer(data.path(), random);
        QString phrase;
        DataError error;
        QVERIFY2(composer.GetPhrase(slot, &phrase, error), qPrintable(error.message()));
        QCOMPARE(phrase, QStringLiteral("Бок"));
    }

    void getPhrase_readsEditsAtOnce()
    {
        DataFolder data;
        data.writePhrases(QStringLiteral("X"), "before\r\n");
        RandomSource random(1);
        Composer composer(data.path(), random);
        DataError error;
        QString phrase;
        QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, error));
        QCOMPARE(phrase, QStringLiteral("before"));
        data.writePhrases(QStringLiteral("X"), "after");
        QVERIFY(composer.GetPhrase(QStringLiteral("X"), &phrase, error));
        QCOMPARE(phrase, QStringLiteral("after"));
        QCOMPARE(composer.lastDraws().size(), 2);
        QCOMPARE(composer.lastDraws().back().line, 1);
    }

    void sameSeedSamePoems()
    {
        DataFolder data;
        data.writeTemplates("1{A} {B}/{A}/{B}.\r\n");
        data.writePhrases(QStringLiteral("A"), "a1\r\na2\r\na3\r\na4\r\n");
        data.writePhrases(QStringLiteral("B"), "b1\r\nb2\r\nb3\r\n");
        // Each run makes its own source and composer, so nothing but the seed and the data files
        // can influence the poems.
        auto run = [&](quint64 seed) {
            RandomSource random(seed);
            Composer composer(data.path(), random);
            DataError error;
            composer.LoadTemplate(1, error);
            QStringList poems;
            QString candidate;
            for (int i = 0; i < 20; ++i) {
                composer.drawCandidate(&candidate, error);
                poems.append(candidate);
            }
            return poems;
        };
        QCOMPARE(run(42), run(42));
        // One candidate has 4 * 3 * 4 * 3 = 144 possible outcomes, so two seeds agreeing on all
        // twenty by chance is out of the question.
        QVERIFY(run(42) != run(43));
        // And the poems of a seed stay what they were.
        const QStringList first = run(42).mid(0, 3);
        // The slots are drawn separately at each place, so A can be a2 in the first line and a1 in
        // the second. Each slash becomes CR LF and one more closes the poem. The texts depend on
        // the order of the draws and on how many random values each one takes, so a change to
        // either shows up here. The extra parentheses keep the commas of the list from splitting
        // the macro's arguments.
        QCOMPARE(first, (QStringList{QStringLiteral("a4 b2\r\na4\r\nb1.\r\n"),
                                     QStringLiteral("a4 b1\r\na3\r\nb2.\r\n"),
                                     QStringLiteral("a2 b2\r\na1\r\nb2.\r\n")}));
    }

    void generate_data()
    {
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<bool>("checkMeter");
        QTest::addColumn<int>("askEvery");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("candidates");
        using S = GenerationResult::Status;
        // FIVE and SEVEN hold phrases of 5 and 7 vowels only; ZERO has none.
        const QByteArray fits = "{FIVE}/{SEVEN}/{FIVE}.";
        const QByteArray twoLines = "{FIVE}/{SEVEN}.";
        QTest::newRow("fitting: the first candidate passes")
            << fits << true << kAskEvery << QList<bool>{} << int(S::Accepted) << qint64(1);
        QTest::newRow("meter off: one candidate, unchecked")
            << twoLines << false << kAskEvery << QList<bool>{} << int(S::Accepted) << qint64(1);
        // A question would get No here: the first candidate is taken before it.
        QTest::newRow("meter off, asking after every candidate: nothing asked")
            << twoLines << false << 1 << QList<bool>{} << int(S::Accepted) << qint64(1);
        // With askEvery 1 the question comes up even for a candidate that fits, because it is put
        // before the meter check. The Yes lets the check go on and accept that same candidate.
        QTest::newRow("fitting, asking after every candidate: asked once, Yes")
            << fits << true << 1 << QList<bool>{true} << int(S::Accepted) << qint64(1);
        // Two lines cannot pass the meter check, so an answer of No is what ends the run. The
        // second question falls after another 1001 candidates, which makes 2002 in the next row.
        QTest::newRow("never fits: asked after 1001, No")
            << twoLines << true << kAskEvery << QList<bool>{false} << int(S::Stopped)
            << qint64(1001);
        QTest::newRow("never fits: Yes, then No after 1001 more")
            << twoLines << true << kAskEvery << QList<bool>{true, false} << int(S::Stopped)
            << qint64(2002);
    }
    void generate()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(bool, checkMeter);
        QFETCH(int, askEvery);
        QFETCH(QList<bool>, answers);
        QFETCH(int, status);
        QFETCH(qint64, candidates);

        DataFolder data;
        data.writeTemplates("1" + templateText);
        // The first phrase begins with a capital letter, which gives the lower-case check on the
        // finished poem something to find.
        data.writePhraseLines(QStringLiteral("FIVE"), {QStringLiteral("Тихо дремлет кот"),
                                                       QStringLiteral("осенний туман")});
        data.writePhraseLines(QStringLiteral("SEVEN"), {QStringLiteral("ветер качает сосну")});
        RandomSource random(5);
        Composer composer(data.path(), random);
        DataError error;
        QVERIFY(composer.LoadTemplate(1, error));

        QList<bool> remaining = answers;
        const GenerationResult result = composer.Generate(
            checkMeter, [&] { return !remaining.isEmpty() && remaining.takeFirst(); }, askEvery);
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.candidates, candidates);
        QVERIFY(remaining.isEmpty());
        if (result.status == GenerationResult::Status::Accepted) {
            // This works because the accepted rows with the check on use the fitting template and
            // those with it off use the two-line one. A row with the check off and a fitting
            // template would need another comparison.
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
        DataError error;
        QVERIFY(composer.LoadTemplate(1, error));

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
        DataError error;
        QVERIFY(composer.LoadTemplate(1, error));
        const QString path = data.filePath(QStringLiteral("DBFiles/FIVE.txt"));
        // remove returns true when it succeeds, which also serves as the Yes that lets the run go
        // on. Ten candidates are built, the question deletes the file, and the tenth fails the
        // check for its two lines. The eleventh cannot be drawn, and the count stays at 10 because
        // that one was not completed.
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
        DataError error;
        QVERIFY(composer.LoadTemplate(1, error));
        int asked = 0;
        // The comma expression counts the question and answers Yes. The first slot can be drawn
        // and the second has no file, so the run must end with the first candidate: asked stays 0,
        // and an endless Yes cannot keep a failing run alive.
        const GenerationResult result = composer.Generate(true, [&] { return ++asked, true; });
        QCOMPARE(result.status, GenerationResult::Status::Failed);
        QCOMPARE(result.error.kind, DataError::Kind::FileMissing);
        QCOMPARE(result.error.path, data.filePath(QStringLiteral("DBFiles/GONE.txt")));
        QCOMPARE(asked, 0);
    }
};

// Supplies a main without a GUI application, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestComposer)
#include "tst_composer.moc"
