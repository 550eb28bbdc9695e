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

}  // namespace discbook
