// The popup arithmetic: the stretched background, the caption box and its shortening, and
// the place on the desktop.
#include <gtest/gtest.h>

#include "test_popup_support.h"
#include "widgets/TPopupLayout.h"

namespace discbook {
namespace {

using popuptest::rowPicture;

// Only a's width is walked, so b has to be at least as wide; the tests below compare pictures of
// one width. With rowPicture each row has its own colour, and a match therefore tells which source
// row was copied.
bool sameRow(const QImage& a, int rowA, const QImage& b, int rowB)
{
    for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, rowA) != b.pixel(x, rowB))
            return false;
    return true;
}

TEST(PopupLayout, GrowingRepeatsTheMiddleRowBetweenTopAndMovedBottomStrip)
{
    const QImage before = rowPicture(30, 100);
    // The 10 is the height of the bottom strip. Growing from 100 to 140 moves source rows 90 to 99
    // down by 40 and leaves a gap of 40 rows above them.
    const QImage after = TPopupLayout::StretchBackground(before, 140, 10);
    ASSERT_EQ(after.size(), QSize(30, 140));
    for (int row = 0; row < 90; ++row)
        EXPECT_TRUE(sameRow(after, row, before, row)) << row;
    // The gap is filled from the middle of the old picture, 100 / 2 = 50, and not from the row
    // next to the gap.
    for (int row = 90; row < 130; ++row)
        EXPECT_TRUE(sameRow(after, row, before, 50)) << row;
    for (int row = 130; row < 140; ++row)
        EXPECT_TRUE(sameRow(after, row, before, row - 40)) << row;
}

TEST(PopupLayout, ShrinkingMovesTheBottomStripUpAndCuts)
{
    const QImage before = rowPicture(30, 140);
    const QImage after = TPopupLayout::StretchBackground(before, 60, 10);
    ASSERT_EQ(after.size(), QSize(30, 60));
    for (int row = 0; row < 50; ++row)
        EXPECT_TRUE(sameRow(after, row, before, row)) << row;
    // The strip is source rows 130 to 139, so the offset is 140 - 60 = 80. Source rows 50 to 129
    // are dropped.
    for (int row = 50; row < 60; ++row)
        EXPECT_TRUE(sameRow(after, row, before, row + 80)) << row;
}

TEST(PopupLayout, StretchingKeepsThePictureWhenThereIsNothingToShow)
{
    const QImage before = rowPicture(30, 100);
    // A target height of 0 returns the picture unchanged instead of an empty one, and a null
    // picture stays null.
    EXPECT_EQ(TPopupLayout::StretchBackground(before, 0, 0), before);
    EXPECT_TRUE(TPopupLayout::StretchBackground(QImage(), 50, 5).isNull());
    // A margin taller than the picture moves the whole picture down as its bottom strip.
    const QImage after = TPopupLayout::StretchBackground(rowPicture(30, 8), 20, 10);
    ASSERT_EQ(after.height(), 20);
    // The shift is 20 - 8 = 12 rows, so source row 7 lands on row 19. Row 0 is then part of the
    // gap and shows the middle row, 8 / 2 = 4.
    EXPECT_TRUE(sameRow(after, 19, rowPicture(30, 8), 7));
    EXPECT_TRUE(sameRow(after, 0, rowPicture(30, 8), 4));
}

TEST(PopupLayout, MarginAndItemLeft)
{
    // A negative margin means the default of 5; other values pass through.
    EXPECT_EQ(TPopupLayout::Margin(-1), 5);
    EXPECT_EQ(TPopupLayout::Margin(12), 12);
    EXPECT_EQ(TPopupLayout::ItemLeft(8, 200, 100), 8);
    // A left of -1 asks for centring: (200 - 101) / 2 is 49.5 and becomes 49. An item wider than
    // its menu gets a negative left, here -10.5 cut to -10.
    EXPECT_EQ(TPopupLayout::ItemLeft(-1, 200, 101), 49);
    EXPECT_EQ(TPopupLayout::ItemLeft(-1, 100, 121), -10);  // toward zero, not down
}

// Ten pixels a character, so the limits are exact.
int tenEach(const QString& text) { return 10 * int(text.size()); }

