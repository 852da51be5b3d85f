// SPDX-License-Identifier: GPL-3.0-or-later

#include "datafile.h"

#include "linescan.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellicor {

namespace {

// One open data file; closed when it goes out of scope.
class Descriptor
{
public:
    Descriptor(const QString &path, const QByteArray &name, DataError &error)
        : m_path(path), m_error(error)
    {
        // A NUL would end the name early and open another file.
        if (name.contains('\0')) {
            error = DataError{DataError::Kind::BadName, path, {}};
            return;
        }
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        do {
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            error = fromErrno(path, errno, FileOperation::Reading);
            return;
        }
        struct stat info;
        if (::fstat(m_fd, &info) != 0) {
            error = fromErrno(path, errno, FileOperation::Reading);
            close();
        } else if (S_ISDIR(info.st_mode)) {
            error = DataError{DataError::Kind::IsFolder, path, {}};
            close();
        } else if (!S_ISREG(info.st_mode)) {
            error = DataError{DataError::Kind::NotRegularFile, path, {}};
            close();
        } else {
            m_size = qint64(info.st_size);
        }
    }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Bytes read into buffer, 0 at the end, -1 on failure (error set). A
    // regular file gives a short read only at its end, so one that reaches
    // the size it had at the open ends the reading without a read that
    // returns nothing; short of that size the reading goes on. Files that
    // report no size (those of /proc) are read until a read returns nothing.
    qsizetype read(char *buffer, qsizetype size)
    {
        if (m_atEnd)
            return 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size_t(size));
            if (n >= 0) {
                m_done += n;
                m_atEnd = n == 0 || (n < size && m_size > 0 && m_done >= m_size);
                return qsizetype(n);
            }
            if (errno == EINTR)
                continue;
            m_error = fromErrno(m_path, errno, FileOperation::Reading);
            return -1;
        }
    }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    const QString &m_path;
    DataError &m_error;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_done = 0;
    bool m_atEnd = false;
};

// The read buffer: one per thread for the usual size, so that a draw
// allocates nothing. A read inside another (a visitor that reads a file of
// its own) gets a buffer of its own.
class Buffer
{
public:
    explicit Buffer(qsizetype size) : m_size(size)
    {
        thread_local const std::unique_ptr<char[]> shared(new char[kReadBufferSize]);
        thread_local bool sharedInUse = false;
        if (size == kReadBufferSize && !sharedInUse) {
            m_data = shared.get();
            m_inUse = &sharedInUse;
            sharedInUse = true;
        } else {
            m_own.reset(new char[size_t(size)]);
            m_data = m_own.get();
        }
    }
    ~Buffer()
    {
        if (m_inUse)
            *m_inUse = false;
    }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    std::unique_ptr<char[]> m_own;
    char *m_data = nullptr;
    bool *m_inUse = nullptr;
    qsizetype m_size;
};

// The first CR or LF in [p, end), or end.
const char *nextEnd(const char *p, const char *end)
{
    const void *lf = std::memchr(p, '\n', size_t(end - p));
    const char *stop = lf ? static_cast<const char *>(lf) : end;
    const void *cr = std::memchr(p, '\r', size_t(stop - p));
    return cr ? static_cast<const char *>(cr) : stop;
}

// Where the line after the *wanted-th end in p[0, n) begins, or null when
// the chunk holds fewer ends that need no byte after it (*wanted is then
// lowered by those it holds). Whole blocks are counted; the block that holds
// the end, and the last one, are looked at end by end.
const char *afterEnd(ScanKernel kernel, const char *p, qsizetype n, qsizetype *wanted)
{
    constexpr qsizetype kBlock = 1024;
    qsizetype at = 0;
    while (n - at > kBlock) {
        const qsizetype ends = countLineEnds(kernel, p + at, kBlock, true);
        if (ends >= *wanted)
            return findLineEnd(kernel, p + at, kBlock, wanted, true) + 1;
        *wanted -= ends;
        at += kBlock;
    }
    const char *end = findLineEnd(kernel, p + at, n - at, wanted, false);
    return end ? end + 1 : nullptr;
}

} // namespace

DataFile::DataFile(const QString &path, qsizetype bufferSize, ScanKernel kernel)
    : m_path(path), m_name(QFile::encodeName(path)),
      m_bufferSize(std::max<qsizetype>(bufferSize, 1)), m_kernel(kernel)
{}

