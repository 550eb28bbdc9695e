/*
 * Checks how folders for unpacked archive listings are named, shared and cleaned up. The naming
 * test compares the strings FolderName gives for chosen paths and needs no folder on disk. The
 * lock tests each work in a temporary directory of their own: they acquire folders by name, write
 * a page through one holder, then look at the disk after RemoveOldListings and Release. Whether a
 * folder is still held decides if it may go, so the order of acquire, clean-up and release matters
 * in each test.
 */
#include "ArchiveTestSupport.h"
#include "TListingFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace discbook {
namespace {

using namespace archive_test;

TEST(TListingFolderTest, NamesComeFromTheResolvedPath)
{
    EXPECT_EQ(TListingFolder::FolderName(QStringLiteral("/media/cd/RUN/files/demo.rar")),
              QStringLiteral("as__media_cd_RUN_files_demo_rar"));
    EXPECT_EQ(TListingFolder::FolderName(QStringLiteral("/книги/a:b\\c.rar")), QStringLiteral("as__книги_a_b_c_rar"));

    // 60 times two characters is 120, more than the 80 that may follow the three-character as_
    // prefix, so both names have to be shortened.
    const QString deep = QStringLiteral("/a").repeated(60);
    const QString name1 = TListingFolder::FolderName(deep + QStringLiteral("/one/x.rar"));
    const QString name2 = TListingFolder::FolderName(QStringLiteral("/b") + deep + QStringLiteral("/one/x.rar"));
    EXPECT_LE(name1.size(), 3 + 80);
    EXPECT_NE(name1, name2);  // the same tail, told apart by the hash
    // A character the book's code page lacks makes the name unique by the hash as well.
    const QString japanese = TListingFolder::FolderName(QStringLiteral("/表/x.rar"));
    EXPECT_NE(japanese, TListingFolder::FolderName(QStringLiteral("/漢/x.rar")));
    // The prefix brings one underscore, the two slashes and the lost character one each: four in a
    // row. The hash comes after the last underscore.
    EXPECT_TRUE(japanese.startsWith(QStringLiteral("as____x_rar_")));
}

class TListingFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.isValid()); }
    QString path(const QString& name) const { return m_temp.filePath(name); }
    QTemporaryDir m_temp;
};

TEST_F(TListingFolderLockTest, OldListingsGoButHeldOnesStay)
{
    // A listing left by a reader that ended: nested, read-only, with a link to a file outside.
    ASSERT_TRUE(WriteBytes(path(QStringLiteral("as_old/sub/deep/a.htm")), "old"));
    ASSERT_TRUE(WriteBytes(path(QStringLiteral("keep.txt")), "not a listing"));
    ASSERT_TRUE(WriteBytes(path(QStringLiteral("outside.txt")), "outside"));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("outside.txt"))).constData(),
                        QFile::encodeName(path(QStringLiteral("as_old/sub/link"))).constData()),
              0);
    // An ordinary user cannot delete a.htm from a folder without write permission, so the clean-up
    // has to give that permission back first.
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("as_old/sub/deep")), QFile::ReadOwner | QFile::ExeOwner));
    // This name has the as_ prefix but is a link: both the link and the folder it leads to must
    // stay.
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("keepdir"))).constData(),
                        QFile::encodeName(path(QStringLiteral("as_link"))).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("keepdir"))));

    QString error;
    std::unique_ptr<TListingFolder> live = TListingFolder::Acquire(m_temp.path(), QStringLiteral("as_live"), &error);
    ASSERT_TRUE(live) << qPrintable(error);
    ASSERT_TRUE(live->WritePage(QStringLiteral("as_bar.htm"), "bar", &error));

    // The count is 1 for as_old: as_live is held, as_link is a link, and the other names lack the
    // prefix.
    EXPECT_EQ(TListingFolder::RemoveOldListings(m_temp.path()), 1);
    EXPECT_EQ(TreeOf(m_temp.path()), (QStringList{QStringLiteral("as_link -> ") + path(QStringLiteral("keepdir")),
                                                  "as_live/", "as_live/as_bar.htm", "keep.txt", "keepdir/", "outside.txt"}));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("outside.txt"))), QByteArray("outside"));
    EXPECT_TRUE(live->HasFile(QStringLiteral("as_bar.htm")));

    live->Release();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("as_live"))));
}

TEST_F(TListingFolderLockTest, TwoReadersShareAListingUntilTheLastLetsGo)
{
    QString error;
    std::unique_ptr<TListingFolder> first = TListingFolder::Acquire(m_temp.path(), QStringLiteral("as_shared"), &error);
    std::unique_ptr<TListingFolder> second = TListingFolder::Acquire(m_temp.path(), QStringLiteral("as_shared"), &error);
    ASSERT_TRUE(first && second) << qPrintable(error);
    ASSERT_TRUE(first->WritePage(QStringLiteral("as_x.htm"), "page", &error));
    first->Release();
    EXPECT_TRUE(second->HasFile(QStringLiteral("as_x.htm")));
    // The second reader still holds the folder, so nothing is deleted and the count is 0.
    EXPECT_EQ(TListingFolder::RemoveOldListings(m_temp.path()), 0);
    second->Release();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("as_shared"))));
}

}  // namespace
}  // namespace discbook
