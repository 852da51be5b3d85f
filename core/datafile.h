// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the data files: only regular files, never blocking, in a bounded
// buffer.
//
// A phrase file is read twice for every draw, so the reading is plain POSIX
// calls on a fixed buffer; only a whole line that a caller asks for is ever
// held. Anything that is not a regular file after following links (a FIFO, a
// device, a folder) is refused before the first read, so that no file can
// block the program or feed it endlessly. Counting and picking a line scan
// the raw bytes in the buffer; no line is assembled or decoded on the way.
#pragma once

#include "dataerror.h"
#include "linescan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Vellicor {

// How a line ended in the file.
enum class LineEnd : quint8
{
    None, // the last line, without a terminator
    CrLf,
    Lf,
    Cr,
};

// Bytes asked for by each read.
inline constexpr qsizetype kReadBufferSize = 64 * 1024;

// Calls visit(line, end) for every line of the file in order; visit returns
// false to stop early. Holds a fixed buffer and at most the longest line.
using LineVisitor = std::function<bool(QByteArrayView line, LineEnd end)>;

// One data file, named once; every call opens it afresh and reads it to its
// end (or, for forEachLine, until the visitor stops). The buffer size and
// the scan kernel are for tests, which put line ends across the edges of the
// reads and hold every kernel to the same lines.
class DataFile
{
public:
    explicit DataFile(const QString &path, qsizetype bufferSize = kReadBufferSize,
                      ScanKernel kernel = fastestScanKernel());

    const QString &path() const { return m_path; }

    bool forEachLine(const LineVisitor &visit, DataError &error) const;
    bool countLines(qsizetype *count, DataError &error) const;
    // Line k (1-based); *found is false when the file has fewer than k lines.
    bool lineAt(qsizetype k, QByteArray *line, bool *found, DataError &error) const;

private:
    QString m_path;
    QByteArray m_name; // as the system takes it
    qsizetype m_bufferSize;
    ScanKernel m_kernel;
};

bool forEachLineOfFile(const QString &path, const LineVisitor &visit, DataError &error);

} // namespace Vellicor
