/*
 * Reads files from native paths while refusing folders, pipes, devices and sockets, and caps most
 * reads at a byte limit given by the caller. The three readers share one path: openRegular opens
 * and checks the file, a TDescriptor takes over the descriptor, and readInto does the reading.
 * Failures come back as text, with an empty string meaning success. The final check only asks for
 * the file's status and opens nothing.
 */
#include "TRegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace discbook {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("the file is larger than %1 MiB").arg(limit / (1024 * 1024));
}

// The descriptor closes with the read, whatever way it ends.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opening without blocking: a pipe with no writer would otherwise hold the open for ever.
// The type is then taken from the descriptor, so the file checked is the file read.
QString openRegular(const QString& nativePath, int& fd, qint64& size)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal in the moment before
    // its type is checked.
    fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return systemError(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return systemError(errno);
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("is a folder");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file (a device, pipe or socket)");
    size = qint64(info.st_size);
    return QString();
}

// Reads up to count bytes at the end of bytes; returns how many came, or -1.
qint64 readInto(int fd, QByteArray& bytes, qint64 count)
{
    // Returns fewer than count bytes only at end of file, since short reads are continued and
    // interrupted ones retried. On failure the buffer goes back to its earlier length, so what was
    // read before stays intact.
    const qsizetype start = bytes.size();
    bytes.resize(start + qsizetype(count));
    qint64 got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes.data() + start + got, size_t(count - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.resize(start);
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(start + qsizetype(got));
    return got;
}

}  // namespace

RFileRead TRegularFile::read(const QString& nativePath, qint64 limit)
{
    RFileRead result;
    int fd = -1;
    qint64 size = 0;
    result.error = openRegular(nativePath, fd, size);
    // Must come before the error check: openRegular can fail with the descriptor already open, as
    // it does for a folder.
    const TDescriptor descriptor(fd);
    if (!result.ok())
        return result;
    if (size > limit) {
        result.error = tooLarge(limit);
        return result;
    }
    if (readInto(fd, result.bytes, size) < 0) {
        result.error = systemError(errno);
        return result;
    }
    if (result.bytes.size() < size) {
        result.error = QStringLiteral("the file is shorter than its size");
        return result;
    }
    // A file that grows while it is read is taken as far as the bound allows.
    constexpr qint64 kStep = 64 * 1024;
    for (qint64 got = kStep; got == kStep;) {
        // Asks for one byte beyond the limit, so growth past it shows. With a limit of 100 and 100
        // bytes held, it requests 1: getting 0 ends the loop, getting 1 makes 101 and fails.
        got = readInto(fd, result.bytes, qMin(kStep, limit - result.bytes.size() + 1));
        if (got < 0) {
            result.error = systemError(errno);
            return result;
        }
        if (result.bytes.size() > limit) {
            result.error = tooLarge(limit);
            result.bytes.clear();
            return result;
        }
    }
    return result;
}

RFileRead TRegularFile::readHead(const QString& nativePath, qint64 count)
{
    RFileRead result;
    int fd = -1;
    qint64 size = 0;
    result.error = openRegular(nativePath, fd, size);
    const TDescriptor descriptor(fd);
    // A count above the file size is cut to that size and a negative one to 0, so a short file is
    // no error here.
    if (result.ok() && readInto(fd, result.bytes, qMax<qint64>(0, qMin(count, size))) < 0)
        result.error = systemError(errno);
    return result;
}

QString TRegularFile::readParts(const QString& nativePath, qint64 partSize,
                               const std::function<bool(const char* part, qint64 size)>& take, qint64 limit)
{
    int fd = -1;
    qint64 size = 0;
    QString error = openRegular(nativePath, fd, size);
    const TDescriptor descriptor(fd);
    if (!error.isEmpty())
        return error;
    if (size > limit)
        return tooLarge(limit);
    QByteArray part;
    for (qint64 total = 0;;) {
        part.resize(0);  // the buffer is kept for the next part
        // At least one byte is requested, because a zero-byte read would look like the end of the
        // file.
        const qint64 got = readInto(fd, part, qMax<qint64>(1, partSize));
        if (got < 0)
            return systemError(errno);
        total += got;
        // Checked before take is called, so the part that crosses the limit isn't delivered,
        // though earlier parts already were.
        if (total > limit)
            return tooLarge(limit);
        // Stopping early through take returns the same empty string as reaching the end.
        if (got == 0 || !take(part.constData(), got))
            return QString();
    }
}

bool TRegularFile::isRegular(const QString& nativePath, qint64 limit)
{
    struct stat info {};
    return ::stat(QFile::encodeName(nativePath).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && qint64(info.st_size) <= limit;
}

}  // namespace discbook
