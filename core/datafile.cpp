// SPDX-License-Identifier: GPL-3.0-or-later

#include "datafile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELLICOR_X86_SIMD 1
#endif

namespace Vellicor {

namespace {

// One open data file; closed when it goes out of scope.
class Descriptor
{
public:
    Descriptor(const QString &path, const QByteArray &name, DataError *error)
        : m_path(path), m_error(error)
    {
        // A NUL would end the name early and open another file.
        if (name.contains('\0')) {
            *error = DataError{DataError::Kind::BadName, path, {}};
            return;
        }
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        do {
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            *error = fromErrno(path, errno, FileOperation::Reading);
            return;
        }
        struct stat info;
        if (::fstat(m_fd, &info) != 0) {
            *error = fromErrno(path, errno, FileOperation::Reading);
            close();
        } else if (S_ISDIR(info.st_mode)) {
            *error = DataError{DataError::Kind::IsFolder, path, {}};
            close();
        } else if (!S_ISREG(info.st_mode)) {
            *error = DataError{DataError::Kind::NotRegularFile, path, {}};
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
            *m_error = fromErrno(m_path, errno, FileOperation::Reading);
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
    DataError *m_error;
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

// Ends at positions [from, n) of p, byte by byte. A CR in p[n - 1] is
// settled by p[n] when more is true, and left uncounted otherwise.
qsizetype countEndsScalar(const char *p, qsizetype from, qsizetype n, bool more)
{
    qsizetype count = 0;
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] == '\n')
            ++count;
        else if (p[i] == '\r' && (i + 1 < n || more) && p[i + 1] != '\n')
            ++count;
    }
    return count;
}

// The *wanted-th end from p[from], byte by byte, or null when there are
// fewer (*wanted is then lowered by those found). A CR in p[n - 1] is
// settled by p[n] when more is true.
const char *locateScalar(const char *p, qsizetype from, qsizetype n, qsizetype *wanted, bool more)
{
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 < n || more) && p[i + 1] != '\n')) {
            if (--*wanted == 0)
                return p + i;
        }
    }
    return nullptr;
}

// The vector steps look at a CR together with the byte after it (a second
// load, one byte on), so a step over p[i, i + W) also reads p[i + W]: the
// steps stop where that byte is not there to read, and bytes go on one by
// one from there.
#ifdef VELLICOR_X86_SIMD
// The ends of one step of 32 bytes, as 0xFF in their lanes.
__attribute__((target("avx2"))) inline __m256i endsAvx2(const char *p)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 1));
    const __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf),
                                               _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r')));
    return _mm256_or_si256(_mm256_cmpeq_epi8(here, lf), loneCr);
}

// Each lane of a sum gains 0 or 1 per step, so 255 steps fit a byte; two
// sums take turns, so that the steps do not wait on each other.
__attribute__((target("avx2"))) qsizetype countEndsAvx2(const char *p, qsizetype n, bool more)
{
    const qsizetype limit = more ? n : n - 1; // the last byte a step may read, exclusive
    qsizetype count = 0;
    qsizetype i = 0;
    while (limit - i >= 64) {
        const qsizetype pairs = std::min<qsizetype>((limit - i) / 64, 255);
        __m256i a = _mm256_setzero_si256();
        __m256i b = _mm256_setzero_si256();
        for (qsizetype s = 0; s < pairs; ++s, i += 64) {
            a = _mm256_sub_epi8(a, endsAvx2(p + i));
            b = _mm256_sub_epi8(b, endsAvx2(p + i + 32));
        }
        const __m256i wide = _mm256_add_epi64(_mm256_sad_epu8(a, _mm256_setzero_si256()),
                                              _mm256_sad_epu8(b, _mm256_setzero_si256()));
        count += _mm256_extract_epi64(wide, 0) + _mm256_extract_epi64(wide, 1) +
                 _mm256_extract_epi64(wide, 2) + _mm256_extract_epi64(wide, 3);
    }
    if (limit - i >= 32) {
        count += __builtin_popcount(quint32(_mm256_movemask_epi8(endsAvx2(p + i))));
        i += 32;
    }
    // The rest in one step that ends where the steps may read, its lanes
    // already counted dropped.
    if (const qsizetype rest = limit - i; rest > 0 && limit >= 32) {
        const quint32 ends = quint32(_mm256_movemask_epi8(endsAvx2(p + limit - 32)));
        count += __builtin_popcount(ends >> (32 - rest));
        i = limit;
    }
    return count + countEndsScalar(p, i, n, more);
}

