/*
 * Loads a screen's pictures, fits the elements to them and builds the background with the elements
 * drawn in. LoadScreen loads the button faces and all switch pictures, composites them, and keeps
 * the result as composed. The buttons' hover and pressed pictures can wait for LoadStatePictures,
 * with statePicturesLoaded recording whether they are there.
 */
#include "TSkinLoader.h"

#include <QPainter>

#include "MyTypes.h"
#include "components/TBookPicture.h"
#include "components/TCaptionPainter.h"
#include "TScreenSkin.h"

namespace discbook {

namespace {

// A caption of spaces alone counts as blank, so no text is drawn for it.
bool isBlank(const QByteArray& text)
{
    return text.trimmed().isEmpty();
}

// Loads a picture; an up picture also gives the element its size.
template <typename Element>
QImage loadSizing(Element& element, const QByteArray& path)
{
    QImage picture = TSkinLoader::LoadPicture(path);
    // The right and bottom edges are exclusive: left 40 and a picture 120 wide give right 160. If
    // loading fails, the element keeps the rectangle it had.
    if (!picture.isNull()) {
        element.right = element.left + picture.width();
        element.bottom = element.top + picture.height();
    }
    return picture;
}

// The picture the screen shows at rest (which also sizes the element).
void loadButtonFace(RBtn& button, TButtonSkin& skin, const QByteArray& dir)
{
    // The size is settled before the caption is drawn, so the painter receives the button with its
    // final rectangle.
    skin.up = loadSizing(button, dir + button.picUp);
    if (!isBlank(button.caption))
        TCaptionPainter::drawButton(skin.up, button, "up");
    skin.hover = false;
    skin.pressed = false;
}

// The pictures of the pointer over it and of the press.
void loadButtonStates(const RBtn& button, TButtonSkin& skin, const QByteArray& dir)
{
    // These pictures do not resize the button; the up picture alone decides its rectangle.
    skin.move = TSkinLoader::LoadPicture(dir + button.picMove);
    skin.down = TSkinLoader::LoadPicture(dir + button.picDown);
    if (!isBlank(button.caption)) {
        TCaptionPainter::drawButton(skin.move, button, "mv");
        TCaptionPainter::drawButton(skin.down, button, "dn");
    }
}

// All four pictures: a switch may rest in any of its states.
template <typename Switch, typename Draw>
void loadSwitch(Switch& sw, TSwitchSkin& skin, const QByteArray& dir, Draw draw)
{
    skin.up = loadSizing(sw, dir + sw.picUp);
    skin.moveUp = TSkinLoader::LoadPicture(dir + sw.picMoveUp);
    skin.moveDown = TSkinLoader::LoadPicture(dir + sw.picMoveDown);
    skin.down = TSkinLoader::LoadPicture(dir + sw.picDown);
    // The two captions are independent: the upper one goes on both up pictures, the lower one on
    // both down pictures, and either may be blank.
    if (!isBlank(sw.captionUp)) {
        draw(skin.up, sw, "up");
        draw(skin.moveUp, sw, "mvup");
    }
    if (!isBlank(sw.captionDown)) {
        draw(skin.moveDown, sw, "mvdn");
        draw(skin.down, sw, "dn");
    }
    skin.forcedDown = false;
}

}  // namespace

QImage TSkinLoader::LoadPicture(const QByteArray& dosPath)
{
    return TBookPicture::Load(dosPath);
}

void TSkinLoader::LoadScreen(RScreen& screen, TScreenSkin& skin, const QByteArray& dir,
                             const QImage& fallbackBackground, Pictures pictures)
{
    skin.background = LoadPicture(dir + screen.background);
    // A missing background is replaced by a separate copy, since the elements are painted into it
    // next.
    if (skin.background.isNull())
        skin.background = fallbackBackground.copy();

    // The skin may be reused from another screen; resizing first gives each record its partner,
    // and the loaders reset the pictures and flags.
    skin.buttons.resize(screen.buttons.size());
    for (size_t i = 0; i < screen.buttons.size(); ++i)
        loadButtonFace(screen.buttons[i], skin.buttons[i], dir);

    skin.switchesOne.resize(screen.switchesOne.size());
    for (size_t i = 0; i < screen.switchesOne.size(); ++i)
        loadSwitch(screen.switchesOne[i], skin.switchesOne[i], dir, &TCaptionPainter::drawSwitchOne);

    skin.switchesGroup.resize(screen.switchesGroup.size());
    for (size_t i = 0; i < screen.switchesGroup.size(); ++i)
        loadSwitch(screen.switchesGroup[i], skin.switchesGroup[i], dir, &TCaptionPainter::drawSwitchGroup);

    CompositeBackground(screen, skin);
    // Taken after compositing and before any later painting. QImage shares its pixels until one
    // side is changed, so this keeps a clean start without copying at once.
    skin.composed = skin.background;
    // Must be cleared before the call below, which otherwise returns at once and leaves the button
    // states of the previous screen.
    skin.statePicturesLoaded = false;
    if (pictures == Pictures::All)
        LoadStatePictures(screen, skin, dir);
}

void TSkinLoader::LoadStatePictures(const RScreen& screen, TScreenSkin& skin, const QByteArray& dir)
{
    // Repeated calls cost nothing. Switches are not handled here because loadSwitch has already
    // loaded all their pictures.
    if (skin.statePicturesLoaded)
        return;
    for (size_t i = 0; i < screen.buttons.size() && i < skin.buttons.size(); ++i)
        loadButtonStates(screen.buttons[i], skin.buttons[i], dir);
    skin.statePicturesLoaded = true;
}

void TSkinLoader::CompositeBackground(const RScreen& screen, TScreenSkin& skin)
{
    // A painter cannot draw on a null image, which remains when both the screen's picture and the
    // fallback are missing.
    if (skin.background.isNull())
        return;
    QPainter painter(&skin.background);
    auto paste = [&painter](const auto& element, const QImage& up) {
        if (up.isNull())
            return;
        // Source and target have the same size, so nothing is scaled: edges 40 and 160 copy 120
        // columns.
        painter.drawImage(QRect(element.left, element.top, element.right - element.left,
                                element.bottom - element.top),
                          up, QRect(0, 0, element.right - element.left, element.bottom - element.top));
    };
    // Later pictures cover earlier ones where they overlap: buttons lie lowest, then one-way
    // switches, then group switches. The double bound guards against a skin with fewer entries
    // than the screen.
    for (size_t i = 0; i < screen.buttons.size() && i < skin.buttons.size(); ++i)
        paste(screen.buttons[i], skin.buttons[i].up);
    for (size_t i = 0; i < screen.switchesOne.size() && i < skin.switchesOne.size(); ++i)
        paste(screen.switchesOne[i], skin.switchesOne[i].up);
    for (size_t i = 0; i < screen.switchesGroup.size() && i < skin.switchesGroup.size(); ++i)
        paste(screen.switchesGroup[i], skin.switchesGroup[i].up);
}

}  // namespace discbook
