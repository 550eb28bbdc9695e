// Unpacking containers made by someone else: whatever the directory says, nothing is
// written outside the output folder.

#include <QTemporaryDir>

#include <unistd.h>

#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

const QByteArray kPayload("hello");

RRawEntry fileEntry(const QByteArray& name)
{
    return {name, 0, qint32(kPayload.size()), qint32(kPayload.size()), ContainerHeader::kKindFile};
}

RRawEntry folderEntry(const QByteArray& name, qint32 range)
{
    return {name, range, 0, 0, ContainerHeader::kKindDirectory};
}

class HostileUnpackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("work/out"));
        m_outside = m_dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(m_out));
        writeFile(m_outside + QStringLiteral("/target.txt"), "original");
        writeFile(m_outside + QStringLiteral("/hard.txt"), "original");
    }

    RToolRun unpack(const QByteArray& container)
    {
        const QString path = m_dir.filePath(QStringLiteral("hostile.dat"));
        writeFile(path, container);
        return runTool({QStringLiteral("unpack"), path, m_out});
    }

    // Everything below the temporary folder that is not below out must be as SetUp left it.
    void expectNothingOutside()
    {
        QMap<QString, QByteArray> expected;
        expected.insert(QStringLiteral("outside/target.txt"), "original");
        expected.insert(QStringLiteral("outside/hard.txt"), "original");
        QMap<QString, QByteArray> found = filesBelow(m_dir.path());
        found.remove(QStringLiteral("hostile.dat"));
        for (auto it = found.begin(); it != found.end();) {
            it = it.key().startsWith(QLatin1String("work/out/")) ? found.erase(it) : std::next(it);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("work"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("out")});
    }

    QTemporaryDir m_dir;
    QString m_out;
    QString m_outside;
};

TEST_F(HostileUnpackTest, NamesThatClimbOrSplitAreSkipped)
{
    const std::vector<RRawEntry> entries = {
        fileEntry("SUB/../../ESCAPE1.TXT"),
        fileEntry("X\\..\\..\\ESCAPE2.TXT"),
        folderEntry("..", 1),
        folderEntry("A/..", 1),
        fileEntry("OK.TXT"),
        fileEntry("ESCAPE3.TXT"),  // range 1: only reachable through ".." and "A/.."
    };
    const RToolRun run = unpack(rawContainer({{0, 5}, {5, 1}}, entries, kPayload));
    expectOneLineFailure(run, QStringLiteral("hostile names"));
    EXPECT_TRUE(run.err.contains("skipped")) << run.err.toStdString();
    EXPECT_EQ(filesBelow(m_out), (QMap<QString, QByteArray>{{QStringLiteral("OK.TXT"), kPayload}}));
    expectNothingOutside();
}

// Some writers put "." and ".." into every folder; the listing leaves dot-names out, and so
// does unpack, quietly: they are no failure.
TEST_F(HostileUnpackTest, DotEntriesAreLeftOutWithoutAFailure)
{
    const std::vector<RRawEntry> entries = {
        folderEntry(".", 0),
        folderEntry("..", 0),
        fileEntry(".HIDDEN"),
        fileEntry("OK.TXT"),
    };
    const RToolRun run = unpack(rawContainer({{0, 4}}, entries, kPayload));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(filesBelow(m_out), (QMap<QString, QByteArray>{{QStringLiteral("OK.TXT"), kPayload}}));
    expectNothingOutside();
}

TEST_F(HostileUnpackTest, LinksAlreadyInTheOutputFolderAreNotFollowed)
{
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside).constData(), QFile::encodeName(m_out + "/LINK").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(m_outside + "/target.txt").constData(),
                        QFile::encodeName(m_out + "/FLINK.TXT").constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(m_outside + "/hard.txt").constData(),
                     QFile::encodeName(m_out + "/HARD.TXT").constData()), 0);
    const std::vector<RRawEntry> entries = {
        folderEntry("LINK", 1), fileEntry("FLINK.TXT"), fileEntry("HARD.TXT"),
        fileEntry("INLINK.TXT"),  // range 1
    };
    const RToolRun run = unpack(rawContainer({{0, 3}, {3, 1}}, entries, kPayload));
    expectOneLineFailure(run, QStringLiteral("links"));
    expectNothingOutside();
    // The file entries replaced what held their names; the folder link stayed a link.
    EXPECT_FALSE(QFileInfo(m_out + "/FLINK.TXT").isSymLink());
    EXPECT_EQ(readFile(m_out + "/FLINK.TXT"), kPayload);
    EXPECT_EQ(readFile(m_out + "/HARD.TXT"), kPayload);
    EXPECT_TRUE(QFileInfo(m_out + "/LINK").isSymLink());
}

// Opening may already refuse such directories; either way the run ends, fails in one line
// and writes at most the one sound entry.
void expectAtMostOk(const QString& out)
{
    const QMap<QString, QByteArray> written = filesBelow(out);
    EXPECT_LE(written.size(), 1);
    if (!written.isEmpty()) {
        EXPECT_EQ(written.value(QStringLiteral("OK.TXT")), kPayload);
    }
}

TEST_F(HostileUnpackTest, CyclesAndRepeatedNamesAreWalkedOnce)
{
    const std::vector<RRawEntry> entries = {
        folderEntry("LOOP", 0),  // the root again
        fileEntry("OK.TXT"),
        fileEntry("OK.TXT"),     // a second entry of one name is never found by lookups
        folderEntry("SUB", 1),
        folderEntry("BACK", 1),  // range 1, inside itself
    };
    const RToolRun run = unpack(rawContainer({{0, 4}, {4, 1}}, entries, kPayload));
    expectOneLineFailure(run, QStringLiteral("cycles"));
    expectNothingOutside();
    expectAtMostOk(m_out);
}

TEST_F(HostileUnpackTest, RecordsOutsideTheTablesAreSkipped)
{
    const std::vector<RRawEntry> entries = {
        folderEntry("FAR", 99),    // no such range
        fileEntry("OK.TXT"),
        folderEntry("BROKEN", 1),  // range 1 runs past the entry table
    };
    const RToolRun run = unpack(rawContainer({{0, 3}, {2, 50}}, entries, kPayload));
    expectOneLineFailure(run, QStringLiteral("bad records"));
    expectNothingOutside();
    expectAtMostOk(m_out);
}

}  // namespace
}  // namespace discbook::tooltest
