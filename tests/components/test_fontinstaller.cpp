/*
 * Checks TNavFont, which copies the font files beside a page into the user's font folder,
 * registers them and announces the change. SetFontDir takes the source folder from a page's path
 * and InstallFonts then does the whole run, so a test lays out files, sets the page, installs, and
 * compares the returned counts with the disk. The fixture records busy calls and FontsChanged
 * signals and narrows PATH to a folder of its own.
 */
#include "components/TNavFont.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#include "TestSupport.h"
#include "foundation/ShellServices.h"
#include "foundation/TDosPathSpace.h"

using namespace discbook;

namespace {

// A TrueType font of the system's shared data folders, found the way the font library finds
// them; empty when the system has none.
QByteArray SomeSystemFont()
{
    const QStringList roots = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                        QStringLiteral("fonts"),
                                                        QStandardPaths::LocateDirectory);
    for (const QString& root : roots) {
        QDirIterator it(root, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A font that can't be opened is passed over. Which font comes back depends on the
            // system, so a test may rely only on it being a TrueType file.
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
    }
    return QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, and so does the -1 that write returns on an error.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that is missing gives empty bytes, the same as an empty file, so a caller can poll
    // for one that hasn't been written yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// PATH set to one folder for the length of a test.
class SearchPath {
public:
    // The initialiser list saves the old value before the body overwrites it.
    explicit SearchPath(const QString& folder) : m_saved(qgetenv("PATH")) { qputenv("PATH", folder.toUtf8()); }
    ~SearchPath() { qputenv("PATH", m_saved); }
    // A copy would put PATH back a second time, possibly in the middle of another test.
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

private:
    QByteArray m_saved;
};

class FontInstall : public ::testing::Test {
protected:
    FontInstall()
    {
        QDir(folder.path()).mkpath(QStringLiteral("pages/sub"));
        QDir(folder.path()).mkpath(QStringLiteral("empty"));
        pages = folder.filePath(QStringLiteral("pages"));
        // Only the path is set here. The folder itself is not created, so tests can tell whether
        // an install made it.
        fonts = folder.filePath(QStringLiteral("user/fonts"));
        ShellServiceHooks hooks;
        hooks.showBusy = [this](bool busy) { busyCalls.push_back(busy); };
        InstallShellServices(hooks);
        QObject::connect(&installer, &TNavFont::FontsChanged, [this] { ++fontChanges; });
    }
    // The hook points into this fixture, so it is taken out before the members it writes to are
    // destroyed.
    ~FontInstall() override { InstallShellServices({}); }

    // The page file doesn't have to exist, since the font folder comes from the path alone.
    QByteArray PagePath(const QString& folderName) const
    {
        return TDosPathSpace::fromNative(folder.filePath(folderName) + QStringLiteral("/page.htm"));
    }

    // Member order matters: bin and installer are built from folder, and searchPath from bin.
    // Destruction runs backwards, so PATH is restored before the temporary folder goes.
    QTemporaryDir folder;
    // Programs are looked for in bin only, so no real font cache tool runs here.
    QString bin = folder.filePath(QStringLiteral("bin"));
    SearchPath searchPath{bin};
    QString pages, fonts;
    // The path is spelled out again because fonts is filled only in the constructor's body, after
    // this member is built.
    TNavFont installer{folder.filePath(QStringLiteral("user/fonts"))};
    std::vector<bool> busyCalls;
    int fontChanges = 0;
};

}  // namespace

TEST(FontDir, IsThePagesFolder)
{
    TNavFont installer(QStringLiteral("unused"));
    EXPECT_EQ(installer.FontDir(), QByteArray());
    installer.SetFontDir("D:\\RUN\\Pages\\Engine\\p1.htm");
    // The file name is cut off and the closing backslash kept.
    EXPECT_EQ(installer.FontDir(), QByteArray("D:\\RUN\\Pages\\Engine\\"));
    // A name without a folder clears the earlier value instead of leaving it in force.
    installer.SetFontDir("nofolder.htm");
    EXPECT_EQ(installer.FontDir(), QByteArray());
}

TEST_F(FontInstall, BeforeAnyPageOnlyTheChangeIsAnnounced)
{
    const TNavFont::RInstallResult result = installer.InstallFonts();
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(fontChanges, 1);
    // The busy state is switched on and off even when there is nothing to copy.
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(QFileInfo::exists(fonts));
}

TEST_F(FontInstall, APageWithoutFontsOnlyAnnouncesTheChange)
{
    // Gives the folder a file, so that the name filter is tested and not just an empty folder.
    WriteFile(folder.filePath(QStringLiteral("empty/readme.txt")), "text");
    installer.SetFontDir(PagePath(QStringLiteral("empty")));
    const TNavFont::RInstallResult result = installer.InstallFonts();
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(result.copied, 0);
    EXPECT_EQ(fontChanges, 1);
    EXPECT_FALSE(QFileInfo::exists(fonts));
}

TEST_F(FontInstall, CopiesTheFontsBesideThePageAndRegistersThem)
{
    const QByteArray font = SomeSystemFont();
    // Registration needs a font that really loads, and made-up bytes would not do.
    if (font.isEmpty())
        GTEST_SKIP() << "no TrueType font on this system";
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/Book.ttf"), font));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/Broken.TTF"), "not a font"));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/notes.txt"), "text"));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/sub/Deep.ttf"), font));
    installer.SetFontDir(PagePath(QStringLiteral("pages")));

    TNavFont::RInstallResult result = installer.InstallFonts();
    // Book.ttf and Broken.TTF count, so the extension is matched without regard to case. notes.txt
    // has the wrong extension, and Deep.ttf lies in a subfolder, which is not searched.
    EXPECT_EQ(result.found, 2);
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.registered, 1);  // the broken file is copied but no font
    EXPECT_FALSE(result.diskFull);
    EXPECT_EQ(ReadFile(fonts + QStringLiteral("/Book.ttf")), font);
    EXPECT_EQ(ReadFile(fonts + QStringLiteral("/Broken.TTF")), QByteArray("not a font"));
    EXPECT_FALSE(QFileInfo::exists(fonts + QStringLiteral("/Deep.ttf")));
    EXPECT_FALSE(QFileInfo::exists(fonts + QStringLiteral("/notes.txt")));
    EXPECT_EQ(QDir(fonts).entryList(QDir::Files).size(), 2);  // no temporary files left
    EXPECT_EQ(fontChanges, 1);
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));

    // Again: identical files stay as they are and nothing is registered twice.
    result = installer.InstallFonts();
    EXPECT_EQ(result.copied, 0);
    // Both files count as unchanged, the broken one too, because the comparison is of bytes and
    // not of valid fonts.
    EXPECT_EQ(result.unchanged, 2);
    EXPECT_EQ(result.registered, 1);
}

