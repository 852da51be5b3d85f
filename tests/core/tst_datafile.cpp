// SPDX-License-Identifier: GPL-3.0-or-later

// The streaming reader against the in-memory line rules of the oracle, with
// every scan kernel the machine has: small buffers put every kind of line end
// across the edge of a read. Then what is refused before any read, and that
// reading a big file needs no memory in proportion to it.
#include "boundsocket.h"
#include "datafile.h"
#include "datafolder.h"
#include "linescan.h"
#include "linesoracle.h"
#include "peakmemory.h"

#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vellicor;

namespace {

struct Line
{
    QByteArray text;
    LineEnd end;
    bool operator==(const Line &) const = default;
};

// How each line of data ends, as the oracle splits it.
QList<Line> referenceLines(const QByteArray &data)
{
    QList<Line> lines;
    const char *const end = data.constData() + data.size();
    for (QByteArrayView line : splitLines(data)) {
        const char *after = line.data() + line.size();
        LineEnd kind = LineEnd::None;
        if (after < end)
            kind = *after == '\n'                        ? LineEnd::Lf
                   : after + 1 < end && after[1] == '\n' ? LineEnd::CrLf
                                                         : LineEnd::Cr;
        lines.append(Line{line.toByteArray(), kind});
    }
    return lines;
}

// Where the lines of data end, as the oracle splits it: the last byte of
// each terminator (the LF of a CR LF).
QList<qsizetype> referenceEnds(QByteArrayView data)
{
    QList<qsizetype> ends;
    for (QByteArrayView line : splitLines(data)) {
        const qsizetype at = line.data() + line.size() - data.data();
        if (at < data.size())
            ends.append(data[at] == '\r' && at + 1 < data.size() && data[at + 1] == '\n' ? at + 1
                                                                                         : at);
    }
    return ends;
}

// Each row once for every kernel the machine runs.
template <typename Row> void forEachKernel(const char *name, Row &&row)
{
    for (ScanKernel kernel : scanKernels())
        row(QTest::addRow("%s, %s", name, scanKernelName(kernel).data()) << kernel);
}

// Random bytes thick with line ends, and some Windows-1251 letters.
QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    static const char alphabet[] = "\r\n\r\nab \xe0\xff";
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = alphabet[random.bounded(int(sizeof alphabet - 1))];
    return bytes;
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameLinesAsInMemory_data()
    {
        QTest::addColumn<ScanKernel>("kernel");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("bufferSize");
        const auto row = [](const QByteArray &name, const QByteArray &bytes, qsizetype size) {
            forEachKernel(name.constData(), [&](QTestData &data) { data << bytes << size; });
        };

        const QList<QPair<const char *, QByteArray>> cases = {
            {"zero bytes", QByteArray()},
            {"one byte", QByteArray("a")},
            {"lone CR", QByteArray("\r")},
            {"lone LF", QByteArray("\n")},
            {"CR LF", QByteArray("\r\n")},
            {"unterminated last line", QByteArray("ab\r\ncd")},
            {"CR CR LF", QByteArray("a\r\r\nb")},
            {"LF CR", QByteArray("a\n\rb")},
            {"CR CR", QByteArray("\r\r")},
            {"empty lines", QByteArray("\r\n\r\n\n\r")},
            {"mixed ends", QByteArray("one\rtwo\nthree\r\nfour\r")},
            {"nothing trimmed", QByteArray(" a \r\n\t\r\n ")},
            {"NUL is a character", QByteArray("a\0b\r\n\0", 6)},
            {"Windows-1251", QByteArray("\xca\xee\xf2\r\n\xb8\xeb\xea\xe0")},
        };
        const qsizetype sizes[] = {1, 2, 3, 4, 5, 7, 16, 31, 32, 33, 64, 65, kReadBufferSize};
        for (const auto &[name, bytes] : cases) {
            for (qsizetype size : sizes)
                row(QByteArray(name) + ", buffer " + QByteArray::number(size), bytes, size);
        }

        // A CR at the last byte of a read, with an LF or another byte after
        // it, and lines longer than a read.
        for (qsizetype size : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(64),
                               qsizetype(300), qsizetype(4096)}) {
            const QByteArray fill(size - 1, 'x');
            const QByteArray buffer = ", buffer " + QByteArray::number(size);
            row("CR LF across reads" + buffer, fill + "\r\nyy\r\nz", size);
            row("lone CR at the end of a read" + buffer, fill + "\ryy\rz\r", size);
            row("CR LF ending the file across reads" + buffer, fill + "\r\n", size);
            row("lines longer than a read" + buffer,
                QByteArray(3 * size + 1, 'a') + "\r\n" + QByteArray(2 * size, 'b') + "\r", size);
        }

