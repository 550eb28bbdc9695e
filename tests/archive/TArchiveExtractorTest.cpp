/*
 * Writes small RAR archives, unpacks them into a temporary folder and checks three results: the
 * report, the tree left on disk and the messages made from the report. Apart from the subfolder
 * test, the tests run through one fixture: write stores the archive, extract opens the destination
 * and unpacks, and refusedNames flattens the refusals for comparison. An outside folder beside the
 * destination must stay empty. A refused entry lets the run go on, while a create, checksum, write
 * or volume failure ends it.
 */
#include "ArchiveTestSupport.h"
#include "TArchiveExtractor.h"
#include "TArchiveMessages.h"
#include "TArchiveNames.h"
#include "TConfinedFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace discbook {
namespace {

using namespace archive_test;

class TArchiveExtractorTest : public ::testing::Test {
protected:
    // Both folders lie directly in m_dir, so a name that climbs one level out of m_out lands in
    // m_dir, where a test can look for it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("out"));
        m_outside = m_dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(m_out));
        ASSERT_TRUE(QDir().mkpath(m_outside));
    }

    // The path is the same for each call, so an archive has to be extracted before the next one
    // overwrites it. flags apply to the whole archive; an entry carries its own in extraFlags.
    QString write(const QList<TEntry>& entries, quint16 flags = 0)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.rar"));
        EXPECT_TRUE(WriteBytes(path, TRar4Writer::Archive(entries, flags)));
        return path;
    }

    // m_out is not cleared first, so a second call in a test adds to what the first one left. An
    // empty writeCall means ordinary writing; a test passes its own to make writing fail.
    TArchiveExtractor::RReport extract(const QString& archive, const TArchiveExtractor::ROptions& options = {},
                                       TWriteCall writeCall = {})
    {
        QString error;
        TConfinedFolder root = TConfinedFolder::openRoot(m_out, &error);
        EXPECT_TRUE(root.isValid()) << qPrintable(error);
        root.setWriteCall(std::move(writeCall));
        return TArchiveExtractor::Extract(archive, root, options);
    }

    // Gives "name=reason" with the reason as its number, in report order, so one comparison covers
    // which entries were refused, why and in what sequence.
    QStringList refusedNames(const TArchiveExtractor::RReport& report)
    {
        QStringList names;
        for (const RRefusedEntry& entry : report.read.refused)
            names.append(QStringLiteral("%1=%2").arg(entry.name).arg(entry.reason));
        return names;
    }

    QTemporaryDir m_dir;
    QString m_out, m_outside;
};

TEST_F(TArchiveExtractorTest, HostileNamesAndLinksAreRefusedAndTheRestIsWritten)
{
    // A link planted in the destination beforehand, where an entry's folder would go.
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside).constData(), QFile::encodeName(m_out + "/planted").constData()), 0);
    const QString archive = write({
        File(QStringLiteral("..\\climb.txt"), "climb"),
        File(QStringLiteral("/root.txt"), "root"),
        File(QStringLiteral("c:\\drive.txt"), "drive"),
        Link(QStringLiteral("link"), "../outside"),
        File(QStringLiteral("link\\through.txt"), "a real folder named link"),
        File(QStringLiteral("docs\\..\\..\\up.txt"), "up"),
        File(QStringLiteral("docs\\./ok.txt"), "ok"),
        File(QStringLiteral("planted"), "replaces the planted link"),
    });
    const TArchiveExtractor::RReport report = extract(archive);
    EXPECT_EQ(report.read.openResult, rrSuccess);
    EXPECT_EQ(report.read.endResult, rrEndArchive);
    // The entry written as /root.txt comes back as \root.txt, because the report gives names with
    // backslashes.
    EXPECT_EQ(refusedNames(report),
              (QStringList{QStringLiteral("..\\climb.txt=%1").arg(rrRefusedName), QStringLiteral("\\root.txt=%1").arg(rrRefusedName),
                           QStringLiteral("c:\\drive.txt=%1").arg(rrRefusedName), QStringLiteral("link=%1").arg(rrRefusedKind),
                           QStringLiteral("docs\\..\\..\\up.txt=%1").arg(rrRefusedName)}));
    // TreeOf shows a link as "name -> target", so the bare "planted" proves that the link itself
    // was replaced and not written through.
    EXPECT_EQ(TreeOf(m_out), (QStringList{"docs/", "docs/ok.txt", "link/", "link/through.txt", "planted"}));
    EXPECT_EQ(ReadBytes(m_out + "/planted"), QByteArray("replaces the planted link"));
    EXPECT_TRUE(TreeOf(m_outside).isEmpty());
    EXPECT_TRUE(TreeOf(m_dir.filePath(QString())).contains(QStringLiteral("out/")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("climb.txt"))));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("up.txt"))));
    const QString message = TArchiveMessages::ForReport(report.read, archive).join(QLatin1Char('\n'));
    EXPECT_TRUE(message.contains(QStringLiteral("..\\climb.txt"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("link (")) ) << qPrintable(message);
}

