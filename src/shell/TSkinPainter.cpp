/*
 * Paints in layers: the stored background first, then a picture for each element whose state
 * differs from the one already in that background. A null picture means that the background shows
 * through unchanged. Painting only reads the hover, press and down flags that TSkinPointer
 * maintains, so a changed flag becomes visible with the next repaint.
 */
#include "TSkinPainter.h"

#include <QPainter>

#include "MyTypes.h"
#include "TScreenSkin.h"

namespace discbook {

namespace {

// The picture a switch shows, or null for the normal (up, not hot) state.
const QImage* switchPicture(bool isDown, bool hot, const TSwitchSkin& skin)
{
    // Tested before hot, so the plain down picture wins even while the pointer is over the switch.
    if (isDown && skin.forcedDown)
        return &skin.down;
    if (isDown)
        return hot ? &skin.moveDown : &skin.down;
    return hot ? &skin.moveUp : nullptr;
}

template <typename Element>
void drawElement(QPainter& painter, const Element& e, const QImage* picture, const TEffBtnCar* effect)
{
    // While the fade's result is still null, the element's settled picture is drawn instead.
    if (effect && effect->Fading() && !effect->Result().isNull()) {
        painter.drawImage(effect->Corner(), effect->Result());
        return;
    }
    if (picture && !picture->isNull())
        painter.drawImage(QPoint(e.left, e.top), *picture);
}

}  // namespace

void TSkinPainter::paint(QPainter& painter, const QRect& area, const RScreen* screen, const TScreenSkin& skin)
{
    // The area is both target and source, so the background is drawn unscaled and only where it is
    // needed.
    if (skin.background.isNull())
        painter.fillRect(area, Qt::white);
    else
        painter.drawImage(area.topLeft(), skin.background, area);
    if (!screen)
        return;
    for (size_t i = 0; i < screen->buttons.size() && i < skin.buttons.size(); ++i) {
        const TButtonSkin& button = skin.buttons[i];
        const QImage* picture = button.pressed ? &button.down : button.hover ? &button.move : nullptr;
        drawElement(painter, screen->buttons[i], picture, button.effect.get());
    }
    for (size_t i = 0; i < screen->switchesOne.size() && i < skin.switchesOne.size(); ++i) {
        const RSwthOne& sw = screen->switchesOne[i];
        drawElement(painter, sw, switchPicture(sw.isDown, sw.hot, skin.switchesOne[i]),
                    skin.switchesOne[i].effect.get());
    }
    // Group switches change their pictures at once, without a fade.
    for (size_t i = 0; i < screen->switchesGroup.size() && i < skin.switchesGroup.size(); ++i) {
        const RSwthGrp& sw = screen->switchesGroup[i];
        drawElement(painter, sw, switchPicture(sw.isDown, sw.hot, skin.switchesGroup[i]), nullptr);
    }
}

}  // namespace discbook