TEST_F(FontInstall, AFileOfTheSameNameIsReplaced)
{
    QDir().mkpath(fonts);
    ASSERT_TRUE(WriteFile(fonts + QStringLiteral("/Book.ttf"), "old version"));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/Book.ttf"), "new version"));
    installer.SetFontDir(PagePath(QStringLiteral("pages")));
    const TNavFont::RInstallResult result = installer.InstallFonts();
    // Replacing a different file of the same name counts as a copy.
    EXPECT_EQ(result.copied, 1);
    EXPECT_EQ(ReadFile(fonts + QStringLiteral("/Book.ttf")), QByteArray("new version"));
}

TEST_F(FontInstall, AFailedCopySkipsOnlyThatFile)
{
    // A folder where the font file should go cannot be replaced by a file.
    QDir().mkpath(fonts + QStringLiteral("/A.ttf"));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/A.ttf"), "first"));
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/B.ttf"), "second"));
    installer.SetFontDir(PagePath(QStringLiteral("pages")));
    const TNavFont::RInstallResult result = installer.InstallFonts();
    // Both files are found, and they split into one failure and one copy. The failure must not be
    // taken for a full disk.
    EXPECT_EQ(result.found, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.copied, 1);
    EXPECT_FALSE(result.diskFull);
    EXPECT_EQ(ReadFile(fonts + QStringLiteral("/B.ttf")), QByteArray("second"));
}

TEST_F(FontInstall, TheFontCacheIsRefreshedForTheFontFolderAfterCopying)
{
    // A stand-in for the font cache tool that writes down the arguments it was given.
    const QString record = folder.filePath(QStringLiteral("fc-cache.args"));
    QDir().mkpath(bin);
    const QString tool = bin + QStringLiteral("/fc-cache");
    // Each argument is written with a bar after it, so one argument gives "folder|" and two would
    // give "a|b|". The script relies on printf being built into the shell, because PATH holds only
    // bin.
    ASSERT_TRUE(WriteFile(tool, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(record).toUtf8()));
    // Without the execute permission the tool could not be started.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/Book.ttf"), "font bytes"));
    installer.SetFontDir(PagePath(QStringLiteral("pages")));
    const TNavFont::RInstallResult result = installer.InstallFonts();
    EXPECT_EQ(result.copied, 1);
    EXPECT_TRUE(result.cacheRefreshed);
    // The tool may still be running when InstallFonts returns, so the test waits for the closing
    // bar, which is written last.
    ASSERT_TRUE(test::WaitFor([&] { return ReadFile(record).endsWith('|'); }));
    EXPECT_EQ(ReadFile(record), (fonts + QStringLiteral("|")).toUtf8()) << "one argument: the font folder";
}

TEST_F(FontInstall, WithoutTheFontCacheToolTheFontsAreInstalledAllTheSame)
{
    ASSERT_TRUE(WriteFile(pages + QStringLiteral("/Book.ttf"), "font bytes"));
    installer.SetFontDir(PagePath(QStringLiteral("pages")));
    const TNavFont::RInstallResult result = installer.InstallFonts();
    EXPECT_EQ(result.copied, 1);
    EXPECT_EQ(result.failed, 0);
    // The bin folder was never made, so no tool is found. That shows only in this flag and does
    // not count as a failed font.
    EXPECT_FALSE(result.cacheRefreshed);
    EXPECT_EQ(ReadFile(fonts + QStringLiteral("/Book.ttf")), QByteArray("font bytes"));
    EXPECT_EQ(fontChanges, 1);
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
}

TEST(FontFile, WritesOnlyWhatDiffers)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("F.ttf"));
    EXPECT_EQ(TNavFont::WriteFontFile("abc", path), TNavFont::CopyOutcome::Copied);
    EXPECT_EQ(TNavFont::WriteFontFile("abc", path), TNavFont::CopyOutcome::Unchanged);
    // The new bytes have the same length as the old, so comparing sizes alone would miss the
    // change.
    EXPECT_EQ(TNavFont::WriteFontFile("abd", path), TNavFont::CopyOutcome::Copied);
    EXPECT_EQ(ReadFile(path), QByteArray("abd"));
    // WriteFontFile does not create a missing parent folder, so the target folder has to exist
    // before it is called.
    EXPECT_EQ(TNavFont::WriteFontFile("x", folder.filePath(QStringLiteral("missing/F.ttf"))),
              TNavFont::CopyOutcome::Failed);
}
