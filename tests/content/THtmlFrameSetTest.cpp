/*
 * Checks how frame-set pages are read and laid out. parse turns the HTML into a tree of
 * RFrameNode, in which a node is a set with children or a frame with a source, while parseLengths
 * and distribute turn a list such as 30%,* into pixels. The last two tests feed huge nesting,
 * counts and numbers and check the limits kept while reading.
 */
#include <gtest/gtest.h>

#include "THtmlFrameSet.h"

using namespace discbook;

namespace {

QList<RFrameLength> lengths(const char* text)
{
    return THtmlFrameSet::parseLengths(QString::fromLatin1(text));
}

}  // namespace

// Pixels and percents are taken first and the stars share the rest. For 100,25%,*,2* over 500 that
// is 100 and 125, then 275 split 1 to 2 into 91.67 and 183.33. The expected values are what
// rounding the running ends gives: 100, 225, 317 and 500, so 92 and 183.
TEST(THtmlFrameSet, DistributesPixelsPercentsAndStars)
{
    struct Case {
        const char* lengths;
        int total;
        QList<int> expected;
    } cases[] = {
        {"60,*", 400, {60, 340}},
        {"30%,*", 400, {120, 280}},
        {"100,25%,*,2*", 500, {100, 125, 92, 183}},
        {"*,*,*", 100, {33, 34, 33}},
        {"100,100", 400, {200, 200}},          // nothing relative: scaled to fit
        {"300,300,*", 400, {200, 200, 0}},     // over-subscribed: scaled, the rest gets nothing
        {"50%,50%", 401, {201, 200}},
        {"abc,*", 100, {50, 50}},              // unreadable counts as "*"
        {"0,0", 10, {5, 5}},
    };
    for (const Case& c : cases) {
        const QList<int> sizes = THtmlFrameSet::distribute(lengths(c.lengths), c.total);
        EXPECT_EQ(sizes, c.expected) << c.lengths;
        // The sizes must add up to the total, with no pixel lost or gained by rounding.
        int sum = 0;
        for (int s : sizes)
            sum += s;
        EXPECT_EQ(sum, c.total) << c.lengths;
    }
}

// rows stacks the children, so vertical is true, and cols puts them side by side. Sources are
// resolved against the folder of the page: ..\toc.htm from D:\RUN\frames becomes D:\RUN\toc.htm.
// The set inside noframes must not add a third child to the root.
TEST(THtmlFrameSet, ParsesNestedSetsWithNamesAndSources)
{
    const QString html = QStringLiteral(
        "<html><head><title>Рамки</title></head><frameset rows=\"60,*\" frameborder=no>"
        "<frame name=top src=\"top.htm\" scrolling=no marginwidth=3>"
        "<frameset cols=\"30%,*\"><frame name=toc src=\"..\\toc.htm\"><frame name=main src=\"a/b.htm\"></frameset>"
        "</frameset><noframes><frameset><frame name=bad></frameset></noframes></html>");
    ASSERT_TRUE(THtmlFrameSet::isFrameSet(html));
    const auto document = THtmlFrameSet::parse(html, "D:\\RUN\\frames\\index.htm");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->title, QStringLiteral("Рамки"));
    const RFrameNode& root = document->root;
    EXPECT_TRUE(root.isFrameSet);
    EXPECT_TRUE(root.vertical);
    EXPECT_EQ(root.border, 0);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, QByteArray("top"));
    EXPECT_EQ(root.children[0].source, QByteArray("D:\\RUN\\frames\\top.htm"));
    EXPECT_FALSE(root.children[0].scrolling);
    EXPECT_EQ(root.children[0].marginWidth, 3);
    const RFrameNode& columns = root.children[1];
    ASSERT_TRUE(columns.isFrameSet);
    EXPECT_FALSE(columns.vertical);
    ASSERT_EQ(columns.children.size(), 2u);
    EXPECT_EQ(columns.children[0].source, QByteArray("D:\\RUN\\toc.htm"));
    EXPECT_EQ(columns.children[1].source, QByteArray("D:\\RUN\\frames\\a\\b.htm"));
}

// With both rows and cols each row becomes a set of its own, filled left to right: a and b, then c
// and d.
TEST(THtmlFrameSet, GridsBecomeRowsOfColumnSets)
{
    const auto document = THtmlFrameSet::parse(
        QStringLiteral("<frameset rows=\"50%,50%\" cols=\"1*,2*\"><frame name=a><frame name=b><frame name=c>"
                       "<frame name=d><frame name=e></frameset>"),
        "D:\\x.htm");
    ASSERT_TRUE(document);
    const RFrameNode& root = document->root;
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.lengths.size(), 2);
    EXPECT_EQ(root.children[0].children[1].name, QByteArray("b"));
    EXPECT_EQ(root.children[1].children[0].name, QByteArray("c"));
    EXPECT_EQ(root.children[1].children.size(), 2u);  // "e" has no cell
}