// A link at the end of a name is replaced, as in the test above, but one standing for a folder on
// the way blocks the entry. That is a failed creation, so the run ends with rrCreate, and lastName
// supplies the name for the message.
TEST_F(TArchiveExtractorTest, AFolderOfAnEntryThatIsALinkInTheDestinationIsNeverEntered)
{
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside).constData(), QFile::encodeName(m_out + "/docs").constData()), 0);
    const TArchiveExtractor::RReport report = extract(write({File(QStringLiteral("docs\\a.txt"), "a")}));
    EXPECT_EQ(report.read.endResult, rrCreate);
    EXPECT_EQ(report.read.lastName, QStringLiteral("docs\\a.txt"));
    EXPECT_TRUE(TreeOf(m_outside).isEmpty());
    EXPECT_EQ(TArchiveMessages::ForReport(report.read, QString()),
              QStringList{QStringLiteral("File docs\\a.txt create error")});
}

// The old bad.txt can survive only if the new data does not go over it before the checksum is
// known. good.txt comes first and stays; after.txt is not reached.
TEST_F(TArchiveExtractorTest, AChecksumErrorLeavesNoFileAndKeepsTheOldOne)
{
    // Small files are summed in line, large ones beside the writing.
    for (const int size : {23, 5 << 20}) {
        // This deletes m_out itself; WriteBytes on the next line makes it again.
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(WriteBytes(m_out + "/bad.txt", "the old, good file"));
        TEntry bad = File(QStringLiteral("bad.txt"), QByteArray(size, 'b'));
        bad.wrongCrc = true;
        TEntry good = File(QStringLiteral("good.txt"), QByteArray(size, 'g'));
        const TArchiveExtractor::RReport report =
            extract(write({good, bad, File(QStringLiteral("after.txt"), "after")}));
        EXPECT_EQ(report.read.endResult, rrBadData) << size;
        // A broken header also gives rrBadData, so this flag tells the two kinds of damage apart.
        EXPECT_FALSE(report.read.endedInHeader);
        EXPECT_EQ(TreeOf(m_out), (QStringList{"bad.txt", "good.txt"})) << size;
        EXPECT_EQ(ReadBytes(m_out + "/bad.txt"), QByteArray("the old, good file"));
        EXPECT_EQ(ReadBytes(m_out + "/good.txt"), good.data);
        EXPECT_EQ(TArchiveMessages::ForReport(report.read, QString()),
                  QStringList{QStringLiteral("У файла bad.txt ошика контрольной суммы.")});
    }
}

