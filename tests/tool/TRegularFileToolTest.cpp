// discbook-tool on files that are no files: pipes, devices and files far larger than any
// book's. Each command refuses them at once with one line naming the file and the reason,
// within a memory bound and never blocking.

#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TBoundedProcess.h"
#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

using discbook::testing::RBoundedRun;
using discbook::testing::TBoundedProcess;

// Creates pipes, links to devices and oversized sparse files in a temporary folder and runs the
// tool on each under TBoundedProcess. Each row of the case table has a function that prepares its
// input and returns the command line, together with the reason expected on standard error. The
// loop prepares a case, runs it, checks that it ended by itself with status 1 and one line, and
// clears the shared book folder for the next.
class RegularFileToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void fifo(const QString& relative) const
    {
        // mkfifo does not create parent folders, so they are made first; a nested name such as
        // pipe/p.txt would fail otherwise.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(relative)).constData(), 0600), 0);
    }

    void link(const QString& target, const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(QFile::link(target, path(relative)));
    }

    // Larger than the bound on disk, though it takes no room.
    void sparse(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 600 MiB lies above the 512 MiB the tool accepts and below the 1024 MiB memory limit of
        // TBoundedProcess. Growing the file by resize writes no data.
        ASSERT_TRUE(file.resize(qint64(600) * 1024 * 1024));
    }

    // A book folder whose Struct.txt is what make leaves there.
    QString book(const std::function<void(const QString&)>& make) const
    {
        // Title.txt is an ordinary file, so the special Struct.txt is the odd thing in the folder.
        // make gets a path relative to the temporary folder, as fifo and link expect.
        writeFile(path(QStringLiteral("book/RUN/Title.txt")), "Hostile\r\n");
        make(QStringLiteral("book/RUN/Struct.txt"));
        return path(QStringLiteral("book/RUN"));
    }

    QTemporaryDir m_dir;
};

TEST_F(RegularFileToolTest, PipesDevicesAndHugeFilesAreRefusedWithTheirReason)
{
    // The arguments are functions so that each input comes into being only when its case runs. The
    // two book cases put different things at the same path and could not both be prepared
    // beforehand.
    const struct Case {
        const char* what;
        std::function<QStringList()> arguments;
        const char* reason;
    } cases[] = {
        {"pack over a pipe",
         [&] {
             fifo(QStringLiteral("pipe/p.txt"));
             return QStringList{QStringLiteral("pack"), path(QStringLiteral("pipe")), path(QStringLiteral("out.dat"))};
         },
         "not a regular file"},
        {"pack over a link to a device",
         [&] {
             link(QStringLiteral("/dev/zero"), QStringLiteral("zero/z.bmp"));
             return QStringList{QStringLiteral("pack"), path(QStringLiteral("zero")), path(QStringLiteral("out.dat"))};
         },
         "not a regular file"},
        {"pack over a huge file",
         [&] {
             sparse(QStringLiteral("huge/h.bmp"));
             return QStringList{QStringLiteral("pack"), path(QStringLiteral("huge")), path(QStringLiteral("out.dat"))};
         },
         "larger than 512 MiB"},
        {"tree of a pipe",
         [&] {
             fifo(QStringLiteral("t.pipe"));
             return QStringList{QStringLiteral("tree"), path(QStringLiteral("t.pipe"))};
         },
         "not a regular file"},
        {"tree of a device", [&] { return QStringList{QStringLiteral("tree"), QStringLiteral("/dev/zero")}; },
         "not a regular file"},
        {"tree of a huge file",
         [&] {
             sparse(QStringLiteral("t.huge"));
             return QStringList{QStringLiteral("tree"), path(QStringLiteral("t.huge"))};
         },
         "larger than 512 MiB"},
        {"list of a pipe",
         [&] {
             fifo(QStringLiteral("c.pipe"));
             return QStringList{QStringLiteral("list"), path(QStringLiteral("c.pipe"))};
         },
         "not a file"},
        {"lint of a book whose description is a pipe",
         [&] {
             return QStringList{QStringLiteral("lint"), book([&](const QString& at) { fifo(at); })};
         },
         "no Struct.txt"},
        {"struct of a book whose description is a device",
         [&] {
             return QStringList{QStringLiteral("struct"),
                                book([&](const QString& at) { link(QStringLiteral("/dev/zero"), at); })};
         },
         "no Struct.txt"},
    };
    const TBoundedProcess tool(toolPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 20 seconds replace the default minute. Opening a pipe that has no writer blocks, and
        // such a run would be killed and come back with finished false; reading /dev/zero to its
        // end would never finish or would meet the memory limit.
        const RBoundedRun run = tool.run(c.arguments(), 20000);
        // A hang, a crash or a sanitizer report ends the whole test here, and later cases do not
        // run. Ordinary mismatches below are only recorded.
        ASSERT_TRUE(run.endedCleanly()) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // Without this the link for the last case would fail, because the pipe of the case before
        // still holds the name Struct.txt. For cases that made no book there is nothing to remove.
        QDir(path(QStringLiteral("book"))).removeRecursively();
    }
}

}  // namespace
}  // namespace discbook::tooltest
