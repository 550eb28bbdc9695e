// discbook-tool's frame: help, version, the failure contract, and "resolve".

#include <QTemporaryDir>

#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

// Runs the built discbook-tool as a child process and checks what a shell user sees: exit status,
// standard output and standard error. Help and version requests must succeed, a table of bad calls
// must each fail with status 1 and one line, and "resolve" must print the absolute form of a book
// path. The tests share no state; where files are needed, a test builds them in its own temporary
// folder before the first run.
TEST(ToolFrame, HelpAndVersionSucceedOnStandardOutput)
{
    const RToolRun help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty());
    // The line break, two spaces and trailing space tie each match to a row of the command table,
    // so a command named only in running text does not count.
    for (const char* command : {"pack", "list", "cat", "unpack", "resolve", "struct", "lint"})
        EXPECT_TRUE(help.out.contains(QByteArray("\n  ") + command + ' ')) << command;

    const RToolRun packHelp = runTool({QStringLiteral("pack"), QStringLiteral("--help")});
    EXPECT_EQ(packHelp.exitCode, 0);
    EXPECT_TRUE(packHelp.out.startsWith("Usage: discbook-tool pack SRC_DIR OUT.dat\n")) << packHelp.out.toStdString();
    EXPECT_EQ(runTool({QStringLiteral("help"), QStringLiteral("cat")}).out,
              runTool({QStringLiteral("cat"), QStringLiteral("-h")}).out);

    const RToolRun version = runTool({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("discbook-tool ")) << version.out.toStdString();
    EXPECT_EQ(version.out.count('\n'), 1);
}

TEST(ToolFrame, FailuresExitWithOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.dat"));
    // One range holds one entry, whose 3 bytes start at offset 0 of the data area. Equal stored
    // and unpacked sizes make it a plain, unpacked entry.
    writeFile(good, rawContainer({{0, 1}}, {{"A.TXT", 0, 3, 3, ContainerHeader::kKindFile}}, "abc"));
    // Proves that the container is readable before cases are built on it; otherwise they could
    // fail for the wrong reason. It also shows that a.txt finds A.TXT.
    ASSERT_EQ(runTool({QStringLiteral("cat"), good, QStringLiteral("a.txt")}).out, QByteArray("abc"));

    const QString garbage = dir.filePath(QStringLiteral("garbage.dat"));
    writeFile(garbage, QByteArray("this is not a container at all, only text").repeated(3));
    const QString truncated = dir.filePath(QStringLiteral("truncated.dat"));
    // 20 bytes keep the 8-byte file header and 12 of the 16 bytes that open the directory block,
    // so the cut falls inside the directory.
    writeFile(truncated, readFile(good).left(20));
    const QString shortHeader = dir.filePath(QStringLiteral("short.dat"));
    // Three bytes do not even fill the first of the two 4-byte header words.
    writeFile(shortHeader, "abc");
    QByteArray badZlibDirectory;
    // The first word holds unpacked minus stored size, the second the stored size: 16 stored bytes
    // claim to unpack to 116. All 16 are present, so the file is not short, but a run of 'z' is no
    // zlib stream.
    appendWord(badZlibDirectory, 100u ^ ContainerHeader::kMaskA);  // claims a packed block
    appendWord(badZlibDirectory, 16u ^ ContainerHeader::kMaskB);
    badZlibDirectory += QByteArray(16, 'z');
    const QString badZlib = dir.filePath(QStringLiteral("badzlib.dat"));
    writeFile(badZlib, badZlibDirectory);
    // Entries whose bytes are missing or do not unpack.
    const QString badEntries = dir.filePath(QStringLiteral("badentries.dat"));
    // FAR.TXT starts at 1000 in a data area of 5 bytes. BAD.TXT lies inside it, but its 5 bytes
    // would have to unpack to 50. The directory itself is well formed.
    writeFile(badEntries, rawContainer({{0, 2}},
                                       {{"FAR.TXT", 1000, 5, 5, ContainerHeader::kKindFile},
                                        {"BAD.TXT", 0, 5, 50, ContainerHeader::kKindFile}},
                                       "zzzzz"));
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    const QString out = dir.filePath(QStringLiteral("out"));

    // The first group gets the command line wrong, the next names unusable containers, and the
    // rest fail on entries or folders. Unpacking badentries.dat meets two bad entries and must
    // still report just one line.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("help"), QStringLiteral("frobnicate")},
        {QStringLiteral("list")},
        {QStringLiteral("list"), good, good},
        {QStringLiteral("list"), QStringLiteral("--bogus"), good},
        {QStringLiteral("cat"), good, QStringLiteral("a.txt"), QStringLiteral("--base")},
        {QStringLiteral("cat"), good, QStringLiteral("日本.txt")},  // not expressible in Windows-1251
        {QStringLiteral("list"), missing},
        {QStringLiteral("list"), dir.path()},
        {QStringLiteral("list"), garbage},
        {QStringLiteral("list"), truncated},
        {QStringLiteral("list"), shortHeader},
        {QStringLiteral("list"), badZlib},
        {QStringLiteral("cat"), garbage, QStringLiteral("a.txt")},
        {QStringLiteral("cat"), badEntries, QStringLiteral("far.txt")},
        {QStringLiteral("cat"), badEntries, QStringLiteral("bad.txt")},
        {QStringLiteral("unpack"), badEntries, out},
        {QStringLiteral("unpack"), truncated, out},
        {QStringLiteral("pack"), dir.filePath(QStringLiteral("no-such-folder")), out + QStringLiteral(".dat")},
        {QStringLiteral("resolve"), dir.filePath(QStringLiteral("no-such-folder")), QStringLiteral("a.htm")},
    };
    for (const QStringList& args : cases)
        expectOneLineFailure(runTool(args), args.join(QLatin1Char(' ')));
}

