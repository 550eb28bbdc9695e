/*
 * Runs the archive reader over fixture archives and over small ones written by the test, and
 * compares what it reports and unpacks. List() opens an archive, turns each header into one line
 * of text and skips the data, so a whole listing can be compared as a list of strings. The
 * extraction test drives the same loop with a destination folder and compares the files written.
 * In both modes each ReadHeader that succeeds is followed by one ProcessFile before the next
 * header is read.
 */
#include "ArchiveTestSupport.h"
#include "TConfinedFolder.h"
#include "TRarLibrary.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

using namespace archive_test;

const char* kindName(EEntryKind kind)
{
    // Without a default label a compiler can warn when a new kind is added to the enumeration and
    // not handled here.
    switch (kind) {
    case EEntryKind::File:
        return "file";
    case EEntryKind::Folder:
        return "folder";
    case EEntryKind::Link:
        return "link";
    case EEntryKind::Other:
        break;
    }
    return "other";
}

// When the archive does not open, end stays 0 and entries stays empty, which is what the table
// below expects for such archives.
struct RListing {
    int open = 0;
    int end = 0;
    QStringList entries;  // "name kind size", plus " refused N" for a refused one
};

// Reads every header and skips every entry, as the listing does.
RListing List(const QString& archive)
{
    RListing listing;
    TRarLibrary library;
    listing.open = library.OpenArchive(archive, TRarLibrary::omList);
    if (listing.open != rrSuccess)
        return listing;
    // The loop ends in one of two ways: ReadHeader gives something other than rrSuccess, the
    // normal end included, or skipping an entry gives a result that EndsReading accepts. Either
    // way the deciding code is left in listing.end.
    for (;;) {
        RRarHeader header;
        listing.end = library.ReadHeader(header);
        if (listing.end != rrSuccess)
            break;
        QString line = QStringLiteral("%1 %2 %3").arg(header.fileName, QLatin1String(kindName(header.kind))).arg(header.unpackedSize);
        // A refusal does not stop the listing: the entry is still recorded with its code, and 0
        // means it was not refused.
        if (header.refusal)
            line += QStringLiteral(" refused %1").arg(header.refusal);
        listing.entries.append(line);
        // Skipping writes nothing, so no destination folder is passed. A result that does not end
        // the reading is overwritten by the next ReadHeader.
        listing.end = library.ProcessFile(TRarLibrary::opSkip, nullptr);
        if (EndsReading(listing.end))
            break;
    }
    return listing;
}

struct RFixtureCase {
    const char* file;
    int open;
    int end;
    QStringList entries;
};

TEST(TRarLibraryTest, ListsTheFixtureArchives)
{
    const QString refusedLink = QStringLiteral(" refused %1").arg(rrRefusedKind);
    const QString encrypted = QStringLiteral(" refused %1").arg(rrEncryptedEntry);
    // Each row gives the expected result of opening, the code that ended the loop, and the entries
    // in archive order. An archive can open and still end badly: rar_invalid1.rar lists one entry
    // and then stops with rrBadData.
    const RFixtureCase cases[] = {
        {"rar.rar", 0, rrEndArchive,
         {"test.txt file 20", "testlink link 0" + refusedLink, "testdir\\test.txt file 20", "testdir folder 0",
          "testemptydir folder 0"}},
        {"rar_compress_normal.rar", 0, rrEndArchive,
         {"LibarchiveAddingTest.html file 20111", "testlink link 0" + refusedLink, "testdir\\test.txt file 20",
          "testdir\\LibarchiveAddingTest.html file 20111", "testdir folder 0", "testemptydir folder 0"}},
        {"rar5_stored.rar", 0, rrEndArchive, {"helloworld.txt file 29"}},
        {"rar5_multiple_files.rar", 0, rrEndArchive,
         {"test1.bin file 4096", "test2.bin file 4096", "test3.bin file 4096", "test4.bin file 4096"}},
        {"rar5_symlink.rar", 0, rrEndArchive,
         {"file.txt file 5", "symlink.txt link 0" + refusedLink, "dirlink link 0" + refusedLink, "dir folder 0"}},
        {"rar4_encrypted.rar", 0, rrEndArchive,
         {"a.txt file 18", "b.txt file 18" + encrypted, "c.txt file 18", "d.txt file 18" + encrypted}},
        {"rar_multivolume_single_file.part1.rar", 0, rrEndArchive, {"LibarchiveAddingTest.html file 20111"}},
        {"rar_noeof.rar", 0, rrEndArchive, {"test.txt file 20"}},
        {"rar_subblock.rar", 0, rrEndArchive, {"test.txt file 20"}},
        {"rar_invalid1.rar", 0, rrBadData, {"test file 3"}},
        {"rar_encryption_header.rar", rrEncryptedArchive, 0, {}},
        {"rar_endarc_huge.rar", rrBadData, 0, {}},
        {"rar_symlink_huge.rar", rrBadData, 0, {}},
        {"no_such_archive.rar", rrOpen, 0, {}},
        {"README.md", rrBadArchive, 0, {}},
    };
    // The split archive is made in a temporary directory, and FixtureIn is given that directory so
    // that the table can name it like the other fixtures. Its row expects one entry with the full
    // 20111 bytes, not one entry per volume.
    QTemporaryDir volumes;
    ASSERT_FALSE(SplitFixture(volumes).isEmpty());
    for (const RFixtureCase& c : cases) {
        const RListing listing = List(FixtureIn(volumes, QString::fromLatin1(c.file)));
        EXPECT_EQ(listing.open, c.open) << c.file;
        EXPECT_EQ(listing.end, c.end) << c.file;
        EXPECT_EQ(listing.entries, c.entries) << c.file << ": " << qPrintable(listing.entries.join(QStringLiteral("; ")));
    }
}

