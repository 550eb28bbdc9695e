/*
 * Checks the pass that rewrites a page's HTML before Qt reads it. run returns the new HTML
 * together with what was found in it: link targets, form controls, image maps, title and colours.
 * Links and controls leave numbered placeholders in the HTML, lnk:N and ctl:N, where N is the
 * index in the matching list. Later tests load the result into a QTextDocument and look at the
 * text, blocks and pictures Qt makes of it.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "TCodePage.h"
#include "THtmlPrePass.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

const QByteArray kPage = "D:\\RUN\\pages\\a.htm";

// The sizer may be left empty: a list is then still collected, as ToleratesBrokenMarkup relies on.
RPrePassResult run(const char* html, const THtmlPrePass::ControlSizer& sizer = {})
{
    return THtmlPrePass::run(QString::fromUtf8(html), kPage, sizer);
}

}  // namespace

TEST(THtmlPrePass, LinksBecomeIndexedWithTheirTargets)
{
    const RPrePassResult r = run(
        "<base target=main><a href='x\\y.htm' target=_blank>1</a> <a name=n href=\"b.htm#q\">2</a>"
        " <A HREF=c.htm>3</A> <a name=only>4</a> <a href=\"a&amp;b.htm\">5</a>");
    // Five anchors give four links: the one with only a name has no address and stays as it was
    // written.
    ASSERT_EQ(r.links.size(), 4);
    EXPECT_EQ(r.links[0].href, QByteArray("x\\y.htm"));
    EXPECT_EQ(r.links[0].target, QByteArray("_blank"));
    EXPECT_EQ(r.links[1].href, QByteArray("b.htm#q"));
    EXPECT_EQ(r.links[1].target, QByteArray("main"));  // from <base target>
    EXPECT_EQ(r.links[3].href, QByteArray("a&b.htm"));
    EXPECT_TRUE(r.html.contains(QStringLiteral("href=\"lnk:0\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("name=n href=\"lnk:1\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("HREF=\"lnk:2\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("<a name=only>")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("y.htm")));
}

TEST(THtmlPrePass, ReferencesBecomeAbsoluteBookUrls)
{
    // Addresses with http or data are kept. A rooted /RUN/c.png takes the drive of the page and
    // not its folder.
    const RPrePassResult r = run(
        "<body background=\"..\\bg.gif\"><img src=\"..\\pics\\e.png\"><img src=/RUN/c.png>"
        "<td background='t.gif'><img src=\"http://x/y.png\"><img src=\"data:image/png;base64,AA\">");
    EXPECT_TRUE(r.html.contains(QStringLiteral("background=\"book:///D:/RUN/bg.gif\""))) << r.html.toStdString();
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"book:///D:/RUN/pics/e.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"book:///D:/RUN/c.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("background=\"book:///D:/RUN/pages/t.gif\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"http://x/y.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"data:image/png;base64,AA\"")));
}

TEST(THtmlPrePass, StyleSheetsGetTheirTypeAndScriptsGo)
{
    // The script's text holds a link that must not reach links, and the style's text a > that must
    // not end a tag. The two colours differ in the leading #, which may be missing.
    const RPrePassResult r = run(
        "<head><title> Заголовок &amp;  тест </title><link rel=stylesheet href=\"s\\a.css\">"
        "<script>document.write('<a href=x>')</script><style>a > b { }</style></head><body link=#112233 vlink=445566>");
    EXPECT_EQ(r.title, QString::fromUtf8("Заголовок & тест"));
    EXPECT_TRUE(r.html.contains(QStringLiteral("type=\"text/css\""))) << r.html.toStdString();
    EXPECT_TRUE(r.html.contains(QStringLiteral("href=\"book:///D:/RUN/pages/s/a.css\"")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("document.write")));
    EXPECT_TRUE(r.links.isEmpty());
    EXPECT_TRUE(r.html.contains(QStringLiteral("a > b")));
    EXPECT_EQ(r.linkColor, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(r.visitedColor, QColor(0x44, 0x55, 0x66));
}

// Each list is cut out with its options and replaced by a picture of the size the sizer returned,
// here 120 by 22, so Qt leaves room for the control.
TEST(THtmlPrePass, DropDownListsBecomePlaceholdersTheSizeOfTheControl)
{
    QList<RFormControl> measured;
    const RPrePassResult r = run(
        "<td><select name=\"Serial\"><option>A-1<option selected value=2>B &amp; 2</option>"
        "<option>  C\n 3 </select></td><select name=list size=4><option>x</select>"
        "<select name=open><option>q<option>w</td><p>after",
        [&](const RFormControl& c) {
            measured.append(c);
            return QSize(120, 22);
        });
    ASSERT_EQ(r.controls.size(), 3);
    EXPECT_EQ(measured.size(), 3);
    EXPECT_EQ(r.controls[0].name, QByteArray("Serial"));
    EXPECT_EQ(r.controls[0].kind, RFormControl::DropDownList);
    EXPECT_EQ(r.controls[0].items, (QStringList{"A-1", "B & 2", "C 3"}));
    // The second option carries the selected attribute; a list without one starts at 0, as the
    // third shows.
    EXPECT_EQ(r.controls[0].selectedIndex, 1);
    EXPECT_EQ(r.controls[1].kind, RFormControl::ListBox);
    // A list left open ends at the next tag that cannot be inside it.
    EXPECT_EQ(r.controls[2].items, (QStringList{"q", "w"}));
    EXPECT_EQ(r.controls[2].selectedIndex, 0);
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"ctl:0\" width=\"120\" height=\"22\">")));
    // The placeholder has to come before the closing cell tag that ended the open list, or the
    // control would leave its cell.
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"ctl:2\" width=\"120\" height=\"22\"></td>"))) << r.html.toStdString();
    EXPECT_TRUE(r.html.endsWith(QStringLiteral("<p>after")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("option")));
}

TEST(THtmlPrePass, ToleratesBrokenMarkup)
{
    // A < that starts no tag is kept as text.
    EXPECT_EQ(run("a < b <").html, QStringLiteral("a < b <"));
    EXPECT_EQ(run("<").html, QStringLiteral("<"));
    // An unclosed script takes the rest of the page with it.
    EXPECT_EQ(run("<script>never closed").html, QString());
    const RPrePassResult comment = run("<!-- <a href=x> -->y");
    EXPECT_TRUE(comment.links.isEmpty());
    EXPECT_EQ(comment.html, QStringLiteral("<!-- <a href=x> -->y"));
    const RPrePassResult open = run("<a href='x");
    ASSERT_EQ(open.links.size(), 1);
    EXPECT_EQ(open.links[0].href, QByteArray("x"));
    const RPrePassResult list = run("<select><option>x");
    ASSERT_EQ(list.controls.size(), 1);
    EXPECT_EQ(list.controls[0].items, QStringList{"x"});
    // An href without a value counts as a link; the placeholder is added to the bare attribute.
    const RPrePassResult valueless = run("<a href>x</a>");
    ASSERT_EQ(valueless.links.size(), 1);
    EXPECT_EQ(valueless.html, QStringLiteral("<a href=\"lnk:0\">x</a>"));
}

TEST(THtmlPrePass, IndexesOfPlaceholders)
{
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("lnk:12")), 12);
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("lnk:x")), -1);
    // The prefix has to stand at the very start, so a book address that merely contains it gives
    // -1.
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("book:///lnk:1")), -1);
    EXPECT_EQ(THtmlPrePass::controlIndex(QStringLiteral("ctl:3")), 3);
}

// Areas put their addresses into the same links list as anchors and keep an index to it, -1 for
// none. usemap and map names are matched without regard to case: #Callouts finds callouts. The
// area outside a map is dropped, and the second map of that name is kept in maps but not chosen.
TEST(THtmlPrePass, ImageMapsAreCollectedAndTheirPicturesMarked)
{
    const RPrePassResult r = run(
        "<base target=main><img src=\"bike.png\" usemap=\"#Callouts\"><img src=a.png usemap=nowhere>"
        "<area href=stray.htm coords=0,0,1,1>"
        "<MAP NAME=callouts><area shape=circle coords=\"10,10,5\" href=\"wheel.htm\" alt=Wheel title=\"The wheel\">"
        "<area shape=poly coords=\"0,0,10,0,5,8\" href=frame.htm target=_blank>"
        "<area shape=rect coords=1,2,3,4 nohref href=x.htm><area shape=default></map>"
        "<map name=CALLOUTS><area href=second.htm></map>");
    ASSERT_EQ(r.maps.size(), 2);
    const RImageMap& map = r.maps[0];
    EXPECT_EQ(map.name, QStringLiteral("callouts"));
    ASSERT_EQ(map.areas.size(), 4);
    EXPECT_EQ(map.areas[0].shape, RMapArea::Circle);
    EXPECT_EQ(map.areas[0].coords, (QList<int>{10, 10, 5}));
    ASSERT_GE(map.areas[0].link, 0);
    EXPECT_EQ(r.links[map.areas[0].link].href, QByteArray("wheel.htm"));
    EXPECT_EQ(r.links[map.areas[0].link].target, QByteArray("main"));
    EXPECT_EQ(map.areas[0].alt, QStringLiteral("Wheel"));
    EXPECT_EQ(map.areas[0].title, QStringLiteral("The wheel"));
    EXPECT_EQ(map.areas[1].shape, RMapArea::Polygon);
    EXPECT_EQ(r.links[map.areas[1].link].target, QByteArray("_blank"));
    EXPECT_EQ(map.areas[2].link, -1);  // nohref wins over its address
    EXPECT_EQ(map.areas[3].shape, RMapArea::Default);
    EXPECT_EQ(map.areas[3].link, -1);
    // The first map of a name counts, whatever the case; a missing one gives nothing.
    EXPECT_EQ(r.pictureMaps, (QList<int>{0, -1}));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"book:///D:/RUN/pages/bike.png#map-0\""))) << r.html.toStdString();
    EXPECT_EQ(THtmlPrePass::mappedPicture(QStringLiteral("book:///D:/RUN/pages/bike.png#map-0")), 0);
    EXPECT_EQ(THtmlPrePass::mappedPicture(QStringLiteral("book:///D:/RUN/pages/a.png#map-1")), 1);
    EXPECT_EQ(THtmlPrePass::mappedPicture(QStringLiteral("book:///D:/RUN/pages/a.png")), -1);
    // A fragment written by the page itself is no mark of the pass.
    EXPECT_EQ(THtmlPrePass::mappedPicture(QStringLiteral("book:///D:/RUN/pages/a.png#top")), -1);
}

namespace {

// name becomes part of the test's name, for which gtest takes only letters, digits and
// underscores; text is what a reader should see, without blanks at the ends.
struct FallbackCase {
    const char* name;
    const char* html;
    const char* text;
};

// noframes depends on the page: it is hidden on an ordinary page, and shown where a frameset is
// loaded as plain HTML.
const FallbackCase kFallbacks[] = {
    {"ScriptGoesNoscriptShows", "a<script language=javascript><!--\ndocument.write('<b>x</b>');\n//--></script>"
                                "<noscript>no script</noscript>b",
     "ano scriptb"},
    {"AppletShowsItsFallback", "<applet code=A.class width=90 height=40><param name=p value=v>no Java</applet>",
     "no Java"},
    {"PluginInObjectShowsItsFallback", "<object data=a.swf><param name=movie value=a.swf><embed src=a.swf>no plug-in"
                                       "</object>",
     "no plug-in"},
    {"EmbedShowsNoembed", "<embed src=a.swf><noembed>no embed</noembed>", "no embed"},
    {"InlineFrameShowsItsFallback", "<iframe src=side.htm>no frames here</iframe>", "no frames here"},
    {"NoframesHiddenOnAPage", "<noframes>for readers without frames</noframes>page", "page"},
    {"NoframesKeptWhenAFrameSetFails", "<frameset cols=\"*\"><noframes>frameless</noframes></frameset>", "frameless"},
};

class Fallbacks : public ::testing::TestWithParam<FallbackCase> {};

}  // namespace

TEST_P(Fallbacks, NothingOfTheSourceShowsButTheFallback)
{
    const FallbackCase& c = GetParam();
    EXPECT_EQ(preparedDocument(QString::fromUtf8(c.html))->toPlainText().trimmed().toStdString(), std::string(c.text));
}

// A wrapper must not cut its paragraphs off from the body's margin: the same > before both blocks
// shows that the fallback is indented like the page. This test runs in suite Fallbacks, the
// parameterised ones in Constructs/Fallbacks, so gtest does not take them for one suite with two
// fixtures.
TEST(Fallbacks, FallbackBlocksKeepTheMarginsOfThePage)
{
    for (const char* wrapper : {"noscript", "noembed", "applet", "object", "iframe"}) {
        const auto document = preparedDocument(
            QStringLiteral("<body style=\"margin:6px\"><p>page</p><%1><p>fallback</p></%1></body>").arg(QLatin1String(wrapper)));
        EXPECT_EQ(blocksOf(*document), (QStringList{QStringLiteral(">page"), QStringLiteral(">fallback")})) << wrapper;
    }
}

INSTANTIATE_TEST_SUITE_P(Constructs, Fallbacks, ::testing::ValuesIn(kFallbacks),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

TEST(THtmlPrePass, CellsInTheMiddleAndTheirPicturesOnTheBaseLine)
{
    const auto document = preparedDocument(QStringLiteral(
        "<table><tr valign=top><td>a <img src=x.png></td><td valign=bottom>b <img src=y.png align=middle></td></tr>"
        "<tr><td>c <img src=z.png align=bottom></td><td style=\"vertical-align: top\">d <select><option>1</select></td>"
        "</tr></table>"));
    // Keyed by file name, as the names in the document are full book: addresses. The placeholder
    // of the list is a picture too and gets an entry.
    QMap<QString, int> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures[QUrl(it.fragment().charFormat().toImageFormat().name()).fileName()] =
                    it.fragment().charFormat().verticalAlignment();
    // Qt would hand each cell's alignment on to its pictures.
    EXPECT_EQ(pictures.value(QStringLiteral("x.png")), QTextCharFormat::AlignNormal);
    // The picture's own align wins over the cell's bottom.
    EXPECT_EQ(pictures.value(QStringLiteral("y.png")), QTextCharFormat::AlignMiddle);
    EXPECT_EQ(pictures.value(QStringLiteral("z.png")), QTextCharFormat::AlignNormal);

    // The source writes valign without quotes, so the quoted forms counted below are only those
    // the pass added: top for a, from its row, and middle for c and e. b and d name their own
    // alignment and get none.
    const QString html = run("<table><tr valign=top><td>a</td><td valign=bottom>b</td></tr><tr><td>c</td>"
                             "<td style=\"vertical-align: top\">d</td></tr></table><table><tr><td>e</td></tr></table>")
                             .html;
    // The row's alignment, else the middle, for cells that name none.
    EXPECT_EQ(html.count(QLatin1String("valign=\"top\"")), 1) << html.toStdString();
    EXPECT_EQ(html.count(QLatin1String("valign=\"middle\"")), 2);
    EXPECT_TRUE(html.contains(QLatin1String("<td valign=bottom>b")));
}
