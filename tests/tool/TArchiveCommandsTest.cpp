// discbook-tool rar-list and rar-extract: the reader's listing and unpacking from the
// command line, with its checks and messages.

#include <QTemporaryDir>

#include "ArchiveTestSupport.h"
#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

using namespace archive_test;

// Writes small RAR archives with the test writer, runs the two subcommands on them and checks exit
// code, output and the folder tree left on disk. The archive helper turns a list of entries into
// book.rar in the fixture's temporary folder, and extraction goes to a folder named out beside it.
// Entries that are refused sit next to good ones, so the tests show both that the good ones still
// come through and that the others are named.
class TArchiveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString archive(const QList<TEntry>& entries)
    {
        // The name is fixed, so a second call within one test would replace the first archive.
        const QString path = m_dir.filePath(QStringLiteral("book.rar"));
        // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(WriteBytes(path, TRar4Writer::Archive(entries)));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(TArchiveCommandsTest, ListsAsTheListingShows)
{
    const QString path = archive({Folder(QStringLiteral("Документы")), File(QStringLiteral("Документы\\смета.txt"), QByteArray(999, 'x')),
                                  File(QStringLiteral("схема.bmp"), QByteArray(2500, 'y'))});
    const RToolRun run = runTool({QStringLiteral("rar-list"), path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Four columns separated by tabs: path, kind, size, time. A folder has an empty size, hence
    // the two tabs in a row. 999 bytes are shown exactly, while 2500 bytes appear as a whole 2
    // Кбайт.
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("Документы\tfolder\t\t26 июн 11 14:53\n"
                                                         "Документы\\смета.txt\tfile\t999 байт\t26 июн 11 14:53\n"
                                                         "схема.bmp\tfile\t2 Кбайт\t26 июн 11 14:53\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(TArchiveCommandsTest, ListingNamesWhatTheReaderLeavesOut)
{
    const QString path = archive({File(QStringLiteral("ok.txt"), "ok"), File(QStringLiteral("..\\up.txt"), "up"),
                                  Link(QStringLiteral("link"), "/etc/passwd")});
    const RToolRun run = runTool({QStringLiteral("rar-list"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("ok.txt\tfile\t2 байт\t26 июн 11 14:53\n"));
    const QString err = QString::fromUtf8(run.err);
    // Both omitted entries share a single line, so a script sees one message however many are left
    // out.
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("..\\up.txt")) && err.contains(QStringLiteral("link"))) << err.toStdString();
}

TEST_F(TArchiveCommandsTest, ArchivesThatCannotBeReadFailWithTheReadersMessage)
{
    const QString notRar = m_dir.filePath(QStringLiteral("notes.rar"));
    ASSERT_TRUE(WriteBytes(notRar, "plain text"));
    const RToolRun run = runTool({QStringLiteral("rar-list"), notRar});
    expectOneLineFailure(run, QStringLiteral("not an archive"));
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("не является RAR архивом")));
    expectOneLineFailure(runTool({QStringLiteral("rar-extract"), notRar, m_dir.filePath(QStringLiteral("out"))}),
                         QStringLiteral("not an archive"));
    // The file is still no archive here, but the missing argument is what must be reported.
    expectOneLineFailure(runTool({QStringLiteral("rar-extract"), notRar}), QStringLiteral("missing OUT_DIR"));
}

TEST_F(TArchiveCommandsTest, ExtractsWithTheReadersChecks)
{
    const QString path = archive({File(QStringLiteral("Папка\\файл.txt"), "файл"), File(QStringLiteral("..\\..\\up.txt"), "up"),
                                  Link(QStringLiteral("link"), "/etc/passwd"), File(QStringLiteral("c:\\boot.ini"), "x")});
    const QString out = m_dir.filePath(QStringLiteral("out"));
    const RToolRun run = runTool({QStringLiteral("rar-extract"), path, out});
    // The command fails as a whole although the good entry is written: a refusal does not stop the
    // extraction, and the exit code still tells that something was left out.
    expectOneLineFailure(run, QStringLiteral("refused entries"));
    const QString err = QString::fromUtf8(run.err);
    for (const char* name : {"..\\..\\up.txt", "link", "c:\\boot.ini"})
        EXPECT_TRUE(err.contains(QString::fromLatin1(name))) << name << ": " << err.toStdString();
    EXPECT_EQ(TreeOf(out), (QStringList{QStringLiteral("Папка/"), QStringLiteral("Папка/файл.txt")}));
    // The folder around out is checked too: an entry that climbed one level up would appear beside
    // book.rar.
    EXPECT_EQ(TreeOf(m_dir.path()), (QStringList{QStringLiteral("book.rar"), QStringLiteral("out/"), QStringLiteral("out/Папка/"),
                                                 QStringLiteral("out/Папка/файл.txt")}));
}

TEST_F(TArchiveCommandsTest, ExtractsOneEntry)
{
    const QString path = archive({File(QStringLiteral("a.txt"), "a"), File(QStringLiteral("Папка\\Б.txt"), "b")});
    const QString out = m_dir.filePath(QStringLiteral("out"));
    // The entry is asked for in another case, Cyrillic letters included, and must still be found.
    // On disk it keeps the archive's spelling, and a.txt, which was not asked for, stays out.
    const RToolRun run = runTool({QStringLiteral("rar-extract"), path, out, QStringLiteral("папка\\б.TXT")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(TreeOf(out), (QStringList{QStringLiteral("Папка/"), QStringLiteral("Папка/Б.txt")}));
    expectOneLineFailure(runTool({QStringLiteral("rar-extract"), path, out, QStringLiteral("none.txt")}),
                         QStringLiteral("no such entry"));
}

}  // namespace
}  // namespace discbook::tooltest
