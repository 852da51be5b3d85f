// SPDX-License-Identifier: GPL-3.0-or-later

#include "boundsocket.h"
#include "program.h"
#include "saving.h"
#include "startup.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QStyle>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes past `bytes` fail with EFBIG instead of raising SIGXFSZ, until destroyed.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit drops, since a write past the limit in between would
    // end the process. With bytes = 4, a longer write stores four bytes and reports 4; the next
    // one returns -1 with EFBIG.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Just the soft limit is lowered. The hard limit keeps its old value, because a process
        // without privileges could not raise it again in the destructor.
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the limit is lifted while the signal is still ignored.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Limit and signal handler belong to the whole process. A copy would restore them a second
    // time, perhaps while another limit is in force.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// and an empty one stay distinct in the comparisons.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The files of a folder and everything under it, by relative path.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    const QDir dir(root);
    // Hidden entries are listed, so a temporary file left by a failed save would show up as a
    // difference. Without QDir::System, special nodes and broken links are left out, which is why
    // the test for such nodes looks at them with lstat.
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            // Inner names get the folder's name in front, as in DBFiles/A.txt. A folder without
            // files adds nothing to the list.
            for (const QString &inner : filesUnder(info.filePath()))
                files << info.fileName() + u'/' + inner;
        } else {
            files << info.fileName();
        }
    }
    return files;
}

// The system calls of a save, one of which fails with a chosen errno the
// first time it is made; a write may first write one byte, as a disk that
// fills up in the middle does.
class FailingSteps : public Vellicor::FileSteps
{
public:
    // Names the call that is to fail. Open and FolderOpen both go through open() and are told
    // apart by O_DIRECTORY, so a test can refuse one and let the other pass.
    enum Step
    {
        Stat,
        Access,
        Open,
        Write,
        Fchmod,
        Fdatasync,
        Fsync,
        Close,
        Rename,
        FolderOpen,
    };
    Step step = Write;
    int error = EIO;
    bool shortWriteFirst = false;
    // Counts the failure and also limits it to one: once it is 1, fails() lets everything through,
    // so the same object serves for a second, successful save. Tests compare it with 1 to prove
    // that the save reached the chosen call at all.
    int failures = 0;

    int stat(const char *path, struct stat *info) override
    {
        return fails(Stat) ? -1 : FileSteps::stat(path, info);
    }
    int access(const char *path, int mode) override
    {
        return fails(Access) ? -1 : FileSteps::access(path, mode);
    }
    int open(const char *path, int flags, mode_t mode) override
    {
        return fails((flags & O_DIRECTORY) ? FolderOpen : Open)
                   ? -1
                   : FileSteps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        // Writes one byte and reports it, so that the caller must come back with the rest. With 60
        // bytes to write, the first call returns 1 and the second, for 59, fails with the chosen
        // error. size > 1 makes sure that the first write really is a partial one.
        if (step == Write && shortWriteFirst && failures == 0 && size > 1) {
            shortWriteFirst = false;
            return FileSteps::write(fd, data, 1);
        }
        return fails(Write) ? -1 : FileSteps::write(fd, data, size);
    }
    int fchmod(int fd, mode_t mode) override
    {
        return fails(Fchmod) ? -1 : FileSteps::fchmod(fd, mode);
    }
    int fdatasync(int fd) override { return fails(Fdatasync) ? -1 : FileSteps::fdatasync(fd); }
    int fsync(int fd) override { return fails(Fsync) ? -1 : FileSteps::fsync(fd); }
    int close(int fd) override
    {
        // A failing close still releases the descriptor, as on Linux.
        if (fails(Close)) {
            FileSteps::close(fd);
            // Set once more, because the real close just made may have changed the errno that
            // fails() had set.
            errno = error;
            return -1;
        }
        return FileSteps::close(fd);
    }
    int rename(const char *from, const char *to) override
    {
        return fails(Rename) ? -1 : FileSteps::rename(from, to);
    }

private:
    // True the first time the chosen step comes up, with errno set as the real system call would
    // leave it; false for other steps and for later calls. Most overrides then return -1 without
    // making the real call, so nothing happens on the disk.
    bool fails(Step at)
    {
        if (at != step || failures > 0)
            return false;
        ++failures;
        errno = error;
        return true;
    }
};

// Ends the process in the middle of a save, as a kill would: just before the rename.
class DyingSteps : public Vellicor::FileSteps
{
public:
    // _exit() runs no destructors and no exit handlers, so nothing can tidy up the temporary file,
    // just as after a kill. The status 0 tells the parent that the save did get as far as the
    // rename.
    int rename(const char *, const char *) override { _exit(0); }
};

// The poem as bytes on disk, without the line break that saving adds: a saved file ends in one CR
// LF more than the text shown, so the tests append "\r\n" to this.
const QByteArray kFittingPoemBytes = DataFolder::cp1251(fittingPoem());

} // namespace

