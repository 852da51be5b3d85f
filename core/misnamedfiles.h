// SPDX-License-Identifier: GPL-3.0-or-later

// Phrase files that no slot can name: a slot's file is looked for under the
// slot's name in UTF-8, the file system's encoding, so a file whose name is
// in another encoding (a Cyrillic name in Windows-1251 bytes, say) is never
// opened. Qt does not even list such names, so they are read here from the
// folder itself.
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

namespace Vellicor {

// The names of the regular files (or links to them) in folder that end in
// suffix and are no valid UTF-8, as the folder holds them, sorted by bytes.
QList<QByteArray> nonUtf8FileNames(const QString &folder, QLatin1StringView suffix);

// The name with every byte outside printable ASCII written as \xHH, so that
// it shows whatever its encoding: "\xCE\xCD.txt".
QString escapedName(const QByteArray &name);

} // namespace Vellicor
