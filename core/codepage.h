// SPDX-License-Identifier: GPL-3.0-or-later

// The code page of the data files and of saved poems: Windows-1251.
//
// It is single-byte, and CR and LF are the bytes 0x0D and 0x0A, so the
// readers find lines on the raw bytes and decode only the lines they keep.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Vellicor {

QString fromWindows1251(QByteArrayView bytes);

// Characters that the code page lacks become '?' and make *ok false.
QByteArray toWindows1251(QStringView text, bool *ok = nullptr);

} // namespace Vellicor