        // Seeking a line counts whole blocks of 1024 bytes within a read, and
        // looks end by end only in the block that holds the end and in the
        // last one: reads shorter than a block, of one, and of a few, with
        // line ends on both sides of every block's edge.
        QByteArray edges;
        for (int line = 0; line < 40; ++line)
            edges += QByteArray(1023 - (line % 3), 'q') + (line % 2 ? "\r\n" : "\r");
        for (qsizetype size : {qsizetype(1000), qsizetype(1024), qsizetype(1025), qsizetype(2049),
                               qsizetype(5000), kReadBufferSize})
            row("ends at block edges, buffer " + QByteArray::number(size), edges, size);

        QRandomGenerator random(20240611);
        for (int i = 0; i < 24; ++i) {
            const qsizetype size = random.bounded(1, 6000);
            const qsizetype buffer = QList<qsizetype>{33, 64, 100, 257, 1024, 4096}[i % 6];
            row(QByteArray::number(i) + ": random " + QByteArray::number(size) + " bytes, buffer " +
                    QByteArray::number(buffer),
                randomBytes(random, size), buffer);
        }
    }
    void sameLinesAsInMemory()
    {
        QFETCH(ScanKernel, kernel);
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, bufferSize);
        DataFolder data;
        data.write(QStringLiteral("f.txt"), bytes);
        const DataFile file(data.filePath(QStringLiteral("f.txt")), bufferSize, kernel);
        const QList<Line> expected = referenceLines(bytes);

        QList<Line> got;
        DataError error;
        QVERIFY(file.forEachLine(
            [&](QByteArrayView line, LineEnd end) {
                got.append(Line{line.toByteArray(), end});
                return true;
            },
            error));
        QVERIFY(got == expected);

        qsizetype count = -1;
        QVERIFY(file.countLines(&count, error));
        QCOMPARE(count, expected.size());

        for (qsizetype k = 0; k <= expected.size() + 1; ++k) {
            QByteArray line = "stale";
            bool found = true;
            QVERIFY(file.lineAt(k, &line, &found, error));
            const bool exists = k >= 1 && k <= expected.size();
            QCOMPARE(found, exists);
            QCOMPARE(line, exists ? expected[k - 1].text : QByteArray());
        }
        QVERIFY(!error.isSet());
    }

    void visitorStopsEarly()
    {
        DataFolder data;
        data.write(QStringLiteral("f.txt"), "a\r\nb\r\nc\r\n");
        for (qsizetype size : {qsizetype(1), qsizetype(2), kReadBufferSize}) {
            QList<QByteArray> seen;
            DataError error;
            QVERIFY(DataFile(data.filePath(QStringLiteral("f.txt")), size)
                        .forEachLine(
                            [&](QByteArrayView line, LineEnd) {
                                seen.append(line.toByteArray());
                                return seen.size() < 2;
                            },
                            error));
            QCOMPARE(seen, (QList<QByteArray>{"a", "b"}));
        }
    }

    void visitorMayReadAnotherFile()
    {
        // Each read has a buffer of its own while another one is going on.
        DataFolder data;
        data.write(QStringLiteral("outer.txt"), "a\r\nb\r\n");
        data.write(QStringLiteral("inner.txt"), "x\ny\nz");
        const DataFile inner(data.filePath(QStringLiteral("inner.txt")));
        QList<QByteArray> seen;
        DataError error;
        QVERIFY(DataFile(data.filePath(QStringLiteral("outer.txt")))
                    .forEachLine(
                        [&](QByteArrayView line, LineEnd) {
                            QByteArray last;
                            bool found = false;
                            DataError innerError;
                            const bool ok = inner.lineAt(3, &last, &found, innerError);
                            seen.append(ok && found ? QByteArray(line.toByteArray() + last)
                                                    : QByteArray("failed"));
                            return true;
                        },
                        error));
        QCOMPARE(seen, (QList<QByteArray>{"az", "bz"}));
    }

    void readsFilesWithoutASizeToTheirEnd()
    {
        // /proc reports a size of 0 and gives a few KiB a read: a short read
        // is no end there.
        const QString source = QStringLiteral("/proc/cpuinfo");
        QFile plain(source);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        const qsizetype expected = countLines(plain.readAll());
        QVERIFY(expected > 0);
        DataFolder data;
        const QString path = data.filePath(QStringLiteral("proc.txt"));
        QVERIFY(QFile::link(source, path));
        qsizetype count = 0;
        DataError error;
        QVERIFY(DataFile(path).countLines(&count, error));
        QCOMPARE(count, expected);
    }

    void kernelsFindTheEnds_data()
    {
        QTest::addColumn<ScanKernel>("kernel");
        QTest::addColumn<QByteArray>("bytes");
        // Past 32 and 16 bytes the kernels go by vector steps, which must
        // agree with the oracle at every offset.
        const auto row = [](const char *name, const QByteArray &bytes) {
            forEachKernel(name, [&](QTestData &data) { data << bytes; });
        };
        const QByteArray crlf = QByteArray("\r\n").repeated(300);
        row("empty", QByteArray());
        row("final CR", QByteArray("a\r"));
        row("CR LF", QByteArray("\r\n"));
        row("600 bytes of CR LF", crlf);
        row("CR LF at odd offsets", "x" + crlf);
        row("lone CRs", QByteArray("\r").repeated(100) + "y");
        row("CR CR LF and LF CR", QByteArray("a\r\r\nb\n\rc").repeated(20));
        row("over 255 vector steps", QByteArray("\n").repeated(20000));
        row("lone CRs over 255 vector steps", QByteArray("\rz").repeated(9000));
        QRandomGenerator random(20250104);
        row("random bytes", randomBytes(random, 3000));
    }
    void kernelsFindTheEnds()
    {
        QFETCH(ScanKernel, kernel);
        QFETCH(QByteArray, bytes);
        // From every start, with the byte after the range there to settle a
        // CR at its end (more) or not.
        const qsizetype starts = std::min<qsizetype>(bytes.size(), 70);
        for (qsizetype from = 0; from <= starts; ++from) {
            for (const bool more : {false, true}) {
                const qsizetype n = bytes.size() - from - (more ? 1 : 0);
                if (n < 0)
                    continue;
                const char *const p = bytes.constData() + from;
                QList<qsizetype> expected = referenceEnds(QByteArrayView(p, more ? n + 1 : n));
                while (!expected.isEmpty() &&
                       (expected.back() >= n ||
                        (!more && expected.back() == n - 1 && p[n - 1] == '\r')))
                    expected.removeLast();
                QCOMPARE(countLineEnds(kernel, p, n, more), expected.size());
                // The first, the last, one past it and a spread between, by rank.
                QList<qsizetype> ranks;
                for (qsizetype rank = 1; rank < expected.size(); rank += 1 + expected.size() / 37)
                    ranks.append(rank);
                ranks << expected.size() << expected.size() + 1;
                for (qsizetype rank : std::as_const(ranks)) {
                    if (rank < 1)
                        continue;
                    qsizetype wanted = rank;
                    const char *end = findLineEnd(kernel, p, n, &wanted, more);
                    if (rank <= expected.size()) {
                        QCOMPARE(end - p, expected[rank - 1]);
                    } else {
                        QVERIFY(!end);
                        QCOMPARE(wanted, rank - expected.size());
                    }
                }
            }
        }
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("kind");
        using K = DataError::Kind;
        QTest::newRow("FIFO without a writer") << QStringLiteral("fifo") << int(K::NotRegularFile);
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero") << int(K::NotRegularFile);
        QTest::newRow("link to /dev/null") << QStringLiteral("null") << int(K::NotRegularFile);
        QTest::newRow("socket") << QStringLiteral("socket") << int(K::NotRegularFile);
        QTest::newRow("folder") << QStringLiteral("folder") << int(K::IsFolder);
        QTest::newRow("link to a folder") << QStringLiteral("folderLink") << int(K::IsFolder);
        QTest::newRow("link to itself") << QStringLiteral("loop") << int(K::LinkLoop);
        QTest::newRow("dangling link") << QStringLiteral("dangling") << int(K::FileMissing);
        // Cut at the NUL, the name would open f.txt, which exists.
        QTest::newRow("a NUL in the name") << QStringLiteral("nul") << int(K::BadName);
    }
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, what);
        QFETCH(int, kind);
        DataFolder data;
        const QString path = data.filePath(QStringLiteral("f.txt"));
        const QByteArray name = QFile::encodeName(path);
        std::optional<BoundSocket> bound;
        if (what == u"fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (what == u"zero" || what == u"null") {
            QVERIFY(QFile::link(QStringLiteral("/dev/") + what, path));
        } else if (what == u"socket") {
            bound.emplace(name);
            QVERIFY(bound->isBound());
        } else if (what == u"folder") {
            QVERIFY(QDir(data.path()).mkdir(QStringLiteral("f.txt")));
        } else if (what == u"folderLink") {
            QVERIFY(QFile::link(data.filePath(QStringLiteral("DBFiles")), path));
        } else if (what == u"loop") {
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        } else if (what == u"dangling") {
            QVERIFY(QFile::link(data.filePath(QStringLiteral("gone.txt")), path));
        }
        QString opened = path;
        if (what == u"nul") {
            data.write(QStringLiteral("f.txt"), "кот\r\n");
            opened = path + QChar(0) + QStringLiteral("x");
        }

        // Each way in is refused before it reads, and none of them waits.
        const DataFile file(opened);
        DataError error;
        QVERIFY(!file.forEachLine([](QByteArrayView, LineEnd) { return true; }, error));
        QCOMPARE(int(error.kind), kind);
        QCOMPARE(error.path, opened);
        error = {};
        qsizetype count = 0;
        QVERIFY(!file.countLines(&count, error));
        QCOMPARE(int(error.kind), kind);
        error = {};
        QByteArray line;
        bool found = false;
        QVERIFY(!file.lineAt(1, &line, &found, error));
        QCOMPARE(int(error.kind), kind);
        QVERIFY(!error.reason().isEmpty());
    }

    void bigFileNeedsNoMemoryForItsSize()
    {
        // 64 MiB of NUL bytes in a sparse file between a first and a last
        // line: counting reads all of it, and so does fetching line 1 or 3,
        // but only those short lines are held. The peak resident size is
        // measured from a fresh high-water mark, which works under ASan too.
        constexpr qint64 kHole = 64 * 1024 * 1024;
        DataFolder data;
        const QString path = data.filePath(QStringLiteral("big.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("first\r\n"), 7);
            QVERIFY(file.seek(7 + kHole));
            QCOMPARE(file.write("\r\nlast"), 6);
        }
        PeakMemory peak;
        QVERIFY2(peak.start(), "resetting the peak resident size needs /proc/self/clear_refs");

        const DataFile file(path);
        DataError error;
        qsizetype count = 0;
        QVERIFY(file.countLines(&count, error));
        QCOMPARE(count, 3);
        QByteArray line;
        bool found = false;
        QVERIFY(file.lineAt(1, &line, &found, error) && found);
        QCOMPARE(line, QByteArray("first"));
        QVERIFY(file.lineAt(3, &line, &found, error) && found);
        QCOMPARE(line, QByteArray("last"));

        const qint64 grown = peak.grownKib();
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
