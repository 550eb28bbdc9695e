/*
 * Keeps two processes from both showing the same book title, by means of a lock file. acquire()
 * first drops what it held, then asks lockPathFor() for a path, which depends on runtimeFolder()
 * yielding a private folder. The QLockFile moves into m_lock only after it has been locked, so
 * release() and the destructor need do no more than let that object go.
 */
#include "TInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

namespace discbook {

namespace {

bool isOwnDirectory(const QString& path, struct stat* info) {
    const QByteArray native = QFile::encodeName(path);
    // lstat: a symbolic link planted in a shared temporary folder must not be followed.
    return ::lstat(native.constData(), info) == 0 && S_ISDIR(info->st_mode) && info->st_uid == ::geteuid();
}

// The result of mkdir is not looked at, since it also fails when the folder is already there; the
// owner and mode checks that follow decide.
bool ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat info;
    if (!isOwnDirectory(path, &info))
        return false;
    // Masks the group and other bits: 0755 & 077 leaves 055, so the mode is narrowed, while 0700
    // leaves 0.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

}  // namespace

TInstanceLock::TInstanceLock() = default;

// Defined here, where QLockFile is a complete type; the header only declares it.
TInstanceLock::~TInstanceLock() = default;

bool TInstanceLock::acquire(const QByteArray& bookTitle) {
    release();
    if (bookTitle.isEmpty())
        return true;
    const QString path = lockPathFor(bookTitle);
    if (path.isEmpty())
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead holder makes the lock stale, never its age: a reader may keep a book open
    // for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // Only LockFailedError means that another holder exists. Other errors let the caller go on,
    // with isHeld() still false.
    return lock->error() != QLockFile::LockFailedError;
}

void TInstanceLock::release() { m_lock.reset(); }

bool TInstanceLock::isHeld() const { return m_lock && m_lock->isLocked(); }

QString TInstanceLock::runtimeFolder() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info;
    QString folder;
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && isOwnDirectory(xdg, &info))
        folder = xdg + QStringLiteral("/discbook");
    else
        folder = QDir::tempPath() + QStringLiteral("/discbook-") + QString::number(::geteuid());
    return ensurePrivateFolder(folder) ? folder : QString();
}

QString TInstanceLock::lockPathFor(const QByteArray& bookTitle) {
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
    const QByteArray hash = QCryptographicHash::hash(bookTitle, QCryptographicHash::Sha1).toHex();
    return folder + QStringLiteral("/instance-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

}  // namespace discbook
