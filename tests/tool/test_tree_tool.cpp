// discbook-tool tree FILE: the items of a tree description file, one a line, indented by
// depth, and the one-line failures.

#include <QTemporaryDir>

#include "foundation/TCodePage.h"
#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

// The literals in this source are UTF-8, so they are converted to the book's code page before they
// are written as file content.
QByteArray cp1251(const char* utf8) { return TCodePage::fromUnicode(QString::fromUtf8(utf8)); }

TEST(TreeToolTest, PrintsItemsIndentedByDepth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Tree.txt"));
    // The lines cover spaces around fields, a third field that is dropped, an empty line, an item
    // without a link and one without a caption. The jump from one tab to three before c.htm nests
    // one level only, so it prints at depth 2 with four spaces.
    writeFile(file, cp1251("a.htm;Глава\r\n"
                           "\tb.htm ; Раздел ;лишнее\r\n"
                           "\t\t\tc.htm\r\n"
                           "\r\n"
                           "\td.htm;Ещё\r\n"
                           "\t\t;Без ссылки\r\n"
                           "e.htm;Конец\r\n"));
    const RToolRun run = runTool({QStringLiteral("tree"), file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each depth adds two spaces. An item without a link ends right after the arrow, with no
    // trailing space.
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("Глава -> a.htm\n"
                                                         "  Раздел -> b.htm\n"
                                                         "    -> c.htm\n"
                                                         "  Ещё -> d.htm\n"
                                                         "    Без ссылки ->\n"
                                                         "Конец -> e.htm\n"));
    // The uneven indentation of c.htm must leave the error stream empty too.
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(TreeToolTest, EmptyFileGivesNoLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("empty.txt"));
    // Two bare line ends make a file that exists but holds no items, which is a success and not a
    // failure.
    writeFile(file, "\r\n\r\n");
    const RToolRun run = runTool({QStringLiteral("tree"), file});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(TreeToolTest, FailuresTakeOneLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    expectOneLineFailure(runTool({QStringLiteral("tree")}), QStringLiteral("no file"));
    expectOneLineFailure(runTool({QStringLiteral("tree"), dir.filePath(QStringLiteral("absent.txt"))}),
                         QStringLiteral("missing file"));
    // The path exists here, so a check for existence alone would not catch this case.
    expectOneLineFailure(runTool({QStringLiteral("tree"), dir.path()}), QStringLiteral("a folder"));
    expectOneLineFailure(runTool({QStringLiteral("tree"), QStringLiteral("a"), QStringLiteral("b")}),
                         QStringLiteral("two files"));
}

}  // namespace
}  // namespace discbook::tooltest
