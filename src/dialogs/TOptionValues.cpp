#include "TOptionValues.h"

#include "foundation/TSettingsStore.h"

namespace discbook {

namespace {

bool readOrDefault(TSettingsStore& store, const char* name, bool fallback)
{
    if (const auto value = store.readBool(name))
        return *value;
    store.writeBool(name, fallback);
    return fallback;
}

int readOrDefault(TSettingsStore& store, const char* name, int fallback)
{
    if (const auto value = store.readInteger(name))
        return *value;
    store.writeInteger(name, fallback);
    return fallback;
}

}  // namespace

TOptionValues TOptionValues::load(TSettingsStore& store)
{
    TOptionValues o;
    o.clip = readOrDefault(store, kClip, o.clip);
    o.wav = readOrDefault(store, kWav, o.wav);
    o.bgSound = readOrDefault(store, kBGSound, o.bgSound);
    o.animation = readOrDefault(store, kAnimation, o.animation);
    o.hint = readOrDefault(store, kHint, o.hint);
    o.disableEffect = readOrDefault(store, kDisableEffect, o.disableEffect);
    return o;
}

void TOptionValues::loadPlayerValues(TSettingsStore& store)
{
    autoStartPlayer = readOrDefault(store, kAutoStartPlayer, autoStartPlayer);
    playingCyclic = readOrDefault(store, kPlayingCyclic, playingCyclic);
    for (int i = 0; i < 3; ++i) {
        const auto name = store.readString(kPlayListNames[i]);
        if (name && !name->isEmpty())
            playListNames[i] = *name;
        else
            store.writeString(kPlayListNames[i], playListNames[i]);
    }
}

void TOptionValues::loadPictureValues(TSettingsStore& store)
{
    runSlideShow = readOrDefault(store, kRunSlideShow, runSlideShow);
    slideShowTime = readOrDefault(store, kSlideShowTime, slideShowTime);
    imageSequence = readOrDefault(store, kImageSequence, imageSequence);
}

}  // namespace discbook
