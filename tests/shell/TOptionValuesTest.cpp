/*
 * Checks that options are read and stored in two separate steps. Reading fills in defaults and
 * returns a list of the keys that had no usable value, without touching the store, and the later
 * step writes that list back.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TOptionValues.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;

TEST(TOptionValues, MissingValuesReadAsDefaultsAndAreStoredInOneGoLater)
{
    QTemporaryDir dir;
    TSettingsStore store = TSettingsStore::atFile(dir.filePath(QStringLiteral("book.json")));
    store.writeBool(TOptionValues::kWav, false);
    // A string under a boolean key has to count as missing, so the hint appears in the list below.
    store.writeString(TOptionValues::kHint, "of another type");

    QList<QPair<QByteArray, bool>> missing;
    const TOptionValues read = TOptionValues::read(store, missing);
    EXPECT_FALSE(read.wav);
    EXPECT_TRUE(read.hint) << "a value of another type takes the default";
    EXPECT_TRUE(read.clip);
    EXPECT_FALSE(read.disableEffect);
    const QList<QPair<QByteArray, bool>> expected = {{TOptionValues::kClip, true},      {TOptionValues::kBGSound, true},
                                                     {TOptionValues::kAnimation, true}, {TOptionValues::kHint, true},
                                                     {TOptionValues::kDisableEffect, false}};
    // Lists compare in order, so the sequence of keys matters too. The wav key is absent because
    // it held a real boolean.
    EXPECT_EQ(missing, expected);
    EXPECT_FALSE(store.readBool(TOptionValues::kClip).has_value()) << "reading writes nothing";

    // A value the reader changed meanwhile is not put back to its default.
    store.writeBool(TOptionValues::kDisableEffect, true);
    // The list still carries false for this key, but the store now holds true, and true must
    // survive.
    TOptionValues::StoreDefaults(store, missing);
    EXPECT_EQ(store.readBool(TOptionValues::kClip), std::optional<bool>(true));
    EXPECT_EQ(store.readBool(TOptionValues::kHint), std::optional<bool>(true));
    EXPECT_EQ(store.readBool(TOptionValues::kDisableEffect), std::optional<bool>(true));
    EXPECT_EQ(store.readBool(TOptionValues::kWav), std::optional<bool>(false));

    const TOptionValues loaded = TOptionValues::load(store);
    EXPECT_TRUE(loaded.disableEffect);
    EXPECT_FALSE(loaded.wav);
}
