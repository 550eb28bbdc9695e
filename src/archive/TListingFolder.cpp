/*
 * Manages the temporary folders that hold the pages of archive listings, and decides when one may
 * be deleted. FolderName derives a name from the archive's path, and Acquire makes or reopens that
 * folder and holds a shared flock on its handle while the object uses it. Both ways of deleting,
 * Release and RemoveOldListings, first need the exclusive lock, which fails while another reader
 * holds the folder. The destructor just closes the handle, which leaves the folder on disk for a
 * later RemoveOldListings.
 */
#include "TListingFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TCodePage.h"

namespace discbook {

namespace {

const int kMaxNameLength = 80;
const int kKeptTail = 60;
const QString kPrefix = QStringLiteral("as_");

// Control characters count, and so does anything beyond ASCII that the code page turns into a
// question mark.
bool isUnsafeCharacter(QChar c)
{
    if (c.unicode() < 0x20 || c == QChar(0x7F))
        return true;
    return c.unicode() >= 0x80 && TCodePage::fromUnicode(QString(c)) == "?";
}

// O_NOFOLLOW makes the call fail on a symbolic link, so the removal below cannot be led into a
// folder elsewhere.
int openFolderAt(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes what the folder holds, never following a link; a read-only folder is made
// writable first.
void removeContents(int folder, int depth)
{
    // What lies deeper stays in place. The folders above it are then not empty, so removing them
    // fails as well.
    if (depth > TListingFolder::kMaxDepth)
        return;
    // closedir closes the descriptor that fdopendir took over, so it gets a duplicate and the
    // caller's handle stays open. The flock belongs to the open file that both share, and closing
    // the duplicate does not release it.
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    ::fchmod(folder, S_IRWXU);
    while (dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int child = openFolderAt(folder, name);
            if (child >= 0) {
                removeContents(child, depth + 1);
                ::close(child);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
    ::closedir(dir);
}

// Compares device and inode, which tells whether the name still leads to the folder that the
// handle has open. A folder deleted and made again under the same name fails this test while the
// handle keeps the old one alive.
bool sameFile(int handle, int parent, const QByteArray& name)
{
    struct stat held {}, named {};
    return ::fstat(handle, &held) == 0 && ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

TListingFolder::~TListingFolder()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

// For /tmp/x.rar the last dot or separator is the dot, so the steps give /tmp/x_rar, then
// _tmp_x_rar, and with the prefix as__tmp_x_rar. Earlier dots are kept.
QString TListingFolder::FolderName(const QString& resolvedArchivePath)
{
    QString name = resolvedArchivePath;
    const int last = qMax(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('.'))),
                          qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':'))));
    if (last >= 0)
        name[last] = QLatin1Char('_');
    bool lossy = false;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            c = QLatin1Char('_');
        } else if (isUnsafeCharacter(c) || c.isSurrogate()) {
            c = QLatin1Char('_');
            lossy = true;
        }
    }
    // Replaced characters or a cut could make different paths look alike, so a hash of the
    // untouched path is added. The parts are 60 characters, an underscore and 16 hex digits, which
    // with the prefix makes 80.
    if (lossy || name.size() > kMaxNameLength) {
        const QByteArray hash = QCryptographicHash::hash(resolvedArchivePath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        name = name.right(kKeptTail) + QLatin1Char('_') + QString::fromLatin1(hash);
    }
    return kPrefix + name;
}

// Returns null with *error set on failure, so error must not be null. On success the object owns
// the handle, and with it the lock.
std::unique_ptr<TListingFolder> TListingFolder::Acquire(const QString& tempFolder, const QString& name, QString* error)
{
    const QByteArray parentPath = QFile::encodeName(tempFolder);
    const QByteArray encoded = QFile::encodeName(name);
    const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(tempFolder, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // A remover that took the folder between our mkdir and our lock deletes it; then the
    // handle no longer names the folder at the path, and the folder is made again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A folder that is already there is fine: several readers may share one listing.
        if (::mkdirat(parent, encoded.constData(), 0700) != 0 && errno != EEXIST)
            break;
        const int handle = openFolderAt(parent, encoded);
        if (handle < 0)
            break;
        // Waits while a remover holds the exclusive lock. Only the check after the lock is granted
        // counts, since the folder may have been deleted during the wait.
        if (::flock(handle, LOCK_SH) == 0 && sameFile(handle, parent, encoded)) {
            ::close(parent);
            return std::unique_ptr<TListingFolder>(new TListingFolder(tempFolder + QLatin1Char('/') + name, name, handle));
        }
        ::close(handle);
    }
    *error = QStringLiteral("cannot use listing folder %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(parent);
    return nullptr;
}

// Returns how many folders were really removed. One that is in use, or that could not be emptied,
// is not counted and stays for another run.
int TListingFolder::RemoveOldListings(const QString& tempFolder)
{
    if (tempFolder.isEmpty())
        return 0;
    const int parent = ::open(QFile::encodeName(tempFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    const int listing = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ::close(parent);
        return 0;
    }
    int removed = 0;
    while (dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        // The prefix is the only sign that a folder belongs to the listings, so it has to match
        // what FolderName puts in front.
        if (!name.startsWith(kPrefix.toLatin1()))
            continue;
        const int handle = openFolderAt(parent, name);
        if (handle < 0)
            continue;  // not a folder, or a link to one
        // A reader that still shows the listing holds it; only a free one goes.
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            removeContents(handle, 0);
            if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0)
                ++removed;
        }
        ::close(handle);
    }
    ::closedir(dir);
    ::close(parent);
    return removed;
}

bool TListingFolder::HasFile(const QString& name) const
{
    return QFileInfo(m_path + QLatin1Char('/') + name).isFile();
}

// QSaveFile writes to a temporary file and renames it in commit, so a reader sees the old page or
// the complete new one. Without the commit nothing is replaced.
bool TListingFolder::WritePage(const QString& name, const QByteArray& bytes, QString* error) const
{
    QSaveFile page(m_path + QLatin1Char('/') + name);
    if (!page.open(QIODevice::WriteOnly) || page.write(bytes) != bytes.size() || !page.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(name, page.errorString());
        return false;
    }
    return true;
}

// May be called again: the handle is -1 afterwards, and the destructor then has nothing to close.
// If the lock is refused, the folder is left to the reader that still holds it.
void TListingFolder::Release()
{
    if (m_handle < 0)
        return;
    // Taking the lock for ourselves fails while another reader holds the folder.
    if (::flock(m_handle, LOCK_EX | LOCK_NB) == 0) {
        removeContents(m_handle, 0);
        const QFileInfo folder(m_path);
        const QByteArray parent = QFile::encodeName(folder.absolutePath());
        const int parentHandle = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parentHandle >= 0) {
            const QByteArray name = QFile::encodeName(m_name);
            // The path may by now lead to another folder of the same name, so the entry is removed
            // only if it is still the one held open here.
            if (sameFile(m_handle, parentHandle, name))
                ::unlinkat(parentHandle, name.constData(), AT_REMOVEDIR);
            ::close(parentHandle);
        }
    }
    ::close(m_handle);
    m_handle = -1;
}

}  // namespace discbook
