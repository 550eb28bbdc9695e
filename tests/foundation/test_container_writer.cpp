/*
 * Packs real folder trees with TContainerWriter and reads the result back through
 * TPackedContainer, comparing names, contents, sizes and listing order. A test first lays out its
 * files with makeTree, then calls pack when it expects success or packError when it expects a
 * refusal. Everything lives in the fixture's temporary folder, so sources and containers vanish
 * with the test.
 */
#include "ContainerFixture.h"
#include "TComprStream.h"
#include "TCodePage.h"
#include "TContainerWriter.h"
#include "TPackedContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace discbook {
namespace {

using H = ContainerHeader;

// Bytes with no pattern to compress. The fixed seed gives the same content on each run.
QByteArray noise(int size)
{
    std::mt19937 random(7);
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = char(random());
    return out;
}

struct SourceFile {
    QString path;
    QByteArray bytes;
};

const std::vector<SourceFile>& sourceFiles()
{
    // The list is built once and returned by reference, so separate calls yield iterators into the
    // same vector.
    static const std::vector<SourceFile> files = {
        {QStringLiteral("Struct.txt"), QByteArray("[screen 1]\r\nbutton=1;\r\n").repeated(40)},
        {QStringLiteral("Title.txt"), "Book"},
        {QStringLiteral("pages/a.htm"), "<html>a</html>"},
        {QStringLiteral("pages/Бб.htm"), "cyrillic"},
        {QStringLiteral("pages/ёж.htm"), "yo"},
        {QStringLiteral("pages/Ёж.htm"), "capital yo"},  // ё is not folded, so no clash
        {QStringLiteral("noise.bin"), noise(4096)},
        {QStringLiteral("empty.txt"), ""},
        {QStringLiteral(".svn/entries"), "dot folder"},
        {QStringLiteral("a/b/c/d.txt"), "deep"},
        {QString(64, QLatin1Char('n')), "longest name"},
    };
    return files;
}

class WriterTest : public ::testing::Test {
protected:
    // Writes the files under folder, in the given order.
    void makeTree(const QString& folder, const std::vector<SourceFile>& files)
    {
        for (const SourceFile& f : files) {
            const QString path = QDir(folder).filePath(f.path);
            // Parent folders must exist before the file can be written. A failed assertion here
            // leaves only makeTree; the calling test carries on.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(fixture::writeFile(path, f.bytes));
        }
    }

    QString pack(const QString& source, const QString& name)
    {
        const QString out = m_dir.filePath(name);
        QString error;
        // ASSERT_TRUE needs a void function, so a failure is recorded and the path is still
        // returned.
        EXPECT_TRUE(TContainerWriter::packFolder(source, out, &error)) << error.toStdString();
        return out;
    }

    QString packError(const QString& source)
    {
        QString error;
        EXPECT_FALSE(TContainerWriter::packFolder(source, m_dir.filePath(QStringLiteral("bad.dat")), &error));
        // A refusal must also leave nothing at the output path.
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("bad.dat"))));
        return error;
    }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so callers comparing two results must first
        // check that one has content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(WriterTest, RoundTripsTheTreeWithNormalisedNames)
{
    const QString source = m_dir.filePath(QStringLiteral("src"));
    makeTree(source, sourceFiles());
    TPackedContainer c;
    ASSERT_TRUE(c.open(pack(source, QStringLiteral("interface.dat"))));

    for (const SourceFile& f : sourceFiles()) {
        const QByteArray dos = TCodePage::fromUnicode(f.path);
        // The lookup gets the mixed case and forward slashes of the source, while the stored names
        // are upper case, so findFile has to bridge both.
        const int index = c.findFile(dos);
        ASSERT_GE(index, 0) << f.path.toStdString();
        // Without a slash lastIndexOf gives -1, and adding 1 keeps the whole name.
        EXPECT_EQ(c.entry(index).name, TPackedContainer::normalized(dos.mid(dos.lastIndexOf('/') + 1)));
        TComprStream stream;
        ASSERT_EQ(c.readEntry(index, stream), 0);
        EXPECT_EQ(stream.bytes(), f.bytes) << f.path.toStdString();
    }
    const EntryRecord& noiseEntry = c.entry(c.findFile("NOISE.BIN"));
    EXPECT_EQ(noiseEntry.storedSize, noiseEntry.unpackedSize);  // packing would not shrink it
    const EntryRecord& structEntry = c.entry(c.findFile("STRUCT.TXT"));
    // The 23-byte pattern repeated 40 times makes 920 bytes that pack well.
    EXPECT_LT(structEntry.storedSize, structEntry.unpackedSize);

    // Bytes sort as unsigned values: A (0x41) comes before 0xa8, 0xb8 and 0xc1. Folding turns ж
    // from 0xe6 into 0xc6 and б from 0xe1 into 0xc1, but leaves ё at 0xb8.
    const QList<QByteArray> expected = {
        "A\\B\\C\\D.TXT", "EMPTY.TXT", QByteArray(64, 'N'), "NOISE.BIN",
        "PAGES\\A.HTM", "PAGES\\\xa8\xc6.HTM", "PAGES\\\xb8\xc6.HTM", "PAGES\\\xc1\xc1.HTM",
        "STRUCT.TXT", "TITLE.TXT",
    };
    EXPECT_EQ(c.listFiles(), expected);  // sorted by bytes; the dot folder is packed but not listed
    EXPECT_EQ(c.rootRange(), 0);
}