TEST(ToolFrame, ResolveMakesBookPathsAbsolute)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder stays empty: resolving needs the book folder but none of the pages named below.
    const QString book = dir.filePath(QStringLiteral("RUN"));
    ASSERT_TRUE(QDir().mkpath(book));

    // Expected paths start at D:\RUN, not at the temporary folder. Climbing stops at the book, so
    // ..\b.htm stays in RUN, while <cd> leads to the disc root without RUN. A leading fn= is kept,
    // and values that are no paths, or are absolute already, come back unchanged.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("pages\\a.htm"), QStringLiteral("D:\\RUN\\pages\\a.htm")},
        {QStringLiteral("pages\\..\\b.htm"), QStringLiteral("D:\\RUN\\b.htm")},
        {QStringLiteral("..\\b.htm"), QStringLiteral("D:\\RUN\\b.htm")},
        {QStringLiteral("\\x.htm"), QStringLiteral("D:\\RUN\\x.htm")},
        {QStringLiteral("<cd>video\\c.avi"), QStringLiteral("d:\\video\\c.avi")},
        {QStringLiteral("fn=pages\\a.htm"), QStringLiteral("fn=D:\\RUN\\pages\\a.htm")},
        {QStringLiteral("страницы\\глава.htm"), QStringLiteral("D:\\RUN\\страницы\\глава.htm")},
        {QStringLiteral("no"), QStringLiteral("no")},
        {QStringLiteral("255,0,0"), QStringLiteral("255,0,0")},
        {QStringLiteral("C:\\abs\\x.htm"), QStringLiteral("C:\\abs\\x.htm")},
    };
    for (const auto& [text, expected] : cases) {
        const RToolRun run = runTool({QStringLiteral("resolve"), book, text});
        ASSERT_EQ(run.exitCode, 0) << text.toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out), expected + QLatin1Char('\n')) << text.toStdString();
    }
}

}  // namespace
}  // namespace discbook::tooltest
