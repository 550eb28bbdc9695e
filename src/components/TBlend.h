#pragma once
#include <QImage>

namespace discbook {

// The cross-fade blend: every colour byte becomes from + floor(level·(to − from)/256),
// through a 511-entry table built for the level.
class TBlend {
public:
    // Blends from → to into result at level 0…255 (clamped). result is made from's size and
    // format when it is not; to is converted to from's format when it differs. Where the
    // sizes differ only the common area is blended and the rest of result is from.
    // 24- and 32-bit pictures blend per channel, 8-bit pictures per byte; other formats go
    // through 32-bit and back.
    static void blend(const QImage& from, const QImage& to, QImage& result, int level);

    // Whether a format is blended directly as bytes (8, 24 or 32 bits of whole bytes).
    static bool isByteFormat(QImage::Format format);
};

}  // namespace discbook
