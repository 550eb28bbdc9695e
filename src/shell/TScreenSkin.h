#pragma once
#include <QImage>
#include <memory>
#include <vector>

#include "components/TEffBtnCar.h"

namespace discbook {

class TMyControl;

// Which of an element's pictures is meant; buttons use Up, Move and Down, switches all four
// (MoveUp: pointer over it while up, MoveDown: pointer over it while down).
enum class SkinPicture { Up, Move, Down, MoveUp, MoveDown };

// The runtime pictures of one button of the current screen.
struct TButtonSkin {
    QImage up, move, down;
    bool hover = false;
    bool pressed = false;
    TMyControl* control = nullptr;        // owned by the window (child widget)
    std::unique_ptr<TEffBtnCar> effect;   // its cross-fade

    const QImage& picture(SkinPicture which) const;
};

// The runtime pictures of one one-way or group switch of the current screen.
struct TSwitchSkin {
    QImage up, moveUp, moveDown, down;
    TMyControl* control = nullptr;
    std::unique_ptr<TEffBtnCar> effect;
    // A picture copied straight onto the window that differs from what the state shows
    // (a Shift-selected group switch shows its down picture while hot); None otherwise.
    bool forcedDown = false;

    const QImage& picture(SkinPicture which) const;
};

// Everything drawn for the current screen: the background with the normal pictures
// composited in, and the element pictures.
struct TScreenSkin {
    QImage background;
    // The background as the loader composed it, before anything was painted into it (the
    // model view's resting frame): a kept screen starts from it again.
    QImage composed;
    // False while only the pictures at rest are loaded (see TSkinLoader::LoadScreen).
    bool statePicturesLoaded = true;
    std::vector<TButtonSkin> buttons;
    std::vector<TSwitchSkin> switchesOne;
    std::vector<TSwitchSkin> switchesGroup;
};

}  // namespace discbook
