// The tree description parser: nesting from leading tabs, link and caption from the ';'
// fields, and reading through the book's file layer.

#include <QList>

#include <vector>

#include "TreeTestSupport.h"
#include "foundation/TDiagnostics.h"
#include "model/TTreeFile.h"
#include "model/TTreeFileReader.h"

namespace discbook::treetest {
namespace {

// Makes one line per entry, with that many leading tabs and a link numbered by position: {0, 2}
// gives "p0.htm;Item" and a second line of two tabs and "p1.htm;Item".
QList<QByteArray> linesWithTabs(const std::vector<int>& tabs)
{
    QList<QByteArray> lines;
    for (size_t i = 0; i < tabs.size(); ++i)
        lines.append(QByteArray(tabs[i], '\t') + "p" + QByteArray::number(qulonglong(i)) + ".htm;Item");
    return lines;
}

// The three lists run in parallel, one entry per line. A parent is an index into the parsed items,
// with -1 for a top-level item, and a depth counts the item's ancestors.
struct RNestingCase {
    const char* name;
    std::vector<int> tabs;
    std::vector<int> parents;
    std::vector<int> depths;
};

TEST(TTreeFileTest, NestingFollowsTheTabRules)
{
    // In these cases an item's depth is the smaller of its tab count and the previous item's depth
    // plus one, and the first item has depth 0. The parent is the latest item one level up. For
    // {0, 2, 2} the second line gets depth 1 and the third depth 2, because its two tabs are
    // compared with depth 1 and not with the two tabs before it.
    const RNestingCase cases[] = {
        {"down and back up", {0, 1, 2, 1, 0}, {-1, 0, 1, 0, -1}, {0, 1, 2, 1, 0}},
        {"first line indented is top-level", {2, 3}, {-1, 0}, {0, 1}},
        {"jump of two tabs nests one level", {0, 2}, {-1, 0}, {0, 1}},
        {"depth counts, not tabs", {0, 2, 2}, {-1, 0, 1}, {0, 1, 2}},
        {"jump then same count", {0, 3, 1}, {-1, 0, 0}, {0, 1, 1}},
        {"back to an inner level", {0, 1, 2, 3, 2}, {-1, 0, 1, 2, 1}, {0, 1, 2, 3, 2}},
        {"back two levels", {0, 1, 2, 3, 1}, {-1, 0, 1, 2, 0}, {0, 1, 2, 3, 1}},
        {"indented first, then one tab", {1, 1}, {-1, 0}, {0, 1}},
        {"siblings and a new branch", {0, 1, 1, 2, 0, 1}, {-1, 0, 0, 2, -1, 4}, {0, 1, 1, 2, 0, 1}},
    };
    for (const RNestingCase& c : cases) {
        const QList<RTreeItem> items = TTreeFile::parseLines(linesWithTabs(c.tabs));
        // The loop below indexes the items by line, so a wrong count has to stop the test first.
        ASSERT_EQ(size_t(items.size()), c.tabs.size()) << c.name;
        for (size_t i = 0; i < c.tabs.size(); ++i) {
            EXPECT_EQ(items[int(i)].parent, c.parents[i]) << c.name << ", item " << i;
            EXPECT_EQ(items[int(i)].depth, c.depths[i]) << c.name << ", item " << i;
        }
    }
    // Jumps in the tab counts leave reports in the shared diagnostics. Taking them here keeps them
    // out of tests that count reports.
    TDiagnostics::take();
}

TEST(TTreeFileTest, LinkAndCaptionFields)
{
    struct RFieldCase {
        QByteArray line;
        QByteArray link;
        QByteArray caption;
    };
    // Link and caption are the first two ';' fields, trimmed and without control characters. A
    // line of spaces still makes an item with both fields empty, unlike a line with no characters.
    // The "\x01" literal is split because the hex escape would otherwise swallow the "ca" of
    // "cap".
    const RFieldCase cases[] = {
        {"a.htm;Caption", "a.htm", "Caption"},
        {"\t\t pages\\b.htm ; Two words ;ignored;more", "pages\\b.htm", "Two words"},
        {"solo.htm", "solo.htm", ""},
        {"\tsolo.htm  ", "solo.htm", ""},
        {"   ", "", ""},
        {";only caption", "", "only caption"},
        {"x.htm;", "x.htm", ""},
        {"x.htm;\x01" "cap\x1f;", "x.htm", "cap"},
        {cp("Страница.htm;Глава Ё"), cp("Страница.htm"), cp("Глава Ё")},
    };
    for (const RFieldCase& c : cases) {
        const QList<RTreeItem> items = TTreeFile::parseLines({c.line});
        ASSERT_EQ(items.size(), 1) << c.line.toStdString();
        EXPECT_EQ(items[0].link, c.link) << c.line.toStdString();
        EXPECT_EQ(items[0].caption, c.caption) << c.line.toStdString();
    }
    TDiagnostics::take();
}

TEST(TTreeFileTest, EmptyLinesAreSkippedAndLinesEndAtCarriageReturns)
{
    // CR LF lines with an empty line between, and the empty line the final LF leaves.
    QList<RTreeItem> items = TTreeFile::parseBytes("a.htm;A\r\n\r\n\tb.htm;B\r\n");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].link, "b.htm");
    // The parent is an item index, not a line number, so the skipped empty line does not shift it.
    EXPECT_EQ(items[1].parent, 0);
    // The line reader ends lines at CR only; a LF alone joins the lines.
    items = TTreeFile::parseBytes("a.htm;A\nb.htm;B");
    ASSERT_EQ(items.size(), 1);
    // The joined line has the fields "a.htm", "A\nb.htm" and "B". The LF is dropped from the
    // caption as a control character, and the third field is ignored.
    EXPECT_EQ(items[0].caption, "Ab.htm");
}

