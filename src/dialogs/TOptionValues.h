#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

namespace discbook {

class TSettingsStore;

// The program-wide option values kept in the book's settings store. Reading writes the
// default of every value that is missing or of another type, as the options dialog does
// when it is created.
struct TOptionValues {
    bool clip = true;
    bool wav = true;
    bool bgSound = true;
    bool animation = true;
    bool hint = true;
    bool disableEffect = false;
    // The interface variant: 0 automatic, 1 800x600, 2 1024x768, 3 free; 0 at every start.
    int sizeInterface = 0;
    // The player page (read only when the book has play-list elements).
    bool autoStartPlayer = true;
    bool playingCyclic = true;
    QByteArray playListNames[3];
    // The pictures page (read only when the book has image elements).
    bool runSlideShow = false;
    int slideShowTime = 5;  // seconds
    int imageSequence = 0;  // 0 forward, 1 backward

    // Value names, each kept once.
    static constexpr const char* kClip = "Clip";
    static constexpr const char* kWav = "Wav";
    static constexpr const char* kBGSound = "BGSound";
    static constexpr const char* kAnimation = "Animation";
    static constexpr const char* kHint = "Hint";
    static constexpr const char* kDisableEffect = "DisableEffect";
    static constexpr const char* kSizeInterface = "SizeInterface";
    static constexpr const char* kAutoStartPlayer = "AutoStartPlayer";
    static constexpr const char* kPlayingCyclic = "PlayingCyclic";
    static constexpr const char* kPlayListNames[3] = {"NamePlayList1", "NamePlayList2", "NamePlayList3"};
    static constexpr const char* kRunSlideShow = "RunSlideShow";
    static constexpr const char* kSlideShowTime = "SlideShowTime";
    static constexpr const char* kImageSequence = "ImageSequence";

    // Reads every boolean in the order Clip, Wav, BGSound, Animation, Hint, DisableEffect.
    static TOptionValues load(TSettingsStore& store);
    // The same values without writing: the defaults of the missing ones go to missing, for
    // the caller to store later (StoreDefaults).
    static TOptionValues read(const TSettingsStore& store, QList<QPair<QByteArray, bool>>& missing);
    // Stores such defaults in one write of the store's file, but for values written since.
    static void StoreDefaults(TSettingsStore& store, const QList<QPair<QByteArray, bool>>& missing);
    // The player page's values: the two booleans, then the list names (an empty or unreadable
    // name writes the current one).
    void loadPlayerValues(TSettingsStore& store);
    // The pictures page's values: RunSlideShow, SlideShowTime, ImageSequence.
    void loadPictureValues(TSettingsStore& store);
};

}  // namespace discbook
