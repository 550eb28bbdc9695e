/*
 * Creates folders and files below a root through open folder handles. openRoot yields the first
 * handle, child steps down one level at a time, and writeFile creates a file in the folder it is
 * called on. Names are checked by isSafeName before they reach the system. Failures come back as
 * an invalid folder or false, with the text in error, which must not be null.
 */
#include "TConfinedFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace discbook {

namespace {

// Call it straight after the failing system call, before anything else can change errno. Filling
// both places in one arg() call keeps a "%2" inside a file name from being replaced.
QString systemError(const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// write() may take fewer bytes than asked: if it takes 4 of 10, the loop goes on with the
// remaining 6. A result of 0 counts as failure, so the loop cannot spin without progress.
bool writeAll(int handle, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(handle, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

TConfinedFolder::~TConfinedFolder()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

TConfinedFolder::TConfinedFolder(TConfinedFolder&& other) noexcept : m_handle(other.m_handle)
{
    other.m_handle = -1;
}

// The old handle is closed before the new one is taken over; without the self check,
// self-assignment would close the handle and lose it.
TConfinedFolder& TConfinedFolder::operator=(TConfinedFolder&& other) noexcept
{
    if (this != &other) {
        if (m_handle >= 0)
            ::close(m_handle);
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

TConfinedFolder TConfinedFolder::openRoot(const QString& nativePath, QString* error)
{
    // The root is the reader's own choice, so a link there is followed like any path.
    if (!QDir().mkpath(nativePath)) {
        *error = QStringLiteral("cannot create folder %1").arg(nativePath);
        return {};
    }
    const int handle = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        *error = systemError(QStringLiteral("cannot open folder %1").arg(nativePath));
        return {};
    }
    return TConfinedFolder(handle);
}

TConfinedFolder TConfinedFolder::child(const QString& name, QString* error) const
{
    if (!isSafeName(name)) {
        *error = QStringLiteral("unsafe name %1").arg(name);
        return {};
    }
    const QByteArray encoded = QFile::encodeName(name);
    // EEXIST is accepted because the folder may be there already; if a file holds the name, the
    // O_DIRECTORY open below fails.
    if (::mkdirat(m_handle, encoded.constData(), 0777) != 0 && errno != EEXIST) {
        *error = systemError(QStringLiteral("cannot create folder %1").arg(name));
        return {};
    }
    // O_NOFOLLOW refuses a link planted where the folder should be.
    const int handle = ::openat(m_handle, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        *error = systemError(QStringLiteral("cannot enter folder %1").arg(name));
        return {};
    }
    return TConfinedFolder(handle);
}

bool TConfinedFolder::writeFile(const QString& name, const QByteArray& bytes, QString* error) const
{
    if (!isSafeName(name)) {
        *error = QStringLiteral("unsafe name %1").arg(name);
        return false;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // Whatever holds the name now (a link to a file elsewhere, a hard link, a FIFO) is
    // removed, not written through; the new file is then made fresh with O_EXCL.
    if (::unlinkat(m_handle, encoded.constData(), 0) != 0 && errno != ENOENT) {
        *error = systemError(QStringLiteral("cannot replace %1").arg(name));
        return false;
    }
    const int handle = ::openat(m_handle, encoded.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle < 0) {
        *error = systemError(QStringLiteral("cannot create file %1").arg(name));
        return false;
    }
    bool ok = true;
    if (ok && !writeAll(handle, bytes)) {
        *error = systemError(QStringLiteral("cannot write file %1").arg(name));
        ok = false;
    }
    // close() can report a write error that was delayed until then, so its result counts, but an
    // earlier message is kept.
    if (::close(handle) != 0 && ok) {
        *error = systemError(QStringLiteral("cannot write file %1").arg(name));
        ok = false;
    }
    return ok;
}

// A NUL would end the C string early, so the system would see a shorter name than the one checked.
bool TConfinedFolder::isSafeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace discbook
