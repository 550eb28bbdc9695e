#pragma once
#include <QByteArray>
#include <QImage>

namespace discbook {

struct RScreen;
struct TScreenSkin;

// Turns one screen's records into ready pictures: background, the state pictures of every
// button and switch with their captions, element sizes from their up pictures, and the up
// pictures composited into the background. No widgets are touched, so a screen can be
// built completely before it replaces the one shown.
class TSkinLoader {
public:
    // A picture of the book (container or disk) as 32-bit RGB; null when missing or not a
    // picture.
    static QImage LoadPicture(const QByteArray& dosPath);

    // All pictures, or only what the screen shows at rest (its first frame needs no more).
    enum class Pictures { All, AtRest };

    // Fills skin for screen. The background comes from programDirectory + the screen's
    // background name; when it cannot be loaded, fallbackBackground is used. With AtRest
    // the buttons' pictures of the pointer over them and of the press are left for
    // LoadStatePictures (switches, which may rest in any state, get all of theirs).
    static void LoadScreen(RScreen& screen, TScreenSkin& skin, const QByteArray& programDirectory,
                           const QImage& fallbackBackground = QImage(), Pictures pictures = Pictures::All);
    // The buttons' hover and press pictures with their captions, unless loaded already.
    static void LoadStatePictures(const RScreen& screen, TScreenSkin& skin, const QByteArray& programDirectory);

    // Copies the up picture of every element into the background at its rectangle.
    static void CompositeBackground(const RScreen& screen, TScreenSkin& skin);
};

}  // namespace discbook
