/*
 * Turns a zoom row, the printer's page size and the client area into a view zoom, and that zoom
 * into sheet and panel rectangles in pixels. Compute gets the zoom from ZoomForRow first, since
 * everything else follows from the sheet size. No state is kept between calls.
 */
#include "TPreviewLayout.h"

#include <algorithm>
#include <iterator>

namespace discbook {

namespace {

constexpr double kPercentZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
static_assert(std::size(kPercentZooms) == zrLastPercent - zrFirstPercent + 1, "one zoom per percentage row");

// The gap around and between the sheets, in pixels.
constexpr int kGap = 20;

}  // namespace

double TPreviewLayout::PercentZoom(int row)
{
    if (row < zrFirstPercent || row > zrLastPercent)
        return 1.0;
    return kPercentZooms[row - zrFirstPercent];
}

double TPreviewLayout::ZoomForRow(const RPreviewLayoutInput& input)
{
    const RPrinterGeometry& g = input.geometry;
    const double ppi = input.ppi;
    // Inches free in the window divided by inches of paper: a client height of 548 at 96 ppi
    // leaves 528 / 96 = 5.5 inches, which for an 11-inch page gives a zoom of 0.5.
    const double byHeight = (input.client.height() - kGap) / ppi / (double(g.physicalHeight) / g.dpiY);
    const double byWidth = (input.client.width() - kGap) / ppi / (double(g.physicalWidth) / g.dpiX);
    switch (input.zoomRow) {
    case zrWholePage:
        return std::min(byHeight, byWidth);
    case zrPageWidth:
        return byWidth;
    case zrManual:
        return input.manualZoom;
    default:
        return PercentZoom(input.zoomRow);
    }
}

RPreviewLayout TPreviewLayout::Compute(const RPreviewLayoutInput& input)
{
    RPreviewLayoutInput in = input;
    if (in.zoomRow == -1)
        in.zoomRow = zrWholePage;
    RPreviewLayout layout;
    layout.zoom = ZoomForRow(in);
    layout.onePageForced = in.zoomRow == zrWholePage || in.zoomRow == zrPageWidth;
    const bool twoPages = in.twoPages && !layout.onePageForced;

    const RPrinterGeometry& g = in.geometry;
    layout.sheet = QSize(int(in.ppi * layout.zoom * g.physicalWidth / g.dpiX),
                         int(in.ppi * layout.zoom * g.physicalHeight / g.dpiY));
    int content = layout.sheet.width() + kGap;
    if (twoPages)
        content += layout.sheet.width() + kGap;
    // One pixel less than the client area, so a panel whose sheets fit does not itself call for
    // scroll bars.
    layout.panel = QSize(std::max(content, in.client.width() - 1),
                         std::max(layout.sheet.height() + kGap, in.client.height() - 1));

    const int top = layout.sheet.height() + kGap < layout.panel.height()
                        ? layout.panel.height() / 2 - layout.sheet.height() / 2
                        : kGap / 2;
    // Centred when there is room: two sheets 500 wide make content 1040, and in a panel of 1200
    // left is 600 - 510 = 90, with the second sheet at 610 and 90 free after it. Otherwise half a
    // gap remains at the edge.
    const int left = content < layout.panel.width() ? layout.panel.width() / 2 - (content - kGap) / 2 : kGap / 2;
    layout.firstSheet = QPoint(left, top);
    layout.secondSheet = QPoint(left + layout.sheet.width() + kGap, top);
    return layout;
}

}  // namespace discbook