TEST(THtmlFrameSet, OrdinaryPagesAndBrokenSets)
{
    // Content before the frameset tag makes it an ordinary page, and a tag in a comment does not
    // count.
    EXPECT_FALSE(THtmlFrameSet::isFrameSet(QStringLiteral("<body><p>frameset</p><frameset>")));
    EXPECT_FALSE(THtmlFrameSet::isFrameSet(QStringLiteral("<!-- <frameset> --><p>x")));
    EXPECT_FALSE(THtmlFrameSet::parse(QStringLiteral("<p>no frames</p>"), "D:\\x.htm"));
    // Unclosed: the set ends with the text; more frames than lengths are ignored.
    const auto open = THtmlFrameSet::parse(QStringLiteral("<frameset cols=\"*,*\"><frame src=a.htm><frame><frame>"), "D:\\x.htm");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->root.children.size(), 2u);
    // Neither rows nor cols: one frame filling the set.
    const auto plain = THtmlFrameSet::parse(QStringLiteral("<frameset><frame name=only></frameset>"), "D:\\x.htm");
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->root.children.size(), 1u);
    EXPECT_EQ(plain->root.lengths.size(), 1);
}

namespace {

// Counts the node itself too, so a frame alone gives 1. Like depthOf it recurses once per level
// and so relies on parse having bounded the depth.
int nodeCount(const RFrameNode& node)
{
    int count = 1;
    for (const RFrameNode& child : node.children)
        count += nodeCount(child);
    return count;
}

int depthOf(const RFrameNode& node)
{
    int deepest = 0;
    for (const RFrameNode& child : node.children)
        deepest = qMax(deepest, depthOf(child));
    return deepest + 1;
}

QString repeated(const char* text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

}  // namespace

// Pages of the kind that once overflowed the stack (400 000 nested sets, dropped and
// destroyed by recursion) or kept the builder busy for minutes (5 000 frames): the tree
// read from them is bounded in depth and size.
TEST(THtmlFrameSet, NestingAndFrameCountsAreBoundedWhereThePageIsRead)
{
    // Each page strains one limit: sets left open, sets closed again, frames in one set, lengths
    // with few frames, and 100 by 100 cells filled with sets.
    const struct {
        const char* what;
        QString html;
    } cases[] = {
        {"400 000 nested sets", repeated("<frameset cols=\"*,*\">", 400000) + QStringLiteral("<frame src=a.htm>")},
        {"closed nested sets", repeated("<frameset rows=\"*,*\"><frame src=a.htm>", 20000) + repeated("</frameset>", 20000)},
        {"5 000 frames", QStringLiteral("<frameset rows=\"") + repeated("*,", 4999) + QStringLiteral("*\">")
                             + repeated("<frame src=a.htm>", 5000) + QStringLiteral("</frameset>")},
        {"a million lengths", QStringLiteral("<frameset cols=\"") + repeated("1,", 1000000) + QStringLiteral("\">")
                                  + repeated("<frame>", 300)},
        {"a grid of sets", QStringLiteral("<frameset rows=\"") + repeated("*,", 99) + QStringLiteral("*\" cols=\"")
                               + repeated("*,", 99) + QStringLiteral("*\">") + repeated("<frameset><frame></frameset>", 5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = THtmlFrameSet::parse(c.html, "D:\\x.htm");
        // Going over a limit cuts the tree short; it does not make parse fail.
        ASSERT_TRUE(document);
        EXPECT_LE(depthOf(document->root), THtmlFrameSet::kMaxNesting + 1);  // +1: a grid's rows
        // Twice the frame limit, because sets and the rows of a grid are nodes as well.
        EXPECT_LE(nodeCount(document->root), 2 * THtmlFrameSet::kMaxFrames);
        EXPECT_LE(document->root.lengths.size(), THtmlFrameSet::kMaxFrames);
    }
}

// Numbers that would overflow the layout's arithmetic (a margin of 2 147 483 647 pixels
// hung the reader at full load) or make sizes infinite are bounded as they are read.
TEST(THtmlFrameSet, NumbersAreBoundedWhereThePageIsRead)
{
    // Six lengths for six frames, so that each frame has a cell. 1e400 is beyond the range of a
    // double, and 99999999999 beyond that of a 32-bit integer.
    const auto document = THtmlFrameSet::parse(
        QStringLiteral("<frameset border=2147483647 rows=\"1e400,inf,nan,-5,99999999999%,3000000000*\">"
                       "<frame marginwidth=2147483647 marginheight=-7><frame marginwidth=12><frame><frame><frame><frame>"),
        "D:\\x.htm");
    ASSERT_TRUE(document);
    const RFrameNode& root = document->root;
    EXPECT_EQ(root.border, THtmlFrameSet::kMaxMargin);
    ASSERT_EQ(root.children.size(), 6u);
    EXPECT_EQ(root.children[0].marginWidth, THtmlFrameSet::kMaxMargin);
    // A negative margin is read as -1, not as the number written.
    EXPECT_EQ(root.children[0].marginHeight, -1);
    EXPECT_EQ(root.children[1].marginWidth, 12);
    // A NaN would fail both comparisons, so it is caught here as well.
    for (const RFrameLength& length : root.lengths) {
        EXPECT_GE(length.value, 0);
        EXPECT_LE(length.value, THtmlFrameSet::kMaxLength);
    }
    const QList<int> sizes = THtmlFrameSet::distribute(root.lengths, 600);
    int sum = 0;
    for (int size : sizes) {
        EXPECT_GE(size, 0);
        sum += size;
    }
    EXPECT_EQ(sum, 600);
}