TEST_F(WriterTest, SameTreeGivesTheSameBytesWhateverTheOrderOnDisk)
{
    const QString first = m_dir.filePath(QStringLiteral("first"));
    const QString second = m_dir.filePath(QStringLiteral("second"));
    makeTree(first, sourceFiles());
    // Both iterators come from the one static list. Creating the files backwards gives the file
    // system a chance to list them in another order.
    std::vector<SourceFile> reversed(sourceFiles().rbegin(), sourceFiles().rend());
    makeTree(second, reversed);
    const QByteArray a = readAll(pack(first, QStringLiteral("a.dat")));
    const QByteArray b = readAll(pack(first, QStringLiteral("b.dat")));
    const QByteArray c = readAll(pack(second, QStringLiteral("c.dat")));
    // Two unreadable files would both be empty and compare equal.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

TEST_F(WriterTest, EmptyFolderAndOutputInsideTheSource)
{
    const QString source = m_dir.filePath(QStringLiteral("src"));
    ASSERT_TRUE(QDir().mkpath(source));
    TPackedContainer c;
    ASSERT_TRUE(c.open(pack(source, QStringLiteral("empty.dat"))));
    EXPECT_EQ(c.entryCount(), 0);
    EXPECT_TRUE(c.listFiles().isEmpty());

    makeTree(source, {{QStringLiteral("a.txt"), "a"}});
    const QString inside = QDir(source).filePath(QStringLiteral("interface.dat"));
    // The old file sits in the source folder and at the output path at once. It must be replaced
    // and must not be packed into itself, so only A.TXT may be listed.
    ASSERT_TRUE(fixture::writeFile(inside, "old container"));
    QString error;
    ASSERT_TRUE(TContainerWriter::packFolder(source, inside, &error)) << error.toStdString();
    ASSERT_TRUE(c.open(inside));
    EXPECT_EQ(c.listFiles(), QList<QByteArray>{"A.TXT"});
}

TEST_F(WriterTest, RefusesNamesTheContainerCannotHold)
{
    // Each tree breaks one rule: a name of 65 characters where 64 still fit, two files whose names
    // fold to the same spelling, a file x beside a folder X, a character absent from Windows-1251,
    // a backslash that would read as a separator, and a line break. The clashing pairs need a file
    // system that tells case apart, or they would not exist side by side.
    struct Case {
        std::vector<SourceFile> files;
        // Text the error must contain, so that the user can find the offending name.
        QString mentioned;
    } cases[] = {
        {{{QString(65, QLatin1Char('x')), ""}}, QString(65, QLatin1Char('x'))},
        {{{QStringLiteral("d/Read.me"), ""}, {QStringLiteral("d/READ.ME"), ""}}, QStringLiteral("READ.ME")},
        {{{QStringLiteral("б.txt"), ""}, {QStringLiteral("Б.TXT"), ""}}, QStringLiteral("Б.TXT")},
        {{{QStringLiteral("x"), ""}, {QStringLiteral("X/y"), ""}}, QStringLiteral("X")},
        {{{QStringLiteral("中.txt"), ""}}, QStringLiteral("中.txt")},
        {{{QStringLiteral("back\\slash"), ""}}, QStringLiteral("back\\slash")},
        {{{QStringLiteral("two\nlines"), ""}}, QStringLiteral("control character")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder per case keeps the files of one from causing the refusal of the next.
        const QString source = m_dir.filePath(QStringLiteral("case%1").arg(n++));
        makeTree(source, c.files);
        const QString error = packError(source);
        EXPECT_TRUE(error.contains(c.mentioned)) << error.toStdString();
    }
    EXPECT_FALSE(packError(m_dir.filePath(QStringLiteral("absent"))).isEmpty());
}

}  // namespace
}  // namespace discbook
