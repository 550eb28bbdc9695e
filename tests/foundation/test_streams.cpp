/*
 * Checks how a book path is turned into bytes when a packed container and a disc folder can both
 * answer it. The fixture writes a container and disk files whose names partly collide, then points
 * the process-wide path mapping and container at them; the tests open paths and compare the bytes,
 * the existence answer or the error text. The mapping and the container are global state, so they
 * are set up before each fixture test and undone after it. The last test needs none of this and
 * exercises the stream purely in memory.
 */
#include "ContainerFixture.h"
#include "ResourceStreams.h"
#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace discbook {
namespace {

using namespace fixture;

// A disc folder holding RUN/ with interface.dat and a few disk files, opened as the
// process-wide container with the base prefix D:\ .
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_disc.isValid());
        QDir disc(m_disc.path());
        ASSERT_TRUE(disc.mkpath(QStringLiteral("RUN/sub")));
        Node bad = file("BAD.TXT", QByteArray("bad ").repeated(40));
        Node huge = file("HUGE.TXT", QByteArray("claims to be huge ").repeated(40));
        // Only the declared size is raised, to 629,145,600 bytes, while the content stays at 720,
        // so a refusal has to come from the declared size. It must be set before layOut, because
        // the node is copied into the list there.
        huge.unpackedSize = 600 * 1024 * 1024;
        Tables t = layOut({
            file("EXTRA.TXT", "outside the base"),
            dir("RUN",
                {
                    file("STRUCT.TXT", "from container"),
                    file("BOTH.TXT", "container bytes"),
                    dir("PAGES", {file("A.HTM", "page"), file("EMPTY.HTM", "", false)}),
                    dir("IMG", {file("P.GIF", "gif")}),
                    file("\xd1\xd2\xd0.TXT", "cyr"),  // СТР.TXT
                    bad,
                    huge,
                }),
        });
        // An entry's offset is known only after layOut, and assemble copies the data into the
        // file, so the damage has to happen between the two. Inverting all bits of a byte
        // guarantees that it changes.
        for (const RawEntry& e : t.entries) {
            if (e.name == "BAD.TXT")
                t.data[e.offset + 4] = char(~t.data[e.offset + 4]);
        }
        ASSERT_TRUE(writeFile(disc.filePath(QStringLiteral("RUN/interface.dat")),
                              assemble(directoryBlock(t.ranges, t.entries), true, t.data)));
        // Several disk names differ from the container's only in case (both.txt and BOTH.TXT, img
        // and IMG), so a lookup that ignores case finds two candidates and the order of the
        // sources decides.
        writeDisk("RUN/Disk.txt", "on disk");
        writeDisk("RUN/both.txt", "disk bytes");
        writeDisk("RUN/img", "a file where the container has a folder");
        writeDisk("RUN/bad.txt", "disk copy");
        writeDisk(QStringLiteral("RUN/Книга.txt"), "kniga");

        TDosPathSpace::setDiscFolder(m_disc.path());
        // A result of 0 does not mean that a container is open: a missing file gives 0 as well, as
        // a later test shows. That is why isOpen is asked separately.
        ASSERT_EQ(OpenContainer(disc.filePath(QStringLiteral("RUN/interface.dat"))), 0);
        ASSERT_TRUE(Container().isOpen());
        // With this prefix the entry RUN\STRUCT.TXT answers to D:\RUN\STRUCT.TXT, the same form in
        // which the disc folder's files are named.
        SetContainerBase("D:\\");
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, and one test ends with
        // no container open, so closing must also work on a closed container.
        Container().close();
        TDosPathSpace::setDiscFolder(QString());
    }

    void writeDisk(const QString& relative, const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFile(QDir(m_disc.path()).filePath(relative), bytes));
    }

    QByteArray zPath(const QString& relative) const
    {
        return TCodePage::fromUnicode(QStringLiteral("Z:") + QDir(m_disc.path()).filePath(relative))
            .replace('/', '\\');
    }

    QTemporaryDir m_disc;
};

constexpr const char* kThrows = "<throws>";

