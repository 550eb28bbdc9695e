/*
 * Builds container files byte by byte, opens them and checks path lookup, listing, unpacking and
 * the refusal of damaged files. The fixture lays a tree out as ranges and entries, writes it into
 * a temporary folder and opens it; tests that need tables no tree can express, such as cycles or
 * overlapping ranges, assemble the directory block themselves. Damage in the directory makes
 * opening throw and leaves the container closed, whereas damage in one entry's data shows only
 * when that entry is read. A base prefix has to be set after opening, since opening empties it.
 */
#include "ContainerFixture.h"
#include "TComprStream.h"
#include "TPackedContainer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace discbook {
namespace {

using namespace fixture;
using H = ContainerHeader;

// The container is declared after the folder and so is destroyed first, before its file's folder
// is removed.
class ContainerTest : public ::testing::Test {
protected:
    // An existing file of the same name is overwritten, so a test can write one damaged file after
    // another under one name.
    QString writeContainer(const QByteArray& bytes, const QString& name = QStringLiteral("interface.dat"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // A failed ASSERT leaves only this helper, not the calling test, and it needs the void return
    // type.
    void openTree(const std::vector<Node>& tree, bool packDirectory = true)
    {
        ASSERT_TRUE(m_container.open(writeContainer(build(tree, packDirectory))));
    }

    // The unpacked bytes of the file the path names, or "<none>".
    QByteArray contentAt(const QByteArray& path)
    {
        const int index = m_container.findFile(path);
        if (index < 0)
            return "<none>";
        TComprStream stream;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(m_container.readEntry(index, stream), 0);
        return stream.bytes();
    }

    QTemporaryDir m_dir;
    TPackedContainer m_container;
};

// --- normalising ---------------------------------------------------------------------

TEST(ContainerNormalize, MapsSlashesAsciiAndCyrillicLowerCaseOnly)
{
    // The last case has an explicit length: conversion must go on past an embedded NUL.
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {"d:/run/pages/a.htm", "D:\\RUN\\PAGES\\A.HTM"},
        {"Mixed_09-~!", "MIXED_09-~!"},
        {"\xe0\xef\xff", "\xc0\xcf\xdf"},          // а п я -> А П Я
        {"\xc0\xdf", "\xc0\xdf"},                  // already upper
        {"\xb8\xa8", "\xb8\xa8"},                  // ё and Ё untouched
        {"\x80\x9a\xbf\xdf", "\x80\x9a\xbf\xdf"},  // nothing below 0xE0 moves
        {QByteArray("a\0b", 3), QByteArray("A\0B", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPackedContainer::normalized(c.in), c.out) << c.in.toHex().constData();

    char bytes[] = "abc";
    // Only the first two bytes are covered, so `c` keeps its case.
    TPackedContainer::normalize(bytes, 2);
    EXPECT_STREQ(bytes, "ABc");
    // A negative length and a null pointer must both be harmless no-ops.
    TPackedContainer::normalize(bytes, -5);
    TPackedContainer::normalize(nullptr, 10);
    EXPECT_STREQ(bytes, "ABc");
}

// --- lookup --------------------------------------------------------------------------

std::vector<Node> bookTree()
{
    // Laid out as four ranges (root, RUN, the Cyrillic folder, PAGES) with 6 + 2 + 1 + 2 = 11
    // entries, numbers that a later test counts on. B.HTM is empty and stored raw; the last name
    // fills all 64 bytes of its field, leaving no room for a terminator.
    return {
        file("ROOT.TXT", "root"),
        dir("RUN",
            {
                file("STRUCT.TXT", "struct"),
                dir("PAGES", {file("A.HTM", "page a"), file("B.HTM", "", false)}),
            }),
        dir("\xd1\xd2\xd0", {file("\xc0\xc1.HTM", "cyrillic")}),  // СТР\АБ.HTM
        file("\xb8\xcb\xca\xc0.TXT", "yo"),                        // ёЛКА.TXT (ё stored as 0xB8)
        file("\xc5\xcb\xca\xc0.TXT", "ye"),                        // ЕЛКА.TXT
        file(QByteArray(64, 'N'), "full name field"),
    };
}

// The flag chooses between a packed and a raw directory block, which must answer lookups alike.
class ContainerLookupTest : public ContainerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ContainerLookupTest, ResolvesPathsWithTheBasePrefix)
{
    openTree(bookTree(), GetParam());
    // Set after opening, which would empty it. `d:\run\pages\a.htm` is normalised to upper case,
    // loses the prefix `D:\` and is then looked up from the root as `RUN\PAGES\A.HTM`.
    m_container.setBase("D:\\");
    struct Case {
        QByteArray path, content;
    } cases[] = {
        {"d:\\run\\pages\\a.htm", "page a"},
        {"/run/pages/a.htm", "page a"},
        {"\\RUN\\PAGES\\A.HTM", "page a"},
        {"RUN\\PAGES\\A.HTM", "page a"},
        {"D:/Run/Pages/A.Htm", "page a"},
        {"d:\\run\\pages\\b.htm", ""},
        {"d:\\root.txt", "root"},
        {"ROOT.TXT", "root"},
        {"d:\\\xf1\xf2\xf0\\\xe0\xe1.htm", "cyrillic"},  // lower-case Cyrillic
        {"\xb8\xeb\xea\xe0.txt", "yo"},                   // ё finds the 0xB8 entry
        {"\xe5\xeb\xea\xe0.txt", "ye"},                   // е finds its own entry
        {"\xa8\xeb\xea\xe0.txt", "<none>"},               // Ё does not fold onto ё
        {QByteArray(64, 'n'), "full name field"},
        {QByteArray(65, 'N'), "<none>"},
        {"d:\\run\\pages", "<none>"},                // last component is a directory
        {"d:\\run\\struct.txt\\a.htm", "<none>"},    // middle component is a file
        {"d:\\run\\\\pages\\a.htm", "<none>"},       // empty component
        {"d:\\run\\pages\\", "<none>"},              // trailing separator
        {"d:\\", "<none>"},
        {"", "<none>"},
        {"\\", "<none>"},
        {"c:\\run\\pages\\a.htm", "<none>"},         // outside the base: taken from the root
        {"PAGES\\A.HTM", "<none>"},
    };
    // The path is printed in hex because many of the bytes are not readable text.
    for (const Case& c : cases)
        EXPECT_EQ(contentAt(c.path), c.content) << c.path.toHex().constData();
}

INSTANTIATE_TEST_SUITE_P(RawAndPackedDirectory, ContainerLookupTest, ::testing::Bool());

TEST_F(ContainerTest, RawDirectoryBlockHasZeroInWordA)
{
    const QByteArray bytes = build(bookTree(), false);
    // The first word holds the unpacked size minus the stored size, masked. A raw block has equal
    // sizes, so taking the mask off leaves 0.
    EXPECT_EQ(quint32(getLe32(bytes, 0)) ^ H::kMaskA, 0u);
    ASSERT_TRUE(m_container.open(writeContainer(bytes)));
    EXPECT_EQ(m_container.rangeCount(), 4);
    EXPECT_EQ(m_container.entryCount(), 11);
}

TEST_F(ContainerTest, FirstEntryOfANameWinsWhateverItsKind)
{
    // Root entries are numbered 0 to 3 in this order: directory X, file X, file Y, directory Y.
    // The search ends at the first entry with the name, and only then is its kind compared.
    openTree({
        dir("X", {file("F", "inside x")}),
        file("X", "shadowed file"),
        file("Y", "file y"),
        dir("Y", {file("Z", "shadowed dir")}),
    });
    EXPECT_EQ(contentAt("X"), "<none>");
    EXPECT_EQ(contentAt("X\\F"), "inside x");
    EXPECT_EQ(contentAt("Y"), "file y");
    EXPECT_EQ(contentAt("Y\\Z"), "<none>");
    EXPECT_EQ(m_container.findInRange("X", 0, H::kKindDirectory), 0);
    // Entry 1 is a file named X, but entry 0 hides it, so the answer is -1 and not 1.
    EXPECT_EQ(m_container.findInRange("X", 0, H::kKindFile), -1);
    EXPECT_EQ(m_container.findInRange("Y", 0, H::kKindDirectory), -1);
    // Range numbers outside the table, on either side, find nothing.
    EXPECT_EQ(m_container.findInRange("Y", 99, H::kKindFile), -1);
    EXPECT_EQ(m_container.findInRange("Y", -1, H::kKindFile), -1);
}

TEST_F(ContainerTest, LargeDirectoryFindsEveryNameAndKeepsTheFirstDuplicate)
{
    std::vector<Node> big;
    for (int i = 0; i < 5000; ++i)
        big.push_back(file("F" + QByteArray::number(i), QByteArray::number(i), false));
    // The first copy goes in at 3000 and the second behind it at 4000, so the order of the two is
    // certain and they lie far apart.
    big.insert(big.begin() + 3000, file("DUP", "first", false));
    big.insert(big.begin() + 4000, file("DUP", "second", false));
    openTree({dir("BIG", big)});
    // Sampling every seventh name keeps the test quick while still reaching over the whole range.
    // A fatal assertion avoids hundreds of repeated failures.
    for (int i = 0; i < 5000; i += 7)
        ASSERT_EQ(contentAt("BIG\\F" + QByteArray::number(i)), QByteArray::number(i));
    EXPECT_EQ(contentAt("big\\dup"), "first");
    EXPECT_EQ(contentAt("BIG\\F5000"), "<none>");
}

// Thousands of distinct ranges over one long run exceed what is worth hashing; the ones
// scanned instead must answer the same.
TEST_F(ContainerTest, OverlappingRangesBeyondTheHashBudgetStillResolve)
{
    std::vector<RawEntry> entries;
    // Entry 0 is a directory that opens range 2999, the last one, which is set further down.
    entries.push_back({"D", 2999, 0, 0, H::kKindDirectory});
    for (int i = 1; i < 300; ++i)
        entries.push_back({"E" + QByteArray::number(i), 0, 0, 0, H::kKindFile});
    // Two entries with one name inside the overlapping run: index 5 has to win over 7.
    entries[5].name = "F";
    entries[7].name = "F";
    std::vector<std::pair<qint32, qint32>> ranges;
    ranges.emplace_back(0, 300);
    for (int i = 1; i < 3000; ++i)
        ranges.emplace_back(1 + i % 50, 200 + (i / 50) % 49);
    // Range 2999 covers entries 1 to 299. Entry 0 is left out, which is why `D\D` finds nothing
    // while `D\E299` finds the last entry.
    ranges.back() = {1, 299};
    ASSERT_TRUE(m_container.open(writeContainer(assemble(directoryBlock(ranges, entries), true, {}))));
    EXPECT_EQ(m_container.findFile("D\\F"), 5);
    EXPECT_EQ(m_container.findFile("D\\E299"), 299);
    EXPECT_EQ(m_container.findFile("D\\D"), -1);
}

TEST_F(ContainerTest, OverlongPathsComponentsAndPrefixesFindNothing)
{
    // Sixteen levels of 60-byte names reach 977 bytes, seventeen 1038.
    const QByteArray name(60, 'L');
    Node deep = file("F", "deep");
    Node deeper = file("F", "deeper");
    // Each round wraps the trees from the inside out; `deep` stops growing after 16 levels,
    // `deeper` gets 17.
    for (int i = 0; i < 17; ++i) {
        deeper = dir(name, {deeper});
        if (i < 16)
            deep = dir(name, {deep});
    }
    // The deeper tree sits under X because both begin with the same name, and at the root the
    // first would hide the second.
    openTree({deep, dir("X", {deeper})});
    QByteArray path16, path17 = "X\\";
    for (int i = 0; i < 16; ++i)
        path16 += name + '\\';
    path17 += path16 + name + '\\';
    EXPECT_EQ(contentAt(path16 + 'F'), "deep");
    EXPECT_EQ(contentAt(path17 + 'F'), "<none>");
    // Makes sure the path really is over the limit, so that the failed lookup above can be put
    // down to its length.
    EXPECT_GT(path17.size() + 1, H::kMaxPathLength);
    EXPECT_EQ(contentAt(QByteArray(1024, '\\')), "<none>");
    EXPECT_EQ(contentAt(QByteArray(1 << 20, 'A')), "<none>");
    // A component of 101 bytes is longer than the 64-byte name field, so no entry can match it.
    EXPECT_EQ(contentAt(QByteArray(101, 'L') + "\\F"), "<none>");

    // A prefix too long to hold is never stripped: paths are looked up unchanged.
    m_container.setBase(path16 + QByteArray(2000, 'Q'));
    EXPECT_EQ(contentAt(path16 + 'F'), "deep");
    m_container.setBase(path16);
    EXPECT_EQ(contentAt(path16 + 'F'), "<none>");  // stripped, F is not at the root
}

// --- listing -------------------------------------------------------------------------

TEST_F(ContainerTest, ListingIsPreOrderAndSkipsDotNamesWithTheirSubtrees)
{
    // Laid out as a file and then given kind 7. The listing is expected to include it like a file.
    Node other = file("ODD", "kind 7");
    other.kind = 7;
    openTree({
        file("B.TXT", "b"),
        dir(".SVN", {file("ENTRIES", "x"), dir("SUB", {file("DEEP", "x")})}),
        dir("PAGES", {file(".HIDDEN", "x"), file("A.HTM", "a"), dir("EMPTY", {}),
                      dir("IMG", {file("P.GIF", "p")})}),
        file(".DOT", "x"),
        other,
        file("A.TXT", "a"),
    });
    // A folder's files come at the folder's own place, so everything under PAGES precedes ODD. The
    // empty folder adds nothing, and names starting with a dot drop out at every level.
    const QList<QByteArray> expected = {"B.TXT", "PAGES\\A.HTM", "PAGES\\IMG\\P.GIF", "ODD", "A.TXT"};
    EXPECT_EQ(m_container.listFiles(), expected);
    EXPECT_EQ(contentAt(".SVN\\ENTRIES"), "x");  // skipped by the listing, still found
}

TEST_F(ContainerTest, ListingSurvivesCyclesAndDeepChains)
{
    // Root: a directory pointing back at the root, one at range 1, and a file. Range 1
    // is a chain of 3000 single-directory ranges.
    std::vector<RawEntry> entries = {
        {"LOOP", 0, 0, 0, H::kKindDirectory},
        {"CHAIN", 1, 0, 0, H::kKindDirectory},
        {"F", 0, 0, 0, H::kKindFile},
    };
    std::vector<std::pair<qint32, qint32>> ranges = {{0, 3}};
    for (int i = 1; i <= 3000; ++i) {
        // Range i holds the two entries at 3 + 2 * (i - 1): a file G and a directory C leading to
        // range i + 1. The last C leads back to range 1, which closes a second cycle.
        ranges.emplace_back(qint32(entries.size()), 2);
        entries.push_back({"G", 0, 0, 0, H::kKindFile});
        entries.push_back({"C", i < 3000 ? i + 1 : 1, 0, 0, H::kKindDirectory});
    }
    ASSERT_TRUE(m_container.open(writeContainer(assemble(directoryBlock(ranges, entries), true, {}))));
    const QList<QByteArray> files = m_container.listFiles();
    ASSERT_FALSE(files.isEmpty());
    // F is the root's last entry, so finding it at the end shows that the listing came back out of
    // the chain and finished the root.
    EXPECT_EQ(files.last(), "F");
    // LOOP is the root's first entry, so its absence here shows that a directory leading back to
    // the root adds no files.
    EXPECT_EQ(files.first(), "CHAIN\\G");
    // No listed path may be longer than a lookup would accept.
    for (const QByteArray& f : files)
        EXPECT_LE(f.size(), H::kMaxPathLength);
    // Unlike the listing, lookup may go round a cycle, since each component of the path uses up
    // one step.
    EXPECT_EQ(m_container.findFile("LOOP\\LOOP\\LOOP\\F"), 2);
    // CHAIN opens range 1 and the two C components lead to range 3, whose G is entry 3 + 2 * 2 =
    // 7.
    EXPECT_EQ(m_container.findFile("CHAIN\\C\\C\\G"), 7);
}

// --- unpacking -----------------------------------------------------------------------

TEST_F(ContainerTest, EntriesUnpackToTheirBytes)
{
    // Announces 4096 bytes while the stream holds 12.
    Node shortPacked = file("SHORT", "twelve bytes");
    shortPacked.unpackedSize = 4096;
    const QByteArray text = QByteArray("a line of text\r\n").repeated(500);
    // Stored in far more bytes than the reader takes in one part.
    QByteArray large;
    // A fixed generator, so each run gets the same bytes. Sixteen nearly random letters carry four
    // bits each, so packing can save only about half and roughly 1 MiB stays stored.
    for (quint32 x = 1; large.size() < 2 * 1024 * 1024; x = x * 1103515245u + 12345u)
        large += char('a' + (x >> 20) % 16);
    openTree({file("RAW", "raw bytes", false), file("PACKED", text), shortPacked,
              file("EMPTY", "", false), file("EMPTYPACKED", ""), file("LARGE", large), dir("D", {})});
    struct Case {
        QByteArray path, content;
    } cases[] = {
        {"RAW", "raw bytes"},
        {"PACKED", text},
        {"SHORT", "twelve bytes"},  // a packed entry may unpack to less than announced
        {"EMPTY", ""},
        {"EMPTYPACKED", ""},
        {"LARGE", large},
    };
    for (const Case& c : cases) {
        const int index = m_container.findFile(c.path);
        ASSERT_GE(index, 0) << c.path.constData();
        TComprStream stream;
        // Leftover bytes and a moved position must both be gone after reading: the content is
        // replaced, not appended to, and the position returns to 0.
        stream.setBytes("stale contents");
        stream.seek(5);
        ASSERT_EQ(m_container.readEntry(index, stream), 0);
        EXPECT_EQ(stream.bytes(), c.content) << c.path.constData();
        EXPECT_EQ(stream.position(), 0);
        // Read a part at a time, whole or stopped after the first part.
        for (const qint64 partSize : {qint64(7), qint64(65536)}) {
            QByteArray joined;
            int parts = 0;
            // With parts of 7 bytes the 2 MiB entry takes 299,594 calls, below the million at
            // which the callback would stop.
            ASSERT_EQ(m_container.readEntryParts(index, partSize, [&](const char* part, qint64 size) {
                EXPECT_LE(size, partSize);
                joined.append(part, size);
                return ++parts < 1000000;
            }), 0);
            EXPECT_EQ(joined, c.content) << c.path.constData() << " in parts of " << partSize;
            parts = 0;
            // The callback refuses to go on after its first call, so exactly one part arrives, or
            // none for an empty entry, where it is not called at all.
            m_container.readEntryParts(index, partSize, [&](const char*, qint64) { return ++parts < 1; });
            EXPECT_EQ(parts, c.content.isEmpty() ? 0 : 1) << c.path.constData();
        }
    }
    TComprStream stream;
    // A directory entry, and an index just before or just after the table, are answered with -1
    // and not with an exception.
    EXPECT_EQ(m_container.readEntry(m_container.findInRange("D", 0, H::kKindDirectory), stream), -1);
    EXPECT_EQ(m_container.readEntry(-1, stream), -1);
    EXPECT_EQ(m_container.readEntry(m_container.entryCount(), stream), -1);
}

TEST_F(ContainerTest, EntryThatCannotBeReadFailsOnlyItsOwnOpen)
{
    // The reverse of an entry that unpacks to less than announced: 1000 bytes against 999 is an
    // error.
    Node tooSmall = file("OVER", QByteArray("x").repeated(1000));
    tooSmall.unpackedSize = 999;  // the stream unpacks past the announced size
    Tables t = layOut({file("GOOD", "good"), file("BAD", QByteArray("bad ").repeated(100)), tooSmall,
                       file("TAIL", QByteArray("tail").repeated(50), false)});
    // Entry 1 is BAD. Five bytes in lies behind the two-byte zlib header, so the compressed data
    // itself is damaged and not its format mark.
    t.data[t.entries[1].offset + 5] = char(t.data[t.entries[1].offset + 5] ^ 0x55);
    QByteArray bytes = assemble(directoryBlock(t.ranges, t.entries), true, t.data);
    // TAIL is stored raw and last, so cutting 10 bytes off the file leaves 190 of its 200.
    bytes.chop(10);  // TAIL runs past the end of the file
    // Opening must still succeed, because the directory block is intact.
    ASSERT_TRUE(m_container.open(writeContainer(bytes)));

    for (const char* broken : {"BAD", "OVER", "TAIL"}) {
        TComprStream stream;
        const int index = m_container.findFile(broken);
        ASSERT_GE(index, 0);
        // Caught by hand instead of with EXPECT_THROW, so that the message can be checked for the
        // entry's name.
        try {
            m_container.readEntry(index, stream);
            ADD_FAILURE() << broken << " was read";
        } catch (const EFOpenError& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(broken), -1) << e.what();
        }
        // Reading in parts has to fail in the same way as reading the whole entry.
        EXPECT_THROW(m_container.readEntryParts(index, 16, [](const char*, qint64) { return true; }), EFOpenError)
            << broken;
    }
    // Three failed reads must leave the container usable for its intact entry.
    EXPECT_EQ(contentAt("GOOD"), "good");
}

// --- damaged containers --------------------------------------------------------------

struct Damage {
    const char* what;
    // A function, so each case builds its own fresh bytes when its turn comes.
    std::function<QByteArray()> make;
};

Tables validTables()
{
    // Two ranges and three entries: A and D in the root range, then B at index 2 in D's range. The
    // damage cases below count on these positions.
    return layOut({file("A", "a"), dir("D", {file("B", "b")})});
}

QByteArray validBlock()
{
    const Tables t = validTables();
    return directoryBlock(t.ranges, t.entries);
}

// Writes the two masked header words directly, so sizes can be announced that do not fit the block
// behind them.
QByteArray withHeader(qint32 extra, qint32 stored, const QByteArray& rest)
{
    QByteArray out;
    putLe32(out, qint32(quint32(extra) ^ H::kMaskA));
    putLe32(out, qint32(quint32(stored) ^ H::kMaskB));
    return out + rest;
}

// The block stays unpacked, so an edit at a given offset changes just that field in the file.
QByteArray rawWith(std::function<void(QByteArray&)> edit)
{
    QByteArray block = validBlock();
    edit(block);
    return assemble(block, false, validTables().data);
}

// The tables follow a prologue of 16 bytes and 8 bytes for each range, so entry 0 starts at 32.
const qsizetype kEntry0 = 16 + 2 * 8;  // the valid block has two ranges
// An entry takes 80 bytes: the 64-byte name, then the offset at +64, the stored size at +68, the
// unpacked size and the kind. Entry 1, the directory D, starts at 112; its offset field holds a
// range number.
const qsizetype kEntry1 = kEntry0 + 80;

std::vector<Damage> damages()
{
    // In the raw block the range count is at 0, the entry count at 4, the root range at 12 and the
    // first range at 16. The edits go just past a limit where they can: 4 entries where 3 exist,
    // or range 2 where only 0 and 1 do.
    return {
        {"empty file", [] { return QByteArray(); }},
        {"header cut short", [] { return QByteArray(5, 'x'); }},
        {"negative stored size", [] { return withHeader(0, -16, validBlock()); }},
        {"negative size difference", [] { return withHeader(-1, 40, validBlock()); }},
        {"directory past the end", [] { return withHeader(0, 100000, validBlock()); }},
        {"directory block cut short", [] { return assemble(validBlock(), false, {}).left(20); }},
        {"packed block corrupt",
         [] {
             QByteArray b = assemble(validBlock(), true, {});
             // Begins at 12, past the 8-byte file header and the start of the stream, so the
             // header words stay valid and unpacking is what fails.
             for (qsizetype i = 12; i < b.size(); i += 3)
                 b[i] = char(b[i] ^ 0xA5);
             return b;
         }},
        {"packed block larger than announced",
         [] {
             const QByteArray packed = zlibPack(validBlock());
             // The block unpacks to 272 bytes, but the header announces 271.
             return withHeader(qint32(validBlock().size() - packed.size() - 1), qint32(packed.size()), packed);
         }},
        {"block shorter than its prologue", [] { return assemble(QByteArray(12, '\0'), false, {}); }},
        {"negative range count", [] { return rawWith([](QByteArray& b) { setLe32(b, 0, -1); }); }},
        {"negative entry count", [] { return rawWith([](QByteArray& b) { setLe32(b, 4, -3); }); }},
        {"entry table past the block", [] { return rawWith([](QByteArray& b) { setLe32(b, 4, 4); }); }},
        {"huge counts", [] { return rawWith([](QByteArray& b) { setLe32(b, 0, 0x7FFFFFFF); setLe32(b, 4, 0x7FFFFFFF); }); }},
        {"root range out of range", [] { return rawWith([](QByteArray& b) { setLe32(b, 12, 2); }); }},
        {"negative root range", [] { return rawWith([](QByteArray& b) { setLe32(b, 12, -1); }); }},
        {"range past the entry table", [] { return rawWith([](QByteArray& b) { setLe32(b, 16 + 4, 4); }); }},
        {"range before the entry table", [] { return rawWith([](QByteArray& b) { setLe32(b, 16 + 8, -1); }); }},
        {"directory entry names a missing range", [] { return rawWith([](QByteArray& b) { setLe32(b, kEntry1 + 64, 2); }); }},
        {"directory entry names a negative range", [] { return rawWith([](QByteArray& b) { setLe32(b, kEntry1 + 64, -2); }); }},
        {"file entry with a negative size", [] { return rawWith([](QByteArray& b) { setLe32(b, kEntry0 + 68, -1); }); }},
        {"file entry with a negative offset", [] { return rawWith([](QByteArray& b) { setLe32(b, kEntry0 + 64, -8); }); }},
    };
}

TEST_F(ContainerTest, DamagedContainerThrowsNamingTheFileAndStaysClosed)
{
    // Opening the unedited block first proves that the basis of the damage cases is valid, and
    // gives the container contents that a failed open has to drop.
    ASSERT_TRUE(m_container.open(writeContainer(rawWith([](QByteArray&) {}), "valid.dat")));
    EXPECT_EQ(contentAt("D\\B"), "b");
    for (const Damage& d : damages()) {
        const QString path = writeContainer(d.make(), QStringLiteral("damaged.dat"));
        try {
            m_container.open(path);
            ADD_FAILURE() << d.what << ": opened";
        } catch (const EContainerError& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("damaged.dat")), -1) << e.what();
        }
        EXPECT_FALSE(m_container.isOpen()) << d.what;
        // A exists in the valid container, so finding it here would mean that the earlier tables
        // had survived.
        EXPECT_EQ(m_container.findFile("A"), -1) << d.what;
        EXPECT_TRUE(m_container.listFiles().isEmpty()) << d.what;
    }
}

