/*
 * Checks the translation between DOS paths in Windows-1251 and native paths, in both directions.
 * SetUp builds a small tree and registers it through setDiscFolder, which puts drive D: on that
 * folder, while Z: stands for the native root. That setting is shared by the whole process, so the
 * conversions here depend on it and TearDown clears it. The tree mixes letter cases on purpose,
 * since lookups must find the spelling on disk.
 */
#include "TCodePage.h"
#include "TDosPathSpace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace discbook {
namespace {

class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_disc = QDir(m_root.path()).filePath(QStringLiteral("disc"));
        QDir d(m_root.path());
        ASSERT_TRUE(d.mkpath(QStringLiteral("disc/RUN/Pages")));
        ASSERT_TRUE(d.mkpath(QStringLiteral("disc/Книги")));
        // A sibling whose path begins with the text of the disc folder's path, for the prefix
        // check.
        ASSERT_TRUE(d.mkpath(QStringLiteral("disc2")));
        touch(QStringLiteral("RUN/Pages/A.htm"));
        // This name and the next differ only in case, which needs a case-sensitive file system.
        touch(QStringLiteral("RUN/case.txt"));
        touch(QStringLiteral("RUN/CASE.txt"));
        touch(QStringLiteral("Книги/Том.txt"));
        TDosPathSpace::setDiscFolder(m_disc);
    }

    // The setting would outlive the fixture and point at a deleted folder.
    void TearDown() override { TDosPathSpace::setDiscFolder(QString()); }

    void touch(const QString& relative)
    {
        QFile f(disc(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString disc(const QString& relative = QString()) const
    {
        // No trailing slash is added for an empty argument, which is what the rows for a bare
        // drive expect.
        return relative.isEmpty() ? m_disc : m_disc + QLatin1Char('/') + relative;
    }

    QTemporaryDir m_root;
    QString m_disc;
};

TEST_F(DosPathTest, TranslatesDrivesSeparatorsAndNamesMatchingCaseInsensitively)
{
    struct Case {
        QByteArray dos;
        QString native;  // relative to the disc folder
    } cases[] = {
        {"D:\\RUN\\Pages\\A.htm", "RUN/Pages/A.htm"},
        {"d:\\run\\pages\\a.htm", "RUN/Pages/A.htm"},
        {"D:/RUN/PAGES/A.HTM", "RUN/Pages/A.htm"},
        {"D:\\RUN\\PAGES\\new.htm", "RUN/Pages/new.htm"},  // missing: kept as written
        {"D:\\RUN\\NoDir\\X.TXT", "RUN/NoDir/X.TXT"},
        {"D:\\RUN\\Pages\\A.htm\\deeper", "RUN/Pages/A.htm/deeper"},
        {"D:\\\xea\xed\xe8\xe3\xe8\\\xd2\xce\xcc.TXT", "Книги/Том.txt"},  // книги\ТОМ.TXT
        {"D:\\RUN\\case.txt", "RUN/case.txt"},  // the exact spelling wins
        {"D:\\RUN\\CASE.txt", "RUN/CASE.txt"},
        {"D:\\RUN\\Case.TXT", "RUN/CASE.txt"},  // else the first in name order
        {"D:\\RUN\\.\\..\\run\\\\pages\\", "RUN/Pages/"},
        {"D:\\..\\..\\RUN", "RUN"},
        {"D:\\", ""},
        {"d:", ""},
        {QByteArray("D:\\RUN\0\\Pages", 13), "RUN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDosPathSpace::toNative(c.dos), disc(c.native)) << c.dos.constData();
}

TEST_F(DosPathTest, OtherDrivesAndTheDiscUnset)
{
    // The same file reached by its absolute path: Z: is followed by the native path with its
    // slashes turned round.
    const QByteArray z = TCodePage::fromUnicode(QStringLiteral("Z:") + disc(QStringLiteral("run/pages/a.HTM")))
                             .replace('/', '\\');
    EXPECT_EQ(TDosPathSpace::toNative(z), disc(QStringLiteral("RUN/Pages/A.htm")));
    EXPECT_EQ(TDosPathSpace::toNative("Z:\\"), QStringLiteral("/"));
    // A drive with no mapping gives an empty result, as do a digit in place of the letter and an
    // empty path.
    EXPECT_EQ(TDosPathSpace::toNative("C:\\RUN"), QString());
    EXPECT_EQ(TDosPathSpace::toNative("1:\\RUN"), QString());
    EXPECT_EQ(TDosPathSpace::toNative(""), QString());
    TDosPathSpace::setDiscFolder(QString());
    EXPECT_EQ(TDosPathSpace::toNative("D:\\RUN"), QString());
}

TEST_F(DosPathTest, FindsNamesCreatedAfterTheFolderWasListed)
{
    EXPECT_EQ(TDosPathSpace::toNative("D:\\RUN\\PAGES\\A.HTM"), disc(QStringLiteral("RUN/Pages/A.htm")));
    EXPECT_EQ(TDosPathSpace::toNative("D:\\RUN\\PAGES\\LATER.HTM"), disc(QStringLiteral("RUN/Pages/LATER.HTM")));
    // Any listing kept from the two lookups above is now out of date, so a miss in it cannot be
    // final.
    touch(QStringLiteral("RUN/Pages/later.htm"));
    EXPECT_EQ(TDosPathSpace::toNative("D:\\RUN\\PAGES\\LATER.HTM"), disc(QStringLiteral("RUN/Pages/later.htm")));
    // The same holds for a new folder in the middle of a path.
    ASSERT_TRUE(QDir(disc()).mkpath(QStringLiteral("RUN/Pages/Sub")));
    touch(QStringLiteral("RUN/Pages/Sub/x.htm"));
    EXPECT_EQ(TDosPathSpace::toNative("D:\\RUN\\PAGES\\SUB\\X.HTM"), disc(QStringLiteral("RUN/Pages/Sub/x.htm")));
}

TEST_F(DosPathTest, RelativeAndRootedPathsStartFromTheCurrentFolder)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(disc(QStringLiteral("RUN"))));
    const QString relative = TDosPathSpace::toNative("pages\\a.htm");
    const QString rooted = TDosPathSpace::toNative("\\RUN\\PAGES");
    // The current folder belongs to the whole process, so it is put back before anything is
    // compared.
    QDir::setCurrent(saved);
    EXPECT_EQ(relative, disc(QStringLiteral("RUN/Pages/A.htm")));
    EXPECT_EQ(rooted, disc(QStringLiteral("RUN/Pages")));  // the root of drive D:
}

TEST_F(DosPathTest, NativePathsMapBackOntoTheDrives)
{
    // The disc folder takes precedence over Z: although it also lies under the native root. Case
    // is kept, a trailing slash survives, and dots and doubled slashes are resolved.
    struct Case {
        QString native;
        QByteArray dos;
    } cases[] = {
        {disc(QStringLiteral("RUN/Pages/A.htm")), "D:\\RUN\\Pages\\A.htm"},
        {disc(), "D:\\"},
        {disc(QStringLiteral("RUN/")), "D:\\RUN\\"},
        {disc(QStringLiteral("Книги/Том.txt")), "D:\\\xca\xed\xe8\xe3\xe8\\\xd2\xee\xec.txt"},
        {QStringLiteral("/"), "Z:\\"},
        {QStringLiteral("/usr/share/fonts/"), "Z:\\usr\\share\\fonts\\"},
        {QStringLiteral("/usr//share/./x/../fonts"), "Z:\\usr\\share\\fonts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDosPathSpace::fromNative(c.native), c.dos) << c.native.toStdString();

    // A sibling that merely shares the disc folder's name as a prefix is not on the disc.
    const QByteArray sibling = TDosPathSpace::fromNative(m_root.path() + QStringLiteral("/disc2/f"));
    EXPECT_TRUE(sibling.startsWith("Z:\\")) << sibling.constData();
    // The file f does not exist, so its name must come back as written.
    EXPECT_EQ(TDosPathSpace::toNative(sibling), m_root.path() + QStringLiteral("/disc2/f"));

    for (const QString& rel : {QStringLiteral("RUN/Pages/A.htm"), QStringLiteral("Книги/Том.txt")})
        EXPECT_EQ(TDosPathSpace::toNative(TDosPathSpace::fromNative(disc(rel))), disc(rel));
}

}  // namespace
}  // namespace discbook
