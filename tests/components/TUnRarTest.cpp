/*
 * Drives TUnRar, the browser for RAR archives, with real files: archives are written to a
 * temporary folder, and the pages shown, the messages, the listing folders and the unpacked files
 * are checked. The fixture plays the window through host(): opening a page also makes it the
 * current one, and ExtractArchive picks its archive by the current page, so a test can set
 * m_current to choose what is unpacked. Paths go to the browser as DOS-style bytes made by Dos and
 * come back through TDosPathSpace::toNative before the disk is looked at. Listings live in folders
 * under m_temp, which several browsers may share.
 */
#include "ArchiveTestSupport.h"
#include "TestSupport.h"
#include "components/TUnRar.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace discbook {
namespace {

using namespace archive_test;

// A window around the browser: pages shown, messages, the pane's flag and a folder box.
class TUnRarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_temp = m_dir.filePath(QStringLiteral("temp"));
        // The Cyrillic folder name makes the archive paths depend on the code page conversion in
        // both directions.
        m_books = m_dir.filePath(QStringLiteral("книга"));
        ASSERT_TRUE(QDir().mkpath(m_temp));
        ASSERT_TRUE(QDir().mkpath(m_books));
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back. HOME is redirected because unpacking with an empty folder box writes there.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }

    // The callbacks hold a pointer to the fixture, so a browser built on this host must not
    // outlive the test.
    RUnRarHost host()
    {
        RUnRarHost h;
        h.showMessage = [this](const QString& text) { m_messages.append(text); };
        // Sets m_current as a pane would after moving to the page. A test that assigns m_current
        // itself acts like a user going back, with no page opened.
        h.openPage = [this](const QByteArray& page) {
            m_shown.append(page);
            m_current = page;
        };
        h.currentPage = [this] { return m_current; };
        h.setArchiveView = [this](bool on) { m_flag = on; };
        h.hasPathInput = [] { return true; };
        h.pathInputFolder = [this] { return m_pathBox; };
        return h;
    }

    // Passes the same temporary folder twice, in native form and as a DOS path with its closing
    // backslash. Two browsers made here work in one folder, like two running readers.
    std::unique_ptr<TUnRar> browser()
    {
        return std::make_unique<TUnRar>(host(), m_temp, Dos(m_temp) + '\\');
    }

    static QByteArray Dos(const QString& native) { return TDosPathSpace::fromNative(native); }

    // Calling it again with the same name puts new contents at the same path. The check is an
    // EXPECT because a fatal gtest assertion can't be used in a function that returns a value.
    QString archive(const QString& name, const QList<TEntry>& entries)
    {
        const QString path = m_books + QLatin1Char('/') + name;
        EXPECT_TRUE(WriteBytes(path, TRar4Writer::Archive(entries)));
        return path;
    }

    // Counts the listings on disk, whichever browser made them.
    QStringList listingFolders() const
    {
        return QDir(m_temp).entryList(QStringList{QStringLiteral("as_*")}, QDir::Dirs);
    }

    QTemporaryDir m_dir;
    QString m_temp, m_books;
    QByteArray m_oldHome;
    QStringList m_messages;
    QList<QByteArray> m_shown;
    QByteArray m_current;
    QByteArray m_pathBox;
    bool m_flag = false;
};

TEST_F(TUnRarTest, ShowsAListingOnceAndReusesItForTheRun)
{
    const QString data = archive(QStringLiteral("data.rar"), {File(QStringLiteral("docs\\a.txt"), "a"), File(QStringLiteral("b.txt"), "b")});
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(data), "D:\\RUN\\pages\\files.htm");
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_messages.isEmpty()) << qPrintable(m_messages.join(QLatin1Char('\n')));
    const QByteArray main = m_shown.first();
    EXPECT_TRUE(main.endsWith("\\as_data.rar.htm")) << main.constData();
    EXPECT_EQ(unrar->ListingPages(), QList<QByteArray>{main});
    // The canonical form is compared because the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(unrar->ArchivePath(), QFileInfo(data).canonicalFilePath());
    const QString folder = TDosPathSpace::toNative(unrar->ListingDir());
    // The heading page, one page per folder (top and docs), the main page.
    const QStringList pages = QDir(folder).entryList(QDir::Files);
    EXPECT_EQ(pages.size(), 4) << qPrintable(pages.join(QLatin1Char(' ')));
    const QByteArray mainBytes = ReadBytes(TDosPathSpace::toNative(main));
    EXPECT_TRUE(TCodePage::toUnicode(mainBytes).contains(QStringLiteral("Содержимое архива: ") + QFileInfo(data).canonicalFilePath()));

    // A second time the same pages are shown, not made again.
    const QDateTime written = QFileInfo(TDosPathSpace::toNative(main)).lastModified();
    // The lower-cased path must still lead to the same archive, and the listing must be found
    // without a second argument.
    unrar->OpenArchiveListing(TCodePage::lowerCase(Dos(data)), QByteArray());
    ASSERT_EQ(m_shown.size(), 2);
    EXPECT_EQ(m_shown[1], main);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), pages);
    // An equal page list alone would not show a rewrite under the same names; the time of the last
    // change does.
    EXPECT_EQ(QFileInfo(TDosPathSpace::toNative(main)).lastModified(), written);
}

