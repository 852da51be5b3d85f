// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace Vellicor {

// A data file that could not be read or written. The core never shows or
// ends anything itself; its callers turn this into a message.
struct DataError
{
    enum class Kind
    {
        None,
        FileMissing,        // the file does not exist
        FolderMissing,      // a folder on its path does not exist
        IsFolder,           // a folder stands where the file should be
        NoAccess,           // it exists but may not be opened
        ReadFailed,         // it opened, but reading it failed
        WriteFailed,        // it could not be created or written completely
        BadName,            // the name holds a NUL, which the system cannot take
        NotAFolder,         // a file stands where a folder of the path should be
        NotRegularFile,     // a FIFO, a device or a socket, never read or written
        LinkLoop,           // symbolic links on the path lead round in a circle
        NameTooLong,        // the name, or a part of it, is longer than the system allows
        ReadOnlyFileSystem, // the file system allows no writing
    };

    Kind kind = Kind::None;
    QString path;   // the full path, as the program built it
    QString detail; // the system's own words, where there are any

    bool isSet() const { return kind != Kind::None; }
    QString reason() const;  // in Russian, e.g. "файл не найден"
    QString message() const; // path and reason on one line
};

// What a failed call was doing with its path.
enum class FileOperation
{
    Reading,       // opening or reading a file
    Writing,       // creating, writing or replacing a file
    ReadingFolder, // opening or searching a folder, the path itself
};

// The one classifier of a failed call on path: its errno, and for a missing
// name or a file in a folder's place what the file system holds now, which
// is named in the detail. Causes without a kind of their own are a failed
// read or write with the cause in words.
DataError fromErrno(const QString &path, int errorNumber, FileOperation operation);

} // namespace Vellicor
