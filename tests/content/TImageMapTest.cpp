/*
 * Checks how TImageMap finds the area under a point and how it reads the shape and coords
 * attributes. The hit cases share one drawing and differ in the point and in the size at which the
 * picture is shown, which areaAt scales back to the 200 x 100 the coordinates are written for. The
 * other tests cover default areas, areas with unusable coordinates and loosely written attribute
 * text.
 */
#include <gtest/gtest.h>

#include "TImageMap.h"

using namespace discbook;

namespace {

// Coordinates follow the HTML order: two corners for a rectangle, centre and radius for a circle,
// x and y pairs for a polygon.
RMapArea area(RMapArea::Shape shape, QList<int> coords, int link)
{
    RMapArea a;
    a.shape = shape;
    a.coords = std::move(coords);
    a.link = link;
    return a;
}

// A 200 x 100 drawing: a rectangle over a circle (they overlap at the left), a triangle,
// and nothing else.
RImageMap drawing()
{
    RImageMap map;
    map.areas = {
        area(RMapArea::Rect, {10, 10, 60, 50}, 0),
        area(RMapArea::Circle, {60, 50, 30}, 1),
        area(RMapArea::Polygon, {120, 90, 160, 10, 199, 90}, 2),
    };
    return map;
}

// The expected area is a position in the map's list, with -1 for none. The name becomes part of
// the test name, so it must be unique and free of spaces.
struct HitCase {
    const char* name;
    QPointF point;  // in the picture as shown
    QSizeF shown;
    int area;
};

// Scaling example: (170, 50) on a picture shown 400 x 100 becomes (85, 50), 25 from the circle's
// centre and within its radius of 30. Taken unscaled, the point would fall in the triangle.
const HitCase kHits[] = {
    {"InsideTheRectangle", {20, 20}, {200, 100}, 0},
    {"RectangleLeftAndTopEdgesCount", {10, 10}, {200, 100}, 0},
    {"RectangleRightEdgeDoesNot", {60, 15}, {200, 100}, -1},
    {"InsideTheCircle", {80, 60}, {200, 100}, 1},
    {"OverlapGoesToTheFirstInDocumentOrder", {55, 45}, {200, 100}, 0},
    {"InsideTheTriangle", {160, 70}, {200, 100}, 2},
    {"BesideTheTriangleInsideItsBox", {125, 20}, {200, 100}, -1},
    {"OutsideEveryArea", {5, 95}, {200, 100}, -1},
    {"OutsideThePicture", {250, 20}, {200, 100}, -1},
    // Shown at twice its size, the areas grow with the picture.
    {"ScaledRectangle", {110, 90}, {400, 200}, 0},
    {"StretchedWideTheCircleIsWideToo", {170, 50}, {400, 100}, 1},
    {"ScaledPointLeftOfTheStretchedRectangle", {15, 30}, {400, 200}, -1},
    // Shown at half its size.
    {"HalfSizeTriangle", {80, 35}, {100, 50}, 2},
};

class MapHits : public ::testing::TestWithParam<HitCase> {};

}  // namespace

TEST_P(MapHits, FirstAreaHoldingThePoint)
{
    const HitCase& c = GetParam();
    EXPECT_EQ(TImageMap::areaAt(drawing(), c.point, c.shown, QSizeF(200, 100)), c.area);
}

INSTANTIATE_TEST_SUITE_P(Points, MapHits, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST(TImageMap, DefaultAreaTakesWhatTheOthersLeave)
{
    RImageMap map = drawing();
    map.areas.append(area(RMapArea::Default, {}, 3));
    EXPECT_EQ(TImageMap::areaAt(map, QPointF(5, 95), QSizeF(200, 100), QSizeF(200, 100)), 3);
    EXPECT_EQ(TImageMap::areaAt(map, QPointF(20, 20), QSizeF(200, 100), QSizeF(200, 100)), 0);
    // A default area first hides every area after it.
    map.areas.prepend(area(RMapArea::Default, {}, 4));
    // The 0 is now the default area just put in front, whose link is 4. areaAt returns the
    // position in the list, not the link.
    EXPECT_EQ(TImageMap::areaAt(map, QPointF(20, 20), QSizeF(200, 100), QSizeF(200, 100)), 0);
}

// The point lies at the centre of both circles and within the extent of the other shapes, so it is
// the missing coordinate, zero radius or missing third corner that makes them fail.
TEST(TImageMap, BrokenAreasHoldNothing)
{
    const QPointF point(20, 20);
    for (const RMapArea& broken : {area(RMapArea::Rect, {0, 0, 100}, 0), area(RMapArea::Circle, {20, 20}, 0),
                                   area(RMapArea::Circle, {20, 20, 0}, 0), area(RMapArea::Polygon, {0, 0, 100, 100}, 0)})
        EXPECT_FALSE(TImageMap::contains(broken, point));
    // Corners given the wrong way round still make the rectangle.
    EXPECT_TRUE(TImageMap::contains(area(RMapArea::Rect, {60, 50, 10, 10}, 0), point));
    RImageMap map;
    map.areas = {area(RMapArea::Default, {}, 0)};
    // Without a usable size there is nothing to scale by, so even a default area is not hit.
    EXPECT_EQ(TImageMap::areaAt(map, point, QSizeF(0, 0), QSizeF(200, 100)), -1);
    EXPECT_EQ(TImageMap::areaAt(map, point, QSizeF(200, 100), QSizeF()), -1);
}

TEST(TImageMap, ShapesAndCoordinatesAsWritten)
{
    EXPECT_EQ(TImageMap::shapeOf(u"RECT"), RMapArea::Rect);
    EXPECT_EQ(TImageMap::shapeOf(u" circle "), RMapArea::Circle);
    EXPECT_EQ(TImageMap::shapeOf(u"circ"), RMapArea::Circle);
    EXPECT_EQ(TImageMap::shapeOf(u"Polygon"), RMapArea::Polygon);
    EXPECT_EQ(TImageMap::shapeOf(u"poly"), RMapArea::Polygon);
    EXPECT_EQ(TImageMap::shapeOf(u"default"), RMapArea::Default);
    // An empty or unknown shape counts as a rectangle.
    EXPECT_EQ(TImageMap::shapeOf(u""), RMapArea::Rect);
    EXPECT_EQ(TImageMap::shapeOf(u"star"), RMapArea::Rect);

    EXPECT_EQ(TImageMap::coordsOf(u"1,2,3,4"), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(TImageMap::coordsOf(u" 10 , 20  30,-5 "), (QList<int>{10, 20, 30, -5}));
    // Fractions are cut, not rounded, so 12.7 gives 12, and a percent sign is dropped.
    EXPECT_EQ(TImageMap::coordsOf(u"12.7,3.2,50%"), (QList<int>{12, 3, 50}));
    EXPECT_EQ(TImageMap::coordsOf(u"a,-,;"), QList<int>());
}
