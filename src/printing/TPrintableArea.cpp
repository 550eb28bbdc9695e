#include "TPrintableArea.h"

#include <QPoint>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace discbook {

namespace {

// 2 cm in inches.
constexpr double kMarginInches = 0.7874015748031496;

// a × b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(std::int64_t(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return int(quotient);
}

// The printable extent plus what lies beyond it on the far side of the sheet (or the
// near-side offset when the printer reports less than that), so that the margins count
// from the edges of the paper.
int usableExtent(int physical, int printable, int offset, int margin)
{
    int beyond = physical - printable;
    if (beyond - offset < 0)
        beyond = offset;
    return printable + beyond - 2 * margin;
}

}  // namespace

RPrintArea TPrintableArea::Compute(const RPrinterGeometry& geometry, double scale, int screenPpi)
{
    RPrintArea area;
    // Rounded halves to even, as the current floating-point rounding mode does.
    area.scaledDpiX = int(std::nearbyint(scale * geometry.dpiX));
    area.scaledDpiY = int(std::nearbyint(scale * geometry.dpiY));
    area.marginX = int(area.scaledDpiX * kMarginInches);
    area.marginY = int(area.scaledDpiY * kMarginInches);
    area.usableWidth = usableExtent(geometry.physicalWidth, geometry.printableWidth, geometry.offsetX, area.marginX);
    area.usableHeight =
        usableExtent(geometry.physicalHeight, geometry.printableHeight, geometry.offsetY, area.marginY);
    area.size = QSize(mulDiv(area.usableWidth, screenPpi, area.scaledDpiX),
                      mulDiv(area.usableHeight, screenPpi, area.scaledDpiY));
    return area;
}

QPoint TPrintableArea::DocumentOrigin(const RPrinterGeometry& geometry, const RPrintArea& area)
{
    return QPoint(qMax(0, area.marginX - geometry.offsetX), qMax(0, area.marginY - geometry.offsetY));
}

RImageFit TPrintableArea::FitImage(QSize picture, bool landscape,
                                   const std::function<RPrinterGeometry(bool)>& geometryFor, int screenPpi)
{
    RImageFit fit{1, landscape};
    const int W = picture.width();
    const int H = picture.height();
    if (W == 0 || H == 0)
        return fit;
    QSize size;
    auto recompute = [&](double scale) {
        fit.scale = scale;
        size = Compute(geometryFor(fit.landscape), scale, screenPpi).size;
    };
    auto finishByHeight = [&] {
        recompute(1);
        fit.scale = double(size.height()) / H;
    };
    auto finishByWidth = [&] {
        recompute(1);
        fit.scale = double(size.width()) / W;
    };
    // A tall picture: keep to the height first (in portrait when the height does not fit
    // across), then make sure the width fits.
    auto fitTall = [&] {
        if (size.height() >= H)
            return;
        fit.landscape = false;
        recompute(1);
        if (size.height() < H)
            recompute(double(size.height()) / H);
        if (size.width() < W)
            finishByWidth();
    };

    recompute(1);
    const bool wide = H < W;
    if (fit.landscape && wide) {
        if (size.width() < W)
            recompute(double(size.width()) / W);
        if (size.height() < H)
            finishByHeight();
    } else if (!wide) {
        fitTall();
    } else {
        if (size.width() < W) {
            fit.landscape = true;
            recompute(1);
            recompute(double(size.width()) / W);
        }
        if (size.height() < H)
            finishByHeight();
    }
    return fit;
}

}  // namespace discbook
