// SPDX-License-Identifier: GPL-3.0-or-later

#include "dataerror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace Vellicor {

// Classifies failed reads and words data errors in Russian. After a failure readError looks at the
// path again and chooses the kind from what stands there at that moment, so the answer can differ
// from the state that caused the failure. The kind then selects the text in reason, and message
// puts the path in front of it. An error that is not set gives an empty string from both.
QString DataError::reason() const
{
    QString text;
    // There is no default case, so a compiler that checks enum switches can point out a new Kind
    // left without wording.
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::FileMissing:
        text = QStringLiteral("файл не найден");
        break;
    case Kind::FolderMissing:
        text = QStringLiteral("папка не найдена");
        break;
    case Kind::IsFolder:
        text = QStringLiteral("на месте файла стоит папка");
        break;
    case Kind::NoAccess:
        text = QStringLiteral("нет доступа");
        break;
    case Kind::ReadFailed:
        text = QStringLiteral("не удалось прочитать файл");
        break;
    case Kind::WriteFailed:
        text = QStringLiteral("не удалось записать файл");
        break;
    case Kind::BadName:
        text = QStringLiteral("в имени есть нулевой символ");
        break;
    case Kind::NotAFolder:
        text = QStringLiteral("на месте папки стоит файл");
        break;
    case Kind::NotRegularFile:
        text = QStringLiteral("это не обычный файл");
        break;
    case Kind::LinkLoop:
        text = QStringLiteral("ссылки на пути замыкаются в кольцо");
        break;
    case Kind::NameTooLong:
        text = QStringLiteral("слишком длинное имя");
        break;
    case Kind::ReadOnlyFileSystem:
        text = QStringLiteral("файловая система только для чтения");
        break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text;
}

QString DataError::message() const
{
    return isSet() ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason())
                   : QString();
}

namespace {

// The outermost part of path that does not exist, the one to create first:
// path itself when its folder is there.
QString outermostMissing(const QString &path)
{
    QFileInfo missing(path);
    for (QFileInfo up(missing.absolutePath()); !up.exists() && !up.isRoot();
         up.setFile(up.absolutePath()))
        missing = up;
    return missing.absoluteFilePath();
}

// The file that stands where a folder of path should be: the nearest part of
// path, itself included, that exists; empty when that is no file.
QString fileInTheWay(const QString &path)
{
    QFileInfo up(path);
    while (!up.exists() && !up.isRoot())
        up.setFile(up.absolutePath());
    return up.isFile() ? up.absoluteFilePath() : QString();
}

// The cause of a failed read or write, in words where the system's own would
// be too vague or not in Russian.
QString causeInWords(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EFBIG:
        return QStringLiteral("файл превышает допустимый размер");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

} // namespace

DataError fromErrno(const QString &path, int errorNumber, FileOperation operation)
{
    using Kind = DataError::Kind;
    switch (errorNumber) {
    case ENOENT: {
        const QString missing = outermostMissing(path);
        if (missing != QFileInfo(path).absoluteFilePath())
            return {Kind::FolderMissing, path, QDir::toNativeSeparators(missing)};
        return {operation == FileOperation::ReadingFolder ? Kind::FolderMissing : Kind::FileMissing,
                path,
                {}};
    }
    case ENOTDIR:
        return {Kind::NotAFolder, path, QDir::toNativeSeparators(fileInTheWay(path))};
    case EISDIR:
        return {Kind::IsFolder, path, {}};
    case EACCES:
    case EPERM:
        return {Kind::NoAccess, path, {}};
    case ELOOP:
        return {Kind::LinkLoop, path, {}};
    case ENAMETOOLONG:
        return {Kind::NameTooLong, path, {}};
    case EROFS:
        return {Kind::ReadOnlyFileSystem, path, {}};
    case ENXIO: // a FIFO with nobody at the other end, a socket, a device without its driver
    case ENODEV:
        return {Kind::NotRegularFile, path, {}};
    default:
        return {operation == FileOperation::Writing ? Kind::WriteFailed : Kind::ReadFailed, path,
                causeInWords(errorNumber)};
    }
}

} // namespace Vellicor
