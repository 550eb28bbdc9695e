/*
 * Checks the lock that lets one process per book title run. A "hold-lock" peer tries a title,
 * reports "locked" or "refused" and keeps what it got, while the test tries the same or another
 * title from its own process. Ending the peer by finish() or kill() separates a lock given back
 * from one left behind. The remaining tests look at the lock file's name and at the folder that
 * holds it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "PeerProcess.h"
#include "TCodePage.h"
#include "TInstanceLock.h"

using discbook::TInstanceLock;
using discbook::testing::TPeerProcess;
using discbook::testing::TScopedEnvironment;

namespace {

QByteArray bookTitle() { return discbook::TCodePage::fromUnicode(QString::fromUtf16(u"Руководство по ремонту")); }

// Tries the lock of the title given (hex of its bytes), says "locked" or "refused", and
// holds what it got until the test lets go.
int holdLockPeer(const QStringList& arguments) {
    TInstanceLock lock;
    // The title is in code page bytes, which might not survive a command line read as UTF-8. Hex
    // digits do.
    const bool locked = lock.acquire(QByteArray::fromHex(arguments.value(0).toLatin1()));
    discbook::testing::TellTest(locked ? "locked" : "refused");
    // A refused peer stays as well, so finish() ends both kinds in the same way.
    discbook::testing::QuitWhenTestLetsGo();
    return QCoreApplication::exec();
}
DISCBOOK_PEER_ROLE("hold-lock", holdLockPeer);

class InstanceLockTest : public ::testing::Test {
protected:
    InstanceLockTest() : m_runtime("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())) {}

    // The peer's answer to its try of title's lock.
    QByteArray peerTries(TPeerProcess& peer, const QByteArray& title) {
        // Failures come back as text, so the caller's comparison prints what went wrong instead of
        // an empty answer.
        if (!peer.start(QStringLiteral("hold-lock"), {QString::fromLatin1(title.toHex())}))
            return "not started";
        QByteArray line;
        // The empty prefix takes the peer's first line, whichever of the two words it is.
        if (!peer.waitForLine("", &line))
            return "no answer";
        return line;
    }

    // Declared before m_runtime, whose constructor needs the folder's path.
    QTemporaryDir m_dir;
    TScopedEnvironment m_runtime;
};

TEST_F(InstanceLockTest, SecondProcessOfTheSameTitleIsRefused) {
    TPeerProcess holder;
    ASSERT_EQ(peerTries(holder, bookTitle()), "locked");

    TInstanceLock lock;
    EXPECT_FALSE(lock.acquire(bookTitle()));
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(lock.acquire("Another book")) << "another title runs beside it";

    // Once the holder ends cleanly, the title is free again.
    EXPECT_EQ(holder.finish(), 0);
    // The same object held "Another book" until now, so acquire() also works on a lock already in
    // use.
    EXPECT_TRUE(lock.acquire(bookTitle()));
    TPeerProcess second;
    // The roles are now swapped: this process holds the title and the peer has to be refused.
    EXPECT_EQ(peerTries(second, bookTitle()), "refused");
    EXPECT_EQ(second.finish(), 0);
}

TEST_F(InstanceLockTest, LockOfADeadProcessIsTakenOver) {
    TPeerProcess holder;
    ASSERT_EQ(peerTries(holder, bookTitle()), "locked");
    holder.kill();
    ASSERT_TRUE(QFileInfo::exists(TInstanceLock::lockPathFor(bookTitle()))) << "a crash leaves the lock file";
    TInstanceLock lock;
    // The file left behind does not block the title, because its owner no longer runs.
    EXPECT_TRUE(lock.acquire(bookTitle()));
    EXPECT_TRUE(lock.isHeld());
    lock.release();
    // A proper release removes the file, in contrast to the crash above.
    EXPECT_FALSE(QFileInfo::exists(TInstanceLock::lockPathFor(bookTitle())));
}

TEST_F(InstanceLockTest, EmptyTitleGivesNoProtection) {
    TPeerProcess holder;
    ASSERT_EQ(peerTries(holder, QByteArray()), "locked");
    TInstanceLock lock;
    // Both processes get the lock at once, so an empty title keeps nobody out.
    EXPECT_TRUE(lock.acquire(QByteArray()));
    EXPECT_EQ(holder.finish(), 0);
}

TEST_F(InstanceLockTest, LockFileNameIsAHashOfTheTitle) {
    // The slashes and dots of this title must not lead out of the runtime folder. Hashing leaves
    // only hex digits in the name.
    const QString path = TInstanceLock::lockPathFor("../../x/y");
    EXPECT_EQ(QFileInfo(path).absolutePath(), TInstanceLock::runtimeFolder());
    // The title is hashed byte by byte, so a difference in case alone makes another lock.
    EXPECT_NE(path, TInstanceLock::lockPathFor("../../x/Y"));
    const QByteArray hash = QCryptographicHash::hash("../../x/y", QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("instance-") + QString::fromLatin1(hash) + QStringLiteral(".lock"));
}

TEST(InstanceLockFolder, RuntimeFolderIsPrivate) {
    QTemporaryDir runtime;
    {
        TScopedEnvironment xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Asking for the folder also creates it, which is why stat() finds it right after.
        const QString folder = TInstanceLock::runtimeFolder();
        EXPECT_EQ(folder, runtime.path() + QStringLiteral("/discbook"));
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Loosened by someone: tightened again before use.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        TInstanceLock::runtimeFolder();
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Without XDG_RUNTIME_DIR: a folder in the temporary location named by the user id.
    QTemporaryDir temp;
    // An empty value stands for the variable being absent, and TMPDIR then decides where the
    // folder goes.
    TScopedEnvironment noXdg("XDG_RUNTIME_DIR", QByteArray());
    TScopedEnvironment tmp("TMPDIR", QFile::encodeName(temp.path()));
    const QString expected = temp.path() + QStringLiteral("/discbook-") + QString::number(::geteuid());
    EXPECT_EQ(TInstanceLock::runtimeFolder(), expected);
    // Only root can give the folder to another user, so other users skip this part.
    if (::geteuid() == 0) {
        // Somebody else's folder of that name is never used.
        ASSERT_EQ(::chown(QFile::encodeName(expected).constData(), 65534, 65534), 0);
        // An empty path says that no usable folder exists.
        EXPECT_TRUE(TInstanceLock::runtimeFolder().isEmpty());
        TInstanceLock lock;
        EXPECT_TRUE(lock.acquire("Book")) << "no lock can be made: the reader still gets a window";
        ::chown(QFile::encodeName(expected).constData(), 0, 0);
    }
}

}  // namespace
