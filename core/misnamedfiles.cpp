// SPDX-License-Identifier: GPL-3.0-or-later

#include "misnamedfiles.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace Vellicor {

// Walks one folder with the POSIX directory calls and keeps the raw names that carry the suffix
// but fail UTF-8 validation; escapedName can then spell such a name in ASCII. A folder that cannot
// be opened gives an empty list, just like one without such names.
QList<QByteArray> nonUtf8FileNames(const QString &folder, QLatin1StringView suffix)
{
    QList<QByteArray> names;
    const QByteArray path = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(path.constData()), closedir);
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(QByteArrayView(suffix.data(), suffix.size())) ||
            QUtf8StringView(name).isValidUtf8())
            continue;
        struct stat info;
        const QByteArray file = path + '/' + name;
        // stat follows links, so a link that leads nowhere fails here and is left out.
        if (stat(file.constData(), &info) == 0 && S_ISREG(info.st_mode))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString escapedName(const QByteArray &name)
{
    QString out;
    for (const char c : name) {
        // Where char is signed, byte 0xCE would otherwise be negative and not print as CE.
        const uchar b = uchar(c);
        if (b >= 0x20 && b < 0x7F)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
    }
    return out;
}

} // namespace Vellicor