TEST_F(TArchiveExtractorTest, AFullDiskRemovesTheHalfWrittenFile)
{
    // The file layer accepts 1000 bytes and then reports a full disk.
    long budget = 1000;
    // The budget is held by reference so that it runs on across files. small.txt takes 5 bytes and
    // leaves 995; big.bin uses those up, and the next call finds 0 and fails with ENOSPC. The
    // writer must carry on after a short write for the error to show.
    auto fullDisk = [&budget](int handle, const char* data, long size) -> long {
        if (budget <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const long n = long(::write(handle, data, size_t(qMin(size, budget))));
        budget -= n;
        return n;
    };
    const TArchiveExtractor::RReport report = extract(
        write({File(QStringLiteral("small.txt"), "small"), File(QStringLiteral("big.bin"), QByteArray(5000, 'b')),
               File(QStringLiteral("later.txt"), "later")}),
        {}, fullDisk);
    EXPECT_EQ(report.read.endResult, rrWrite);
    EXPECT_EQ(report.read.lastName, QStringLiteral("big.bin"));
    EXPECT_EQ(TreeOf(m_out), QStringList{"small.txt"});
    EXPECT_EQ(TArchiveMessages::ForReport(report.read, QString()), QStringList{QStringLiteral("Write error")});
}

TEST_F(TArchiveExtractorTest, EncryptedEntriesAreRefusedByName)
{
    TEntry secret = File(QStringLiteral("secret.txt"), "looks plain to the reader");
    // Only this flag marks the entry as encrypted. Its data is plain, so ignoring the flag would
    // leave a secret.txt that the tree check catches.
    secret.extraFlags = TRar4Writer::fhPassword;
    const TArchiveExtractor::RReport report = extract(write({secret, File(QStringLiteral("open.txt"), "open")}));
    EXPECT_EQ(report.read.endResult, rrEndArchive);
    EXPECT_EQ(TreeOf(m_out), QStringList{"open.txt"});
    EXPECT_EQ(TArchiveMessages::ForReport(report.read, QString()),
              QStringList{QStringLiteral("Файл secret.txt не распакован: файл зашифрован.")});

    // The fixture's encrypted entries come through libarchive's own flag.
    const TArchiveExtractor::RReport fixture = extract(Fixture(QStringLiteral("rar4_encrypted.rar")));
    EXPECT_EQ(refusedNames(fixture), (QStringList{QStringLiteral("b.txt=%1").arg(rrEncryptedEntry),
                                                  QStringLiteral("d.txt=%1").arg(rrEncryptedEntry)}));
    EXPECT_EQ(ReadBytes(m_out + "/a.txt").size(), 18);
    EXPECT_FALSE(QFileInfo::exists(m_out + "/b.txt"));
}

// Two entries carry the solid flag, yet the run stops with a single message that names the archive
// and not the entries.
TEST_F(TArchiveExtractorTest, AnOlderSolidArchiveIsReportedOnce)
{
    TEntry second = File(QStringLiteral("second.txt"), "second");
    second.extraFlags = TRar4Writer::fhSolid;
    TEntry third = File(QStringLiteral("third.txt"), "third");
    third.extraFlags = TRar4Writer::fhSolid;
    const QString archive = write({File(QStringLiteral("first.txt"), "first"), second, third}, TRar4Writer::mhSolid);
    const TArchiveExtractor::RReport report = extract(archive);
    EXPECT_EQ(report.read.endResult, rrSolidArchive);
    EXPECT_FALSE(report.read.readable());
    const QStringList messages = TArchiveMessages::ForReport(report.read, QStringLiteral("/x/s.rar"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("/x/s.rar")));
}

// The reserved names are keys, so as_bar.htm also catches AS_BAR.HTM. A reserved name is refused
// as a folder too: as_test.rar.htm\x.htm would put a folder where the main listing page of
// test.rar belongs.
TEST_F(TArchiveExtractorTest, ReservedNamesKeepTheListingPages)
{
    ASSERT_TRUE(WriteBytes(m_out + "/as_bar.htm", "the heading page"));
    TArchiveExtractor::ROptions options;
    options.reservedNames = {TArchiveNames::Key(QStringLiteral("as_bar.htm")),
                             TArchiveNames::Key(QStringLiteral("as_test.rar.htm"))};
    const TArchiveExtractor::RReport report = extract(
        write({File(QStringLiteral("AS_BAR.HTM"), "planted"), File(QStringLiteral("as_test.rar.htm\\x.htm"), "under"),
               File(QStringLiteral("page.htm"), "page")}),
        options);
    EXPECT_EQ(refusedNames(report), (QStringList{QStringLiteral("AS_BAR.HTM=%1").arg(rrReservedName),
                                                 QStringLiteral("as_test.rar.htm\\x.htm=%1").arg(rrReservedName)}));
    EXPECT_EQ(TreeOf(m_out), (QStringList{"as_bar.htm", "page.htm"}));
    EXPECT_EQ(ReadBytes(m_out + "/as_bar.htm"), QByteArray("the heading page"));
}

// The wanted name is matched without regard to case, while the file on disk keeps the archive's
// spelling: docs\b.TXT gives Docs/B.txt.
TEST_F(TArchiveExtractorTest, OneEntryOnly)
{
    const QString archive = write({File(QStringLiteral("a.txt"), "a"), File(QStringLiteral("Docs\\B.txt"), "b")});
    TArchiveExtractor::ROptions options;
    options.onlyEntry = QStringLiteral("docs\\b.TXT");
    const TArchiveExtractor::RReport report = extract(archive, options);
    EXPECT_TRUE(report.found);
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(TreeOf(m_out), (QStringList{"Docs/", "Docs/B.txt"}));
    options.onlyEntry = QStringLiteral("missing.txt");
    EXPECT_FALSE(extract(archive, options).found);
}

class TArchiveVolumesTest : public TArchiveExtractorTest {
protected:
    QStringList writeVolumes(bool newNumbering) { return WriteVolumeSet(QDir(m_dir.path()), newNumbering); }
};

// With the set complete, the volumes are found without asking. big.bin runs into the third volume,
// so once that is removed only a.txt can be finished, and the part of big.bin already unpacked
// must not stay behind.
TEST_F(TArchiveVolumesTest, AMissingVolumeIsAskedForOnceAndEndsTheUnpacking)
{
    for (bool newNumbering : {true, false}) {
        const QStringList names = writeVolumes(newNumbering);
        ASSERT_EQ(names.size(), 3);
        TArchiveExtractor::ROptions options;
        QStringList asked;
        // Returning 0 gives up on the volume. The list is held by reference and has to outlive
        // both extract calls.
        options.changeVolume = [&asked](const QString& volume, int mode) {
            asked.append(QStringLiteral("%1 %2").arg(volume).arg(mode));
            return 0;
        };
        const TArchiveExtractor::RReport whole = extract(names.first(), options);
        EXPECT_EQ(whole.read.endResult, rrEndArchive);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(ReadBytes(m_out + "/big.bin"), QByteArray(9000, 'q'));

        // m_out itself is deleted and not made again here, so the next extract relies on openRoot
        // to create a missing folder.
        QDir(m_out).removeRecursively();
        ASSERT_TRUE(QFile::remove(names[2]));
        const TArchiveExtractor::RReport cut = extract(names.first(), options);
        EXPECT_EQ(asked, QStringList{QStringLiteral("%1 0").arg(names[2])});
        EXPECT_EQ(cut.read.endResult, rrOpen);
        EXPECT_EQ(TreeOf(m_out), QStringList{"a.txt"});
        // The volume's own message was shown by the callback; the end adds none.
        EXPECT_TRUE(TArchiveMessages::ForReport(cut.read, QString()).isEmpty());
        for (const QString& name : names)
            QFile::remove(name);
        QDir(m_out).removeRecursively();
    }
}

// ChooseSubfolder returns a bare name and creates nothing, which is why mkdir can still succeed
// after the first call. The number goes before the extension and counts up from 1 until a name is
// free.
TEST(TArchiveSubfolderTest, TakesTheFirstFreeName)
{
    QTemporaryDir dir;
    EXPECT_EQ(TArchiveExtractor::ChooseSubfolder(dir.path(), QStringLiteral("data.rar")), QStringLiteral("data.rar"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.rar")));
    EXPECT_EQ(TArchiveExtractor::ChooseSubfolder(dir.path(), QStringLiteral("data.rar")), QStringLiteral("data1.rar"));
    // Any entry of the name counts, a plain file and a dangling link as well as a folder.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("data1.rar")), "file"));
    // A check that follows links would take the dangling data2.rar for a free name.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath(QStringLiteral("data2.rar"))).constData()), 0);
    EXPECT_EQ(TArchiveExtractor::ChooseSubfolder(dir.path(), QStringLiteral("data.rar")), QStringLiteral("data3.rar"));
    EXPECT_EQ(TArchiveExtractor::ChooseSubfolder(dir.path(), QStringLiteral("noext")), QStringLiteral("noext"));
}

}  // namespace
}  // namespace discbook
