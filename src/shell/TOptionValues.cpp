/*
 * Loads the options from the store, collecting a default for each value it cannot read and storing
 * those together at the end.
 */
#include "TOptionValues.h"

#include "foundation/TSettingsStore.h"

namespace discbook {

namespace {

bool readOrDefault(const TSettingsStore& store, const char* name, bool fallback,
                   QList<QPair<QByteArray, bool>>& missing)
{
    // A stored value wins. If only Clip is stored, as false, load returns clip false and queues
    // the other five defaults.
    if (const auto value = store.readBool(name))
        return *value;
    missing.append({name, fallback});
    return fallback;
}

}  // namespace

TOptionValues TOptionValues::load(TSettingsStore& store)
{
    TOptionValues o;
    QList<QPair<QByteArray, bool>> missing;
    // The member's own initialiser serves as the fallback, so the defaults stand only in the
    // struct.
    o.clip = readOrDefault(store, kClip, o.clip, missing);
    o.wav = readOrDefault(store, kWav, o.wav, missing);
    o.bgSound = readOrDefault(store, kBGSound, o.bgSound, missing);
    o.animation = readOrDefault(store, kAnimation, o.animation, missing);
    o.hint = readOrDefault(store, kHint, o.hint, missing);
    o.disableEffect = readOrDefault(store, kDisableEffect, o.disableEffect, missing);
    // The defaults go into the store in one write: each write locks and replaces the file.
    store.writeBools(missing);
    return o;
}

}  // namespace discbook
