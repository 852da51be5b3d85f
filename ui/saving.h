// SPDX-License-Identifier: GPL-3.0-or-later

// Saving a poem: the old file is replaced only once the new one is written
// and on the disk, and every step that can fail is checked.
//
// QSaveFile does not do here: its commit() ignores a failed sync, and its
// temporary name (the file's own name plus seven characters) no longer fits
// beside a name of 249 bytes or more.
#pragma once

#include "dataerror.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace Vellicor {

// The system calls a save makes, one by one, so that a test can fail any of
// them. Each behaves as its POSIX namesake: -1 and errno on failure.
class FileSteps
{
public:
    virtual ~FileSteps() = default;
    virtual int stat(const char *path, struct stat *info);
    virtual int access(const char *path, int mode);
    virtual int open(const char *path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fdatasync(int fd);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);

    static FileSteps &system();
};

// Every temporary file of a save of `fileName` begins with this: a hidden
// name, the program's own mark and a hash of the file name, so that it stays
// short whatever the name and cannot be taken for a file of the user's.
// The full name is this prefix, six letters or digits, and ".tmp".
QString temporaryPrefix(const QString &fileName);

// Writes bytes into path through a temporary file beside it. Returns what
// went wrong, or an unset error on success; on failure every file is as it
// was. A successful save also removes what earlier saves of the same name
// left behind when the program was killed, unless another save still holds
// it open.
DataError saveFile(const QString &path, const QByteArray &bytes,
                   FileSteps &steps = FileSteps::system());

} // namespace Vellicor