// A typical test generates a poem, presses btn_Save with a ModalScript that answers the name
// prompt and then the result box, and compares the box and the folder with what is expected.
// Failures come from real obstacles in the folder, from a file size limit, or from a FailingSteps
// object handed to the window.
class TestSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void save_data()
    {
        QTest::addColumn<QString>("before"); // what is done before saving
        QTest::addColumn<QString>("typed");  // null: the offered name as it is
        QTest::addColumn<QString>("file");   // where the poem lands
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("offered name") << QStringLiteral("generate") << QString()
                                      << QStringLiteral("hokku1.txt") << kFittingPoemBytes + "\r\n";
        // With an empty box the added line break is all there is to write, so the file holds two
        // bytes.
        QTest::newRow("after Clear") << QStringLiteral("generate clear") << QString()
                                     << QStringLiteral("hokku1.txt") << QByteArray("\r\n");
        QTest::newRow("before any run") << QString() << QStringLiteral("empty.txt")
                                        << QStringLiteral("empty.txt") << QByteArray("\r\n");
        QTest::newRow("Cyrillic name") << QStringLiteral("generate") << QStringLiteral("пруд.txt")
                                       << QStringLiteral("пруд.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("existing sub-folder")
            << QStringLiteral("generate") << QStringLiteral("DBFiles/poem.txt")
            << QStringLiteral("DBFiles/poem.txt") << kFittingPoemBytes + "\r\n";
        QTest::newRow("absolute-looking name stays in the folder")
            << QStringLiteral("generate") << QStringLiteral("/poem.txt")
            << QStringLiteral("poem.txt") << kFittingPoemBytes + "\r\n";
        // The name is not trimmed: two spaces make a file called by two spaces. Only a truly empty
        // name means that nothing is saved, see save_nothing.
        QTest::newRow("blanks are a name") << QStringLiteral("generate") << QStringLiteral("  ")
                                           << QStringLiteral("  ") << kFittingPoemBytes + "\r\n";
        // QPlainTextEdit::toPlainText() turns U+00A0 into an ordinary space. A save built on it
        // would write 0x20 in the middle of this line, where the byte 0xa0 is expected.
        QTest::newRow("no-break space kept")
            << QStringLiteral("generate nbsp") << QString() << QStringLiteral("hokku1.txt")
            << QByteArray("\xf1\xf2\xe0\xf0\xfb\xe9\xa0\xf2\xe8\xf5\xe8\xe9\r\n\r\n");
    }
    void save()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        Program program;
        writeFittingBase(program.data);
        if (before.contains(QStringLiteral("nbsp"))) {
            program.data.writeTemplates("1{A}\r\n");
            program.data.writePhraseLines(QStringLiteral("A"),
                                          {QStringLiteral("Старый\u00a0тихий")});
        }
        QVERIFY(program.start());
        if (before.contains(QStringLiteral("nbsp")))
            program.trigger("mmi_CheckSize"); // one line never fits
        if (before.contains(QStringLiteral("generate")))
            program.click("btn_Generate");
        if (before.contains(QStringLiteral("clear")))
            program.click("btn_Clear");

        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(file)), bytes);

        const SeenModal &input = script.seen().at(0);
        QVERIFY(input.className == QStringLiteral("QInputDialog"));
        QCOMPARE(input.title, QStringLiteral("Сохранить в файл"));
        QCOMPARE(input.text, QStringLiteral("Введите имя файла"));
        // This is the name offered when the prompt opened, the same in every row, and not the one
        // the script then typed over it.
        QCOMPARE(input.value, QStringLiteral("hokku1.txt"));
        QCOMPARE(input.modality, Qt::ApplicationModal);

        const SeenModal &done = script.seen().at(1);
        const QString name = typed.isNull() ? QStringLiteral("hokku1.txt") : typed;
        QCOMPARE(done.title, QStringLiteral("Сохранено"));
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.buttons, QMessageBox::Ok);
        // The path shown is folder, slash and name simply joined. For the typed name /poem.txt the
        // message therefore has two slashes in a row, although the file lands in the folder as
        // poem.txt.
        QCOMPARE(done.text, QStringLiteral("Хокку сохранено в файл ") +
                                QDir::toNativeSeparators(program.data.path() + u'/' + name));
    }

    void savePrompt_showsItsTitle()
    {
        // Wide enough for the title in the title font, beside an icon and a
        // close box of a title bar's height each.
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        // Both numbers are taken inside the step, while the prompt is open, and compared after it
        // has closed.
        int width = 0;
        int needed = 0;
        ModalScript script{[&](QWidget *modal) {
            const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
            // The title's width plus two title bar heights. A title of 130 pixels and a bar of 24,
            // for example, need 130 + 2 * 24 = 178.
            needed = metrics.horizontalAdvance(QStringLiteral("Сохранить в файл")) +
                     2 * modal->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, modal);
            width = modal->width();
            // The prompt is dismissed, so no second box follows and one step is enough.
            static_cast<QDialog *>(modal)->reject();
        }};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Сохранить в файл"));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void savePrompt_enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus"); // the prompt's button
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("OK, Return") << QStringLiteral("OK") << int(Qt::Key_Return) << true;
        QTest::newRow("OK, keypad Enter") << QStringLiteral("OK") << int(Qt::Key_Enter) << true;
        QTest::newRow("Cancel, Return") << QStringLiteral("Cancel") << int(Qt::Key_Return) << false;
        QTest::newRow("Cancel, keypad Enter")
            << QStringLiteral("Cancel") << int(Qt::Key_Enter) << false;
    }
    void savePrompt_enterPressesTheFocusedButton()
    {
        // In the prompt and in the box that follows, Enter presses the
        // button that has the focus.
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, saved);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // Looks up the focused widget at the moment of the press, so setFocus() has to come before
        // each call. The dialog itself never gets the key directly.
        const auto pressFocused = [&](QWidget *modal) {
            QTest::keyClick(modal->focusWidget(), Qt::Key(key), modifiers);
        };
        ModalScript script{[&](QWidget *modal) {
            // QInputDialog keeps its buttons in a QDialogButtonBox. Asking that box for the
            // standard button avoids searching by caption, which depends on the language.
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            buttons
                ->button(focus == QStringLiteral("OK") ? QDialogButtonBox::Ok
                                                       : QDialogButtonBox::Cancel)
                ->setFocus();
            pressFocused(modal);
        }};
        // After OK a confirmation follows and needs a step of its own; after Cancel nothing more
        // may open. The number of boxes seen, 2 or 1, and the existence of the file are checked
        // against the same flag.
        if (saved) {
            script.then([&](QWidget *modal) {
                static_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->setFocus();
                pressFocused(modal);
            });
        }
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), saved ? 2 : 1);
        if (saved)
            QCOMPARE(script.seen().at(1).title, QStringLiteral("Сохранено"));
        QCOMPARE(QFile::exists(program.data.filePath(QStringLiteral("hokku1.txt"))), saved);
    }

    void save_fromMenu()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        ModalScript script{answer(), press(QMessageBox::Ok)};
        // The menu entry must take the same way as btn_Save: prompt, confirmation and the same
        // bytes in the file.
        program.trigger("mmi_FileSave");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(QStringLiteral("hokku1.txt"))),
                 kFittingPoemBytes + "\r\n");
    }

    void save_twiceKeepsTheSecond()
    {
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        // Two steps per save and none between them, so the second save replaces the file without
        // asking first.
        ModalScript script{answer(), press(QMessageBox::Ok), answer(), press(QMessageBox::Ok)};
        program.click("btn_Save");
        // The second text is empty, so its file is shorter than the first. Bytes of the old poem
        // left behind the new end would show in the comparison.
        program.click("btn_Clear");
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(readBytes(program.data.filePath(QStringLiteral("hokku1.txt"))),
                 QByteArray("\r\n"));
    }

    void save_nothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("Cancel") << true;
        QTest::newRow("empty name") << false;
    }
    void save_nothing()
    {
        // Nothing is written, and no box follows the input box.
        QFETCH(bool, cancelled);
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());
        // An empty string literal is not a null QString: answer() types an empty name here, while
        // null would leave the offered hokku1.txt in place, as in save_data.
        ModalScript script{cancelled ? cancel() : answer(QStringLiteral(""))};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(filesUnder(program.data.path()), files);
    }

    void save_fails_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("noRoom"); // the disk fills up while writing
        QTest::newRow("missing folder")
            << QStringLiteral("nowhere/poem.txt") << QStringLiteral("папка не найдена") << false;
        QTest::newRow("name of a folder")
            << QStringLiteral("DBFiles") << QStringLiteral("на месте файла стоит папка") << false;
        // A file name may take 255 bytes on the usual Linux file systems; 300 letters go past
        // that. The exact edge is tested in save_longNames.
        QTest::newRow("name too long")
            << QString(300, u'x') << QStringLiteral("слишком длинное имя") << false;
        QTest::newRow("file in a folder's place")
            << QStringLiteral("keep.txt/poem.txt") << QStringLiteral("на месте папки стоит файл (")
            << false;
        QTest::newRow("read-only file")
            << QStringLiteral("keep.txt") << QStringLiteral("нет доступа") << false;
        // ring1.txt leads to ring2.txt and that one back to ring1.txt, so following the links
        // never reaches a file.
        QTest::newRow("links in a ring")
            << QStringLiteral("ring1.txt") << QStringLiteral("ссылки на пути замыкаются в кольцо")
            << false;
        QTest::newRow("no room for a new file")
            << QStringLiteral("new.txt") << QStringLiteral("не удалось записать файл") << true;
        QTest::newRow("no room over an existing file")
            << QStringLiteral("keep.txt") << QStringLiteral("не удалось записать файл") << true;
    }
    void save_fails()
    {
        // A message names the file and the reason; nothing is written, no
        // confirmation follows, and the program goes on with the poem shown.
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(bool, noRoom);
        Program program;
        writeFittingBase(program.data);
        const QString keep = program.data.filePath(QStringLiteral("keep.txt"));
        // Written for every row, also where another name is typed, so the last checks can show
        // that a failed save leaves a neighbouring file alone.
        program.data.write(QStringLiteral("keep.txt"), "old poem\r\n");
        // Write-protected by its mode, which holds for root as well.
        if (typed == QStringLiteral("keep.txt") && !noRoom)
            QVERIFY(QFile::setPermissions(keep, QFile::ReadOwner | QFile::ReadGroup));
        // QFile::link() takes the target first and the link's own path second. The targets are
        // relative names and may point at something that does not exist yet, which is how the
        // first half of the ring can be made.
        if (typed.startsWith(QStringLiteral("ring"))) {
            QVERIFY(QFile::link(QStringLiteral("ring2.txt"), program.data.filePath(typed)));
            QVERIFY(QFile::link(typed, program.data.filePath(QStringLiteral("ring2.txt"))));
        }
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());

        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        {
            // A file size limit fails the write as a full disk does, whoever runs the test.
            std::optional<FileSizeLimit> full;
            // Four bytes are fewer than the poem has, so the write stops part of the way. The
            // limit holds for the whole process, including the test's own output, and so it ends
            // with this block, before any check can fail and print.
            if (noRoom)
                full.emplace(4);
            program.click("btn_Save");
        }
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), 2);
        const SeenModal &box = script.seen().at(1);
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString path = QDir::toNativeSeparators(program.data.path() + u'/' + typed);
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));

        // The list includes hidden files and so covers the temporary file as well: a save that
        // gives up must take it away again.
        QCOMPARE(filesUnder(program.data.path()), files);
        QCOMPARE(readBytes(keep), QByteArray("old poem\r\n"));
        QCOMPARE(program.shown().size(), fittingPoem().size() - 3); // one char per CR LF
    }
    void save_stepFails_data()
    {
        QTest::addColumn<QString>("typed");
        // The enumerator travels through the table as an int, which Qt Test can store without
        // registering a type, and is cast back to Step in the test.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("shortWrite");
        QTest::addColumn<QString>("reason");
        const QString keep = QStringLiteral("keep.txt");
        const QString fresh = QStringLiteral("new.txt");
        const QString io = QStringLiteral("ошибка ввода-вывода");
        const QString noRoom = QStringLiteral("на диске нет места");
        // The file system's own kind, not a failed write with a cause.
        const QString readOnly = QStringLiteral(": файловая система только для чтения");
        using F = FailingSteps;
        QTest::newRow("write: I/O error") << keep << int(F::Write) << EIO << false << io;
        // The first write takes one byte and succeeds; the one for the rest meets ENOSPC. A save
        // that looked at the first result alone would miss it.
        QTest::newRow("write: disk full after a short write")
            << keep << int(F::Write) << ENOSPC << true << noRoom;
        QTest::newRow("write: quota, new file") << fresh << int(F::Write) << EDQUOT << true
                                                << QStringLiteral("превышена дисковая квота");
        QTest::newRow("write: size limit") << keep << int(F::Write) << EFBIG << false
                                           << QStringLiteral("файл превышает допустимый размер");
        // A disk may accept data and report the trouble later, at the flush or at the close. Both
        // count as failed saves, even though every write succeeded.
        QTest::newRow("fdatasync: I/O error") << keep << int(F::Fdatasync) << EIO << false << io;
        QTest::newRow("fdatasync: no room, new file")
            << fresh << int(F::Fdatasync) << ENOSPC << false << noRoom;
        QTest::newRow("close: I/O error") << keep << int(F::Close) << EIO << false << io;
        QTest::newRow("close: no room, new file")
            << fresh << int(F::Close) << ENOSPC << false << noRoom;
        // Uses the existing file, as the new one is given the mode of the file it replaces. If
        // that is refused the save stops, rather than leaving a poem with other permissions.
        QTest::newRow("permissions of the old file refused")
            << keep << int(F::Fchmod) << EPERM << false << QStringLiteral("нет доступа");
        QTest::newRow("rename: I/O error") << keep << int(F::Rename) << EIO << false << io;
        QTest::newRow("rename: refused")
            << keep << int(F::Rename) << EACCES << false << QStringLiteral("нет доступа");
        // The same condition shows up at different calls: an existing file is refused at the
        // access check, a new one at the open. Both must give the same words.
        QTest::newRow("read-only file system, existing file")
            << keep << int(F::Access) << EROFS << false << readOnly;
        QTest::newRow("read-only file system, new file")
            << fresh << int(F::Open) << EROFS << false << readOnly;
        QTest::newRow("no room for a new entry")
            << fresh << int(F::Open) << ENOSPC << false << noRoom;
        // EIO from stat does not say that the file is missing, so the save may not go on as if the
        // name were free.
        QTest::newRow("file's state unknown") << keep << int(F::Stat) << EIO << false << io;
        // For an errno without a phrase in the program the system's own text is expected, decoded
        // from the locale's encoding as strerror() returns it.
        QTest::newRow("a cause without words of its own")
            << keep << int(F::Write) << EOVERFLOW << false
            << QString::fromLocal8Bit(std::strerror(EOVERFLOW));
    }
    void save_stepFails()
    {
        // Whichever step fails, the message names the file and the cause,
        // no "Сохранено" follows, and every file stays as it was.
        QFETCH(QString, typed);
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(bool, shortWrite);
        QFETCH(QString, reason);
        Program program;
        writeFittingBase(program.data);
        program.data.write(QStringLiteral("keep.txt"), "old poem\r\n");
        QVERIFY(program.start());
        FailingSteps steps;
        steps.step = FailingSteps::Step(step);
        steps.error = error;
        steps.shortWriteFirst = shortWrite;
        // The window works with this very object and not with a copy, since failures is read back
        // from it below. It therefore has to stay alive through both saves.
        program.window->setFileSteps(steps);
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());

        {
            ModalScript script{answer(typed), press(QMessageBox::Ok)};
            program.click("btn_Save");
            VERIFY_SCRIPT(script);
            // Exactly one failure means that the chosen step was reached. With 0 the row would be
            // testing some other error.
            QCOMPARE(steps.failures, 1);
            QCOMPARE(script.seen().size(), 2);
            const SeenModal &box = script.seen().at(1);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY2(box.title != QStringLiteral("Сохранено"), qPrintable(box.title));
            QVERIFY2(box.text.startsWith(QStringLiteral("Не удалось сохранить хокку.")),
                     qPrintable(box.text));
            const QString path = QDir::toNativeSeparators(program.data.path() + u'/' + typed);
            QVERIFY2(box.text.contains(path), qPrintable(box.text));
            QVERIFY2(box.text.contains(reason), qPrintable(box.text));

            // Neither the new name nor a temporary file may remain, hidden ones included, and the
            // old poem must be intact byte for byte. This holds even for the rename rows, where
            // the new content was already complete on the disk.
            QCOMPARE(filesUnder(program.data.path()), files);
            QCOMPARE(readBytes(program.data.filePath(QStringLiteral("keep.txt"))),
                     QByteArray("old poem\r\n"));
            QCOMPARE(program.shown(),
                     fittingPoem().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }

        // The same save goes through once nothing fails any more.
        ModalScript again{answer(typed), press(QMessageBox::Ok)};
        // failures is 1 by now, so fails() lets every call through, although the same object with
        // the same chosen step is still in place.
        program.click("btn_Save");
        VERIFY_SCRIPT(again);
        QCOMPARE(again.seen().at(1).title, QStringLiteral("Сохранено"));
        QCOMPARE(readBytes(program.data.filePath(typed)), kFittingPoemBytes + "\r\n");
    }

    void save_folderSyncFails()
    {
        // The new file is already in place, but may not survive a crash:
        // that is no "Сохранено" either. A folder that cannot be opened for
        // reading is no failure, the file itself is on the disk by then.
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        FailingSteps steps;
        // The file's own data is flushed with fdatasync, so refusing fsync hits the flush of the
        // folder, after the rename. The error keeps its default, EIO, which is the cause the
        // message must give.
        steps.step = FailingSteps::Fsync;
        program.window->setFileSteps(steps);
        {
            ModalScript script{answer(), press(QMessageBox::Ok)};
            program.click("btn_Save");
            VERIFY_SCRIPT(script);
            QCOMPARE(script.seen().at(1).icon, QMessageBox::Critical);
            QVERIFY2(script.seen().at(1).text.contains(QStringLiteral("ошибка ввода-вывода")),
                     qPrintable(script.seen().at(1).text));
        }

        FailingSteps unreadable;
        unreadable.step = FailingSteps::FolderOpen;
        unreadable.error = EACCES;
        program.window->setFileSteps(unreadable);
        ModalScript again{answer(), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(again);
        // Proves that opening the folder was tried and refused, so the confirmation that follows
        // was given in spite of it and not because the step never came up.
        QCOMPARE(unreadable.failures, 1);
        QCOMPARE(again.seen().at(1).title, QStringLiteral("Сохранено"));
    }

    void save_longNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("fits");
        // The limit of 255 counts bytes, not letters, and ж takes two in UTF-8: 123 * 2 + 4 = 250.
        // In the last row 126 * 2 + 4 = 256 is too long, although the name has just 130
        // characters.
        const QString cyrillic250 = QString(123, u'ж') + QStringLiteral(".txt"); // 250 bytes
        // 251 + 4 = 255, the longest name that fits. The temporary file cannot be named by adding
        // something to the full target name here, since one more byte would already be refused.
        QTest::newRow("255 bytes, new")
            << QString(251, u'x') + QStringLiteral(".txt") << false << true;
        QTest::newRow("255 bytes, over an old file")
            << QString(251, u'x') + QStringLiteral(".txt") << true << true;
        QTest::newRow("Cyrillic, 250 bytes, over an old file") << cyrillic250 << true << true;
        QTest::newRow("Cyrillic, 254 bytes, over an old file")
            << QString(125, u'ж') + QStringLiteral(".txt") << true << true;
        QTest::newRow("256 bytes") << QString(252, u'x') + QStringLiteral(".txt") << false << false;
        QTest::newRow("Cyrillic, 256 bytes")
            << QString(126, u'ж') + QStringLiteral(".txt") << false << false;
    }
    void save_longNames()
    {
        // Any name the system takes can be saved over; a longer one is
        // called too long, and nothing is written.
        QFETCH(QString, name);
        QFETCH(bool, existing);
        QFETCH(bool, fits);
        Program program;
        writeFittingBase(program.data);
        if (existing)
            program.data.write(name, "old poem\r\n");
        // The old file, where the row has one, is in place before the window starts, and the
        // folder is listed after that, so the list in the refused rows holds the state just before
        // the save.
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());

        ModalScript script{answer(name), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        const SeenModal &box = script.seen().at(1);
        if (fits) {
            QCOMPARE(box.title, QStringLiteral("Сохранено"));
            QCOMPARE(readBytes(program.data.filePath(name)), kFittingPoemBytes + "\r\n");
        } else {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY2(box.text.contains(QStringLiteral("слишком длинное имя")),
                     qPrintable(box.text));
            QCOMPARE(filesUnder(program.data.path()), files);
        }
    }

    void save_refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("FIFO without a reader") << QStringLiteral("fifo");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("device node") << QStringLiteral("device");
        QTest::newRow("link to a FIFO") << QStringLiteral("link");
    }
    void save_refusesWhatIsNotARegularFile()
    {
        // Refused with its own message before anything is opened or
        // written, so that a FIFO cannot hold the window; the node stays.
        QFETCH(QString, what);
        Program program;
        writeFittingBase(program.data);
        const QString node = program.data.filePath(QStringLiteral("node"));
        const QByteArray nodeName = QFile::encodeName(node);
        // Optional because just one row needs a socket, and declared outside the branches so that
        // it lasts until the final checks.
        std::optional<BoundSocket> bound;
        // The link row needs the FIFO as well, since its link leads there. Opening a FIFO for
        // writing waits until someone opens it for reading, so a save that opened it would hang
        // the test.
        if (what == u"fifo" || what == u"link") {
            QCOMPARE(::mkfifo(nodeName.constData(), 0666), 0);
        } else if (what == u"socket") {
            bound.emplace(nodeName);
            QVERIFY(bound->isBound());
        } else if (::mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("no right to make a device node"); // /dev/null itself is never put at stake
        }
        const QString typed = what == u"link" ? QStringLiteral("link.txt") : QStringLiteral("node");
        if (what == u"link")
            QVERIFY(QFile::link(QStringLiteral("node"), program.data.filePath(typed)));
        // lstat looks at the node without opening it or following a link. The same inode and mode
        // afterwards show that no renamed file has taken its place, which the name alone could not
        // tell.
        struct stat before = {};
        QCOMPARE(::lstat(nodeName.constData(), &before), 0);
        QVERIFY(program.start());
        program.click("btn_Generate");
        const QStringList files = filesUnder(program.data.path());

        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().size(), 2);
        const SeenModal &box = script.seen().at(1);
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The complete text is compared. In the link row it must name link.txt, the name typed,
        // and not the node behind it.
        QCOMPARE(box.text, QStringLiteral("Не удалось сохранить хокку.\n") +
                               QDir::toNativeSeparators(program.data.filePath(typed)) +
                               QStringLiteral(": это не обычный файл"));
        struct stat after = {};
        QCOMPARE(::lstat(nodeName.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(filesUnder(program.data.path()), files);
    }

    void save_removesItsLeftovers()
    {
        // A save killed before its rename leaves its temporary file behind;
        // the next save of that name removes it, and nothing else.
        Program program;
        writeFittingBase(program.data);
        program.data.write(QStringLiteral("hokku1.txt"), "old poem\r\n");
        const QString path = program.data.filePath(QStringLiteral("hokku1.txt"));
        // The killed save runs in a child process, so that the parent can look at what it left.
        // The child calls saveFile directly, without a window, and must leave through _exit():
        // returning would run the remaining tests a second time.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            DyingSteps dying;
            Vellicor::saveFile(path, "killed poem\r\n", dying);
            _exit(1); // the save never got to its rename
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Status 0 comes from DyingSteps at the rename, 1 from the line after saveFile. Without
        // this check a save that stopped earlier could pass for a killed one.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const QString prefix = Vellicor::temporaryPrefix(QStringLiteral("hokku1.txt"));
        // The prefix depends on the target's name, so this finds what was left by a save of
        // hokku1.txt and nothing of other targets. Hidden files have to be asked for.
        QStringList leftovers =
            QDir(program.data.path()).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers.size(), 1);
        const QString leftover = leftovers.first();
        QVERIFY2(leftover.size() < 64, qPrintable(leftover));
        // The new text is complete in the temporary file while hokku1.txt still holds the old
        // poem: the target is not touched before the rename, so a kill at this point loses nothing
        // of it.
        QCOMPARE(readBytes(program.data.filePath(leftover)), QByteArray("killed poem\r\n"));
        QCOMPARE(readBytes(path), QByteArray("old poem\r\n"));

        // Look-alikes that are not leftovers of a save of hokku1.txt.
        const QString other = Vellicor::temporaryPrefix(QStringLiteral("hokku2.txt"));
        // Most of these miss the expected form in one point: another target's prefix, capital
        // letters, seven characters where six belong, or another ending. The name with busy00 has
        // the right form and is spared just because of the lock taken below.
        const QStringList kept = {
            other + QStringLiteral("abc123.tmp"),   // another name's
            prefix + QStringLiteral("ABC123.tmp"),  // not a name the program makes
            prefix + QStringLiteral("abc1234.tmp"), //
            prefix + QStringLiteral("abc123.txt"),  //
            QStringLiteral("hokku1.txt.Ab3dE9"),    // a user's, or another program's
            QStringLiteral(".vellicor-notes.tmp"),  //
            prefix + QStringLiteral("busy00.tmp"),  // a save still going on elsewhere
        };
        for (const QString &name : kept)
            program.data.write(name, "someone's\r\n");
        // Takes the last name in the list, so the busy00 entry has to stay at the end of it.
        const int busy =
            ::open(QFile::encodeName(program.data.filePath(kept.last())).constData(), O_RDONLY);
        QVERIFY(busy >= 0);
        // A flock lock belongs to the open file description, not to the process. The save runs in
        // this same process but opens the file anew, so it meets the lock as another program
        // would. The descriptor stays open until the save is over.
        QCOMPARE(::flock(busy, LOCK_EX | LOCK_NB), 0);

        QVERIFY(program.start());
        program.click("btn_Generate");
        ModalScript script{answer(), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        ::close(busy);
        QCOMPARE(script.seen().at(1).title, QStringLiteral("Сохранено"));
        QCOMPARE(readBytes(path), kFittingPoemBytes + "\r\n");
        // The leftover of the killed save is gone, while each look-alike, the locked one included,
        // keeps its content.
        QVERIFY(!QFile::exists(program.data.filePath(leftover)));
        for (const QString &name : kept)
            QCOMPARE(readBytes(program.data.filePath(name)), QByteArray("someone's\r\n"));
    }

    void save_keepsPermissionsAndLinks_data()
    {
        // links: "name>target" a link, "name/" a folder, made in that order;
        // the poem lands in real.
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("real");
        QTest::addColumn<bool>("existing");
        const QString real = QStringLiteral("real.txt");
        QTest::newRow("a link") << QStringList{QStringLiteral("link.txt>real.txt")}
                                << QStringLiteral("link.txt") << real << true;
        // link1.txt leads to link2.txt and that to real.txt. Stopping after one step would replace
        // link2.txt by a plain file.
        QTest::newRow("a chain of links") << QStringList{QStringLiteral("link2.txt>real.txt"),
                                                         QStringLiteral("link1.txt>link2.txt")}
                                          << QStringLiteral("link1.txt") << real << true;
        // Each relative target is taken from its own link's folder.
        QTest::newRow("a chain through another folder")
            << QStringList{QStringLiteral("DBFiles/link2.txt>../real.txt"),
                           QStringLiteral("link1.txt>DBFiles/link2.txt")}
            << QStringLiteral("link1.txt") << real << true;
        // "alias/.." is DBFiles, where alias leads, not the folder that holds alias.
        QTest::newRow("a chain through a linked folder")
            << QStringList{QStringLiteral("DBFiles/deep/"), QStringLiteral("alias>DBFiles/deep"),
                           QStringLiteral("DBFiles/deep/link2.txt>../real.txt"),
                           QStringLiteral("link1.txt>alias/link2.txt")}
            << QStringLiteral("link1.txt") << QStringLiteral("DBFiles/real.txt") << true;
        // The file at the end does not exist yet. It must be created in DBFiles where link2.txt
        // points, with both links left as links.
        QTest::newRow("a chain that ends in a link to a new file")
            << QStringList{QStringLiteral("link2.txt>DBFiles/new.txt"),
                           QStringLiteral("link1.txt>link2.txt")}
            << QStringLiteral("link1.txt") << QStringLiteral("DBFiles/new.txt") << false;
    }
    void save_keepsPermissionsAndLinks()
    {
        // The new file takes the old one's permissions, and every link on
        // the way stays a link to what it named, the last one to the file
        // that now holds the poem.
        QFETCH(QStringList, links);
        QFETCH(QString, typed);
        QFETCH(QString, real);
        QFETCH(bool, existing);
        Program program;
        writeFittingBase(program.data);
        const QString realPath = program.data.filePath(real);
        // Read and write for the owner, read for the group, nothing for others: 0640. With the
        // common umask of 022 a fresh file would get 0644, so permissions that were not carried
        // over show up.
        const QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        if (existing) {
            program.data.write(real, "old poem\r\n");
            QVERIFY(QFile::setPermissions(realPath, permissions));
        }
        // The entries are made in list order, so a folder has to stand before the links placed in
        // it, or in the case of alias/link2.txt before the link used to reach it.
        for (const QString &link : links) {
            if (link.endsWith(u'/')) {
                QVERIFY(QDir(program.data.path()).mkpath(link));
                continue;
            }
            // section() cuts at the > sign: "alias>DBFiles/deep" gives alias as the link's name
            // and DBFiles/deep as its target. The target is stored as written, so the system reads
            // it from the folder that holds the link.
            const QByteArray from =
                QFile::encodeName(program.data.filePath(link.section(u'>', 0, 0)));
            QCOMPARE(
                ::symlink(QFile::encodeName(link.section(u'>', 1)).constData(), from.constData()),
                0);
        }
        QVERIFY(program.start());
        program.click("btn_Generate");
        ModalScript script{answer(typed), press(QMessageBox::Ok)};
        program.click("btn_Save");
        VERIFY_SCRIPT(script);
        QCOMPARE(script.seen().at(1).title, QStringLiteral("Сохранено"));
        QCOMPARE(readBytes(realPath), kFittingPoemBytes + "\r\n");
        // Qt reports owner, current user, group and others in separate hex digits. 0x7077 drops
        // the digit for the current user, which is filled in when permissions are read but not in
        // the value set above; what remains to compare is 0x6040.
        if (existing)
            QCOMPARE(QFile::permissions(realPath) & 0x7077, permissions & 0x7077);
        for (const QString &link : links) {
            if (link.endsWith(u'/'))
                continue;
            const QByteArray from =
                QFile::encodeName(program.data.filePath(link.section(u'>', 0, 0)));
            // readlink() does not end the text with a zero byte, so its length is passed on to
            // QByteArray. It is used because it returns the stored target itself, still relative,
            // and not a resolved path.
            char target[4096];
            const ssize_t size = ::readlink(from.constData(), target, sizeof target);
            QVERIFY2(size > 0, qPrintable(link));
            QCOMPARE(QFile::decodeName(QByteArray(target, size)), link.section(u'>', 1));
        }
    }

    void save_underFileSizeLimit()
    {
        // With the program's handling of SIGXFSZ, a write past the limit
        // fails and is reported; without it the signal would end the test.
        Program program;
        writeFittingBase(program.data);
        QVERIFY(program.start());
        program.click("btn_Generate");
        // The default action is put back first, so that ignoring the signal is really the work of
        // ignoreFileSizeSignal() and not a setting left from before.
        std::signal(SIGXFSZ, SIG_DFL);
        Vellicor::ignoreFileSizeSignal();
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        const rlimit limit{4, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        ModalScript script{answer(), press(QMessageBox::Ok)};
        program.click("btn_Save");
        // Restored right after the click and before the first check, since a failing check returns
        // from the function and would leave the rest of the process under a limit of four bytes.
        setrlimit(RLIMIT_FSIZE, &old);
        VERIFY_SCRIPT(script);
        QVERIFY2(
            script.seen().at(1).text.contains(QStringLiteral("файл превышает допустимый размер")),
            qPrintable(script.seen().at(1).text));
        // The write failed before the rename, so the name was never created, not even with the
        // four bytes that did fit.
        QVERIFY(!QFile::exists(program.data.filePath(QStringLiteral("hokku1.txt"))));
    }
};

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
