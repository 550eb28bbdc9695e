#include <gtest/gtest.h>

#include <QTextDocument>

#include "THtmlPrePass.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

struct BlockCase {
    const char* name;
    const char* html;
    const char* blocks;  // the blocks of the prepared document, joined by " | "
};

const BlockCase kBlockCases[] = {
    // The common way of placing a picture: between two paragraphs, outside both.
    {"PictureAfterAClosedParagraph", "<p>First</p><img src=x.png><p>Second</p>", "First | [img] | Second"},
    {"PictureAndCaptionAfterAHeading", "<h1>Head</h1><img src=x.png> caption", "Head | [img] caption"},
    {"PictureInALinkAfterAParagraph", "<p>First</p>\n<a href=b.htm><img src=x.png></a>\n<p>Second</p>",
     "First | [img] | Second"},
    {"TextAfterATable", "<table><tr><td>cell</td></tr></table>text after<p>para</p>", "cell | text after | para"},
    {"PictureBetweenTables", "<table><tr><td>a</td></tr></table><img src=x.png><table><tr><td>b</td></tr></table>",
     "a | [img] | b"},
    {"InsideACell", "<table><tr><td><p>in cell</p><img src=x.png>after</td></tr></table>", "in cell | [img]after"},
    {"CellsWithoutEndTags", "<table><tr><td><p>one</p><img src=x.png><td><p>two</p>tail</table>",
     "one | [img] | two | tail"},
    {"InsideAListItem", "<ul><li><p>item</p><img src=x.png> tail<li>next</ul>", "item | >[img] tail | next"},
    {"AfterANestedList", "<ul><li>one<ul><li>sub</li></ul><img src=x.png></li></ul>", "one | sub | >[img]"},
    {"QuotationKeepsItsIndent", "<blockquote><p>quoted</p>quoted tail</blockquote>", ">quoted | >quoted tail"},
    {"CentredPartKeepsItsAlignment", "<center><table><tr><td>t</td></tr></table><img src=x.png></center>",
     "t | ^[img]"},
    {"DivisionAroundEverything", "<div>lead<p>para</p>tail <b>bold</b></div>", "lead | para | tail bold"},
    {"FontAroundBlocks", "<font color=red><p>a</p><img src=x.png></font><p>b</p>", "a | [img] | b"},
    // Leading inline content already forms its own block.
    {"LeadingPictureInACell", "<table><tr><td><img src=x.png><p>para</p></td></tr></table>", "[img] | para"},
    // What shows nothing makes no block.
    {"EmptyAnchorBetweenBlocks", "<p>a</p>\n<a name=here></a>\n<!-- note -->\n<h2>b</h2>", "a | b"},
    // Inside a paragraph nothing changes.
    {"PictureInsideAParagraph", "<p>text <img src=x.png> more</p>", "text [img] more"},
    {"ParagraphClosedByTheNextOne", "<p>one<p>two <img src=x.png>", "one | two [img]"},
};

class AnonymousBlocks : public ::testing::TestWithParam<BlockCase> {};

}  // namespace

TEST_P(AnonymousBlocks, InlineContentBetweenBlocksHasABlockOfItsOwn)
{
    const BlockCase& c = GetParam();
    const auto document = preparedDocument(QString::fromUtf8(c.html));
    EXPECT_EQ(blocksOf(*document).join(QLatin1String(" | ")).toStdString(), std::string(c.blocks))
        << THtmlPrePass::run(QString::fromUtf8(c.html), "D:\\RUN\\pages\\a.htm", {}).html.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Constructs, AnonymousBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(AnonymousBlocks, AddedBlocksNestWithThePage)
{
    const auto html = [](const char* page) { return THtmlPrePass::run(QString::fromUtf8(page), "D:\\RUN\\a.htm", {}).html; };
    // Closed before an inline element that was open before it ends.
    EXPECT_EQ(html("<font><p>a</p>b</font><p>c</p>"), QStringLiteral("<font><p>a</p><div>b</div></font><p>c</p>"));
    // Closed at the end of the cell, of the page and before the next block.
    EXPECT_TRUE(html("<table><tr><td><p>a</p>b</td></tr></table>").endsWith(QStringLiteral("<p>a</p><div>b</div></td></tr></table>")));
    EXPECT_EQ(html("<p>a</p>b"), QStringLiteral("<p>a</p><div>b</div>"));
    EXPECT_EQ(html("<p>a</p>b<hr>c"), QStringLiteral("<p>a</p><div>b</div>") + html("<hr>") + QStringLiteral("<div>c</div>"));
    // Deep nesting of never-closed elements is followed only so far, and no time is lost.
    QString deep;
    for (int i = 0; i < 20000; ++i)
        deep += QStringLiteral("<b><div>");
    deep += QStringLiteral("x");
    for (int i = 0; i < 20000; ++i)
        deep += QStringLiteral("</i></div>");
    const QString out = THtmlPrePass::run(deep, "D:\\RUN\\a.htm", {}).html;
    EXPECT_TRUE(out.contains(QLatin1String("x")));
}
