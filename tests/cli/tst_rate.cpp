// SPDX-License-Identifier: GPL-3.0-or-later

// vellicor-cli rate at a pseudo-terminal, as a person uses it, and rate --import.

#include "clirun.h"
#include "datafolder.h"

#include <QDeadlineTimer>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What every screen of rate ends with: the keys, then the cursor.
const QByteArray kPrompt = QStringLiteral("q — выйти > ").toUtf8();

// vellicor-cli with a pseudo-terminal as its standard input, output and
// error, and as its controlling terminal, so that Ctrl-C is a signal.
class PtyRun
{
public:
    // Starts the program at once; started() tells whether that worked. The argument vector is
    // built before the fork because allocating memory is not allowed in the child. A fileLimit
    // other than RLIM_INFINITY caps the size of files the child writes.
    explicit PtyRun(const QStringList &arguments, rlim_t fileLimit = RLIM_INFINITY)
    {
        QList<QByteArray> args{QByteArray(VELLICOR_CLI)};
        for (const QString &a : arguments)
            args.append(a.toLocal8Bit());
        std::vector<char *> argv;
        // These pointers lead into the buffers of args, so args must neither change nor go away
        // before execv.
        for (QByteArray &a : args)
            argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // Returns 0 in the child, the child's id in the parent and -1 on failure, which started()
        // reports as false.
        m_pid = forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            // Only async-signal-safe calls before exec.
            if (fileLimit != RLIM_INFINITY) {
                // Set in the child only, so the test itself can still write its files; the limit
                // survives exec.
                const struct rlimit limit = {fileLimit, fileLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // execv returns only when it failed. Then _exit leaves without running the exit
            // handlers or flushing the buffers copied from the test, and 127 is the code shells
            // use for a command that could not be run.
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Held open here too, so that the terminal's settings can be read after the end.
        if (m_master >= 0)
            m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    }
    ~PtyRun()
    {
        // A failed check leaves the test early, with the program perhaps still at its prompt. It
        // is killed and waited for so that neither a process nor a zombie stays behind. Once
        // m_status is set the id has been given back to the system and must not be signalled.
        if (m_pid > 0 && m_status < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    // Check this before anything else: with m_pid at -1, the waitpid in ended() would wait for any
    // child of the test.
    bool started() const { return m_pid > 0 && m_slave >= 0; }

    // Waits until the screen holds text count times; false when the
    // program ended first, or after a minute.
    bool waitFor(const QByteArray &text, qsizetype count = 1)
    {
        // One minute for the whole wait, not for each read.
        QDeadlineTimer deadline(60000);
        // The count is over everything since the start, as m_screen is never cleared. To wait for
        // the next prompt a caller therefore asks for one more than before.
        while (m_screen.count(text) < count) {
            // The last output may still sit in the terminal when the program is gone, so it is
            // drained before the answer is given.
            if (ended()) {
                while (readSome(0)) {
                }
                return m_screen.count(text) >= count;
            }
            if (deadline.hasExpired() || !readSome(100))
                return false;
        }
        return true;
    }
    void send(const QByteArray &keys)
    {
        // The keys go in at the master side, as if typed; a write cut short marks the test as
        // failed.
        QCOMPARE(::write(m_master, keys.data(), size_t(keys.size())), keys.size());
    }

    // The exit code, or 128 + the signal that ended it; -1 when it goes on.
    int finish()
    {
        QDeadlineTimer deadline(60000);
        // Reading goes on during the wait: a program whose output fills the terminal's buffer
        // would block in its write and never end.
        while (!ended() && !deadline.hasExpired())
            readSome(50);
        // Collects what was printed between the last read and the end of the program.
        while (readSome(0)) {
        }
        return m_status;
    }

    // Raw bytes of the whole run, with the carriage returns that the terminal adds.
    const QByteArray &screen() const { return m_screen; }
    // The terminal reads lines and echoes again, as before the run.
    bool terminalRestored() const
    {
        // ICANON is the reading by lines and ECHO the echo; both must be on again. The slave side
        // that the constructor keeps open still answers after the program has ended.
        struct termios settings;
        return tcgetattr(m_slave, &settings) == 0 && (settings.c_lflag & ICANON) &&
               (settings.c_lflag & ECHO);
    }

private:
    // Reaps the child at most once and keeps its result, so it can be called again and again.
    bool ended()
    {
        int status = 0;
        // An exit with code 4 gives 4, an end by SIGINT gives 128 + 2 = 130. WNOHANG makes this a
        // question, not a wait.
        if (m_status < 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status >= 0;
    }

    // False means stop reading. With a timeout of 0 that includes having nothing to read, which
    // ends the draining loops; with a positive timeout silence gives true, and the caller's
    // deadline decides.
    bool readSome(int timeoutMs)
    {
        struct pollfd fd = {m_master, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return timeoutMs > 0; // nothing yet is no failure, unless asked not to wait
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        // A block may end in the middle of a UTF-8 character, so bytes are gathered here and
        // decoded only as a whole.
        m_screen.append(buffer, n);
        return true;
    }

    pid_t m_pid = -1;
    int m_master = -1;
    int m_slave = -1;
    // Stays -1 until the child has been reaped.
    int m_status = -1;
    QByteArray m_screen;
};

// Template 1 is {A}/{B}/{C}. over lower-case phrases in the meter, so that a
// poem on screen is its phrases, one a line.
void writeBase(const DataFolder &data)
{
    // The leading 1 is the template's number, which returns in the heading of each screen and in
    // the second field of each rating.
    data.writeTemplates("1{A}/{B}/{C}.\r\n");
    // Phrases of A and C have 5 vowels and those of B have 7, so any combination is in the meter:
    // "ночная роса" has о, а, я, о, а. There are 4 * 3 * 3 = 36 possible poems.
    data.writePhraseLines(QStringLiteral("A"),
                          {QStringLiteral("осенний туман"), QStringLiteral("тихий вечерок"),
                           QStringLiteral("старый пруд в снегу"), QStringLiteral("ночная роса")});
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("ветер качает сосну"),
                                                QStringLiteral("кот на заборе сидит"),
                                                QStringLiteral("тихо плывёт облако")});
    data.writePhraseLines(QStringLiteral("C"),
                          {QStringLiteral("в поле у реки"), QStringLiteral("снова темнеет"),
                           QStringLiteral("пахнет сеном луг")});
}

// The poems in the order they were shown.
QStringList shownPoems(const QByteArray &screen)
{
    // Cuts out the text between the heading and the line of keys on each screen. An index in the
    // result is thus the number of the screen, and an undo that shows a poem again adds another
    // entry.
    QStringList poems;
    // The terminal turns each line feed into CR LF, which would keep the heading from matching.
    const QString text = QString::fromUtf8(screen).remove(u'\r');
    const QString head = QStringLiteral("шаблон 1\n");
    for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
        const qsizetype start = at + head.size();
        const qsizetype end = text.indexOf(QStringLiteral("1 удачное · "), start);
        poems.append(text.mid(start, end - start));
    }
    return poems;
}

// A file that is missing gives an empty list, just as an empty one does.
QList<QByteArray> ratingLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The text after the last line feed is an empty piece and no line, so it is dropped. An
    // unfinished last line is not empty and stays, for the tests to notice.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The poem that a line of the ratings file judged, as the screen showed it.
QString poemOf(const QByteArray &line)
{
    // The mark and the template's number come first, then a place and a phrase for each of three
    // slots: 2 + 3 * 2 = 8 fields, with the phrases at 3, 5 and 7.
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 8)
        return {};
    // Puts back the line breaks and the full stop, which belong to the template and are not stored
    // in the phrases.
    return QString::fromUtf8(fields[3] + '\n' + fields[5] + '\n' + fields[7] + ".\n");
}

// The base, and a ratings file that holds earlier; its path.
QString baseWithRatings(const DataFolder &data, const QByteArray &earlier)
{
    writeBase(data);
    data.write(QStringLiteral("ratings.txt"), earlier);
    return data.filePath(QStringLiteral("ratings.txt"));
}

// The seed is fixed so that a run can be repeated. The tests still don't name the poems they
// expect; they compare the file with the screen.
QStringList rateArguments(const DataFolder &data, const QString &ratings)
{
    return {QStringLiteral("rate"),
            QStringLiteral("--data"),
            data.path(),
            QStringLiteral("--ratings"),
            ratings,
            QStringLiteral("-s"),
            QStringLiteral("7")};
}

} // namespace

// Runs the built program on a small data folder and judges it by its exit code, its output and the
// ratings file. PtyRun serves the cases that need a terminal; runCli serves refusals and imports,
// which need none.
class TestRate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // keys: one string per screen, sent once that screen is shown; marks:
    // the ratings file after the run, each with the screen (from 0) it judged.
    void keys_data()
    {
        // marks and screens go together by index: marks[i] was given to the poem on screens[i].
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<QList<QByteArray>>("marks");
        QTest::addColumn<QList<int>>("screens");
        QTest::addColumn<QList<int>>("sameAs"); // pairs: screen i showed the poem of screen j
        using B = QList<QByteArray>;
        QTest::newRow("every mark, then q")
            << B{"1", "2", "3", "4", "q"} << B{"keeper", "flat", "absurd", "grammar"}
            << QList<int>{0, 1, 2, 3} << QList<int>{};
        // Screen 1 is marked keeper and screen 2 undoes it, so screen 3 shows the poem of 1 again.
        // Once that is marked flat, screen 4 brings back the poem of 2, which the undo had put
        // aside.
        QTest::newRow("undo brings the poem back, then the one put aside")
            << B{"3", "1", "\x7f", "2", "4", "q"} << B{"absurd", "flat", "grammar"}
            << QList<int>{0, 3, 4} << QList<int>{3, 1, 4, 2};
        // Screen 3 shows the poem of 1 and screen 4 that of 0, with both earlier lines gone from
        // the file. After the new mark, screen 5 goes on with the poem of 1, so poems put aside
        // return in their first order.
        QTest::newRow("undo twice, back to the first poem")
            << B{"3", "1", "\x7f", "\x7f", "2", "q"} << B{"flat"} << QList<int>{4}
            << QList<int>{3, 1, 4, 0, 5, 1};
        QTest::newRow("skip writes nothing")
            << B{" ", "4", "q"} << B{"grammar"} << QList<int>{1} << QList<int>{};
        // The undo still draws a new screen, with the same poem, so the mark belongs to screen 1.
        QTest::newRow("nothing to undo keeps the poem")
            << B{"\x7f", "1", "q"} << B{"keeper"} << QList<int>{1} << QList<int>{1, 0};
        // "\x1b[A" is the up arrow: its first byte is that of Esc, yet it must not quit. "12" is
        // sent in one write and judges two screens, 1 and 2.
        QTest::newRow("other keys are ignored, typed ahead they count one by one")
            << B{"x", "\x1b[A", "3", "12", "q"} << B{"absurd", "keeper", "flat"}
            << QList<int>{0, 1, 2} << QList<int>{};
        QTest::newRow("Esc quits") << B{"2", "\x1b"} << B{"flat"} << QList<int>{0} << QList<int>{};
        QTest::newRow("Ctrl-D quits")
            << B{"2", "\x04"} << B{"flat"} << QList<int>{0} << QList<int>{};
        // "й" sits on the key of q and arrives as two bytes in UTF-8.
        QTest::newRow("q of the Russian layout quits")
            << B{"2", "й"} << B{"flat"} << QList<int>{0} << QList<int>{};
    }
    void keys()
    {
        QFETCH(QList<QByteArray>, keys);
        QFETCH(QList<QByteArray>, marks);
        QFETCH(QList<int>, screens);
        QFETCH(QList<int>, sameAs);
        DataFolder data;
        writeBase(data);
        // The file does not exist yet, so the run has to make it; the space in the name is
        // deliberate too.
        const QString ratings = data.filePath(QStringLiteral("my ratings.txt"));
        PtyRun run(rateArguments(data, ratings));
        QVERIFY(run.started());
        // Each mark, skip and undo shows the next screen; other keys do not.
        qsizetype shown = 1;
        for (const QByteArray &key : std::as_const(keys)) {
            // Waiting for the prompt first ties each string to its screen. On failure the message
            // holds what the screen showed.
            QVERIFY2(run.waitFor(kPrompt, shown), run.screen().constData());
            run.send(key);
            // Counts the new screens to expect: "12" adds two, "x" and the arrow none. A wrong
            // count here would make the next wait end too soon or run out.
            for (char c : key)
                shown += QByteArrayView("1234 \x7f").contains(c) ? 1 : 0;
        }
        QCOMPARE(run.finish(), 0);
        QVERIFY(run.screen().contains(QStringLiteral("Записано в этот раз").toUtf8()));

        const QList<QByteArray> lines = ratingLines(ratings);
        const QStringList poems = shownPoems(run.screen());
        // Must come before the loop, which uses the index of a line for marks and screens.
        QCOMPARE(lines.size(), marks.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(QByteArray(marks[i] + "\t1\t")), lines[i].constData());
            QCOMPARE(poemOf(lines[i]), poems.value(screens[i]));
        }
        for (qsizetype i = 0; i + 1 < sameAs.size(); i += 2)
            QCOMPARE(poems.value(sameAs[i]), poems.value(sameAs[i + 1]));
        QVERIFY(run.terminalRestored());
    }

    void ctrlCKeepsEveryEarlierJudgment()
    {
        DataFolder data;
        const QByteArray earlier = "# from an earlier run\n";
        const QString ratings = baseWithRatings(data, earlier);
        PtyRun run(rateArguments(data, ratings));
        QVERIFY(run.started());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(run.waitFor(kPrompt, i));
            // Sends 2 and then 3, which give flat and absurd, and Ctrl-C at the third prompt.
            run.send(i < 3 ? QByteArray::number(i + 1) : QByteArray("\x03"));
        }
        // With SIGINT as 2 this is 130.
        QCOMPARE(run.finish(), 128 + SIGINT);
        const QList<QByteArray> lines = ratingLines(ratings);
        // The earlier line and two judgments: each was already in the file when the signal came,
        // not kept back for an orderly end.
        QCOMPARE(lines.size(), 3);
        // ratingLines() has cut off the line feed, so it is taken off here as well.
        QCOMPARE(lines[0], earlier.chopped(1));
        QVERIFY(lines[1].startsWith("flat\t1\t"));
        QVERIFY(lines[2].startsWith("absurd\t1\t"));
        QVERIFY(run.terminalRestored());
    }

    void judgmentThatCannotBeWrittenIsNamed()
    {
        DataFolder data;
        const QByteArray earlier = "keeper\t1\tA.txt:1\tосенний туман\n";
        const QString ratings = baseWithRatings(data, earlier);
        // Room for a few bytes more: the judgment is cut short, as on a full disk.
        PtyRun run(rateArguments(data, ratings), rlim_t(earlier.size() + 5));
        QVERIFY(run.started());
        QVERIFY(run.waitFor(kPrompt));
        run.send("3");
        // An exit code of its own and not 128 + a signal: passing the size limit must not kill the
        // program before it can report the loss.
        QCOMPARE(run.finish(), 4);
        const QString screen = QString::fromUtf8(run.screen());
        // The message names the mark, the template and the places of the phrases, so the person
        // knows which judgment was lost.
        QVERIFY2(screen.contains(QStringLiteral("не удалось записать оценку «нелепое» хокку по "
                                                "шаблону 1 (A.txt:")),
                 qPrintable(screen));
        QVERIFY2(screen.contains(ratings + QStringLiteral(": не удалось записать файл")),
                 qPrintable(screen));
        // No half line is left behind.
        QFile file(ratings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so the few bytes that did fit must have been taken back.
        QCOMPARE(file.readAll(), earlier);
    }

    void noTemplateMakesAPoem()
    {
        DataFolder data;
        writeBase(data);
        // Replaces the template of writeBase() with one of two lines and one of four; neither can
        // give the three lines of a haiku.
        data.writeTemplates("1{A}/{B}.\r\n2{A}/{B}/{C}/{A}.\r\n");
        const QString ratings = data.filePath(QStringLiteral("ratings.txt"));
        PtyRun run(rateArguments(data, ratings) + QStringList{QStringLiteral("--exact")});
        QVERIFY(run.started());
        QCOMPARE(run.finish(), 1);
        const QString screen = QString::fromUtf8(run.screen());
        QVERIFY2(screen.contains(QStringLiteral("шаблон 1 не сложит хокку: строк")),
                 qPrintable(screen));
        QVERIFY(screen.contains(QStringLiteral("шаблон 2 не сложит хокку: строк")));
        QVERIFY(screen.contains(QStringLiteral("ни один шаблон не складывает хокку")));
        // The run must end by itself, before it asks for any key.
        QVERIFY(!run.screen().contains(kPrompt));
        QCOMPARE(ratingLines(ratings).size(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ratings"); // what the ratings file holds; "-" for none
        QTest::addColumn<QString>("message");
        const QString import = QStringLiteral("--import");
        QTest::newRow("no terminal on standard input")
            << QStringList{} << QByteArray("-") << QStringLiteral("стандартный ввод — не терминал");
        // The first line passes and the second has an unknown mark, hence the 2 in the message.
        // This run has no terminal either, so the bad line must be reported all the same.
        QTest::newRow("a ratings file with a bad line")
            << QStringList{} << QByteArray("flat\t1\tA.txt:1\tx\nnice\t1\tA.txt:1\tx\n")
            << QStringLiteral("ratings.txt:2: неизвестная оценка «nice»");
        QTest::newRow("import into a ratings file with a bad line")
            << QStringList{import, QStringLiteral("poems.txt")} << QByteArray("flat\t9\n")
            << QStringLiteral("ratings.txt:1: номер шаблона должен быть");
        QTest::newRow("an import file with a bad line")
            << QStringList{import, QStringLiteral("bad.txt")} << QByteArray("")
            << QStringLiteral("bad.txt:1: перед хокку нет своей строки с оценкой");
        QTest::newRow("a missing import file")
            << QStringList{import, QStringLiteral("none.txt")} << QByteArray("")
            << QStringLiteral("none.txt: файл не найден");
        QTest::newRow("a stray argument") << QStringList{QStringLiteral("more")} << QByteArray("-")
                                          << QStringLiteral("лишний аргумент: more");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ratings);
        QFETCH(QString, message);
        DataFolder data;
        writeBase(data);
        data.write(QStringLiteral("poems.txt"), explained());
        data.write(QStringLiteral("bad.txt"), "тихо\n");
        // "-" makes no file at all, while an empty value makes an empty one; the check at the end
        // tells the two apart.
        if (ratings != "-")
            data.write(QStringLiteral("ratings.txt"), ratings);
        QStringList absolute;
        // The rows are written before the folder exists, so file names get its path only here;
        // other arguments stay as they are.
        for (const QString &argument : arguments)
            absolute.append(argument.endsWith(QLatin1StringView(".txt")) ? data.filePath(argument)
                                                                         : argument);
        // No --ratings is given, so the program uses ratings.txt in the data folder, the file that
        // is checked below.
        const CliRun run = runCli(
            QStringList{QStringLiteral("rate"), QStringLiteral("--data"), data.path()} + absolute);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // Nothing written, nothing made.
        QFile file(data.filePath(QStringLiteral("ratings.txt")));
        QCOMPARE(file.exists(), ratings != "-");
        if (file.open(QIODevice::ReadOnly))
            QCOMPARE(file.readAll(), ratings);
    }

    void importAppendsWhatExplainPrinted()
    {
        DataFolder data;
        writeBase(data);
        // Poems as --explain prints them, each with its mark line put before it.
        const CliRun poems = runCli({QStringLiteral("--data"), data.path(), QStringLiteral("-n"),
                                     QStringLiteral("2"), QStringLiteral("--explain"),
                                     QStringLiteral("-s"), QStringLiteral("3")});
        QCOMPARE(poems.exitCode, 0);
        const QList<QByteArray> parts = poems.out.split('\n');
        // Each poem is 3 lines of text and 3 lines of explanation. Two of them make 12, the blank
        // line between them is the 13th, and the empty piece after the last line feed the 14th.
        QCOMPARE(parts.size(), 14);
        // Pieces 0 to 5 are the first poem, 6 is the blank line and 7 onward the second poem; the
        // empty last piece gives the text its final line feed.
        const QByteArray marked = "= absurd 1\n" + parts.mid(0, 6).join('\n') + "\n\n= keeper 1\n" +
                                  parts.mid(7).join('\n');
        data.write(QStringLiteral("poems.txt"), marked);
        const QByteArray earlier = "flat\t1\tA.txt:1\tосенний туман\n";
        data.write(QStringLiteral("ratings.txt"), earlier);
        const CliRun run =
            runCli({QStringLiteral("rate"), QStringLiteral("--data"), data.path(),
                    QStringLiteral("--import"), data.filePath(QStringLiteral("poems.txt"))});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("Добавлено: 2 оценки").toUtf8()),
                 run.out.constData());
        const QList<QByteArray> lines = ratingLines(data.filePath(QStringLiteral("ratings.txt")));
        QCOMPARE(lines.size(), 3);
        // An import adds to the end and leaves earlier lines as they were.
        QCOMPARE(lines[0] + '\n', earlier);
        // The first three pieces are the poem without its explanation; the second poem starts at
        // piece 7.
        QCOMPARE(poemOf(lines[1]).toUtf8(), parts.mid(0, 3).join('\n') + '\n');
        QCOMPARE(poemOf(lines[2]).toUtf8(), parts.mid(7, 3).join('\n') + '\n');
        // The place A.txt: can come only from the "#" lines, as the poem's own text doesn't tell
        // which file a phrase was drawn from.
        QVERIFY(lines[1].startsWith("absurd\t1\tA.txt:"));
        QVERIFY(lines[2].startsWith("keeper\t1\tA.txt:"));
    }

private:
    // One marked and explained poem in the form that --import reads: the mark with the template's
    // number, the text, then its "#" line.
    static QByteArray explained()
    {
        return QStringLiteral("= flat 1\nосенний туман\n# 1: 5 гласных  A.txt:1 «осенний туман»\n")
            .toUtf8();
    }
};

QTEST_GUILESS_MAIN(TestRate)
#include "tst_rate.moc"