TEST(TRarLibraryTest, UnicodeNamesOfBothFormats)
{
    const RListing rar4 = List(Fixture(QStringLiteral("rar_unicode.rar")));
    // Must stop the test here, since the lines below index into the list.
    ASSERT_GE(rar4.entries.size(), 4);
    EXPECT_EQ(rar4.entries[0], QStringLiteral("表だよ\\新しいフォルダ\\新規テキスト ドキュメント.txt file 0"));
    EXPECT_EQ(rar4.entries[2], QStringLiteral("表だよ\\新しいフォルダ folder 0"));
    const RListing rar5 = List(Fixture(QStringLiteral("rar5_unicode.rar")));
    ASSERT_EQ(rar5.entries.size(), 3);
    EXPECT_EQ(rar5.entries[0], QStringLiteral("👋🌎.txt file 13"));
    // A hard link is a link too: only real files are written.
    EXPECT_TRUE(rar5.entries[1].endsWith(QStringLiteral(" refused %1").arg(rrRefusedKind)));
}

TEST(TRarLibraryTest, OlderFormatNamesAreReadInTheOemCodePageOrAsUnicode)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("names.rar"));
    // The two entries differ in how the name is stored. The first has no Unicode name, and its
    // number sign is expected to come back as a question mark; the second keeps all its letters.
    TEntry unicode = File(QStringLiteral("Картинки\\Ёлка и ёжик.txt"), "x");
    unicode.unicodeName = true;
    ASSERT_TRUE(WriteBytes(archive, TRar4Writer::Archive({File(QStringLiteral("Документы\\Счёт №1.txt"), "ab"), unicode})));
    const RListing listing = List(archive);
    EXPECT_EQ(listing.entries, (QStringList{QStringLiteral("Документы\\Счёт ?1.txt file 2"),
                                            QStringLiteral("Картинки\\Ёлка и ёжик.txt file 1")}));
}

TEST(TRarLibraryTest, UnpacksCompressedStoredAndSplitFilesAlike)
{
    // The same 20 111-byte page, compressed two ways and split over three volumes.
    QTemporaryDir out;
    QTemporaryDir volumes;
    ASSERT_FALSE(SplitFixture(volumes).isEmpty());
    QByteArray pages[3];
    const char* archives[] = {"rar_compress_normal.rar", "rar_compress_best.rar", "rar_multivolume_single_file.part1.rar"};
    for (int i = 0; i < 3; ++i) {
        QString error;
        // Each archive gets a folder of its own, 0, 1 or 2, so that no page can overwrite or stand
        // in for another.
        const QString folder = out.filePath(QString::number(i));
        const TConfinedFolder root = TConfinedFolder::openRoot(folder, &error);
        ASSERT_TRUE(root.isValid()) << qPrintable(error);
        TRarLibrary library;
        ASSERT_EQ(library.OpenArchive(FixtureIn(volumes, QString::fromLatin1(archives[i])), TRarLibrary::omExtract),
                  rrSuccess);
        RRarHeader header;
        while (library.ReadHeader(header) == rrSuccess) {
            const int result = library.ProcessFile(TRarLibrary::opExtract, &root);
            // A refused entry, such as the link in rar_compress_normal.rar, must return the same
            // code its header announced, and the loop then goes on to the next entry.
            EXPECT_TRUE(result == rrSuccess || result == header.refusal) << archives[i] << " " << result;
        }
        pages[i] = ReadBytes(folder + QStringLiteral("/LibarchiveAddingTest.html"));
        // The size check also keeps the comparisons below honest: two files that could not be read
        // would both be empty and so equal.
        EXPECT_EQ(pages[i].size(), 20111) << archives[i];
    }
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_EQ(pages[0], pages[2]);
    // There is no testlink here, because the refused link leaves nothing on disk, and the
    // backslashes in the entry names have become folders.
    EXPECT_EQ(TreeOf(out.filePath(QStringLiteral("0"))),
              (QStringList{"LibarchiveAddingTest.html", "testdir/", "testdir/LibarchiveAddingTest.html",
                           "testdir/test.txt", "testemptydir/"}));
}

TEST(TRarLibraryTest, DosTimeKeepsLocalFields)
{
    // The entry below is built without naming a time, so this must be the moment that File() gives
    // by default.
    const quint32 t = TRar4Writer::DosTime(2011, 6, 26, 14, 53, 10);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("t.rar"));
    ASSERT_TRUE(WriteBytes(archive, TRar4Writer::Archive({File(QStringLiteral("a.txt"), "a")})));
    TRarLibrary library;
    ASSERT_EQ(library.OpenArchive(archive, TRarLibrary::omList), rrSuccess);
    RRarHeader header;
    ASSERT_EQ(library.ReadHeader(header), rrSuccess);
    EXPECT_EQ(header.fileTime, t);
    // MS-DOS times begin in 1980.
    EXPECT_EQ(TRarLibrary::DosTimeOf(0), 0u);
}

}  // namespace
}  // namespace discbook
