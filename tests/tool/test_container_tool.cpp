// discbook-tool's container subcommands end to end: pack a tree, list it, read entries
// back, unpack it, and the same bytes for the same tree.

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

// Packs a fixed tree of files with the tool and checks the container through the list, cat and
// unpack commands, and in one test by opening it with TPackedContainer. The tree is a list of
// paths and contents that is written to disk and also serves as the expected result, after dot
// names are dropped and paths are brought to their stored form. The fixture packs it anew before
// each test, so every test has its own source folder and container.
struct RTreeFile {
    QString path;  // relative, '/' separated, as on disk
    QByteArray bytes;
};

// The seed is fixed because bookTree is built afresh on each call: the bytes written to disk and
// those compared later must be equal. Random bytes are also the content that packing cannot make
// smaller.
QByteArray randomBytes(int count)
{
    QRandomGenerator generator(1251);
    QByteArray bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The position of pages/a.htm matters: the cat test takes it as element 1. Among the rest are
// empty files, Cyrillic names, a zero byte inside the content, and dot names at the top, as a
// folder and below a folder, which pack must leave out.
QList<RTreeFile> bookTree()
{
    return {
        {QStringLiteral("Struct.txt"), QByteArray("[screen1]\r\nbtn vx=10;vy=20\r\n").repeated(60)},
        {QStringLiteral("pages/a.htm"), QByteArray("<html><body><p>page</p></body></html>\n").repeated(40)},
        {QStringLiteral("pages/Глава/Раздел один.htm"), TCodePage::fromUnicode(QStringLiteral("Текст раздела. ")).repeated(30)},
        {QStringLiteral("ёлка.txt"), QByteArray("fir")},
        {QStringLiteral("empty.txt"), QByteArray()},
        {QStringLiteral("pages/empty.htm"), QByteArray()},
        {QStringLiteral("noise.bin"), randomBytes(4096)},
        {QStringLiteral("a/b/c/deep.txt"), QByteArray("deep\0inside\r\n", 13)},
        {QStringLiteral(".hidden"), QByteArray("dot file")},
        {QStringLiteral(".svn/entries"), QByteArray("dot folder")},
        {QStringLiteral("pages/.cache/x.htm"), QByteArray("dot folder below")},
    };
}

// One dotted part anywhere is enough: pages/.cache/x.htm is left out though neither pages nor
// x.htm begins with a dot.
bool isDotNamed(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.startsWith(QLatin1Char('.')); });
}

// The path as the container stores it: Windows-1251 normalised, shown in UTF-8.
QString storedPath(const QString& path)
{
    // For example, pages/a.htm becomes PAGES\A.HTM. The expected value comes from the container's
    // own normalisation, so an error there would not show in a comparison; the list test therefore
    // also checks two results written out by hand.
    return TCodePage::toUnicode(TPackedContainer::normalized(TCodePage::fromUnicode(path)));
}

void makeTree(const QString& root, QList<RTreeFile> files)
{
    for (const RTreeFile& file : files)
        writeFile(root + QLatin1Char('/') + file.path, file.bytes);
}

class ContainerToolTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on the
    // container being there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath(QStringLiteral("src"));
        m_container = m_dir.filePath(QStringLiteral("book.dat"));
        makeTree(m_source, bookTree());
        const RToolRun pack = runTool({QStringLiteral("pack"), m_source, m_container});
        ASSERT_EQ(pack.exitCode, 0) << pack.err.toStdString();
        EXPECT_TRUE(pack.err.isEmpty());
    }

    QTemporaryDir m_dir;
    QString m_source;
    QString m_container;
};

