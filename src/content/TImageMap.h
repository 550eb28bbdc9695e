#pragma once
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QStringView>

#include "ViewerRecords.h"

namespace discbook {

// Client-side image maps as the browsers of the pages' time read them: the shape and
// coordinate lists of <area>, and which area holds a point of the picture as shown.
class TImageMap {
public:
    // "rect", "circle", "poly", "default" and their long forms; anything else is a rectangle.
    static RMapArea::Shape shapeOf(QStringView written);
    // The numbers of a coords list, separated by commas or spaces; fractions are cut.
    static QList<int> coordsOf(QStringView written);
    // Index of the first area, in document order, that contains the point; -1 for none.
    // point is in the picture as shown (shown pixels), the coordinates are in its own
    // pixels (natural size), so they follow a scaled picture.
    static int areaAt(const RImageMap& map, const QPointF& point, const QSizeF& shown, const QSizeF& natural);
    // Whether one area contains a point given in the picture's own pixels.
    static bool contains(const RMapArea& area, const QPointF& point);
};

}  // namespace discbook
