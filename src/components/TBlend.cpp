/*
 * Blends two pictures byte by byte, with a table lookup in place of a multiplication for each
 * byte. TBlend::blend clamps the level, brings both pictures to one byte format, prepares the
 * result and leaves the common area to BlendRows. Other formats take one recursive call in a
 * 32-bit format and are converted back. Nothing is kept between calls except the caller's result
 * picture, which is reused while it still fits.
 */
#include "TBlend.h"

#include <algorithm>
#include <array>

namespace discbook {

namespace {

// entry k is level·(k − 255) / 256 rounded toward minus infinity: the arithmetic shift.
// Entries are kept modulo 256: from + entry always lands in 0…255, so the wrapped byte sum
// is exact and the table stays small enough for the first-level cache.
std::array<uchar, 511> MakeTable(int level) {
    std::array<uchar, 511> table{};
    // At level 128 a byte going from 200 to 100 uses k = 155: 128 · −100 = −12800, shifted to −50
    // and stored as 206; 200 + 206 = 406 wraps to 150. Rounding down means that level 255 takes
    // 255 fully to 0, but 0 only to 254.
    for (int k = 0; k < 511; ++k)
        table[k] = uchar((level * (k - 255)) >> 8);
    return table;
}

void BlendRows(const QImage& from, const QImage& to, QImage& result, int width, int height,
               int level) {
    const auto table = MakeTable(level);
    const uchar* offset = table.data() + 255;  // indexed by to − from
    // Counted from the common width, not from the stored row length, which may differ between the
    // pictures and include padding.
    const qsizetype rowBytes = qsizetype(width) * (from.depth() / 8);
    for (int y = 0; y < height; ++y) {
        const uchar* __restrict f = from.constScanLine(y);
        const uchar* __restrict t = to.constScanLine(y);
        uchar* __restrict r = result.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i)
            r[i] = uchar(f[i] + offset[int(t[i]) - int(f[i])]);
    }
}

QImage::Format WideFormat(const QImage& image) {
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

}  // namespace

bool TBlend::isByteFormat(QImage::Format format) {
    switch (format) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

void TBlend::blend(const QImage& from, const QImage& to, QImage& result, int level) {
    if (from.isNull() || to.isNull())
        return;
    level = std::clamp(level, 0, 255);
    // Both wide formats pass this test, so the recursion is one level deep.
    if (!isByteFormat(from.format())) {
        const QImage::Format wide = WideFormat(from);
        QImage wideResult;
        blend(from.convertToFormat(wide), to.convertToFormat(wide), wideResult, level);
        // Passing the old colour table maps the blended colours back onto the palette of from.
        result = from.colorCount() > 0
                     ? wideResult.convertToFormat(from.format(), from.colorTable())
                     : wideResult.convertToFormat(from.format());
        return;
    }
    // The colour table is compared too, since the bytes of an indexed picture mean colours only
    // through it. A new picture starts with undefined pixels, all of which are written below.
    if (result.size() != from.size() || result.format() != from.format()
        || result.colorTable() != from.colorTable()) {
        result = QImage(from.size(), from.format());
        result.setColorTable(from.colorTable());
        result.setDevicePixelRatio(from.devicePixelRatio());
    }
    const QImage sameFormat = to.format() == from.format() ? to : to.convertToFormat(from.format());
    const int width = std::min(from.width(), sameFormat.width());
    const int height = std::min(from.height(), sameFormat.height());
    if (width < from.width() || height < from.height()) {
        // Outside the common area there is nothing to blend towards.
        for (int y = 0; y < from.height(); ++y)
            std::copy_n(from.constScanLine(y), from.bytesPerLine(), result.scanLine(y));
    }
    BlendRows(from, sameFormat, result, width, height, level);
}

}  // namespace discbook
