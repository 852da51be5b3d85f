// SPDX-License-Identifier: GPL-3.0-or-later

// The streaming reader against the in-memory line rules of lines.h, which
// stay the reference: small buffers put every kind of line end across the
// edge of a read. Then what is refused before any read, and that reading a
// big file needs no memory in proportion to it.
#include "boundsocket.h"
#include "datafile.h"
#include "datafolder.h"
#include "lines.h"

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

// How each line of data ends, as the in-memory reader splits it.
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

// Random bytes thick with line ends, and some Windows-1251 letters.
QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    static const char alphabet[] = "\r\n\r\nab \xe0\xff";
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = alphabet[random.bounded(int(sizeof alphabet - 1))];
    return bytes;
}

qint64 statusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .front()
                .toLongLong();
    }
    return -1;
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameLinesAsInMemory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("bufferSize");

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
                QTest::addRow("%s, buffer %lld", name, qlonglong(size)) << bytes << size;
        }

        // A CR at the last byte of a read, with an LF or another byte after
        // it, and lines longer than a read.
        for (qsizetype size : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(64),
                               qsizetype(300), qsizetype(4096)}) {
            const QByteArray fill(size - 1, 'x');
            QTest::addRow("CR LF across reads, buffer %lld", qlonglong(size))
                << fill + "\r\nyy\r\nz" << size;
            QTest::addRow("lone CR at the end of a read, buffer %lld", qlonglong(size))
                << fill + "\ryy\rz\r" << size;
            QTest::addRow("CR LF ending the file across reads, buffer %lld", qlonglong(size))
                << fill + "\r\n"
                << size;
            QTest::addRow("lines longer than a read, buffer %lld", qlonglong(size))
                << QByteArray(3 * size + 1, 'a') + "\r\n" + QByteArray(2 * size, 'b') + "\r"
                << size;
        }

        // The counting works on blocks of 256 bytes within a read: line ends
        // on both sides of a block's edge, far into a read.
        QByteArray edges;
        for (int line = 0; line < 40; ++line)
            edges += QByteArray(255 - (line % 3), 'q') + (line % 2 ? "\r\n" : "\r");
        for (qsizetype size : {qsizetype(256), qsizetype(257), qsizetype(1000), kReadBufferSize})
            QTest::addRow("ends at block edges, buffer %lld", qlonglong(size)) << edges << size;

        QRandomGenerator random(20240611);
        for (int i = 0; i < 24; ++i) {
            const qsizetype size = random.bounded(1, 6000);
            const qsizetype buffer = QList<qsizetype>{33, 64, 100, 257, 1024, 4096}[i % 6];
            QTest::addRow("random %d: %lld bytes, buffer %lld", i, qlonglong(size),
                          qlonglong(buffer))
                << randomBytes(random, size) << buffer;
        }
    }
    void sameLinesAsInMemory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, bufferSize);
        DataFolder data;
        data.write(QStringLiteral("f.txt"), bytes);
        const DataFile file(data.filePath(QStringLiteral("f.txt")), bufferSize);
        const QList<Line> expected = referenceLines(bytes);

        QList<Line> got;
        DataError error;
        QVERIFY(file.forEachLine(
            [&](QByteArrayView line, LineEnd end) {
                got.append(Line{line.toByteArray(), end});
                return true;
            },
            &error));
        QVERIFY(got == expected);

        qsizetype count = -1;
        QVERIFY(file.countLines(&count, &error));
        QCOMPARE(count, expected.size());

        QByteArray all;
        QVERIFY(file.readAll(&all, &error));
        QCOMPARE(all, bytes);

        if (bufferSize == kReadBufferSize) {
            // The free functions read through the same buffer.
            qsizetype lines = 0;
            QVERIFY(countLinesOfFile(file.path(), &lines, &error));
            QCOMPARE(lines, expected.size());
            QByteArray last;
            bool found = false;
            QVERIFY(lineOfFile(file.path(), expected.size(), &last, &found, &error));
            QCOMPARE(found, !expected.isEmpty());
            QCOMPARE(last, expected.isEmpty() ? QByteArray() : expected.back().text);
        }

        for (qsizetype k = 0; k <= expected.size() + 1; ++k) {
            QByteArray line = "stale";
            bool found = true;
            QVERIFY(file.lineAt(k, &line, &found, &error));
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
            QVERIFY(DataFile(data.filePath(QStringLiteral("f.txt")), size)
                        .forEachLine(
                            [&](QByteArrayView line, LineEnd) {
                                seen.append(line.toByteArray());
                                return seen.size() < 2;
                            },
                            nullptr));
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
        QVERIFY(DataFile(data.filePath(QStringLiteral("outer.txt")))
                    .forEachLine(
                        [&](QByteArrayView line, LineEnd) {
                            QByteArray last;
                            bool found = false;
                            const bool ok = inner.lineAt(3, &last, &found, nullptr);
                            seen.append(ok && found ? QByteArray(line.toByteArray() + last)
                                                    : QByteArray("failed"));
                            return true;
                        },
                        nullptr));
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
        QVERIFY(DataFile(path).countLines(&count, nullptr));
        QCOMPARE(count, expected);
    }

    void countsLineEndsInMemory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("ends");
        // Past 32 and 16 bytes the count goes by vector steps, which must
        // agree with the bytes at every offset.
        QTest::newRow("empty") << QByteArray() << qsizetype(0);
        QTest::newRow("final CR is left open") << QByteArray("a\r") << qsizetype(0);
        QTest::newRow("CR LF is one end") << QByteArray("\r\n") << qsizetype(1);
        const QByteArray crlf = QByteArray("\r\n").repeated(300);
        QTest::newRow("600 bytes of CR LF") << crlf << qsizetype(300);
        QTest::newRow("CR LF at odd offsets") << "x" + crlf << qsizetype(300);
        QTest::newRow("lone CRs") << QByteArray("\r").repeated(100) + "y" << qsizetype(100);
        QTest::newRow("over 255 vector steps")
            << QByteArray("\n").repeated(20000) << qsizetype(20000);
    }
    void countsLineEndsInMemory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, ends);
        QCOMPARE(countLineEnds(bytes), ends);
        // The same from every start, against the line rules of lines.h.
        for (qsizetype from = 0; from < std::min<qsizetype>(bytes.size(), 70); ++from) {
            const QByteArrayView rest = QByteArrayView(bytes).sliced(from);
            const qsizetype lines = countLines(rest);
            const bool open = !rest.isEmpty() && rest.back() != '\n';
            // An unterminated last line, or a final CR, is a line without a counted end.
            QCOMPARE(countLineEnds(rest), lines - (open ? 1 : 0));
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
        QVERIFY(!file.forEachLine([](QByteArrayView, LineEnd) { return true; }, &error));
        QCOMPARE(int(error.kind), kind);
        QCOMPARE(error.path, opened);
        error = {};
        qsizetype count = 0;
        QVERIFY(!file.countLines(&count, &error));
        QCOMPARE(int(error.kind), kind);
        error = {};
        QByteArray line;
        bool found = false;
        QVERIFY(!file.lineAt(1, &line, &found, &error));
        QCOMPARE(int(error.kind), kind);
        error = {};
        QByteArray all;
        QVERIFY(!file.readAll(&all, &error));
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
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY2(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1,
                 "resetting the peak resident size needs /proc/self/clear_refs");
        clearRefs.close();
        const qint64 before = statusKib("VmRSS:");

        const DataFile file(path);
        qsizetype count = 0;
        QVERIFY(file.countLines(&count, nullptr));
        QCOMPARE(count, 3);
        QByteArray line;
        bool found = false;
        QVERIFY(file.lineAt(1, &line, &found, nullptr) && found);
        QCOMPARE(line, QByteArray("first"));
        QVERIFY(file.lineAt(3, &line, &found, nullptr) && found);
        QCOMPARE(line, QByteArray("last"));

        const qint64 grown = statusKib("VmHWM:") - before;
        QVERIFY(before > 0);
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
