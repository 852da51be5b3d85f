// SPDX-License-Identifier: GPL-3.0-or-later

#include "dataerror.h"

#include <QDir>
#include <QFileInfo>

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

DataError readError(const QString &path, const QString &detail)
{
    const QFileInfo info(path);
    // ReadFailed with the system's words is what remains when the path turns out to be an
    // existing, readable file.
    DataError error{DataError::Kind::ReadFailed, path, detail};
    // Tested first, because a folder also exists and may be readable, and would otherwise end as
    // ReadFailed.
    if (info.isDir()) {
        error.kind = DataError::Kind::IsFolder;
        error.detail.clear();
    } else if (!info.exists()) {
        // exists() follows symbolic links, so a link whose target is gone lands here too.
        error.detail.clear();
        if (info.dir().exists()) {
            error.kind = DataError::Kind::FileMissing;
        } else {
            // Name the outermost folder that is missing, which is the one to create.
            QString missing = info.absolutePath();
            // With only /a present, /a/b/c/f.txt starts with missing = /a/b/c; /a/b is absent as
            // well and replaces it, then /a exists and ends the loop with /a/b.
            for (QFileInfo up(QFileInfo(missing).absolutePath()); !up.exists() && !up.isRoot();
                 up.setFile(up.absolutePath()))
                missing = up.absoluteFilePath();
            error.kind = DataError::Kind::FolderMissing;
            error.detail = QDir::toNativeSeparators(missing);
        }
    } else if (!info.isReadable()) {
        error.kind = DataError::Kind::NoAccess;
        error.detail.clear();
    }
    return error;
}

} // namespace Vellicor
