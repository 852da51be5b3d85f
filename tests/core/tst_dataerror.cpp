// SPDX-License-Identifier: GPL-3.0-or-later

#include "dataerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Vellicor;

// Feeds errno values to Vellicor::fromErrno and checks the kind, path, reason and message of the
// DataError that comes back. Qt Test calls fromErrno once for each row that fromErrno_data adds,
// and the columns of the row carry the input and the expected result. The error number is handed
// in, not provoked, so a row can claim an error that the disk would not give. Only the folder
// around the path is real: it is made anew for each row, because some reasons depend on which
// parts of the path exist and what stands there.
class TestDataError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromErrno_data()
    {
        // path: relative to a fresh folder that holds one regular file,
        // "plain"; reason: with %1 for that folder.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        using K = DataError::Kind;
        // Enum values travel through the table as plain int and are cast back in the test body, so
        // the columns need no metatype of their own.
        const int read = int(FileOperation::Reading);
        const int write = int(FileOperation::Writing);
        const int folder = int(FileOperation::ReadingFolder);
        const QString file = QStringLiteral("f.txt");
        // Neither gone nor gone/deeper is ever created, so two folders are missing at once and the
        // expected reason has to pick one of them.
        const QString deep = QStringLiteral("gone/deeper/f.txt");
        const QString missingFile = QStringLiteral("файл не найден");
        // The %1 stays in the text here, since the folder's path is not known until the row runs.
        // With a folder /tmp/x the reason becomes "папка не найдена (/tmp/x/gone)".
        const QString missingGone = QStringLiteral("папка не найдена (%1/gone)");
        const QString plainInTheWay = QStringLiteral("на месте папки стоит файл (%1/plain)");
        const QString noAccess = QStringLiteral("нет доступа");
        const QString loop = QStringLiteral("ссылки на пути замыкаются в кольцо");
        const QString tooLong = QStringLiteral("слишком длинное имя");
        const QString special = QStringLiteral("это не обычный файл");
        // Unlike the %1 of the folder reasons, this one takes the cause and is filled while the
        // table is built, so the test body finds no placeholder left in it.
        const QString notWritten = QStringLiteral("не удалось записать файл (%1)");
        const QString notRead = QStringLiteral("не удалось прочитать файл (%1)");
        const QString io = QStringLiteral("ошибка ввода-вывода");
        // The system's own words vary with the C library and the locale, so they are fetched at
        // run time instead of being spelled out.
        const QString overflow = QString::fromLocal8Bit(std::strerror(EOVERFLOW));

        // Missing: the file itself, or the outermost folder, the one to create first.
        QTest::newRow("ENOENT, reading, file")
            << file << ENOENT << read << int(K::FileMissing) << missingFile;
        QTest::newRow("ENOENT, writing, file")
            << file << ENOENT << write << int(K::FileMissing) << missingFile;
        QTest::newRow("ENOENT, reading, folders")
            << deep << ENOENT << read << int(K::FolderMissing) << missingGone;
        QTest::newRow("ENOENT, writing, folders")
            << deep << ENOENT << write << int(K::FolderMissing) << missingGone;
        // The parent exists here and only the folder asked for is missing, so the reason names no
        // path. In the next row the parent is missing as well, and the reason names it.
        QTest::newRow("ENOENT, folder itself")
            << QStringLiteral("DBFiles") << ENOENT << folder << int(K::FolderMissing)
            << QStringLiteral("папка не найдена");
        QTest::newRow("ENOENT, folder's folder") << QStringLiteral("gone/DBFiles") << ENOENT
                                                 << folder << int(K::FolderMissing) << missingGone;
        // A file in a folder's place is named.
        QTest::newRow("ENOTDIR, reading") << QStringLiteral("plain/f.txt") << ENOTDIR << read
                                          << int(K::NotAFolder) << plainInTheWay;
        QTest::newRow("ENOTDIR, writing") << QStringLiteral("plain/f.txt") << ENOTDIR << write
                                          << int(K::NotAFolder) << plainInTheWay;
        QTest::newRow("ENOTDIR, folder itself")
            << QStringLiteral("plain") << ENOTDIR << folder << int(K::NotAFolder) << plainInTheWay;
        // Neither plain/sub nor the file in it can exist below a regular file. The reason must go
        // up to plain, the part that is in the way, and not stop at the direct parent.
        QTest::newRow("ENOTDIR, deeper") << QStringLiteral("plain/sub/f.txt") << ENOTDIR << write
                                         << int(K::NotAFolder) << plainInTheWay;
        QTest::newRow("EISDIR, reading") << file << EISDIR << read << int(K::IsFolder)
                                         << QStringLiteral("на месте файла стоит папка");
        QTest::newRow("EISDIR, writing") << file << EISDIR << write << int(K::IsFolder)
                                         << QStringLiteral("на месте файла стоит папка");
        QTest::newRow("EACCES, reading") << file << EACCES << read << int(K::NoAccess) << noAccess;
        QTest::newRow("EACCES, writing") << file << EACCES << write << int(K::NoAccess) << noAccess;
        // f.txt does not exist in the folder, yet the kind must be NoAccess: the error number
        // decides, not a look at the disk.
        QTest::newRow("EACCES, folder") << file << EACCES << folder << int(K::NoAccess) << noAccess;
        QTest::newRow("EPERM, writing") << file << EPERM << write << int(K::NoAccess) << noAccess;
        QTest::newRow("ELOOP, reading") << file << ELOOP << read << int(K::LinkLoop) << loop;
        QTest::newRow("ELOOP, writing") << file << ELOOP << write << int(K::LinkLoop) << loop;
        QTest::newRow("ELOOP, folder") << file << ELOOP << folder << int(K::LinkLoop) << loop;
        QTest::newRow("ENAMETOOLONG, reading")
            << file << ENAMETOOLONG << read << int(K::NameTooLong) << tooLong;
        QTest::newRow("ENAMETOOLONG, writing")
            << file << ENAMETOOLONG << write << int(K::NameTooLong) << tooLong;
        QTest::newRow("EROFS, writing") << file << EROFS << write << int(K::ReadOnlyFileSystem)
                                        << QStringLiteral("файловая система только для чтения");
        // A FIFO without a reader or writer, a device without its driver.
        QTest::newRow("ENXIO, reading")
            << file << ENXIO << read << int(K::NotRegularFile) << special;
        QTest::newRow("ENXIO, writing")
            << file << ENXIO << write << int(K::NotRegularFile) << special;
        QTest::newRow("ENODEV, reading")
            << file << ENODEV << read << int(K::NotRegularFile) << special;
        // The rest fail the reading or the writing, with the cause in words.
        QTest::newRow("ENOSPC, writing") << file << ENOSPC << write << int(K::WriteFailed)
                                         << notWritten.arg(QStringLiteral("на диске нет места"));
        QTest::newRow("EDQUOT, writing")
            << file << EDQUOT << write << int(K::WriteFailed)
            << notWritten.arg(QStringLiteral("превышена дисковая квота"));
        QTest::newRow("EFBIG, writing")
            << file << EFBIG << write << int(K::WriteFailed)
            << notWritten.arg(QStringLiteral("файл превышает допустимый размер"));
        QTest::newRow("EIO, writing")
            << file << EIO << write << int(K::WriteFailed) << notWritten.arg(io);
        QTest::newRow("EIO, reading")
            << file << EIO << read << int(K::ReadFailed) << notRead.arg(io);
        // A folder that cannot be read shares the kind and the words of a failed file reading, so
        // the reason says "файл" here too.
        QTest::newRow("EIO, folder")
            << file << EIO << folder << int(K::ReadFailed) << notRead.arg(io);
        // EOVERFLOW stands for the numbers without a wording of their own: the kind follows from
        // the operation, and the system's text goes into the brackets.
        QTest::newRow("no words of its own, writing")
            << file << EOVERFLOW << write << int(K::WriteFailed) << notWritten.arg(overflow);
        QTest::newRow("no words of its own, reading")
            << file << EOVERFLOW << read << int(K::ReadFailed) << notRead.arg(overflow);
    }
    void fromErrno()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        QFETCH(int, operation);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The ENOTDIR rows need this file, as their reasons name it as what stands in a folder's
        // place. Opening it for writing is enough to create it, empty.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        const QString full = dir.filePath(path);
        // The qualified name is needed: inside the class a bare fromErrno would find the test
        // slot, which hides the function of the namespace.
        const DataError failed = Vellicor::fromErrno(full, error, FileOperation(operation));
        QCOMPARE(int(failed.kind), kind);
        QCOMPARE(failed.path, full);
        // arg() on a text without a placeholder prints a warning and changes nothing, so it is
        // called only for the reasons that still hold %1.
        const QString words = reason.contains(QStringLiteral("%1"))
                                  ? reason.arg(QDir::toNativeSeparators(dir.path()))
                                  : reason;
        QCOMPARE(failed.reason(), words);
        QCOMPARE(failed.message(), QDir::toNativeSeparators(full) + QStringLiteral(": ") + words);
    }
};

QTEST_GUILESS_MAIN(TestDataError)
#include "tst_dataerror.moc"
