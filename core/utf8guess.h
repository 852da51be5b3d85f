// SPDX-License-Identifier: GPL-3.0-or-later

// Telling a file saved in UTF-8 from one in Windows-1251, line by line.
#pragma once

#include <QByteArrayView>

namespace Vellicor {

// True when the bytes read as UTF-8 without a fault and hold a Cyrillic
// letter in it (a lead byte D0 to D3 and its continuation byte). Plain ASCII
// is the same in both encodings and so never UTF-8 here. Russian text in
// Windows-1251 is almost never valid UTF-8: its letters C0 to FF would all
// have to be followed by continuation bytes, which are punctuation and rare
// letters there.
bool looksLikeUtf8(QByteArrayView bytes);

} // namespace Vellicor
