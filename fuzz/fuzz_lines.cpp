// The line reader on any bytes: splitLines, countLines and lineAt agree, the
// lines tile the data with one terminator between them, and decoding neither
// crashes nor loses a byte.
#include "fuzzcheck.h"
#include "lines.h"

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
    return 0;
}
