#pragma once
#include <QRect>

class QPainter;

namespace discbook {

struct RScreen;
struct TScreenSkin;

// Draws a screen of the skin: the background with the normal pictures already in it, then
// every element not in its normal state, a running fade's frame in place of its picture.
class TSkinPainter {
public:
    // screen may be null (only the background is drawn).
    static void paint(QPainter& painter, const QRect& area, const RScreen* screen, const TScreenSkin& skin);
};

}  // namespace discbook