TEST(TTreeFileTest, NestingSurprisesAreReported)
{
    // Discards reports of earlier tests, since the count below must cover these two calls alone.
    TDiagnostics::take();
    TTreeFile::parseLines(linesWithTabs({0, 1, 3, 1}), QStringLiteral("tree.txt"));
    TTreeFile::parseLines(linesWithTabs({0, 1, 2, 1}), QStringLiteral("clean.txt"));
    const QList<RDiagnostic> reports = TDiagnostics::take();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].file, QStringLiteral("tree.txt"));
    // Lines count from 1. The entry of three tabs follows an item of depth 1, where two tabs would
    // be the deepest regular step; the fall back to one tab is not reported.
    EXPECT_EQ(reports[0].line, 3);
}

TEST(TTreeFileTest, ReadsThroughTheBookFilesAndMissingGivesNothing)
{
    TTreeBook book;
    book.writeTree(QStringLiteral("Tree.txt"), {QStringLiteral("a.htm;Глава"), QStringLiteral("\tb.htm;Раздел")});
    TDiagnostics::take();
    // Names are matched without regard to case on disk, as a book copied from a disc needs.
    const QList<RTreeItem> items = TTreeFile::read("D:\\RUN\\tree.TXT");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].caption, cp("Раздел"));
    EXPECT_EQ(items[1].parent, 0);
    EXPECT_TRUE(TDiagnostics::take().isEmpty());

    // A file that cannot be found gives an empty list and one report, which carries the bare file
    // name without its folder.
    EXPECT_TRUE(TTreeFile::read("D:\\RUN\\absent.txt").isEmpty());
    const QList<RDiagnostic> reports = TDiagnostics::take();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].file, QStringLiteral("absent.txt"));
}

TEST(TTreeFileTest, AReaderGivesTheSameItemsAPartAtATime)
{
    TTreeBook book;
    QStringList lines;
    // The tab counts run from 0 to 4 and start again, so parents often lie in an earlier part when
    // the file is read in small pieces.
    for (int i = 0; i < 50; ++i)
        lines << QString(i % 5, QLatin1Char('\t')) + QStringLiteral("p%1.htm ; Пункт %1 ;лишнее").arg(i);
    // The empty line makes 51 lines but 50 items, so line and item numbers differ from here on.
    lines.insert(7, QString());
    book.writeTree(QStringLiteral("big.txt"), lines);
    const QList<RTreeItem> whole = TTreeFile::read("D:\\RUN\\big.txt");
    ASSERT_EQ(whole.size(), 50);
    // The sizes cover one line per call, a few lines per call, and more than the file holds.
    for (int part : {1, 3, 64}) {
        TTreeFileReader reader("D:\\RUN\\big.txt");
        int reads = 0;
        while (!reader.atEnd()) {
            reader.readSome(part);
            ++reads;
            // An upper bound and not an exact count, because the empty line yields no item.
            ASSERT_LE(reader.items().size(), qsizetype(reads) * part) << part;
        }
        ASSERT_EQ(reader.items().size(), whole.size()) << part;
        for (int i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(reader.items()[i].link, whole[i].link) << part << " " << i;
            EXPECT_EQ(reader.items()[i].caption, whole[i].caption) << part << " " << i;
            EXPECT_EQ(reader.items()[i].parent, whole[i].parent) << part << " " << i;
            EXPECT_EQ(reader.items()[i].depth, whole[i].depth) << part << " " << i;
        }
    }
    // Fixed values, as the comparison above would also pass if both ways of reading were wrong
    // alike.
    EXPECT_EQ(whole[3].caption, cp("Пункт 3"));
    EXPECT_EQ(whole[3].link, "p3.htm");
    TDiagnostics::take();
    TTreeFileReader missing("D:\\RUN\\absent.txt");
    // A reader for an absent file is at its end from the start. Reading on is harmless, and the
    // file is reported once in total.
    EXPECT_TRUE(missing.atEnd());
    missing.readSome(10);
    EXPECT_TRUE(missing.items().isEmpty());
    EXPECT_EQ(TDiagnostics::take().size(), 1);
}

}  // namespace
}  // namespace discbook::treetest
