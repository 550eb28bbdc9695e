/*
 * Loads option values from the settings store, with the current field values as defaults for what
 * cannot be read. The six general booleans go through read, which only lists the missing ones, and
 * StoreDefaults writes those together; load runs the two in a row. The player and picture values
 * instead write each default as soon as it is found missing.
 */
#include "TOptionValues.h"

#include "foundation/TSettingsStore.h"

namespace discbook {

namespace {

bool readOrDefault(const TSettingsStore& store, const char* name, bool fallback, QList<QPair<QByteArray, bool>>& missing)
{
    // This tests whether a value was found, so a stored false is returned and not replaced by the
    // fallback.
    if (const auto value = store.readBool(name))
        return *value;
    missing.append({name, fallback});
    return fallback;
}

bool readOrDefault(TSettingsStore& store, const char* name, bool fallback)
{
    if (const auto value = store.readBool(name))
        return *value;
    store.writeBool(name, fallback);
    return fallback;
}

// The type of the fallback chooses between this and the bool overload, so a numeric option must be
// passed as int.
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
    QList<QPair<QByteArray, bool>> missing;
    const TOptionValues o = read(store, missing);
    StoreDefaults(store, missing);
    return o;
}

TOptionValues TOptionValues::read(const TSettingsStore& store, QList<QPair<QByteArray, bool>>& missing)
{
    // The initialisers of this fresh object serve as the fallbacks, which keeps the defaults in
    // one place.
    TOptionValues o;
    o.clip = readOrDefault(store, kClip, o.clip, missing);
    o.wav = readOrDefault(store, kWav, o.wav, missing);
    o.bgSound = readOrDefault(store, kBGSound, o.bgSound, missing);
    o.animation = readOrDefault(store, kAnimation, o.animation, missing);
    o.hint = readOrDefault(store, kHint, o.hint, missing);
    o.disableEffect = readOrDefault(store, kDisableEffect, o.disableEffect, missing);
    return o;
}

void TOptionValues::StoreDefaults(TSettingsStore& store, const QList<QPair<QByteArray, bool>>& missing)
{
    // A value written since it was found missing is the newer one and stays.
    QList<QPair<QByteArray, bool>> still;
    for (const auto& value : missing)
        if (!store.readBool(value.first))
            still.append(value);
    // One write: each write locks, replaces and syncs the file.
    store.writeBools(still);
}

// The fallbacks are the values this object already holds, so a call on a changed object stores
// those, not the initial defaults.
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
