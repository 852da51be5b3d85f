// SPDX-License-Identifier: GPL-3.0-or-later

// The line rules of the data files, held in memory: the oracle that the
// streaming reader and its scan kernels are compared with.
//
// CR LF, a lone LF and a lone CR each end one line; a last line without a
// terminator is one more line; a file that ends with a terminator has no empty
// line after it; nothing is trimmed. It is written for plainness, not speed.
#pragma once

#include <QByteArrayView>
#include <QList>

namespace Vellicor {

// Every line of data in order, each pointing into data (never null, even
// when empty).
inline QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < data.size()) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.append(QByteArrayView(data.data() + start, i - start));
        i += c == '\r' && i + 1 < data.size() && data[i + 1] == '\n' ? 2 : 1;
        start = i;
    }
    if (start < data.size())
        lines.append(QByteArrayView(data.data() + start, data.size() - start));
    return lines;
}

inline qsizetype countLines(QByteArrayView data)
{
    return splitLines(data).size();
}

// Line number k (1-based) of data, or a null view when there is no such line.
inline QByteArrayView lineAt(QByteArrayView data, qsizetype k)
{
    const QList<QByteArrayView> lines = splitLines(data);
    return k >= 1 && k <= lines.size() ? lines[k - 1] : QByteArrayView();
}

} // namespace Vellicor