__attribute__((target("avx2,bmi,popcnt"))) const char *locateAvx2(const char *p, qsizetype n,
                                                                  qsizetype *wanted, bool more)
{
    const qsizetype limit = more ? n : n - 1;
    qsizetype i = 0;
    for (; limit - i >= 32; i += 32) {
        quint32 ends = quint32(_mm256_movemask_epi8(endsAvx2(p + i)));
        const qsizetype found = _mm_popcnt_u32(ends);
        if (found >= *wanted) {
            while (--*wanted > 0)
                ends &= ends - 1;
            return p + i + _tzcnt_u32(ends);
        }
        *wanted -= found;
    }
    return locateScalar(p, i, n, wanted, more);
}
#endif

#ifdef VELLICOR_X86_SIMD
qsizetype countEndsSse2(const char *p, qsizetype n, bool more)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const qsizetype limit = more ? n : n - 1;
    qsizetype count = 0;
    qsizetype i = 0;
    while (limit - i >= 16) {
        const qsizetype steps = std::min<qsizetype>((limit - i) / 16, 255);
        __m128i sum = _mm_setzero_si128();
        for (qsizetype s = 0; s < steps; ++s, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
            const __m128i loneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
            sum = _mm_sub_epi8(sum, _mm_or_si128(_mm_cmpeq_epi8(here, lf), loneCr));
        }
        const __m128i wide = _mm_sad_epu8(sum, _mm_setzero_si128());
        count += _mm_cvtsi128_si64(wide) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(wide, wide));
    }
    return count + countEndsScalar(p, i, n, more);
}

bool hasAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("popcnt");
    }();
    return avx2;
}
#endif

qsizetype countEnds(const char *p, qsizetype n, bool more)
{
#ifdef VELLICOR_X86_SIMD
    return hasAvx2() ? countEndsAvx2(p, n, more) : countEndsSse2(p, n, more);
#else
    return countEndsScalar(p, 0, n, more);
#endif
}

const char *locate(const char *p, qsizetype n, qsizetype *wanted, bool more)
{
#ifdef VELLICOR_X86_SIMD
    if (hasAvx2())
        return locateAvx2(p, n, wanted, more);
#endif
    return locateScalar(p, 0, n, wanted, more);
}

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
const char *afterEnd(const char *p, qsizetype n, qsizetype *wanted)
{
    constexpr qsizetype kBlock = 1024;
    qsizetype at = 0;
    while (n - at > kBlock) {
        const qsizetype ends = countEnds(p + at, kBlock, true);
        if (ends >= *wanted)
            return locate(p + at, kBlock, wanted, true) + 1;
        *wanted -= ends;
        at += kBlock;
    }
    const char *end = locate(p + at, n - at, wanted, false);
    return end ? end + 1 : nullptr;
}

} // namespace

qsizetype countLineEnds(QByteArrayView data)
{
    return countEnds(data.data(), data.size(), false);
}

DataFile::DataFile(const QString &path, qsizetype bufferSize)
    : m_path(path), m_name(QFile::encodeName(path)),
      m_bufferSize(std::max<qsizetype>(bufferSize, 1))
{}

bool DataFile::forEachLine(const LineVisitor &visit, DataError *error) const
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

bool DataFile::countLines(qsizetype *count, DataError *error) const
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
        ends += countEnds(p, n, false);
        last = p[n - 1];
        crPending = last == '\r';
    }
    if (crPending)
        ++ends;
    *count = ends + (last != '\n' && last != '\r' ? 1 : 0);
    return true;
}

bool DataFile::lineAt(qsizetype k, QByteArray *line, bool *found, DataError *error) const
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
            p = afterEnd(p, n, &wanted);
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

bool DataFile::readAll(QByteArray *bytes, DataError *error) const
{
    Descriptor file(m_path, m_name, error);
    if (!file.isOpen())
        return false;
    QByteArray all;
    for (;;) {
        // Room for at least one more read, the buffer grown the way QByteArray grows.
        const qsizetype at = all.size();
        all.resize(at + m_bufferSize);
        const qsizetype n = file.read(all.data() + at, m_bufferSize);
        if (n < 0)
            return false;
        all.resize(at + n);
        if (n == 0)
            break;
    }
    *bytes = all;
    return true;
}

bool forEachLineOfFile(const QString &path, const LineVisitor &visit, DataError *error)
{
    return DataFile(path).forEachLine(visit, error);
}

bool countLinesOfFile(const QString &path, qsizetype *count, DataError *error)
{
    return DataFile(path).countLines(count, error);
}

bool lineOfFile(const QString &path, qsizetype k, QByteArray *line, bool *found, DataError *error)
{
    return DataFile(path).lineAt(k, line, found, error);
}

} // namespace Vellicor