TEST(PopupLayout, CaptionAtTheExactWidthLimits)
{
    const QString caption = QStringLiteral("Favourite");  // 90 pixels wide
    struct Case {
        int itemWidth;
        bool hint;
        QString shown;
    };
    // The box leaves 7 pixels on either side. An item of 103 gives 89 pixels, one too few for 90,
    // and "Favou..." takes 80. An item of 40 leaves 26, less than the 40 that "F..." needs.
    const Case cases[] = {
        {90 + 14, true, caption},                         // whole, but the hint holds it
        {90 + 15, false, caption},                        // one pixel to spare: no hint
        {90 + 13, true, QStringLiteral("Favou...")},      // one pixel short: shortened
        {40, true, caption},                              // not even "F..." fits: whole
    };
    for (const Case& c : cases) {
        const TPopupLayout::RCaptionBox box = TPopupLayout::CaptionBox(QSize(tenEach(caption), 12), QSize(c.itemWidth, 20));
        EXPECT_EQ(box.needsHint, c.hint) << c.itemWidth;
        EXPECT_EQ(box.box.left(), 7);
        EXPECT_EQ(TPopupLayout::ShortenCaption(caption, box.box.width(), tenEach), c.shown) << c.itemWidth;
    }
    EXPECT_EQ(TPopupLayout::ShortenCaption(caption, 40, tenEach), QStringLiteral("F..."));
}

TEST(PopupLayout, CaptionBoxVertically)
{
    // Of the 20 - 13 = 7 spare rows, half rounded down goes above the text. With no spare rows the
    // box starts 3 above the item and still ends at its bottom edge, which makes it 23 high.
    const auto low = TPopupLayout::CaptionBox(QSize(20, 13), QSize(100, 20));
    EXPECT_EQ(low.box.top(), 3);
    EXPECT_EQ(low.box.height(), 13);
    EXPECT_EQ(low.box.width(), 20);
    const auto tall = TPopupLayout::CaptionBox(QSize(20, 20), QSize(100, 20));
    EXPECT_EQ(tall.box.top(), -3);
    EXPECT_EQ(tall.box.top() + tall.box.height(), 20);
}

TEST(PopupLayout, WindowsAreKeptOnTheDesktop)
{
    const QRect desktop(0, 0, 800, 600);
    // The right edge would be at 850 and the bottom at 640, so the window moves back by 50 and 40.
    EXPECT_EQ(TPopupLayout::KeepOnDesktop(QPoint(750, 580), QSize(100, 60), desktop), QPoint(700, 540));
    EXPECT_EQ(TPopupLayout::KeepOnDesktop(QPoint(100, 100), QSize(100, 60), desktop), QPoint(100, 100));
    EXPECT_EQ(TPopupLayout::KeepOnDesktop(QPoint(-20, -5), QSize(100, 60), desktop), QPoint(0, 0));
    // Larger than the desktop: the top-left part shows.
    EXPECT_EQ(TPopupLayout::KeepOnDesktop(QPoint(300, 200), QSize(900, 700), desktop), QPoint(0, 0));
    // A desktop that does not start at 0.
    EXPECT_EQ(TPopupLayout::KeepOnDesktop(QPoint(1950, 10), QSize(100, 60), QRect(1024, 0, 1000, 700)),
              QPoint(1924, 10));
}

TEST(PopupLayout, VerticesAndCommandPrefix)
{
    // Blanks around the numbers are accepted. An entry that is not a pair of numbers is skipped,
    // and the points after it still count.
    const QPolygon outline = TPopupLayout::Vertices({"0,0", " 40 , 5", "x,3", "12", "40,60"});
    EXPECT_EQ(outline, QPolygon(QList<QPoint>{QPoint(0, 0), QPoint(40, 5), QPoint(40, 60)}));
    // The prefix ends at the first equals sign, though the command holds a second one. Without any
    // the result is empty, not the whole command.
    EXPECT_EQ(TPopupLayout::CommandPrefix("htmlpos=D:\\RUN\\a.htm=300"), QByteArray("htmlpos"));
    EXPECT_EQ(TPopupLayout::CommandPrefix("printhtml"), QByteArray());
}

}  // namespace
}  // namespace discbook
