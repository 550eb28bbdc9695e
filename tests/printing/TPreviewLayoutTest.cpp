/*
 * Checks the arithmetic that turns a zoom row, a client area and a paper size into pixel
 * positions, without creating a window. input() fills the argument struct, and the tests pass it
 * to ZoomForRow() for the zoom alone or to Compute() for the whole layout. The expected numbers
 * are paper dots divided by the printer's resolution, times screen resolution and zoom, with
 * fractions cut off. Sheets keep 10 pixels to the edge of the panel and 20 between each other.
 */
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "TPreviewLayout.h"

namespace discbook::test {
namespace {

// The defaults give one upright sheet on a 96 ppi screen. manualZoom keeps the struct's own
// default, so a test of the manual row sets it afterwards.
RPreviewLayoutInput input(int row, QSize client, bool twoPages = false, int ppi = 96,
                          const RPrinterGeometry& geometry = RPrinterGeometry::Fallback(false))
{
    RPreviewLayoutInput in;
    in.geometry = geometry;
    in.zoomRow = row;
    in.client = client;
    in.twoPages = twoPages;
    in.ppi = ppi;
    return in;
}

TEST(PreviewLayout, ZoomRowsGiveTheirZoom)
{
    const double percents[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
    for (int row = zrFirstPercent; row <= zrLastPercent; ++row)
        EXPECT_DOUBLE_EQ(TPreviewLayout::ZoomForRow(input(row, QSize(800, 600))), percents[row - zrFirstPercent]);
    // Row 12 is one past the last percentage and falls back to 100% instead of reading beyond the
    // table.
    EXPECT_DOUBLE_EQ(TPreviewLayout::ZoomForRow(input(12, QSize(800, 600))), 1.0);
    RPreviewLayoutInput manual = input(zrManual, QSize(800, 600));
    manual.manualZoom = 1.7;
    EXPECT_DOUBLE_EQ(TPreviewLayout::ZoomForRow(manual), 1.7);
}

TEST(PreviewLayout, FitRowsMeasureTheClientArea)
{
    const RPrinterGeometry a4 = RPrinterGeometry::Fallback(false);
    // Pixels less the gap of 20, over 96, give inches on the screen; divided by the inches of
    // paper they give the zoom. For a height of 1000 that is 980 / 96 / 11.69, about 0.873.
    auto byHeight = [&](QSize c) { return (c.height() - 20) / 96.0 / (a4.physicalHeight / 300.0); };
    auto byWidth = [&](QSize c) { return (c.width() - 20) / 96.0 / (a4.physicalWidth / 300.0); };
    struct Case {
        const char* name;
        QSize client;
        // True where the height gives the smaller zoom. At 400 × 1000 the width gives about 0.479
        // against 0.873, so the width decides.
        bool heightLimits;
    } cases[] = {
        {"tall window", QSize(800, 1000), true},
        {"wide, low window", QSize(1600, 400), true},
        {"narrow window", QSize(400, 1000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pages are asked for here on purpose, to see the fit row overrule them through
        // onePageForced.
        const RPreviewLayout whole = TPreviewLayout::Compute(input(zrWholePage, c.client, true));
        EXPECT_DOUBLE_EQ(whole.zoom, c.heightLimits ? byHeight(c.client) : byWidth(c.client));
        EXPECT_TRUE(whole.onePageForced);
        // The whole sheet is inside the client area with its gap.
        EXPECT_LE(whole.sheet.height(), c.client.height() - 20);
        EXPECT_LE(whole.sheet.width(), c.client.width() - 20);
        const RPreviewLayout width = TPreviewLayout::Compute(input(zrPageWidth, c.client));
        EXPECT_DOUBLE_EQ(width.zoom, byWidth(c.client));
        // Cutting off the fraction may cost one pixel, hence 21 and not 20.
        EXPECT_GE(width.sheet.width(), c.client.width() - 21);
    }
    // Row -1 (nothing chosen) is the whole page.
    EXPECT_DOUBLE_EQ(TPreviewLayout::Compute(input(-1, QSize(800, 600))).zoom,
                     TPreviewLayout::Compute(input(zrWholePage, QSize(800, 600))).zoom);
}

struct SheetCase {
    const char* name;
    RPreviewLayoutInput in;
    QSize sheet;
    QSize panel;
    QPoint first;
    // Worked out for a single sheet too: the first position plus the sheet's width plus 20, as in
    // 102 + 594 + 20 = 716.
    QPoint second;
};

TEST(PreviewLayout, SheetsAreSizedAndCentred)
{
    // The panel is at least the client area less one pixel each way, and grows to the sheets plus
    // 20 when they need more. Two Letter sheets at 50% take 408 + 20 + 408 + 20 = 856, more than
    // 799, so they start at 10.
    const SheetCase cases[] = {
        // 25 %: 198 × 280; two sheets 436 wide centred in 799 × 599.
        {"two sheets centred", input(3, QSize(800, 600), true), QSize(198, 280), QSize(799, 599), QPoint(191, 159),
         QPoint(409, 159)},
        // 75 %: taller than the client: the panel grows, the sheet sits 10 from its top.
        {"one sheet taller than the window", input(5, QSize(800, 600)), QSize(594, 841), QSize(799, 861),
         QPoint(102, 10), QPoint(716, 10)},
        // 200 %: larger both ways.
        {"one sheet larger than the window", input(9, QSize(800, 600)), QSize(1586, 2245), QSize(1606, 2265),
         QPoint(10, 10), QPoint(1616, 10)},
        {"another screen resolution", input(6, QSize(800, 600), false, 120), QSize(991, 1403), QSize(1011, 1423),
         QPoint(10, 10), QPoint(1021, 10)},
        {"landscape sheet", input(6, QSize(1400, 900), false, 96, RPrinterGeometry::Fallback(true)),
         QSize(1122, 793), QSize(1399, 899), QPoint(138, 53), QPoint(1280, 53)},
        {"Letter at 600 dpi", input(4, QSize(800, 600), true, 96, letterAt600(false)), QSize(408, 528),
         QSize(856, 599), QPoint(10, 35), QPoint(438, 35)},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RPreviewLayout layout = TPreviewLayout::Compute(c.in);
        EXPECT_EQ(layout.sheet, c.sheet);
        EXPECT_EQ(layout.panel, c.panel);
        EXPECT_EQ(layout.firstSheet, c.first);
        EXPECT_EQ(layout.secondSheet, c.second);
    }
}

}  // namespace
}  // namespace discbook::test
