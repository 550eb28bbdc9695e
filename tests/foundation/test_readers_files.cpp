/*
 * Checks CollectFiles on a real directory tree that is reached through DOS paths. The fixture
 * builds the tree in a temporary folder and makes that folder the D: disc, so "D:\Book\" names a
 * folder on the host. Tests call the collect helper and compare the full result, order included.
 * Later tests change the tree with links or permissions before they search. The disc folder is
 * process-wide and is put back after a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "foundation/ConfigReaders.h"
#include "foundation/TDosPathSpace.h"

using namespace discbook;

namespace {

using Paths = QList<QByteArray>;

// A small book tree on D: with names in mixed case:
//   Book/A.TXT b.txt c.htm README .hidden.txt
//   Book/Sub/D.Txt   Book/Sub/deep/e.txt   Book/Zed/f.TXT   Book/Глава.txt
class CollectFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_disc.isValid());
        // Must be read before the next line replaces it, or TearDown would have nothing to
        // restore.
        m_savedDisc = TDosPathSpace::discFolder();
        TDosPathSpace::setDiscFolder(m_disc.path());
        for (const char* file : {"Book/A.TXT", "Book/b.txt", "Book/c.htm", "Book/README",
                                 "Book/.hidden.txt", "Book/Sub/D.Txt", "Book/Sub/deep/e.txt",
                                 "Book/Zed/f.TXT", "Book/Глава.txt"})
            touch(QString::fromUtf8(file));
    }
    void TearDown() override { TDosPathSpace::setDiscFolder(m_savedDisc); }

    void touch(const QString& relative)
    {
        const QString path = m_disc.filePath(relative);
        // Opening a file does not create its folders, so the parents are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString native(const QString& relative) const { return m_disc.filePath(relative); }

    static Paths collect(const QByteArray& dir, const Paths& masks, bool recurse, bool dirs)
    {
        // The old entry shows that the output is replaced. The tests that expect an empty list
        // rely on this.
        Paths out{"stale"};
        CollectFiles(dir, masks, recurse, out, dirs);
        return out;
    }

private:
    // Deletes the whole tree when the fixture object is destroyed.
    QTemporaryDir m_disc;
    QString m_savedDisc;
};

const QByteArray kChapter = "\xC3\xEB\xE0\xE2\xE0.txt";  // Глава.txt in Windows-1251

}  // namespace

// Paths keep the directory as the caller spelled it, "D:\book" included, and gain a closing
// backslash if it is missing, while file names keep their spelling on disk.
TEST_F(CollectFilesTest, MasksIgnoreCaseInStableOrder)
{
    EXPECT_EQ(collect("D:\\book", {"*.TXT"}, false, false),
              (Paths{"D:\\book\\.hidden.txt", "D:\\book\\A.TXT", "D:\\book\\b.txt",
                     "D:\\book\\" + kChapter}));
    EXPECT_EQ(collect("D:\\BOOK\\", {"?.txt"}, false, false),
              (Paths{"D:\\BOOK\\A.TXT", "D:\\BOOK\\b.txt"}));
    // Masks one after the other; Cyrillic letters fold as well.
    EXPECT_EQ(collect("D:\\Book\\", {"*.htm", "\xE3\xcb\xc0\xc2\xc0.*", "b*"}, false, false),
              (Paths{"D:\\Book\\c.htm", "D:\\Book\\" + kChapter, "D:\\Book\\b.txt"}));
    // "*.*" also takes names without an extension; directories are never files.
    EXPECT_EQ(collect("D:\\Book\\", {"*.*"}, false, false).size(), 6);
    // As in DOS, ".*" also matches a name that has no dot at all.
    EXPECT_TRUE(collect("D:\\Book\\", {"readme.*"}, false, false) == (Paths{"D:\\Book\\README"}));
    EXPECT_TRUE(collect("D:\\Book\\", {"*.bmp"}, false, false).isEmpty());
}

// With directories wanted, a folder is listed just ahead of its own files and ends in a backslash.
// Both folders of the first level come before "Sub\deep", although "deep" lies inside the earlier
// one.
TEST_F(CollectFilesTest, RecursionIsBreadthFirst)
{
    EXPECT_EQ(collect("D:\\Book\\", {"*.txt"}, true, true),
              (Paths{"D:\\Book\\", "D:\\Book\\.hidden.txt", "D:\\Book\\A.TXT", "D:\\Book\\b.txt",
                     "D:\\Book\\" + kChapter, "D:\\Book\\Sub\\", "D:\\Book\\Sub\\D.Txt",
                     "D:\\Book\\Zed\\", "D:\\Book\\Zed\\f.TXT", "D:\\Book\\Sub\\deep\\",
                     "D:\\Book\\Sub\\deep\\e.txt"}));
    // Without masks no file can match, but the folders are still walked and listed.
    EXPECT_EQ(collect("D:\\Book\\", {}, true, true),
              (Paths{"D:\\Book\\", "D:\\Book\\Sub\\", "D:\\Book\\Zed\\", "D:\\Book\\Sub\\deep\\"}));
    // Without recursion the start folder is listed, but "deep" is not, even though "*" would match
    // its name.
    EXPECT_EQ(collect("D:\\Book\\Sub", {"*"}, false, true),
              (Paths{"D:\\Book\\Sub\\", "D:\\Book\\Sub\\D.Txt"}));
}

// The start directory itself is not listed either, although directories are asked for. A file
// given as the directory counts as missing.
TEST_F(CollectFilesTest, MissingOrEmptyDirectoryGivesNothing)
{
    EXPECT_TRUE(collect("", {"*"}, true, true).isEmpty());
    EXPECT_TRUE(collect("D:\\nowhere\\", {"*"}, true, true).isEmpty());
    EXPECT_TRUE(collect("Q:\\", {"*"}, true, true).isEmpty());
    EXPECT_TRUE(collect("D:\\Book\\A.TXT", {"*"}, true, true).isEmpty());
}

TEST_F(CollectFilesTest, LinksBackUpTheTreeAreWalkedOnce)
{
    // "up" points back to Book, so a walk that followed it blindly would go round for ever.
    ASSERT_TRUE(QFile::link(native("Book"), native("Book/Sub/deep/up")));
    // The target does not exist, so this name must stay out of the result although a mask asks for
    // it.
    ASSERT_TRUE(QFile::link(native("Book/Sub/deep/up/x"), native("Book/dangling.txt")));
    const Paths found = collect("D:\\Book\\", {"e.txt", "dangling.txt"}, true, true);
    EXPECT_EQ(found, (Paths{"D:\\Book\\", "D:\\Book\\Sub\\", "D:\\Book\\Zed\\", "D:\\Book\\Sub\\deep\\",
                            "D:\\Book\\Sub\\deep\\e.txt"}));
}

TEST_F(CollectFilesTest, UnreadableDirectoryIsSkippedQuietly)
{
    // The superuser can read the folder whatever its mode bits say, so the check would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString locked = native("Book/Sub");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const Paths found = collect("D:\\Book\\", {"*.txt"}, true, false);
    // Restored before the checks, as the temporary folder cannot be removed while its subfolder is
    // locked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Zed comes after Sub in the walk, so this shows that the search goes on past the locked
    // folder.
    EXPECT_TRUE(found.contains("D:\\Book\\Zed\\f.TXT"));
    EXPECT_FALSE(found.contains("D:\\Book\\Sub\\D.Txt"));
}