TEST_F(TUnRarTest, ArchivesThatCannotBeListedShowAMessageAndNothingElse)
{
    ASSERT_TRUE(WriteBytes(m_books + "/notes.rar", "just some text, not an archive"));
    QByteArray broken = TRar4Writer::Archive({File(QStringLiteral("a.txt"), "a")});
    // XOR with a non-zero value changes the byte whatever it held. The signature before it stays
    // whole, so the file still counts as an archive and gets another message than notes.rar.
    broken[10] = char(broken[10] ^ 0x55);  // the archive header
    ASSERT_TRUE(WriteBytes(m_books + "/broken.rar", broken));
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(m_books + "/notes.rar"), QByteArray());
    unrar->OpenArchiveListing(Dos(m_books + "/broken.rar"), QByteArray());
    unrar->OpenArchiveListing(Dos(m_books + "/missing.rar"), QByteArray());
    EXPECT_TRUE(m_shown.isEmpty());
    const QString books = QFileInfo(m_books).canonicalFilePath();
    // One message for each call, in call order: no archive at all, a damaged one, a file that
    // isn't there.
    EXPECT_EQ(m_messages, (QStringList{QStringLiteral("Файл %1/notes.rar не является RAR архивом.").arg(books),
                                       QStringLiteral("%1/broken.rar: archive header broken").arg(books),
                                       QStringLiteral("Cannot open %1/missing.rar").arg(books)}));
    EXPECT_TRUE(listingFolders().isEmpty());
}

TEST_F(TUnRarTest, AMissingVolumeIsNamedAndTheListingEndsThere)
{
    const QStringList volumes = WriteVolumeSet(QDir(m_books), true);
    // Index 2 is the third volume, set.part3.rar, which the message below has to name.
    ASSERT_TRUE(QFile::remove(volumes[2]));
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(volumes[0]), QByteArray());
    // The folder is taken from the second volume because Qt gives an empty canonical path for a
    // file that no longer exists.
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Том %1 не найден.").arg(QFileInfo(volumes[1]).canonicalPath() + "/set.part3.rar")});
    ASSERT_EQ(m_shown.size(), 1);
    // The first as_0 page by name is the page of the top folder. With no such page, value(0) gives
    // an empty name instead of going out of range.
    const QString top = TCodePage::toUnicode(ReadBytes(TDosPathSpace::toNative(unrar->ListingDir()) + "/" +
                                                       QDir(TDosPathSpace::toNative(unrar->ListingDir()))
                                                           .entryList(QStringList{"as_0*.htm"}).value(0)));
    EXPECT_TRUE(top.contains(QStringLiteral(">a.txt<")));
    // Entries read before the gap stay listed, and only what comes after it, z.txt, is lost.
    EXPECT_TRUE(top.contains(QStringLiteral(">big.bin<")));
    EXPECT_FALSE(top.contains(QStringLiteral(">z.txt<")));
}