// Turns a refusal into a comparable value, so one table can hold both outcomes. Only EFOpenError
// is translated; an exception of another type escapes and fails the test.
QByteArray openBytes(const QByteArray& path)
{
    try {
        const std::unique_ptr<TComprStream> s = OpenResourceStream(path);
        EXPECT_EQ(s->position(), 0);
        EXPECT_EQ(s->size(), s->bytes().size());
        return s->bytes();
    } catch (const EFOpenError&) {
        return kThrows;
    }
}

TEST_F(StreamsTest, OpensFromTheContainerFirstAndTestsTheDiskFirst)
{
    // The two expectations agree in every row but BAD.TXT: there the open fails on the damaged
    // entry without falling back to the disk copy, yet the path still counts as existing.
    struct Case {
        QByteArray path;
        QByteArray bytes;
        bool exists;
    } cases[] = {
        {"D:\\RUN\\STRUCT.TXT", "from container", true},
        {"d:/run/pages/a.htm", "page", true},
        {"D:\\RUN\\PAGES\\EMPTY.HTM", "", true},
        {"d:\\run\\\xf1\xf2\xf0.txt", "cyr", true},                   // lower-case Cyrillic
        {"D:\\RUN\\BOTH.TXT", "container bytes", true},               // on disk as well
        {"D:\\RUN\\DISK.TXT", "on disk", true},                       // disk, case ignored
        {"D:\\RUN\\\xea\xed\xe8\xe3\xe0.TXT", "kniga", true},         // книга.TXT -> Книга.txt
        {"D:\\EXTRA.TXT", "outside the base", true},
        {"\\EXTRA.TXT", "outside the base", true},
        {"D:\\RUN\\IMG", "a file where the container has a folder", true},
        {"D:\\RUN\\IMG\\P.GIF", "gif", true},
        {"D:\\RUN\\NOPE.TXT", kThrows, false},
        {"D:\\RUN\\SUB", kThrows, false},    // a disk folder is not a file
        {"D:\\RUN\\PAGES", kThrows, false},  // nor is a container folder
        {"C:\\RUN\\STRUCT.TXT", kThrows, false},
        {"", kThrows, false},
        {"D:\\RUN\\BAD.TXT", kThrows, true},  // the entry is damaged; the disk copy only answers the test
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openBytes(c.path), c.bytes) << c.path.constData();
        EXPECT_EQ(ResourceExists(c.path), c.exists) << c.path.constData();
    }
    EXPECT_EQ(openBytes(zPath(QStringLiteral("RUN/Disk.txt"))), "on disk");
    EXPECT_EQ(openBytes("D:\\RUN\\STRUCT.TXT"), "from container");  // the damaged entry left no trace
}

