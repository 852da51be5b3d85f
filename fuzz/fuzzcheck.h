// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property is a crash to libFuzzer, which then keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace Fuzz {

inline QByteArrayView bytesOf(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Several inputs in one: the first byte is the separator and the rest is cut
// at every occurrence of it, so that the fuzzer picks a byte that it does not
// otherwise need.
inline QList<QByteArrayView> splitInput(QByteArrayView input)
{
    QList<QByteArrayView> parts;
    if (input.isEmpty())
        return parts;
    const char separator = input.front();
    QByteArrayView rest = input.sliced(1);
    for (;;) {
        const qsizetype at = rest.indexOf(separator);
        if (at < 0)
            break;
        parts.append(rest.first(at));
        rest = rest.sliced(at + 1);
    }
    parts.append(rest);
    return parts;
}

// One scratch data folder with its DBFiles, made once per process and
// rewritten by every input.
inline QTemporaryDir &dataFolder()
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkdir(QStringLiteral("DBFiles"));
    FUZZ_CHECK(dir.isValid() && made);
    return dir;
}

} // namespace Fuzz