TEST_F(TUnRarTest, TheFlagFollowsThePageAndEachPaneUnpacksItsOwnArchive)
{
    const QString first = archive(QStringLiteral("first.rar"), {File(QStringLiteral("one.txt"), "1")});
    const QString second = archive(QStringLiteral("second.rar"), {File(QStringLiteral("two.txt"), "2")});
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(first), QByteArray());
    const QByteArray firstMain = m_current;
    unrar->OpenArchiveListing(Dos(second), QByteArray());
    const QByteArray secondMain = m_current;

    unrar->SyncListingFlag(firstMain);
    EXPECT_TRUE(m_flag);
    unrar->SyncListingFlag("D:\\RUN\\pages\\intro.htm");
    EXPECT_FALSE(m_flag);
    // The flag was just cleared, so this call must set it again. The page is recognised by its
    // folder without regard to case, under a name the test made up.
    unrar->SyncListingFlag(TCodePage::lowerCase(unrar->ListingDir()) + "as_0123.htm");
    EXPECT_TRUE(m_flag);
    EXPECT_EQ(unrar->ArchiveOfPage("D:\\RUN\\pages\\intro.htm"), QString());

    // The pane shows the first listing again: a file link unpacks the first archive.
    m_current = firstMain;
    // With false as the first argument the files go beside the listing pages; with true they go to
    // the folder in the path box.
    unrar->ExtractArchive(false, true);
    const QString firstFolder = QFileInfo(TDosPathSpace::toNative(firstMain)).absolutePath();
    const QString secondFolder = QFileInfo(TDosPathSpace::toNative(secondMain)).absolutePath();
    EXPECT_EQ(ReadBytes(firstFolder + "/one.txt"), QByteArray("1"));
    // The second archive was opened last, so this shows that the current page decides and not the
    // latest listing.
    EXPECT_FALSE(QFileInfo::exists(secondFolder + "/two.txt"));
    // A page outside every listing unpacks nothing.
    m_current = "D:\\RUN\\pages\\intro.htm";
    // The box holds a usable path, so the missing folder below is due to the page and not to an
    // empty box. Not even the target folder may be created.
    m_pathBox = Dos(m_dir.filePath(QStringLiteral("out"))) + '\\';
    unrar->ExtractArchive(true, false);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("out"))));
}

TEST_F(TUnRarTest, UnarcMakesAFreshSubfolderEachTimeAndAnEmptyBoxMeansHome)
{
    const QString data = archive(QStringLiteral("data.rar"), {File(QStringLiteral("Папка\\файл.txt"), "bytes")});
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(data), QByteArray());
    const QString out = m_dir.filePath(QStringLiteral("out"));
    m_pathBox = Dos(out) + '\\';
    unrar->ExtractArchive(true, false);
    unrar->ExtractArchive(true, false);
    // The number goes before the extension and rises until the name is free: data.rar, then
    // data1.rar. With data2.rar taken by a plain file, the third run lands in data3.rar.
    EXPECT_EQ(ReadBytes(out + "/data.rar/Папка/файл.txt"), QByteArray("bytes"));
    EXPECT_EQ(ReadBytes(out + "/data1.rar/Папка/файл.txt"), QByteArray("bytes"));
    // A file of the archive's name is in the way as much as a folder.
    ASSERT_TRUE(WriteBytes(out + "/data2.rar", "in the way"));
    unrar->ExtractArchive(true, false);
    EXPECT_EQ(ReadBytes(out + "/data3.rar/Папка/файл.txt"), QByteArray("bytes"));

    m_pathBox.clear();
    unrar->ExtractArchive(true, false);
    // This is the home folder that SetUp put into HOME.
    EXPECT_EQ(ReadBytes(m_dir.filePath(QStringLiteral("home/data.rar/Папка/файл.txt"))), QByteArray("bytes"));
    EXPECT_TRUE(m_messages.isEmpty()) << qPrintable(m_messages.join(QLatin1Char('\n')));
}

TEST_F(TUnRarTest, UnpackingForViewingNeverOverwritesTheListingPages)
{
    // Two entries clash with listing pages: the first has the heading page's exact name, the
    // second differs from the main page's name only in case.
    const QString data = archive(QStringLiteral("pages.rar"),
                                 {File(QStringLiteral("as_bar.htm"), "planted heading"), File(QStringLiteral("AS_PAGES.RAR.HTM"), "planted main"),
                                  File(QStringLiteral("real.htm"), "<p>real</p>")});
    auto unrar = browser();
    unrar->OpenArchiveListing(Dos(data), QByteArray());
    const QString folder = TDosPathSpace::toNative(unrar->ListingDir());
    // Both pages are read before unpacking, so that the comparison is with the bytes the listing
    // wrote.
    const QByteArray bar = ReadBytes(folder + "/as_bar.htm");
    const QByteArray main = ReadBytes(folder + "/as_pages.rar.htm");
    unrar->ExtractArchive(false, true);
    EXPECT_EQ(ReadBytes(folder + "/as_bar.htm"), bar);
    EXPECT_EQ(ReadBytes(folder + "/as_pages.rar.htm"), main);
    // On a file system that tells case apart, this entry would appear as a second file beside the
    // main page, so leaving the page intact is not enough.
    EXPECT_FALSE(QFileInfo::exists(folder + "/AS_PAGES.RAR.HTM"));
    EXPECT_EQ(ReadBytes(folder + "/real.htm"), QByteArray("<p>real</p>"));
    // Two entries are left out but one message covers the run, and real.htm is still unpacked.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith(QStringLiteral("Не распакованы файлы: as_bar.htm (")));
}

