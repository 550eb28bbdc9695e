// Window shape sequences, the command table's matching order and caption rules.
#include <gtest/gtest.h>

#include "components/TCaptionPainter.h"
#include "TCommandTable.h"
#include "TWindowShapeEffect.h"

using namespace discbook;

// Checks logic that needs no window: the regions a shape sequence yields, the row chosen for a
// command string, and caption text and pixels. A sequence is pulled with next() until it returns
// an empty optional, so the tests count ticks and inspect regions as they go by. The caption tests
// draw into an image and read its pixels back.
TEST(ShapeSequence, OpeningGrowsAnEllipseFromTheCentre)
{
    TShapeSequence sequence(TShapeSequence::Kind::Opening, QSize(400, 200));
    int ticks = 0;
    QRegion last;
    while (auto region = sequence.next()) {
        if (ticks == 1) {
            // Tick 0 is the centre itself; tick 1 has x = 196, so the ellipse is 2 * 4 = 8 wide
            // and, at the window's 2:1 ratio, 4 high.
            EXPECT_TRUE(QRect(196, 98, 8, 4).contains(region->boundingRect()));
        }
        last = *region;
        ++ticks;
    }
    // x runs from 200 down to −200 in steps of 4.
    EXPECT_EQ(ticks, 101);
    // At x = -200 the ellipse is twice the window's size, so even the middles of the side edges
    // lie inside it.
    EXPECT_TRUE(last.contains(QPoint(0, 100)));
    EXPECT_TRUE(last.contains(QPoint(399, 100)));
    EXPECT_FALSE(sequence.next().has_value());
}

TEST(ShapeSequence, ClosingShrinksToNothing)
{
    const QSize size(100, 60);
    TShapeSequence sequence(TShapeSequence::Kind::Closing, size);
    int ticks = 0;
    QRect previous(QPoint(0, 0), size);
    while (auto region = sequence.next()) {
        const QRect box = region->boundingRect();
        // A region shrunk to nothing still counts as a tick, but it must not become the box that
        // later ones are compared with.
        if (!box.isEmpty()) {
            EXPECT_TRUE(previous.contains(box)) << "tick " << ticks;
            previous = box;
        }
        ++ticks;
    }
    // y: 0..20 by 2 (11 ticks), x: 0..40 by 3 (14 ticks), then ellipses while x <= 50.
    EXPECT_EQ(ticks, 11 + 14 + 9);
    EXPECT_TRUE(sequence.finished());
}

TEST(CommandTable, RowsMatchInOrder)
{
    // The head before the first "=" decides: "html2" and "screen2" may carry a digit, yet "runner"
    // is not "run". A further "=" belongs to the arguments, as in the run and clip rows.
    struct Case { const char* command; CommandRow row; } cases[] = {
        {"html=tree1.htm", CommandRow::Tree1},   // "has" rows come before "html"
        {"html2=intro.htm", CommandRow::Html},
        {"screen2=d:\\book\\page.htm", CommandRow::Screen},
        {"SCREEN2=x", CommandRow::Screen},
        {"screen2", CommandRow::None},            // no "=": no head, taken as a bare number
        {"Exit", CommandRow::None},
        {"exit", CommandRow::None},               // handled before the table
        {"run=setup.exe=/s", CommandRow::Run},
        {"runner=x", CommandRow::None},
        {"contextmenu3", CommandRow::ContextMenu},
        {"findnext1", CommandRow::FindNext},
        {"clip=a.avi=b.htm", CommandRow::Clip},
        {"back", CommandRow::Back},
        {"backward", CommandRow::None},
        {"2", CommandRow::None},
        {"3d", CommandRow::ThreeD},
        {"installfonts", CommandRow::InstallFonts},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommandTable::match(c.command), c.row) << c.command;
}

TEST(Captions, GroupSwitchesWriteTwoAndThreeDInCapitals)
{
    EXPECT_EQ(TCaptionPainter::groupCaption("2d"), "2D");
    EXPECT_EQ(TCaptionPainter::groupCaption("3D"), "3D");
    // Capitals apply when the whole caption is the switch name, not when it merely starts with it.
    EXPECT_EQ(TCaptionPainter::groupCaption("3d view"), "3d view");
}

TEST(Captions, DrawsCharactersFromTheRectangleLeft)
{
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Red sits in the low byte here, the reverse of QRgb.
    TCaptionPainter::Style style{"DejaVu Sans", 10, 0, 0x0000FF};  // red
    TCaptionPainter::draw(picture, "II", QRect(30, 2, 20, 16), style);
    bool redRight = false, redLeft = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The white background has green 255, so the green limit keeps it from counting as
            // red.
            if (c.red() > 200 && c.green() < 100)
                (x >= 30 ? redRight : redLeft) = true;
        }
    EXPECT_TRUE(redRight);
    EXPECT_FALSE(redLeft);
    QImage untouched = picture.copy();
    TCaptionPainter::draw(picture, "", QRect(0, 0, 60, 20), style);
    EXPECT_EQ(picture, untouched);
}