TEST_F(ContainerTest, MissingFileIsNoErrorButAFolderIs)
{
    // Opened and given a base first, so the checks below show that even a missing file resets the
    // earlier state.
    openTree(bookTree());
    m_container.setBase("D:\\");
    // Absence is reported by the return value alone; a path that exists but is a folder throws.
    EXPECT_FALSE(m_container.open(m_dir.filePath(QStringLiteral("absent.dat"))));
    EXPECT_FALSE(m_container.isOpen());
    EXPECT_TRUE(m_container.base().isEmpty());
    EXPECT_EQ(m_container.findFile("ROOT.TXT"), -1);
    EXPECT_THROW(m_container.open(m_dir.path()), EContainerError);
}

TEST_F(ContainerTest, ReopeningEmptiesTheBasePrefix)
{
    const QString path = writeContainer(build(bookTree()));
    ASSERT_TRUE(m_container.open(path));
    m_container.setBase("d:/");
    // The prefix is kept in normalised form, so it can be compared with normalised paths.
    EXPECT_EQ(m_container.base(), "D:\\");
    ASSERT_TRUE(m_container.open(path));
    EXPECT_TRUE(m_container.base().isEmpty());
    // With the prefix gone, `D:` is taken as the name of a folder in the root, and there is none.
    EXPECT_EQ(contentAt("D:\\ROOT.TXT"), "<none>");
}

}  // namespace
}  // namespace discbook
