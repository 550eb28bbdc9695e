#pragma once
#include <QImage>

namespace discbook {

// The cross-fade blend: every colour byte becomes from + floor(level·(to − from)/256),
// through a 511-entry table built for the level.
class TBlend {
public:
    // result must have from's size and format; from and to the same size. Works on 24- and
    // 32-bit pictures per channel and on 8-bit pictures per byte. level 0…255.
    static void blend(const QImage& from, const QImage& to, QImage& result, int level);
};

}  // namespace discbook
