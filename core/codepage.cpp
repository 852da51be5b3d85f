// SPDX-License-Identifier: GPL-3.0-or-later

#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Vellicor {

// Opening an ICU converter is far dearer than decoding a line, so each thread
// keeps a decoder; Windows-1251 carries no state between calls.
QString fromWindows1251(QByteArrayView bytes)
{
    // ASCII reads the same in Windows-1251 and needs no converter, so a run
    // of it (every template, for one) never loads ICU's tables.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray toWindows1251(QStringView text, bool *ok)
{
    // A fresh encoder each time: resetState() does not clear an ICU error.
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

} // namespace Vellicor
