// The background music over a scripted engine: where it starts, what it stores, the wrap
// around the song list, switching it off and on, and the failures that switch it off.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include "MediaFixtures.h"
#include "ScriptedBackend.h"
#include "foundation/TSettingsStore.h"
#include "media/TBackgroundMusic.h"
#include "media/TMPlayer.h"
#include "media/TVolumeFade.h"

using namespace discbook;
using namespace discbook::test;

namespace {

class BackgroundMusicTest : public ::testing::Test {
protected:
    BackgroundMusicTest() : store(TSettingsStore::atFile(media.path(QStringLiteral("settings.json"))))
    {
        media.wave(QStringLiteral("one.wav"), 40);
        media.wave(QStringLiteral("two.wav"), 40);
        // Song names in the tests are bare, so the directory needs its trailing backslash for a
        // name to be appended to it.
        programDirectory = media.dosPath(QString()) + "\\";
    }

    // Builds the music around a fresh scripted engine. The raw pointer is taken before ownership
    // moves on, and stays valid only as long as this music object. A second call replaces the
    // object, so references from an earlier call must no longer be used.
    TBackgroundMusic& make(QList<QByteArray> songs, bool on = true)
    {
        auto backend = std::make_unique<TScriptedBackend>();
        engine = backend.get();
        music = std::make_unique<TBackgroundMusic>(&window, songs, programDirectory, store, on, std::move(backend));
        return *music;
    }
    // Gives the file last handed to the engine, whether or not it is running; the scripted unload
    // does not clear it.
    QString playing() const { return QFileInfo(engine->file).fileName(); }

    // The order matters: the store's initializer asks media for a path, so media must be
    // constructed first. The music is declared last and therefore destroyed before the window and
    // the store it was given.
    MediaFolder media;
    TSettingsStore store;
    QByteArray programDirectory;
    QWidget window;
    TScriptedBackend* engine = nullptr;
    std::unique_ptr<TBackgroundMusic> music;
};

TEST_F(BackgroundMusicTest, TheFirstRunStartsTheFirstSongAndTheStopStoresWhereItWas)
{
    TBackgroundMusic& m = make({"one.wav", "two.wav"});
    m.StartMusic();
    EXPECT_TRUE(m.MusicOn());
    EXPECT_EQ(playing(), QStringLiteral("one.wav"));
    EXPECT_TRUE(engine->playing);
    EXPECT_TRUE(m.Fade().Running());
    // The scripted engine reports 10000 ms whatever the file holds, so 1500 ms is well inside the
    // song although the WAV lasts only 40 ms.
    engine->advance(1500);
    m.StopMusic(false);
    EXPECT_FALSE(m.MusicPlayer().Opened());
    EXPECT_EQ(store.readInteger(TBackgroundMusic::kSongValue), 0);
    EXPECT_EQ(store.readInteger(TBackgroundMusic::kPositionValue), 1500);
}

TEST_F(BackgroundMusicTest, TheStoredSongAndPositionAreTakenUp)
{
    struct Case {
        std::optional<int> song, position;
        const char* expectedFile;
        qint64 expectedAt;
    } cases[] = {
        {1, 3000, "two.wav", 3000},
        // A stored song the list does not have: the first song from its beginning.
        {7, 3000, "one.wav", 0},
        {-1, 3000, "one.wav", 0},
        // Without a stored song the stored position is not read either.
        {std::nullopt, 3000, "one.wav", 0},
    };
    for (const Case& c : cases) {
        // The store outlives each row, so the song left by the previous row has to go, or the row
        // without a stored song would find one.
        store.deleteValue(TBackgroundMusic::kSongValue);
        if (c.song)
            store.writeInteger(TBackgroundMusic::kSongValue, *c.song);
        store.writeInteger(TBackgroundMusic::kPositionValue, *c.position);
        TBackgroundMusic& m = make({"one.wav", "two.wav"});
        m.StartMusic();
        EXPECT_TRUE(m.MusicOn());
        EXPECT_EQ(playing(), QString::fromLatin1(c.expectedFile));
        EXPECT_EQ(engine->at, c.expectedAt);
    }
}

TEST_F(BackgroundMusicTest, TheLastSongsEndStartsTheFirstAgain)
{
    store.writeInteger(TBackgroundMusic::kSongValue, 1);
    TBackgroundMusic& m = make({"one.wav", "two.wav"});
    m.StartMusic();
    // The engine signals its end at once, but the player's notice is queued, so the next song
    // starts only when the events are drained.
    engine->finish();
    DrainEvents();
    EXPECT_EQ(m.SongIndex(), 0);
    EXPECT_EQ(playing(), QStringLiteral("one.wav"));
    EXPECT_TRUE(engine->playing);
    // A song that was stopped does not move on.
    m.MusicPlayer().Stop();
    // If a stop counted as an end, the index would now be 1 instead of 0.
    DrainEvents();
    EXPECT_EQ(m.SongIndex(), 0);
}

TEST_F(BackgroundMusicTest, SongsThatCannotPlaySwitchTheMusicOff)
{
    struct Case {
        QList<QByteArray> songs;
        const char* name;
    } cases[] = {
        {{}, "no songs"},
        {{"no", "one.wav"}, "the first entry is \"no\""},
        {{"missing.wav"}, "a missing file"},
    };
    // Each row fails at a different point, yet none lets an error escape from StartMusic; the
    // music just ends up off.
    for (const Case& c : cases) {
        TBackgroundMusic& m = make(c.songs);
        m.StartMusic();
        EXPECT_FALSE(m.MusicOn()) << c.name;
    }
    // "bgsound" then tries, fails and stores the music as off.
    TBackgroundMusic& m = make({}, false);
    m.ToggleMusic();
    EXPECT_FALSE(m.MusicOn());
    EXPECT_EQ(store.readBool(TBackgroundMusic::kMusicOnValue), false);
}

TEST_F(BackgroundMusicTest, SwitchingOffFadesOutBeforeClosingAndSwitchingOnClosesTheOtherPlayerFirst)
{
    TBackgroundMusic& m = make({"one.wav"});
    bool otherPlayerClosed = false;
    m.SetBeforeMusicStarts([&] { otherPlayerClosed = true; });
    m.StartMusic();
    // A level other than the engine's initial 1.0 makes it visible that the old volume is put
    // back, not a default.
    engine->setVolume(0.8f);
    // StartMusic leaves a fade running, which could otherwise go on changing the level during the
    // test.
    m.Fade().Stop();

    QElapsedTimer clock;
    clock.start();
    m.ToggleMusic();  // off: waits for the fade-out
    EXPECT_FALSE(m.MusicOn());
    EXPECT_FALSE(m.MusicPlayer().Opened());
    EXPECT_FALSE(m.Fade().Running());
    // Staying under the limit shows that the wait ended with the fade and did not run into its
    // timeout.
    EXPECT_LT(clock.elapsed(), TBackgroundMusic::kFadeOutWaitMs);
    EXPECT_NEAR(engine->volume(), 0.8f, 0.001f);  // put back after the close
    EXPECT_EQ(store.readBool(TBackgroundMusic::kMusicOnValue), false);

    m.ToggleMusic();  // on again
    EXPECT_TRUE(otherPlayerClosed);
    EXPECT_TRUE(m.MusicOn());
    EXPECT_TRUE(engine->playing);
    EXPECT_EQ(store.readBool(TBackgroundMusic::kMusicOnValue), true);
}

}  // namespace
