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

    // Value names, each kept once.
    static constexpr const char* kClip = "Clip";
    static constexpr const char* kWav = "Wav";
    static constexpr const char* kBGSound = "BGSound";
    static constexpr const char* kAnimation = "Animation";
    static constexpr const char* kHint = "Hint";
    static constexpr const char* kDisableEffect = "DisableEffect";

    // Reads every boolean in the order Clip, Wav, BGSound, Animation, Hint, DisableEffect.
    static TOptionValues load(TSettingsStore& store);
    // The same values without writing: the defaults of the missing ones go to missing, for
    // the caller to store later (StoreDefaults).
    static TOptionValues read(const TSettingsStore& store, QList<QPair<QByteArray, bool>>& missing);
    // Stores such defaults in one write of the store's file, but for values written since.
    static void StoreDefaults(TSettingsStore& store, const QList<QPair<QByteArray, bool>>& missing);
};

}  // namespace discbook
