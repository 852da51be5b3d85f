// SPDX-License-Identifier: GPL-3.0-or-later

#include "saving.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellicor {

int FileSteps::stat(const char *path, struct stat *info)
{
    return ::stat(path, info);
}
int FileSteps::access(const char *path, int mode)
{
    return ::access(path, mode);
}
int FileSteps::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}
ssize_t FileSteps::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}
int FileSteps::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}
int FileSteps::fdatasync(int fd)
{
    return ::fdatasync(fd);
}
int FileSteps::fsync(int fd)
{
    return ::fsync(fd);
}
int FileSteps::close(int fd)
{
    return ::close(fd);
}
int FileSteps::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

FileSteps &FileSteps::system()
{
    static FileSteps steps;
    return steps;
}

namespace {

constexpr int kRandomLetters = 6;
const QString kTemporarySuffix = QStringLiteral(".tmp");

DataError failure(const QString &path, int error)
{
    return fromErrno(path, error, FileOperation::Writing);
}

// As many links in a row as Linux follows itself before it calls it a loop.
constexpr int kMostLinks = 40;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The file that a save of path writes: path, or the end of the chain of
// links that it starts, in its folder's real path. A relative target counts
// from its link's folder as the system takes it, so that ".." after a linked
// folder leaves the folder the link leads to; nothing is cleaned by its text
// alone. A chain that does not end is left as it is, for stat to call a loop.
QString finalTarget(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    for (int hop = 0; hop < kMostLinks; ++hop) {
        char next[PATH_MAX];
        const ssize_t size = ::readlink(target.constData(), next, sizeof next);
        if (size <= 0 || size_t(size) == sizeof next)
            break; // no link; what it is instead is for stat to tell
        const QByteArray link(next, size);
        target = link.startsWith('/') ? link : folderOf(target) + '/' + link;
    }
    char *real = ::realpath(folderOf(target).constData(), nullptr);
    if (real == nullptr)
        return QFile::decodeName(target); // the save's own steps report the missing folder
    QByteArray folder(real);
    std::free(real);
    if (!folder.endsWith('/'))
        folder += '/';
    return QFile::decodeName(folder + target.mid(target.lastIndexOf('/') + 1));
}

QString randomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < kRandomLetters; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    return letters;
}

bool isOurTemporary(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + kRandomLetters + kTemporarySuffix.size() ||
        !name.startsWith(prefix) || !name.endsWith(kTemporarySuffix))
        return false;
    for (QChar c : QStringView(name).mid(prefix.size(), kRandomLetters)) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

// A leftover that nobody holds locked belongs to a save that ended without
// finishing; one that is locked is a save going on in another window.
void removeLeftovers(const QString &folder, const QString &prefix, const QString &ours)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden |
                                                                 QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (name == ours || !isOurTemporary(name, prefix))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

bool writeAll(FileSteps &steps, int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = steps.write(fd, bytes.constData() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

// Opens a new temporary file in folder, locked for as long as the save
// lasts; returns its descriptor, or -1 with errno.
int createTemporary(FileSteps &steps, const QString &folder, const QString &prefix, QString *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = prefix + randomLetters() + kTemporarySuffix;
        const QByteArray path = QFile::encodeName(folder + u'/' + *name);
        const int fd = steps.open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The rename is only as lasting as the folder's own entry on the disk.
// A file system that cannot sync a folder (EINVAL) is no failure.
bool syncFolder(FileSteps &steps, const QByteArray &folder)
{
    const int fd = steps.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return true; // a folder that may be written but not read; the file is in place
    const bool synced = steps.fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    steps.close(fd);
    errno = error;
    return synced;
}

} // namespace

QString temporaryPrefix(const QString &fileName)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha256);
    return QStringLiteral(".vellicor-") + QString::fromLatin1(hash.toHex().left(16)) + u'-';
}

DataError saveFile(const QString &path, const QByteArray &bytes, FileSteps &steps)
{
    // A link is written through, to the file at the end of its chain.
    const QString target = finalTarget(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);

    struct stat old = {};
    const bool exists = steps.stat(targetName.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failure(path, errno);
    if (exists && S_ISDIR(old.st_mode))
        return failure(path, EISDIR);
    // A FIFO, a device or a socket is neither opened, which could wait for a
    // reader, nor replaced by a regular file.
    if (exists && !S_ISREG(old.st_mode))
        return {DataError::Kind::NotRegularFile, path, {}};
    // A write-protected file stays, though its folder would let it be
    // replaced. root passes access() whatever the mode, so a mode that lets
    // nobody write refuses too.
    if (exists && steps.access(targetName.constData(), W_OK) != 0)
        return failure(path, errno);
    if (exists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failure(path, EACCES);

    const QString prefix = temporaryPrefix(info.fileName());
    QString temporaryName;
    const int fd = createTemporary(steps, folder, prefix, &temporaryName);
    if (fd < 0)
        return failure(path, errno);
    const QByteArray temporary = QFile::encodeName(folder + u'/' + temporaryName);
    // Closing the written descriptor must not drop the lock before the rename.
    const int lock = ::dup(fd);

    const auto giveUp = [&](int error, bool open) {
        if (open)
            steps.close(fd);
        ::unlink(temporary.constData());
        if (lock >= 0)
            ::close(lock);
        return failure(path, error);
    };
    if (!writeAll(steps, fd, bytes))
        return giveUp(errno, true);
    if (exists && steps.fchmod(fd, old.st_mode & 07777) != 0)
        return giveUp(errno, true);
    // EINVAL: this file cannot be synced at all, so there is nothing to wait for.
    if (steps.fdatasync(fd) != 0 && errno != EINVAL)
        return giveUp(errno, true);
    if (steps.close(fd) != 0)
        return giveUp(errno, false);
    if (steps.rename(temporary.constData(), targetName.constData()) != 0)
        return giveUp(errno, false);
    if (lock >= 0)
        ::close(lock);

    // The new file is in place; a failed folder sync means that it may not
    // stay there after a crash, which the user is told rather than "saved".
    if (!syncFolder(steps, QFile::encodeName(folder)))
        return failure(path, errno);
    removeLeftovers(folder, prefix, temporaryName);
    return {};
}

} // namespace Vellicor
