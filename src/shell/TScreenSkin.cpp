/*
 * Chooses the stored image for a requested picture state, with the up picture as the result for
 * whatever has no case of its own.
 */
#include "TScreenSkin.h"

#include "components/TEffBtnCar.h"

namespace discbook {

const QImage& TButtonSkin::picture(SkinPicture which) const
{
    switch (which) {
    // A button has one hover picture, so MoveDown gives move, not down.
    case SkinPicture::Move:
    case SkinPicture::MoveUp:
    case SkinPicture::MoveDown:
        return move;
    case SkinPicture::Down:
        return down;
    case SkinPicture::Up:
        break;
    }
    return up;
}

const QImage& TSwitchSkin::picture(SkinPicture which) const
{
    switch (which) {
    // Plain Move on a switch means hovering while up.
    case SkinPicture::Move:
    case SkinPicture::MoveUp:
        return moveUp;
    case SkinPicture::MoveDown:
        return moveDown;
    case SkinPicture::Down:
        return down;
    case SkinPicture::Up:
        break;
    }
    return up;
}

}  // namespace discbook