TEST_F(ContainerToolTest, ListShowsStoredPathsOfVisibleFilesDepthFirst)
{
    const RToolRun run = runTool({QStringLiteral("list"), m_container});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(run.out.endsWith('\n'));
    // Just one newline is cut off and empty parts are kept, so a stray blank line in the output
    // would appear as an extra entry and fail the comparison.
    QStringList listed = QString::fromUtf8(run.out.chopped(1)).split(QLatin1Char('\n'));

    QStringList expected;
    for (const RTreeFile& file : bookTree()) {
        if (!isDotNamed(file.path))
            expected << storedPath(file.path);
    }
    EXPECT_TRUE(expected.contains(QStringLiteral("PAGES\\ГЛАВА\\РАЗДЕЛ ОДИН.HTM")));
    EXPECT_TRUE(expected.contains(QStringLiteral("ёЛКА.TXT")));  // ё is stored as written

    // Depth first: the files of one folder, its subfolders included, are never interleaved
    // with others.
    for (const QString& folder : {QStringLiteral("PAGES\\"), QStringLiteral("A\\"), QStringLiteral("PAGES\\ГЛАВА\\")}) {
        // If the entries of a folder stand together, the span from first to last equals their
        // number: positions 3, 4 and 5 give 5 - 3 + 1 = 3. With a stranger at 5 and the third
        // entry at 6 the span is 4. A folder that is not listed fails too, as -1 - (-1) + 1 is 1
        // and the count is 0.
        int first = -1;
        int last = -1;
        int count = 0;
        for (int i = 0; i < listed.size(); ++i) {
            if (listed[i].startsWith(folder)) {
                first = first < 0 ? i : first;
                last = i;
                ++count;
            }
        }
        EXPECT_EQ(last - first + 1, count) << folder.toStdString();
    }

    // Sorting comes after the folder check, which needs the original order. The order among
    // siblings is left open here.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(ContainerToolTest, CatGivesEveryEntryByAnySpellingOfItsPath)
{
    for (const RTreeFile& file : bookTree()) {
        if (isDotNamed(file.path))
            continue;
        // Three spellings must reach the same entry: the path as on disk, the stored form, and the
        // stored form with a leading backslash.
        for (const QString& spelling : {file.path, storedPath(file.path), QLatin1Char('\\') + storedPath(file.path)}) {
            const RToolRun run = runTool({QStringLiteral("cat"), m_container, spelling});
            ASSERT_EQ(run.exitCode, 0) << spelling.toStdString() << ": " << run.err.toStdString();
            EXPECT_EQ(run.out, file.bytes) << spelling.toStdString();
        }
    }

    // The prefix is matched without regard to case and cut off, which leaves pages\a.htm to look
    // up. --base is given as two arguments here and joined with = further down; both forms must
    // work.
    const RToolRun withBase = runTool({QStringLiteral("cat"), m_container, QStringLiteral("d:\\run\\pages\\a.htm"),
                                       QStringLiteral("--base"), QStringLiteral("D:\\RUN\\")});
    ASSERT_EQ(withBase.exitCode, 0) << withBase.err.toStdString();
    EXPECT_EQ(withBase.out, bookTree()[1].bytes);

    // A path that does not begin with the prefix is looked up from the root unchanged.
    const RToolRun outsideBase = runTool({QStringLiteral("cat"), m_container, QStringLiteral("pages/a.htm"),
                                          QStringLiteral("--base=D:\\RUN\\")});
    ASSERT_EQ(outsideBase.exitCode, 0) << outsideBase.err.toStdString();
    EXPECT_EQ(outsideBase.out, bookTree()[1].bytes);

    // In turn: a folder, a name that does not exist, a path leading through a file, an empty part
    // between two slashes, and a capital Ё.
    for (const QString& missing : {QStringLiteral("pages"), QStringLiteral("pages/nothing.htm"),
                                   QStringLiteral("Struct.txt/x"), QStringLiteral("pages//a.htm"),
                                   QStringLiteral("ЁЛКА.TXT")}) {  // Ё does not fold to the stored ё
        const RToolRun run = runTool({QStringLiteral("cat"), m_container, missing});
        expectOneLineFailure(run, missing);
        // The message repeats the path as the user typed it, not its stored form.
        EXPECT_TRUE(run.err.contains(QStringLiteral("not found: %1").arg(missing).toUtf8())) << run.err.toStdString();
    }
}

TEST_F(ContainerToolTest, EntriesArePackedOnlyWhenThatIsSmaller)
{
    TPackedContainer container;
    ASSERT_TRUE(container.open(m_container));
    // EXPECT does not leave the lambda, so a name that is not found has to be caught again before
    // entry is called; the empty record then lets the size checks fail in the ordinary way.
    const auto entryOf = [&container](const char* path) {
        const int index = container.findFile(QByteArray(path));
        EXPECT_GE(index, 0) << path;
        return index >= 0 ? container.entry(index) : EntryRecord{};
    };
    const EntryRecord noise = entryOf("noise.bin");
    // Equal sizes mean the random bytes were stored as they are. Struct.txt, 28 bytes repeated 60
    // times, must take less than its 1680 bytes.
    EXPECT_EQ(noise.storedSize, 4096);
    EXPECT_EQ(noise.unpackedSize, 4096);
    const EntryRecord text = entryOf("Struct.txt");
    EXPECT_LT(text.storedSize, text.unpackedSize);
    const EntryRecord empty = entryOf("empty.txt");
    EXPECT_EQ(empty.storedSize, 0);
    EXPECT_EQ(empty.unpackedSize, 0);
}

TEST_F(ContainerToolTest, UnpackRecreatesTheVisibleTreeWithStoredNames)
{
    const QString out = m_dir.filePath(QStringLiteral("out"));
    const RToolRun run = runTool({QStringLiteral("unpack"), m_container, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QMap<QString, QByteArray> expected;
    for (const RTreeFile& file : bookTree()) {
        // The files come back under their stored names, since the container does not keep the
        // original case; only the separators are turned back into slashes.
        if (!isDotNamed(file.path))
            expected.insert(storedPath(file.path).replace(QLatin1Char('\\'), QLatin1Char('/')), file.bytes);
    }
    EXPECT_EQ(filesBelow(out), expected);

    // Unpacked and packed again, the tree gives the container it came from.
    const QString repacked = m_dir.filePath(QStringLiteral("again.dat"));
    ASSERT_EQ(runTool({QStringLiteral("pack"), out, repacked}).exitCode, 0);
    // The names are already in stored form, so a second pass changes nothing. Only the listings
    // are compared; the contents were checked above.
    EXPECT_EQ(runTool({QStringLiteral("list"), repacked}).out, runTool({QStringLiteral("list"), m_container}).out);
}

TEST_F(ContainerToolTest, SameTreeGivesSameBytes)
{
    const QString second = m_dir.filePath(QStringLiteral("second.dat"));
    ASSERT_EQ(runTool({QStringLiteral("pack"), m_source, second}).exitCode, 0);
    // Whole files are compared, so a time of packing or any other changing value in the container
    // would break this.
    EXPECT_EQ(readFile(second), readFile(m_container));

    // Made in the opposite order, so the folders list their entries differently on disk.
    QList<RTreeFile> reversed = bookTree();
    std::reverse(reversed.begin(), reversed.end());
    const QString otherSource = m_dir.filePath(QStringLiteral("src2"));
    makeTree(otherSource, reversed);
    const QString third = m_dir.filePath(QStringLiteral("third.dat"));
    ASSERT_EQ(runTool({QStringLiteral("pack"), otherSource, third}).exitCode, 0);
    // The source folder also has another name this time, so neither that name nor the order in
    // which the file system lists entries may reach the container.
    EXPECT_EQ(readFile(third), readFile(m_container));
}

TEST_F(ContainerToolTest, PackIntoItsOwnSourceLeavesTheOutputOut)
{
    const QString inside = m_source + QStringLiteral("/pages/self.dat");
    ASSERT_EQ(runTool({QStringLiteral("pack"), m_source, inside}).exitCode, 0);
    const QByteArray first = readFile(inside);
    // Stored names are in capitals, so the search has to be for SELF.DAT; the lower-case name
    // would be absent in any case.
    EXPECT_FALSE(runTool({QStringLiteral("list"), inside}).out.contains("SELF.DAT"));
    // Packed again over itself, the container does not take its earlier self in.
    ASSERT_EQ(runTool({QStringLiteral("pack"), m_source, inside}).exitCode, 0);
    EXPECT_EQ(readFile(inside), first);
}

}  // namespace
}  // namespace discbook::tooltest
