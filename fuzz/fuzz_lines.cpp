// SPDX-License-Identifier: GPL-3.0-or-later

// The line rules on any bytes: the oracle's splitLines, countLines and lineAt
// agree, the lines tile the data with one terminator between them, and
// decoding neither crashes nor loses a byte. The same bytes in a file, read by
// the streaming reader with a buffer size and a scan kernel taken from the
// input, give the same lines.
#include "codepage.h"
#include "datafile.h"
#include "fuzzcheck.h"
#include "linescan.h"
#include "linesoracle.h"

#include <QFile>
#include <QString>

using namespace Vellicor;

namespace {

// A single-byte code page: one character per byte, and back again wherever
// every byte has a character.
void checkDecoding(QByteArrayView line)
{
    const QString text = fromWindows1251(line);
    FUZZ_CHECK(text.size() == line.size());
    bool ok = false;
    const QByteArray back = toWindows1251(text, &ok);
    if (ok)
        FUZZ_CHECK(back == line);
}

// The file's lines through a buffer of 1 to 64 bytes, or of the usual size,
// against the in-memory lines.
void checkStreaming(QByteArrayView bytes, const QList<QByteArrayView> &lines)
{
    const QString path = Fuzz::dataFolder().filePath(QStringLiteral("lines.txt"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
    }
    const uchar pick = bytes.isEmpty() ? 0 : uchar(bytes.back());
    const QList<ScanKernel> &kernels = scanKernels();
    const ScanKernel kernel = kernels[qsizetype(bytes.size()) % kernels.size()];
    const DataFile file(path, pick < 0xC0 ? 1 + pick % 64 : kReadBufferSize, kernel);
    DataError error;
    qsizetype k = 0;
    FUZZ_CHECK(file.forEachLine(
        [&](QByteArrayView line, LineEnd end) {
            FUZZ_CHECK(k < lines.size() && line == lines[k]);
            const char *after = lines[k].data() + lines[k].size();
            const char *const stop = bytes.data() + bytes.size();
            const LineEnd expected = after == stop                          ? LineEnd::None
                                     : *after == '\n'                       ? LineEnd::Lf
                                     : after + 1 < stop && after[1] == '\n' ? LineEnd::CrLf
                                                                            : LineEnd::Cr;
            FUZZ_CHECK(end == expected);
            ++k;
            return true;
        },
        error));
    FUZZ_CHECK(k == lines.size());
    qsizetype count = -1;
    FUZZ_CHECK(file.countLines(&count, error) && count == lines.size());
    FUZZ_CHECK(countLineEnds(kernel, bytes.data(), bytes.size(), false) +
                   (!bytes.isEmpty() && bytes.back() != '\n' ? 1 : 0) ==
               lines.size());
    const qsizetype step = lines.size() <= 64 ? 1 : lines.size() / 31;
    for (qsizetype n = 0; n <= lines.size() + 1; n += (n == 0 || n >= lines.size()) ? 1 : step) {
        QByteArray line;
        bool found = false;
        FUZZ_CHECK(file.lineAt(n, &line, &found, error));
        const bool exists = n >= 1 && n <= lines.size();
        FUZZ_CHECK(found == exists && line == (exists ? lines[n - 1] : QByteArrayView()));
    }
    FUZZ_CHECK(!error.isSet());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = Fuzz::bytesOf(data, size);
    const QList<QByteArrayView> lines = splitLines(bytes);
    const qsizetype count = lines.size();
    FUZZ_CHECK(countLines(bytes) == count);

    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    for (qsizetype k = 0; k < count; ++k) {
        const QByteArrayView line = lines[k];
        FUZZ_CHECK(line.data() == at); // never null, even when empty
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
        at += line.size();
        if (at < end) {
            const bool crlf = at[0] == '\r' && at + 1 < end && at[1] == '\n';
            FUZZ_CHECK(crlf || at[0] == '\r' || at[0] == '\n');
            at += crlf ? 2 : 1;
        }
        // Nothing left means this was the last line: no empty line after a
        // final terminator.
        FUZZ_CHECK((at == end) == (k == count - 1));
    }
    FUZZ_CHECK(at == end);

    // Every line by number when there are few, a spread of them otherwise.
    const qsizetype step = count <= 256 ? 1 : count / 97;
    for (qsizetype k = 1; k <= count; k += step) {
        const QByteArrayView line = lineAt(bytes, k);
        FUZZ_CHECK(line.data() == lines[k - 1].data() && line.size() == lines[k - 1].size());
    }
    if (count > 0) {
        FUZZ_CHECK(lineAt(bytes, count).data() == lines.back().data());
        checkDecoding(lines.front());
        checkDecoding(lines.back());
    }
    FUZZ_CHECK(lineAt(bytes, 0).isNull());
    FUZZ_CHECK(lineAt(bytes, -1).isNull());
    FUZZ_CHECK(lineAt(bytes, count + 1).isNull());

    checkDecoding(bytes);
    checkStreaming(bytes, lines);
    return 0;
}
