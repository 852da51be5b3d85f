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

namespace Vellicor {

// Calls f(line) for every line of data in order; f returns false to stop early.
template <typename F> void forEachLine(QByteArrayView data, F &&f)
{
    const char *p = data.data();
    const qsizetype n = data.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        if (!f(data.sliced(start, i - start)))
            return;
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = ++i;
    }
    if (start < n)
        f(data.sliced(start));
}

qsizetype countLines(QByteArrayView data);

// Line number k (1-based) of data, or a null view when there is no such line.
QByteArrayView lineAt(QByteArrayView data, qsizetype k);

QList<QByteArrayView> splitLines(QByteArrayView data);

QString fromWindows1251(QByteArrayView bytes);

// Characters that the code page lacks become '?' and make *ok false.
QByteArray toWindows1251(QStringView text, bool *ok = nullptr);

} // namespace Vellicor
