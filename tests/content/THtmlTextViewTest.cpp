/*
 * Runs the viewer as a reader would use it: pages from a fixture book are shown in a real widget,
 * mouse events are sent to it, and the test compares the links it reports, the cursor, the hints
 * and the pixels. The image map tests first find the red picture on screen by its colour and then
 * aim at points given in the picture's own pixels, so they do not depend on where the layout put
 * it. A page therefore has to be shown before a point of it can be worked out. Background, table
 * and rule tests load their pages without a map and look at the screen or the layout directly.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <memory>

#include "BookFixture.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TPictureCache.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

// pics\red.png is 40 x 30; the pages show it three times as large. In its own pixels the
// map has a rectangle at the top left, a small circle without an address, and a larger
// circle around it.
const char kMap[] =
    "<map name=\"parts\">"
    "<area shape=\"rect\" coords=\"0,0,20,15\" href=\"left.htm\" target=\"main\" alt=\"Left part\" title=\"The left\">"
    "<area shape=\"circle\" coords=\"30,15,5\" nohref>"
    "<area shape=\"circle\" coords=\"30,15,12\" href=\"ring.htm\">"
    "</map>";
const char kPicture[] = "<img src=\"../pics/red.png\" width=\"120\" height=\"90\" usemap=\"#parts\" alt=\"Whole\">";
// 120 / 40 and 90 / 30. The coordinates of the map are in the picture's own pixels and have to be
// scaled by this to land on the screen.
constexpr int kScale = 3;

QString picture(const char* align = "")
{
    QString tag = QLatin1String(kPicture);
    // Position 4 is just behind the name of the img tag, so the attribute goes in as its first
    // one. Without an alignment the tag stays as it is.
    if (*align)
        tag.insert(4, QStringLiteral(" align=\"%1\"").arg(QLatin1String(align)));
    return tag;
}

struct LayoutCase {
    const char* name;
    const char* page;  // %1 is the picture
    const char* align;
};

// Each page puts the picture somewhere else: on a text line, in a block of its own, floating at
// either side, shifted against a taller line, or inside a table cell. The areas have to move along
// with it.
const LayoutCase kLayouts[] = {
    {"InALine", "<p>text %1 more text</p>", ""},
    {"AfterAParagraph", "<p>text</p>%1", ""},
    {"Floating", "<p>lead</p>%1text beside the picture", "left"},
    {"FloatingRight", "<p>lead</p>%1text beside the picture", "right"},
    {"MiddleOfTheLine", "<p><font size=7>Big</font> %1 text</p>", "middle"},
    {"TopOfTheLine", "<p><font size=7>Big</font> %1 text</p>", "top"},
    {"InACell", "<table border=1 cellpadding=6><tr><td>cell</td><td>%1</td></tr></table>", ""},
};

// A shown viewer over the fixture book that records the links hovered and clicked.
class PageView : public ::testing::Test {
protected:
    // The book comes first, and the cache is handed over before any page is loaded. Links are
    // recorded as target, bar, address, so a lone bar means that the pointer is over no link.
    void SetUp() override
    {
        book = std::make_unique<BookFixture>(BookSource::Disk);
        viewer = std::make_unique<THtmlViewer>();
        viewer->setPictureCache(&cache);
        viewer->resize(600, 400);
        viewer->show();
        QObject::connect(viewer.get(), &THtmlViewer::hotSpotHovered, [this](const QByteArray& target, const QByteArray& href) {
            hovered.append(target + "|" + href);
        });
        QObject::connect(viewer.get(), &THtmlViewer::hotSpotClicked,
                         [this](const QByteArray& target, const QByteArray& href, bool& handled) {
                             clicked.append(target + "|" + href);
                             // Reports the click as dealt with. Tests click more than once and
                             // need the same page to be still there for the next click.
                             handled = true;
                         });
    }

    // The viewer goes before the book its pages came from, and events still waiting are worked off
    // in between.
    void TearDown() override
    {
        viewer.reset();
        settle();
        book.reset();
    }

    // Shows a page as if it were pages\test.htm.
    void load(const QString& html)
    {
        // The path gives relative addresses such as ../pics/red.png a folder to start from.
        viewer->loadFromString(html, BookFixture::path("pages\\test.htm"));
        settle();
    }

    // A page with the map at its end.
    void show(const QString& body)
    {
        // Both places are filled by one call of arg(), so a percent sign in the body is not taken
        // for another placeholder. The map stands behind the picture that refers to it.
        load(QStringLiteral("<html><body>%1%2</body></html>").arg(body, QLatin1String(kMap)));
        shown = shownPicture();
    }

    // Where the red picture is on screen, found from the pixels.
    QRect shownPicture() const { return colourArea(viewport()->grab().toImage(), qRgb(255, 0, 0)); }

    // A point of the picture given in its own pixels.
    QPoint at(int x, int y) const { return shown.topLeft() + QPoint(x * kScale, y * kScale); }

    THtmlTextView* view() const { return viewer->activeView(); }
    QWidget* viewport() const { return view()->viewport(); }

    std::unique_ptr<BookFixture> book;
    // Declared ahead of the viewer, which holds its address, so that it is destroyed after it.
    TPictureCache cache;
    std::unique_ptr<THtmlViewer> viewer;
    // Set by show() and used by at(). A page brought up with load() alone leaves the old value
    // here.
    QRect shown;
    QList<QByteArray> hovered;
    QList<QByteArray> clicked;
};

// PageView is already a test fixture, so only the parameter interface is added to it.
class MapLayouts : public PageView, public ::testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(MapLayouts, AreasFollowThePictureWhereverTheLineBoxPutsIt)
{
    const LayoutCase& c = GetParam();
    show(QString::fromUtf8(c.page).arg(picture(c.align)));
    // Points are computed from the top left corner and the scale, so they are only right when the
    // whole picture is visible in its full size.
    ASSERT_EQ(shown.size(), QSize(120, 90));

    // The rectangle ends at 20,15 and holds 10,5. The point 30,25 is 10 away from the centre of
    // the circles, outside the radius of 5 but inside 12. The centre lies in both circles, and the
    // earlier one without an address decides. The point 2,28 is about 31 away from the centre and
    // below the rectangle.
    moveMouse(viewport(), at(10, 5));
    moveMouse(viewport(), at(30, 15));  // the circle without an address
    moveMouse(viewport(), at(30, 25));  // the ring around it
    moveMouse(viewport(), at(2, 28));   // in no area
    EXPECT_EQ(hovered, (QList<QByteArray>{"main|left.htm", "|", "|ring.htm", "|"}));
    // The first click is just inside the corner of the rectangle. The second is below it and about
    // 16 from the centre of the circles, so it hits nothing and must not be recorded.
    click(viewport(), at(19, 14));
    click(viewport(), at(21, 28));
    EXPECT_EQ(clicked, (QList<QByteArray>{"main|left.htm"}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, MapLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(PageView, OverAnAreaThePointerIsTheLinkHand)
{
    show(picture());
    // Taken before the pointer enters an area, as the shape that has to come back afterwards.
    const Qt::CursorShape outside = viewport()->cursor().shape();
    moveMouse(viewport(), at(10, 5));
    EXPECT_EQ(viewport()->cursor().shape(), Qt::PointingHandCursor);
    moveMouse(viewport(), at(2, 28));
    EXPECT_EQ(viewport()->cursor().shape(), outside);
    moveMouse(viewport(), at(10, 5));
    // Sent by hand, as no mouse move inside the widget would tell it that the pointer has left.
    // The cursor and the reported link both have to be reset by it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(viewport()->cursor().shape(), outside);
    EXPECT_EQ(hovered.last(), QByteArray("|"));
}

TEST_F(PageView, AreasGoBeforeALinkAroundThePicture)
{
    show(QStringLiteral("<a href=\"around.htm\">%1</a>").arg(picture()));
    click(viewport(), at(10, 5));
    // This point is in no area, so the click falls through to the link around the picture.
    click(viewport(), at(2, 28));
    EXPECT_EQ(clicked, (QList<QByteArray>{"main|left.htm", "|around.htm"}));
    // Leaving the area for the rest of the picture reports the link around it.
    moveMouse(viewport(), at(10, 5));
    moveMouse(viewport(), at(2, 28));
    EXPECT_EQ(hovered.last(), QByteArray("|around.htm"));
}

TEST_F(PageView, HintsOfAnArea)
{
    show(picture());
    // pictureAt() counts from the corner of the viewer while the mouse points count from the
    // viewport, so they have to be mapped.
    const QPoint inViewer = viewport()->mapTo(viewer.get(), at(10, 5));
    const RPictureInfo area = viewer->pictureAt(inViewer);
    EXPECT_EQ(area.altText, QStringLiteral("Left part"));
    const RPictureInfo ring = viewer->pictureAt(viewport()->mapTo(viewer.get(), at(30, 25)));
    // An area without a text of its own leaves the picture's; each area is its own hint.
    EXPECT_EQ(ring.altText, QStringLiteral("Whole"));
    EXPECT_FALSE(area.samePicture(ring));
    // Two points in the same rectangle are one hint, so moving within an area does not start a new
    // one.
    EXPECT_TRUE(area.samePicture(viewer->pictureAt(viewport()->mapTo(viewer.get(), at(12, 8)))));

    // The tip shows the title of the area, although the alternative text is what pictureAt()
    // returned for the same point.
    QHelpEvent tip(QEvent::ToolTip, at(10, 5), viewport()->mapToGlobal(at(10, 5)));
    QApplication::sendEvent(viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("The left"));
    // The tooltip is shared by the whole application and would otherwise carry over into the next
    // test.
    QToolTip::hideText();
}

TEST_F(PageView, PicturesWithoutTheirMapAreOrdinaryPictures)
{
    show(QStringLiteral("<img src=\"../pics/red.png\" width=\"120\" height=\"90\" usemap=\"#elsewhere\">"));
    moveMouse(viewport(), at(10, 5));
    click(viewport(), at(10, 5));
    // Not even an empty link is reported, since the pointer never was over one.
    EXPECT_TRUE(hovered.isEmpty());
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_NE(viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PageView, BackgroundPicturesOfThePageAndOfCells)
{
    load(QStringLiteral("<html><body background=\"..\\pics\\blue.bmp\"><p>text</p><table cellpadding=20><tr>"
                        "<td background=\"../pics/red.png\">cell</td></tr></table></body></html>"));
    const QImage shot = viewport()->grab().toImage();
    // The page's picture is tiled behind everything, the cell's behind the cell.
    EXPECT_EQ(shot.pixel(shot.width() - 5, shot.height() - 5), qRgb(0, 0, 255));
    const QRect cell = colourArea(shot, qRgb(255, 0, 0));
    // The padding of 20 on both sides makes at least 40 pixels each way before the text is
    // counted.
    EXPECT_GE(cell.width(), 40);
    EXPECT_GE(cell.height(), 40);
}

TEST_F(PageView, CellsStandInTheMiddleOfTheirRowsUnlessTold)
{
    load(QStringLiteral("<table><tr><td>a<br>b<br>c<br>d</td><td>middle</td><td valign=top>top</td></tr>"
                        "<tr valign=bottom><td>a<br>b<br>c<br>d</td><td>row</td><td valign=top>own</td></tr></table>"));
    QTextDocument* document = view()->document();
    // Top of the block with exactly this text, or -1 when there is none.
    const auto topOf = [&](const char* text) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            if (block.text() == QLatin1String(text))
                return document->documentLayout()->blockBoundingRect(block).top();
        return qreal(-1);
    };
    // The tall cells hold their four lines in a single block, so they are recognised by their
    // first letter. The counter only moves on for such blocks, which makes 0 the first row and 1
    // the second.
    const auto tallTop = [&](int row) {
        int seen = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            if (block.text().startsWith(QLatin1Char('a')) && seen++ == row)
                return document->documentLayout()->blockBoundingRect(block);
        return QRectF();
    };
    const QRectF first = tallTop(0);
    const QRectF second = tallTop(1);
    // With four equal lines a centred single line starts one and a half lines down, between the
    // limits of one and three. At the bottom it would start at three, which is past the half
    // checked for the second row.
    EXPECT_GT(topOf("middle"), first.top() + first.height() / 4);
    EXPECT_LT(topOf("middle"), first.bottom() - first.height() / 4);
    EXPECT_NEAR(topOf("top"), first.top(), 1);
    EXPECT_GT(topOf("row"), second.top() + second.height() / 2);
    // The alignment of the cell itself goes before the one of its row.
    EXPECT_NEAR(topOf("own"), second.top(), 1);
}

TEST_F(PageView, RulesNeverReachPastTheirBlock)
{
    // Shares of a width round differently at each width; none may bring up a scroll bar.
    const char* rules[] = {"<hr>", "<hr width=50%>", "<hr width=50% align=left>", "<hr width=83% align=right>",
                           "<hr width=120 align=right>", "<hr width=99% color=red>"};
    for (const char* rule : rules) {
        for (int width : {626, 611, 500, 333}) {
            viewer->resize(width, 300);
            load(QStringLiteral("<html><body style=\"margin: 6px\"><p>text</p>%1</body></html>").arg(QLatin1String(rule)));
            // A maximum of 0 means there is nothing to scroll to, so not a single pixel sticks
            // out. The message names the pair that failed, as all of them run in one test.
            EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0) << rule << " at " << width;
        }
    }
}