// What a book could name to block or exhaust the reader: pipes and devices (a FIFO with no
// writer would block the open itself), files larger than the bound. Each is refused at
// once, with its reason, and never counts as an existing file.
TEST_F(StreamsTest, OnlyRegularFilesWithinTheBoundAreRead)
{
    QDir disc(m_disc.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(disc.filePath(QStringLiteral("RUN/pipe.bmp"))).constData(), 0600), 0);
    // The link is judged by what it points to, so a pipe cannot pass as a file through another
    // name.
    ASSERT_TRUE(QFile::link(disc.filePath(QStringLiteral("RUN/pipe.bmp")), disc.filePath(QStringLiteral("RUN/link.bmp"))));
    QFile sparse(disc.filePath(QStringLiteral("RUN/sparse.bmp")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(600) * 1024 * 1024));
    sparse.close();

    const struct {
        QByteArray path;
        const char* reason;
    } cases[] = {
        {"D:\\RUN\\pipe.bmp", "not a regular file"},
        {"D:\\RUN\\link.bmp", "not a regular file"},
        {"Z:\\dev\\zero", "not a regular file"},
        {"Z:\\dev\\null", "not a regular file"},
        {"D:\\RUN\\sparse.bmp", "larger than 512 MiB"},
        {"D:\\RUN\\HUGE.TXT", "larger than 512 MiB"},
        {"D:\\RUN\\SUB", "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.constData());
        // HUGE.TXT has no disk copy, so its row also shows that this constructor consults the
        // container and applies the same bound there.
        try {
            TComprStream stream(c.path);
            ADD_FAILURE() << "read " << stream.size() << " bytes";
        } catch (const EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    for (const QByteArray& path : QList<QByteArray>{"D:\\RUN\\pipe.bmp", "D:\\RUN\\link.bmp", "Z:\\dev\\zero"})
        EXPECT_FALSE(ResourceExists(path)) << path.constData();
}

TEST_F(StreamsTest, AContainerThatIsNoRegularFileIsRefused)
{
    const QString pipe = QDir(m_disc.path()).filePath(QStringLiteral("RUN/pipe.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Unlike a missing file, a pipe raises an error. The container opened in SetUp is gone
    // afterwards, so a failed open does not leave the earlier one in use.
    EXPECT_THROW(OpenContainer(pipe), EContainerError);
    EXPECT_FALSE(Container().isOpen());
}

TEST_F(StreamsTest, EverySharingModeReadsTheDiskFile)
{
    for (int mode : {fmShareCompat, fmShareDenyWrite, fmShareDenyNone})
        EXPECT_EQ(OpenResourceStream("D:\\RUN\\Disk.txt", mode)->bytes(), "on disk") << mode;
}

TEST_F(StreamsTest, ErrorNamesTheNativePath)
{
    try {
        TComprStream stream("D:\\RUN\\NOPE.TXT");
        FAIL() << "opened";
    } catch (const EFOpenError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QDir(m_disc.path()).filePath(QStringLiteral("RUN/NOPE.TXT"))), -1)
            << e.what();
    }
}

TEST_F(StreamsTest, ListsTheContainerAndReadsTheDiskAloneWithoutOne)
{
    // Names come in container order, with each folder's files in its place, without the base
    // prefix and without entries for the folders. The damaged and the oversized entry are listed
    // like the others.
    const QList<QByteArray> expected = {
        "EXTRA.TXT",        "RUN\\STRUCT.TXT",          "RUN\\BOTH.TXT",
        "RUN\\PAGES\\A.HTM", "RUN\\PAGES\\EMPTY.HTM", "RUN\\IMG\\P.GIF",
        "RUN\\\xd1\xd2\xd0.TXT", "RUN\\BAD.TXT",      "RUN\\HUGE.TXT",
    };
    EXPECT_EQ(ListContainerFiles(), expected);

    // Opening a missing file reports no error but still closes the current container, after which
    // BOTH.TXT comes from the disk.
    EXPECT_EQ(OpenContainer(QDir(m_disc.path()).filePath(QStringLiteral("RUN/missing.dat"))), 0);
    EXPECT_FALSE(Container().isOpen());
    EXPECT_TRUE(ListContainerFiles().isEmpty());
    EXPECT_EQ(openBytes("D:\\RUN\\both.txt"), "disk bytes");
    EXPECT_EQ(openBytes("D:\\RUN\\STRUCT.TXT"), kThrows);
    EXPECT_FALSE(ResourceExists("D:\\RUN\\STRUCT.TXT"));
}

TEST(ComprStream, BehavesAsAMemoryStream)
{
    TComprStream s;
    EXPECT_EQ(s.size(), 0);
    EXPECT_TRUE(s.atEnd());
    s.setBytes("abcdef");
    char buffer[8] = {};
    EXPECT_EQ(s.read(buffer, 4), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "abcd");
    // Six bytes less the four already read leave two, so a request for eight is cut short instead
    // of failing.
    EXPECT_EQ(s.read(buffer, 8), 2);
    EXPECT_EQ(s.read(buffer, 8), 0);
    EXPECT_TRUE(s.atEnd());
    // Seeking clamps to the range from 0 to the size: -3 becomes 0 and 100 becomes 6, the position
    // just after the last byte.
    s.seek(-3);
    EXPECT_EQ(s.position(), 0);
    s.seek(100);
    EXPECT_EQ(s.position(), 6);
    s.seek(5);
    char c = 0;
    EXPECT_TRUE(s.readByte(c));
    EXPECT_EQ(c, 'f');
    EXPECT_FALSE(s.readByte(c));
    EXPECT_EQ(s.read(nullptr, 3), 0);
    EXPECT_EQ(s.read(buffer, -1), 0);
    s.setBytes("xy");
    EXPECT_EQ(s.position(), 0);
}

}  // namespace
}  // namespace discbook
