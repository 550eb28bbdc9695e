/*
 * Turns the text of an area's shape and coords into values and hit-tests a point against them. The
 * functions share no state: areaAt scales the point from shown to natural pixels, then asks
 * contains about the areas in turn. Parsing does not check that the count of numbers suits the
 * shape; contains does, and an area with too few holds no point.
 */
#include "TImageMap.h"

#include <QPolygonF>
#include <QRectF>

namespace discbook {

RMapArea::Shape TImageMap::shapeOf(QStringView written)
{
    const QStringView shape = written.trimmed();
    auto is = [&](const char* name) { return shape.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("circle") || is("circ"))
        return RMapArea::Circle;
    if (is("poly") || is("polygon"))
        return RMapArea::Polygon;
    if (is("default"))
        return RMapArea::Default;
    return RMapArea::Rect;
}

QList<int> TImageMap::coordsOf(QStringView written)
{
    QList<int> numbers;
    int i = 0;
    const int length = int(written.size());
    while (i < length) {
        // Whatever is neither a digit nor a minus separates numbers, so "10;20" reads as 10 and
        // 20.
        while (i < length && !written[i].isDigit() && written[i] != QLatin1Char('-'))
            ++i;
        const int begin = i;
        if (i < length && written[i] == QLatin1Char('-'))
            ++i;
        while (i < length && written[i].isDigit())
            ++i;
        bool ok = false;
        const int value = written.mid(begin, i - begin).toInt(&ok);
        if (ok)
            numbers.append(value);
        // The fraction of "12.5" and a stray "%" belong to the number just read.
        while (i < length && (written[i] == QLatin1Char('.') || written[i].isDigit() || written[i] == QLatin1Char('%')))
            ++i;
        if (i == begin)
            ++i;
    }
    return numbers;
}

bool TImageMap::contains(const RMapArea& area, const QPointF& point)
{
    const QList<int>& c = area.coords;
    switch (area.shape) {
    case RMapArea::Default:
        return true;
    case RMapArea::Rect: {
        if (c.size() < 4)
            return false;
        // Normalizing lets the corners come in either order: 30,40,10,20 covers x from 10 up to
        // but not including 30.
        const QRectF rect = QRectF(QPointF(c[0], c[1]), QPointF(c[2], c[3])).normalized();
        return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
            && point.y() < rect.bottom();
    }
    case RMapArea::Circle: {
        if (c.size() < 3 || c[2] <= 0)
            return false;
        const qreal dx = point.x() - c[0];
        const qreal dy = point.y() - c[1];
        // Comparing squares avoids a root; qreal keeps a large radius from overflowing int.
        return dx * dx + dy * dy <= qreal(c[2]) * c[2];
    }
    case RMapArea::Polygon: {
        if (c.size() < 6)
            return false;
        QPolygonF polygon;
        // An odd last number has no partner and is ignored.
        for (int i = 0; i + 1 < c.size(); i += 2)
            polygon << QPointF(c[i], c[i + 1]);
        return polygon.containsPoint(point, Qt::OddEvenFill);
    }
    }
    return false;
}

int TImageMap::areaAt(const RImageMap& map, const QPointF& point, const QSizeF& shown, const QSizeF& natural)
{
    // Also keeps the scaling below from dividing by zero.
    if (shown.isEmpty() || natural.isEmpty())
        return -1;
    if (point.x() < 0 || point.y() < 0 || point.x() >= shown.width() || point.y() >= shown.height())
        return -1;
    // Shown at 200x100 with a natural size of 400x200, the point (50, 25) becomes (100, 50).
    const QPointF own(point.x() * natural.width() / shown.width(), point.y() * natural.height() / shown.height());
    // A default area matches everywhere, so it hides the areas after it.
    for (int i = 0; i < map.areas.size(); ++i)
        if (contains(map.areas[i], own))
            return i;
    return -1;
}

}  // namespace discbook
