/*
 * Creates folders and files beneath a root, working from open directory descriptors instead of
 * full paths. openRoot yields the first descriptor and child goes down one level per call, each
 * name being checked as a single component. A file runs from createFile through write, and
 * setModificationTime if wanted, to commit, which gives it its real name; destroyed before that,
 * it removes its temporary file. Folders pass their write call on to the children and files they
 * create.
 */
#include "TConfinedFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace discbook {

namespace {

// Reads errno, so callers build the message before any cleanup whose close or unlinkat could
// overwrite it.
QString systemError(const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

long systemWrite(int handle, const char* data, long size)
{
    return long(::write(handle, data, size_t(size)));
}

std::shared_ptr<const TWriteCall> defaultWriteCall()
{
    static const auto call = std::make_shared<const TWriteCall>(&systemWrite);
    return call;
}

// A hidden name of fixed length, so a long entry name still leaves room for it.
QByteArray temporaryName()
{
    // Padding matters because small numbers print short: 0x1f becomes fourteen zeros and "1f", so
    // the name is always 10 + 16 = 26 bytes.
    return ".discbook-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
}

}  // namespace

TConfinedFolder::~TConfinedFolder()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

TConfinedFolder::TConfinedFolder(TConfinedFolder&& other) noexcept
    : m_handle(other.m_handle), m_write(std::move(other.m_write))
{
    // Ownership moves with the descriptor; left in both objects, it would be closed twice.
    other.m_handle = -1;
}

TConfinedFolder& TConfinedFolder::operator=(TConfinedFolder&& other) noexcept
{
    if (this != &other) {
        if (m_handle >= 0)
            ::close(m_handle);
        m_handle = other.m_handle;
        m_write = std::move(other.m_write);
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
    return TConfinedFolder(handle, defaultWriteCall());
}

void TConfinedFolder::setWriteCall(TWriteCall call)
{
    // An empty call restores the default. Children and files created earlier hold their own shared
    // pointer and keep the call they started with.
    m_write = call ? std::make_shared<const TWriteCall>(std::move(call)) : defaultWriteCall();
}

TConfinedFolder TConfinedFolder::child(const QString& name, QString* error) const
{
    if (!isSafeName(name)) {
        *error = QStringLiteral("unsafe name %1").arg(name);
        return {};
    }
    const QByteArray encoded = QFile::encodeName(name);
    // An existing folder is reused. EEXIST also comes back when the name belongs to a plain file,
    // which O_DIRECTORY then rejects in the openat below.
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
    return TConfinedFolder(handle, m_write);
}

bool TConfinedFolder::writeFile(const QString& name, const QByteArray& bytes, QString* error) const
{
    TConfinedFile file = createFile(name, error);
    // The chain stops at the first failure, and the local file's destructor then deletes whatever
    // was written.
    return file.isValid() && file.write(bytes.constData(), bytes.size(), error) && file.commit(error);
}

TConfinedFile TConfinedFolder::createFile(const QString& name, QString* error, int mode) const
{
    if (!isSafeName(name)) {
        *error = QStringLiteral("unsafe name %1").arg(name);
        return {};
    }
    // The file gets its own duplicate of the folder descriptor, so it can still be renamed or
    // removed after this folder object is closed or moved.
    const int folder = ::fcntl(m_handle, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
        *error = systemError(QStringLiteral("cannot create file %1").arg(name));
        return {};
    }
    // The unfinished file never has the real name: a reader of the folder sees either the
    // old file (or nothing) or the complete new one. O_EXCL with O_NOFOLLOW makes it a
    // fresh file, never one reached through a planted link.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary = temporaryName();
        const int handle = ::openat(folder, temporary.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (handle >= 0)
            return TConfinedFile(folder, handle, temporary, QFile::encodeName(name), m_write);
        // Only a name collision is worth another random name; other errors end the loop at once.
        if (errno != EEXIST)
            break;
    }
    *error = systemError(QStringLiteral("cannot create file %1").arg(name));
    ::close(folder);
    return {};
}

// --- TConfinedFile ---------------------------------------------------------------------

TConfinedFile::TConfinedFile(int folder, int handle, QByteArray temporaryName, QByteArray name,
                             std::shared_ptr<const TWriteCall> write)
    : m_folder(folder), m_handle(handle), m_temporaryName(std::move(temporaryName)), m_name(std::move(name)),
      m_write(std::move(write))
{
}

TConfinedFile::~TConfinedFile()
{
    discard();
}

TConfinedFile::TConfinedFile(TConfinedFile&& other) noexcept
{
    *this = std::move(other);
}

TConfinedFile& TConfinedFile::operator=(TConfinedFile&& other) noexcept
{
    if (this != &other) {
        // Whatever unfinished file this object held is deleted before the other one is taken over.
        discard();
        m_folder = other.m_folder;
        m_handle = other.m_handle;
        m_temporaryName = std::move(other.m_temporaryName);
        m_name = std::move(other.m_name);
        m_write = std::move(other.m_write);
        other.m_folder = -1;
        other.m_handle = -1;
    }
    return *this;
}

bool TConfinedFile::write(const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        // One call is asked for at most 1 GiB, so a 3 GiB block needs at least three rounds.
        const long chunk = long(qMin<qint64>(size, 1 << 30));
        const long written = (*m_write)(m_handle, data, chunk);
        // An interrupted call wrote nothing, so the same chunk is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero sets no errno and would loop forever if retried, so it is reported as a
        // full disk.
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            *error = systemError(QStringLiteral("cannot write file %1").arg(QFile::decodeName(m_name)));
            return false;
        }
        // Short writes are normal: if 60 of 100 bytes go out, the next round starts at byte 60
        // with 40 left.
        data += written;
        size -= written;
    }
    return true;
}

// Needs the open handle, so it must come before commit, and after the last write, which would set
// the time anew. UTIME_OMIT leaves the access time unchanged.
void TConfinedFile::setModificationTime(qint64 seconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
    ::futimens(m_handle, times);
}

bool TConfinedFile::commit(QString* error)
{
    const QString name = QFile::decodeName(m_name);
    const int handle = m_handle;
    // Cleared before closing, so that discard does not close the same descriptor again if close
    // reports an error.
    m_handle = -1;
    // Some file systems report a failed write only at close, so the result is checked before the
    // old file is replaced.
    if (::close(handle) != 0) {
        *error = systemError(QStringLiteral("cannot write file %1").arg(name));
        discard();
        return false;
    }
    // rename() replaces a link or a file of the name itself and never follows it; a
    // folder of the name makes it fail.
    if (::renameat(m_folder, m_temporaryName.constData(), m_folder, m_name.constData()) != 0) {
        *error = systemError(QStringLiteral("cannot create file %1").arg(name));
        discard();
        return false;
    }
    // The temporary name no longer exists after the rename; clearing it keeps the destructor from
    // trying to unlink it.
    reset();
    return true;
}

// Can be called repeatedly, since the fields are cleared as it goes. The unlink needs the folder
// descriptor, so reset, which closes it, comes last.
void TConfinedFile::discard()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    if (m_folder >= 0 && !m_temporaryName.isEmpty())
        ::unlinkat(m_folder, m_temporaryName.constData(), 0);
    reset();
}

void TConfinedFile::reset()
{
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_temporaryName.clear();
}

// Accepts one path component only. A NUL is refused because the system calls take C strings and
// would cut the name there, turning "a", NUL, "b" into "a".
bool TConfinedFolder::isSafeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace discbook
