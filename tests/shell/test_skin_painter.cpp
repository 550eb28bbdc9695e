// What a paint shows for each element state.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "MyTypes.h"
#include "TScreenSkin.h"
#include "TSkinPainter.h"

using namespace discbook;

namespace {

// Paints a one-row screen into an off-screen image and reads back a single pixel per state. Every
// picture is one solid colour of its own, so the sampled pixel tells which picture the painter
// chose. State lives in two places, isDown and hot in the screen records and hover, pressed and
// forcedDown in the skin, and the test changes both between paints.
QImage solid(QRgb color)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

template <typename Element>
Element at(int left)
{
    Element e;
    e.left = left;
    e.top = 0;
    e.right = left + 10;
    e.bottom = 10;
    return e;
}

// The target is not filled first, so a sample is meaningful only where the background or an
// element has been painted.
QRgb paintAndSample(const RScreen& screen, const TScreenSkin& skin, int x)
{
    QImage target(100, 10, QImage::Format_RGB32);
    QPainter painter(&target);
    TSkinPainter::paint(painter, target.rect(), &screen, skin);
    // Painting has to end before the image is read.
    painter.end();
    return target.pixel(x, 5);
}

}  // namespace

TEST(SkinPainter, EachStateShowsItsPicture)
{
    const QRgb background = 0xff101010, up = 0xff000001, move = 0xff000002, down = 0xff000003,
               moveUp = 0xff000004, moveDown = 0xff000005;
    RScreen screen;
    screen.buttons = {at<RBtn>(0)};
    screen.switchesOne = {at<RSwthOne>(20)};
    screen.switchesGroup = {at<RSwthGrp>(40)};
    TScreenSkin skin;
    skin.background = solid(background).scaled(100, 10);
    skin.buttons.resize(1);
    skin.buttons[0].up = solid(up);
    skin.buttons[0].move = solid(move);
    skin.buttons[0].down = solid(down);
    for (auto* list : {&skin.switchesOne, &skin.switchesGroup}) {
        list->resize(1);
        (*list)[0].up = solid(up);
        (*list)[0].moveUp = solid(moveUp);
        (*list)[0].moveDown = solid(moveDown);
        (*list)[0].down = solid(down);
    }

    EXPECT_EQ(paintAndSample(screen, skin, 5), background) << "normal buttons are in the background";
    skin.buttons[0].hover = true;
    EXPECT_EQ(paintAndSample(screen, skin, 5), move);
    // hover is still set, so this also shows that pressed wins over it.
    skin.buttons[0].pressed = true;
    EXPECT_EQ(paintAndSample(screen, skin, 5), down);

    struct Case { bool isDown, hot; QRgb shown; } cases[] = {
        {false, false, background}, {false, true, moveUp}, {true, true, moveDown}, {true, false, down},
    };
    for (const Case& c : cases) {
        // Both switch kinds follow the same table; x = 25 and x = 45 are the middles of the
        // elements placed at 20 and 40.
        screen.switchesOne[0].isDown = screen.switchesGroup[0].isDown = c.isDown;
        screen.switchesOne[0].hot = screen.switchesGroup[0].hot = c.hot;
        EXPECT_EQ(paintAndSample(screen, skin, 25), c.shown) << c.isDown << c.hot;
        EXPECT_EQ(paintAndSample(screen, skin, 45), c.shown) << c.isDown << c.hot;
    }
    // Down and hot together would give moveDown, as in the table above; forcedDown overrides that.
    skin.switchesGroup[0].forcedDown = true;
    screen.switchesGroup[0].isDown = true;
    screen.switchesGroup[0].hot = true;
    EXPECT_EQ(paintAndSample(screen, skin, 45), down) << "a Shift selection shows the plain down picture";
}
