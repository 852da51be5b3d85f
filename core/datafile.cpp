#include "datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellicor {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// One open data file; closed when it goes out of scope.
class Descriptor
{
public:
    Descriptor(const QString &path, DataError *error) : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        do {
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            *error = fileError(path, errno);
            return;
        }
        struct stat info;
        if (::fstat(m_fd, &info) != 0) {
            *error = fileError(path, errno);
            close();
        } else if (S_ISDIR(info.st_mode)) {
            *error = DataError{DataError::Kind::IsFolder, path, {}};
            close();
        } else if (!S_ISREG(info.st_mode)) {
            *error = DataError{DataError::Kind::NotRegularFile, path, {}};
            close();
        }
    }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Bytes read into buffer, 0 at the end, -1 on failure (error set).
    qsizetype read(char *buffer, qsizetype size, DataError *error)
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size_t(size));
            if (n >= 0)
                return qsizetype(n);
            if (errno == EINTR)
                continue;
            DataError failed = fileError(m_path, errno);
            failed.kind = DataError::Kind::ReadFailed;
            *error = failed;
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

    QString m_path;
    int m_fd = -1;
};

} // namespace

bool forEachLineOfFile(const QString &path, const LineVisitor &visit, DataError *error)
{
    Descriptor file(path, error);
    if (!file.isOpen())
        return false;
    QByteArray buffer(kBufferSize, Qt::Uninitialized);
    QByteArray pending;     // the start of a line that runs past the buffer
    bool crPending = false; // the last chunk ended in CR: is an LF next?
    bool stopped = false;
    for (;;) {
        const qsizetype n = file.read(buffer.data(), buffer.size(), error);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const char *p = buffer.constData();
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
            const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
            const char *lf =
                static_cast<const char *>(std::memchr(p, '\n', size_t(cr ? cr - p : end - p)));
            const char *stop = lf ? lf : cr;
            if (!stop) {
                pending.append(p, end - p);
                p = end;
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
                p = end;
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

bool countLinesOfFile(const QString &path, qsizetype *count, DataError *error)
{
    qsizetype n = 0;
    const bool ok = forEachLineOfFile(
        path,
        [&](QByteArrayView, LineEnd) {
            ++n;
            return true;
        },
        error);
    if (ok)
        *count = n;
    return ok;
}

bool lineOfFile(const QString &path, qsizetype k, QByteArray *line, bool *found, DataError *error)
{
    qsizetype n = 0;
    bool hit = false;
    QByteArray chosen;
    // The reading goes on past the chosen line, to the end of the file.
    const bool ok = forEachLineOfFile(
        path,
        [&](QByteArrayView text, LineEnd) {
            if (++n == k) {
                chosen = text.toByteArray();
                hit = true;
            }
            return true;
        },
        error);
    if (!ok)
        return false;
    *line = chosen;
    *found = hit;
    return true;
}

DataError fileError(const QString &path, int errorNumber)
{
    DataError error{DataError::Kind::ReadFailed, path,
                    QString::fromLocal8Bit(std::strerror(errorNumber))};
    switch (errorNumber) {
    case ENOENT: {
        error = readError(path, {}); // names the outermost missing folder
        break;
    }
    case ENOTDIR: {
        // Name the file that stands in the folder's place.
        QFileInfo up(QFileInfo(path).absolutePath());
        while (!up.exists() && !up.isRoot())
            up.setFile(up.absolutePath());
        error =
            DataError{DataError::Kind::NotAFolder, path,
                      up.isFile() ? QDir::toNativeSeparators(up.absoluteFilePath()) : QString()};
        break;
    }
    case EISDIR:
        error = DataError{DataError::Kind::IsFolder, path, {}};
        break;
    case EACCES:
    case EPERM:
        error = DataError{DataError::Kind::NoAccess, path, {}};
        break;
    case ELOOP:
        error = DataError{DataError::Kind::LinkLoop, path, {}};
        break;
    case ENAMETOOLONG:
        error = DataError{DataError::Kind::NameTooLong, path, {}};
        break;
    default:
        break;
    }
    return error;
}

} // namespace Vellicor
