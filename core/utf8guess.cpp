// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8guess.h"

#include <QStringDecoder>

namespace Vellicor {

bool looksLikeUtf8(QByteArrayView bytes)
{
    // The pair first: it is cheap, and most lines of a Windows-1251 file lack it.
    bool pair = false;
    for (qsizetype i = 0; i + 1 < bytes.size() && !pair; ++i) {
        const uchar a = uchar(bytes[i]);
        const uchar b = uchar(bytes[i + 1]);
        pair = a >= 0xD0 && a <= 0xD3 && b >= 0x80 && b <= 0xBF;
    }
    if (!pair)
        return false;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes); // decoding happens here, setting the error
    return !decoder.hasError();
}

} // namespace Vellicor