bool DataFile::forEachLine(const LineVisitor &visit, DataError &error) const
{
    Descriptor file(m_path, m_name, error);
    if (!file.isOpen())
        return false;
    const Buffer buffer(m_bufferSize);
    QByteArray pending;     // the start of a line that runs past the buffer
    bool crPending = false; // the last chunk ended in CR: is an LF next?
    bool stopped = false;
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const char *p = buffer.data();
        const char *const end = p + n;
        if (crPending) {
            crPending = false;
            const bool lf = *p == '\n';
            if (!visit(pending, lf ? LineEnd::CrLf : LineEnd::Cr)) {
                stopped = true;
                break;
            }
            pending.clear();
            if (lf)
                ++p;
        }
        while (p < end && !stopped) {
            const char *stop = nextEnd(p, end);
            if (stop == end) {
                pending.append(p, end - p);
                break;
            }
            QByteArrayView line(p, stop);
            if (!pending.isEmpty()) {
                pending.append(line);
                line = pending;
            }
            if (*stop == '\n') {
                stopped = !visit(line, LineEnd::Lf);
                p = stop + 1;
            } else if (stop + 1 == end) {
                // Whether CR LF or a lone CR is known only from the next chunk.
                if (pending.isEmpty())
                    pending.append(line);
                crPending = true;
                break;
            } else {
                const bool crlf = stop[1] == '\n';
                stopped = !visit(line, crlf ? LineEnd::CrLf : LineEnd::Cr);
                p = stop + (crlf ? 2 : 1);
            }
            pending.clear();
        }
        if (stopped)
            break;
    }
    if (!stopped) {
        if (crPending)
            visit(pending, LineEnd::Cr);
        else if (!pending.isEmpty())
            visit(pending, LineEnd::None);
    }
    return true;
}

bool DataFile::countLines(qsizetype *count, DataError &error) const
{
    Descriptor file(m_path, m_name, error);
    if (!file.isOpen())
        return false;
    const Buffer buffer(m_bufferSize);
    qsizetype ends = 0;
    bool crPending = false;
    char last = '\n'; // an empty file has no unterminated last line
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const char *p = buffer.data();
        if (crPending && p[0] != '\n')
            ++ends;
        ends += countLineEnds(m_kernel, p, n, false);
        last = p[n - 1];
        crPending = last == '\r';
    }
    if (crPending)
        ++ends;
    *count = ends + (last != '\n' && last != '\r' ? 1 : 0);
    return true;
}

bool DataFile::lineAt(qsizetype k, QByteArray *line, bool *found, DataError &error) const
{
    Descriptor file(m_path, m_name, error);
    if (!file.isOpen())
        return false;
    const Buffer buffer(m_bufferSize);
    enum class Phase
    {
        Seek,    // passing the k - 1 ends before the line
        Collect, // inside line k
        Drain,   // past it: read to the end, looking at nothing
    };
    Phase phase = k < 1 ? Phase::Drain : k == 1 ? Phase::Collect : Phase::Seek;
    qsizetype wanted = k - 1; // ends still to pass
    bool crPending = false;   // Seek: the last chunk ended in a CR
    bool hit = false;         // the line has a byte, or at least its end
    QByteArray chosen;
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const char *p = buffer.data();
        const char *const end = p + n;
        if (phase == Phase::Seek) {
            if (crPending && *p != '\n' && --wanted == 0)
                phase = Phase::Collect;
            crPending = false;
        }
        if (phase == Phase::Seek) {
            p = afterEnd(m_kernel, p, n, &wanted);
            if (!p) {
                crPending = end[-1] == '\r';
                continue;
            }
            phase = Phase::Collect;
        }
        if (phase == Phase::Collect && p < end) {
            hit = true;
            const char *stop = nextEnd(p, end);
            chosen.append(p, stop - p);
            if (stop < end)
                phase = Phase::Drain;
        }
    }
    *line = chosen;
    *found = hit;
    return true;
}

bool forEachLineOfFile(const QString &path, const LineVisitor &visit, DataError &error)
{
    return DataFile(path).forEachLine(visit, error);
}

} // namespace Vellicor