TEST_F(TUnRarTest, UnpackingIsBusyLetsEventsRunAndCannotBeReentered)
{
    const QString data = archive(QStringLiteral("data.rar"), {File(QStringLiteral("a.txt"), "a"), File(QStringLiteral("b.txt"), "b")});
    const QString other = archive(QStringLiteral("other.rar"), {File(QStringLiteral("c.txt"), "c")});
    RUnRarHost h = host();
    int pumped = 0;
    // The hook is needed to build the browser yet calls back into it, so it goes through a pointer
    // that must be set before the first call that can pump events.
    TUnRar* self = nullptr;
    h.processEvents = [&] {
        ++pumped;
        EXPECT_TRUE(IsBusy());
        EXPECT_TRUE(self->Working());
        // What a click in the pane would ask meanwhile is not done.
        self->OpenArchiveListing(Dos(other), QByteArray());
        self->ExtractArchive(false, true);
    };
    // Built by hand because browser() uses a plain host, whose processEvents stays unset.
    TUnRar unrar(h, m_temp, Dos(m_temp) + '\\');
    self = &unrar;
    unrar.OpenArchiveListing(Dos(data), QByteArray());
    ASSERT_EQ(m_shown.size(), 1);
    int finished = 0;
    QObject::connect(&unrar, &TUnRar::WorkFinished, [&finished] { ++finished; });
    m_pathBox = Dos(m_dir.filePath(QStringLiteral("out"))) + '\\';
    unrar.ExtractArchive(true, false);
    // The count covers the opening too, and the hook expects the browser to be working whenever it
    // is called. Unpacking this archive of two files pumps twice.
    EXPECT_EQ(pumped, 2);
    // The refused calls made from the hook must not announce an end of their own.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(unrar.Working());
    EXPECT_EQ(m_shown.size(), 1);
    EXPECT_EQ(listingFolders().size(), 1);
}

TEST_F(TUnRarTest, AListingAnotherReaderBuiltIsReusedWithItsPagesKept)
{
    const QString data = archive(QStringLiteral("data.rar"), {File(QStringLiteral("a.txt"), "a")});
    auto firstReader = browser();
    firstReader->OpenArchiveListing(Dos(data), QByteArray());
    const QString folder = TDosPathSpace::toNative(firstReader->ListingDir());
    const QString topPage = QDir(folder).entryList({QStringLiteral("as_0*.htm")}).value(0);
    ASSERT_FALSE(topPage.isEmpty());
    const QByteArray topBytes = ReadBytes(folder + "/" + topPage);

    // The archive changes under the listing: an entry now has the top page's name.
    archive(QStringLiteral("data.rar"), {File(topPage, "planted"), File(QStringLiteral("b.txt"), "b")});
    auto secondReader = browser();
    secondReader->OpenArchiveListing(Dos(data), QByteArray());
    // The same folder is reused although the archive's contents have changed since the listing was
    // built.
    EXPECT_EQ(secondReader->ListingDir(), firstReader->ListingDir());
    secondReader->ExtractArchive(false, true);
    // The second reader did not make this page itself, yet has to know it as part of the listing
    // and refuse the entry that bears its name.
    EXPECT_EQ(ReadBytes(folder + "/" + topPage), topBytes);
    // Unpacking reads the archive as it is now: b.txt was not in it when the listing was made.
    EXPECT_EQ(ReadBytes(folder + "/b.txt"), QByteArray("b"));
}

TEST_F(TUnRarTest, TwoReadersNeverRemoveEachOthersListings)
{
    const QString data = archive(QStringLiteral("data.rar"), {File(QStringLiteral("a.txt"), "a")});
    const QString other = archive(QStringLiteral("other.rar"), {File(QStringLiteral("b.txt"), "b")});
    auto firstReader = browser();
    firstReader->OpenArchiveListing(Dos(data), QByteArray());
    // A second reader starts (and removes old listings), shows its own, and ends.
    auto secondReader = browser();
    // The clean-up at the start must spare a listing whose reader is still running.
    EXPECT_EQ(listingFolders().size(), 1);
    secondReader->OpenArchiveListing(Dos(other), QByteArray());
    secondReader->OpenArchiveListing(Dos(data), QByteArray());
    // Two and not three, because data.rar is shown from the first reader's folder.
    EXPECT_EQ(listingFolders().size(), 2);
    secondReader.reset();
    // The second reader takes away its own listing of other.rar only. The one it borrowed stays
    // until its maker ends.
    EXPECT_EQ(listingFolders().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(TDosPathSpace::toNative(firstReader->ListingPages().first())));
    firstReader.reset();
    EXPECT_TRUE(listingFolders().isEmpty());
}

}  // namespace
}  // namespace discbook
