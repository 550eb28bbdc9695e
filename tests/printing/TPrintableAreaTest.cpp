/*
 * Checks how much room a document gets on the paper, where it starts, and how a picture is turned
 * and scaled to fit. Compute() gives margins in printer dots and a size in screen pixels;
 * DocumentOrigin() needs that result along with the same geometry. FitImage() compares a picture
 * with such sizes and asks a callback for the geometry of an orientation, as turning the sheet
 * changes the room.
 */
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "TPrintableArea.h"

namespace discbook::test {
namespace {

struct AreaCase {
    const char* name;
    RPrinterGeometry geometry;
    double scale;
    int ppi;
    // Measured from the edge of the paper, not from the printable area, and shrinking with the
    // scale: 236 dots at scale 1 are 118 at one half.
    int marginX, marginY;
    QSize size;
};

TEST(PrintableArea, SizeBetweenTheMarginsFollowsGeometryScaleAndResolution)
{
    const RPrinterGeometry portrait = RPrinterGeometry::Fallback(false);
    // The printer reports less beyond the printable area than its left offset: the
    // offset counts instead.
    const RPrinterGeometry narrowRight{300, 300, 2400, 3508, 150, 91, 2300, 3321};
    // 301 × 0.5 = 150.5 rounds to 150, 303 × 0.5 = 151.5 to 152 (halves to even).
    const RPrinterGeometry odd301{301, 303, 2479, 3508, 75, 91, 2333, 3321};
    // Upright A4 leaves 2479 - 2 × 236 = 2007 dots, and 2007 × 96 / 300 = 642.2 gives 642. At half
    // scale 2243 × 96 / 150 = 1435.5 gives 1436. In the last case the resolution is rounded first:
    // 3270 × 96 / 152 gives 2065, where 151.5 would give 2072.
    const AreaCase cases[] = {
        {"A4 portrait", portrait, 1.0, 96, 236, 236, QSize(642, 972)},
        {"A4 landscape", RPrinterGeometry::Fallback(true), 1.0, 96, 236, 236, QSize(972, 642)},
        {"half scale", portrait, 0.5, 96, 118, 118, QSize(1436, 2094)},
        {"screen at 120 ppi", portrait, 1.0, 120, 236, 236, QSize(803, 1214)},
        {"Letter at 600 dpi", letterAt600(false), 1.0, 96, 472, 472, QSize(665, 905)},
        {"offset beyond the far side", narrowRight, 1.0, 96, 236, 236, QSize(633, 972)},
        {"halves to even", odd301, 0.5, 96, 118, 119, QSize(1436, 2065)},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RPrintArea area = TPrintableArea::Compute(c.geometry, c.scale, c.ppi);
        EXPECT_EQ(area.marginX, c.marginX);
        EXPECT_EQ(area.marginY, c.marginY);
        EXPECT_EQ(area.size, c.size);
    }
}

TEST(PrintableArea, TheDocumentStartsTwoCentimetresFromTheEdgeOfThePaper)
{
    const RPrinterGeometry g = RPrinterGeometry::Fallback(false);
    const RPrintArea area = TPrintableArea::Compute(g, 1.0, 96);
    // Drawing starts at the corner of the printable area, so its offsets of 75 and 91 dots come
    // off the margin.
    EXPECT_EQ(TPrintableArea::DocumentOrigin(g, area), QPoint(236 - 75, 236 - 91));
    // At a tiny scale the margin is inside the unprintable edge: the document starts at
    // the printable area's corner.
    const RPrintArea tiny = TPrintableArea::Compute(g, 0.05, 96);
    // The margin is only about 12 dots here, less than both offsets, so the differences would be
    // negative and are held at 0.
    EXPECT_EQ(TPrintableArea::DocumentOrigin(g, tiny), QPoint(0, 0));
}

struct FitCase {
    const char* name;
    QSize picture;
    // The orientation before fitting. It is kept when the picture already fits or has no size, as
    // the 300 × 600 picture on a landscape sheet shows.
    bool landscape;
    double scale;
    bool fitsLandscape;
};

TEST(PrintableArea, PicturePagesChooseOrientationAndScale)
{
    auto fallback = [](bool landscape) { return RPrinterGeometry::Fallback(landscape); };
    // One side is fitted first and the other checked after it. At 972 / 1500 the 1400 pixel height
    // would still be 907, over 642, so the height sets the scale. The square fitted by height
    // would be 972 wide, so the width of 642 decides.
    const FitCase cases[] = {
        {"small picture keeps scale 1", QSize(300, 200), false, 1.0, false},
        {"no size keeps everything", QSize(0, 500), true, 1.0, true},
        {"wide picture turns the sheet", QSize(1500, 800), false, 972.0 / 1500, true},
        {"wide on landscape keeps it", QSize(1500, 800), true, 972.0 / 1500, true},
        {"wide and high: finished by height", QSize(1500, 1400), false, 642.0 / 1400, true},
        {"tall picture fits by height", QSize(400, 1500), false, 972.0 / 1500, false},
        {"tall on landscape turns upright", QSize(400, 1500), true, 972.0 / 1500, false},
        {"tall that fits a landscape sheet stays", QSize(300, 600), true, 1.0, true},
        {"square too wide after the height: by width", QSize(3000, 3000), false, 642.0 / 3000, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RImageFit fit = TPrintableArea::FitImage(c.picture, c.landscape, fallback, 96);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_EQ(fit.landscape, c.fitsLandscape);
    }
}

}  // namespace
}  // namespace discbook::test
