// SPDX-License-Identifier: GPL-3.0-or-later

// Line rules of the data files.
//
// The files are Windows-1251, a single-byte code page in which CR and LF are
// the bytes 0x0D and 0x0A, so lines are found on the raw bytes and only the
// lines actually needed are decoded. CR LF, a lone LF and a lone CR each end
// one line; a last line without a terminator is one more line; a file that
// ends with a terminator has no empty line after it; nothing is trimmed.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace Vellicor {

// Calls f(line) for every line of data in order; f returns false to stop early.
template <typename F> void forEachLine(QByteArrayView data, F &&f)
{
    if (data.isEmpty())
        return;
    // Every draw scans its file twice, so the scan goes by memchr, which is
    // vectorised; each kind of terminator is looked for again only once the
    // scan has passed the one found last.
    const char *const end = data.data() + data.size();
    const auto next = [end](const char *from, char c) {
        const void *hit = std::memchr(from, c, size_t(end - from));
        return hit ? static_cast<const char *>(hit) : end;
    };
    const char *start = data.data();
    const char *cr = next(start, '\r');
    const char *lf = next(start, '\n');
    while (start < end) {
        const char *const stop = std::min(cr, lf);
        if (stop == end) {
            f(QByteArrayView(start, end));
            return;
        }
        if (!f(QByteArrayView(start, stop)))
            return;
        start = stop + 1;
        if (*stop == '\r' && start < end && *start == '\n') // CR LF ends one line, not two
            ++start;
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
}

qsizetype countLines(QByteArrayView data);

// Line number k (1-based) of data, or a null view when there is no such line.
QByteArrayView lineAt(QByteArrayView data, qsizetype k);

QList<QByteArrayView> splitLines(QByteArrayView data);

QString fromWindows1251(QByteArrayView bytes);

// Characters that the code page lacks become '?' and make *ok false.
QByteArray toWindows1251(QStringView text, bool *ok = nullptr);

} // namespace Vellicor
