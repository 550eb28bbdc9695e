// The sound and clip player over scripted engines: what the music does around a sound or a
// clip, the clip windows of each screen, the codec step's one retry, and the ten-second
// steps.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>

#include "MediaFixtures.h"
#include "ScriptedBackend.h"
#include "foundation/TSettingsStore.h"
#include "media/TBackgroundMusic.h"
#include "media/TColorWinControl.h"
#include "media/TSound.h"
#include "media/TVolumeFade.h"

using namespace discbook;
using namespace discbook::test;

namespace {

// QRect::right() is the last column inside, while the element's right edge lies one past it: a
// left of 10 and a width of 160 give 169, stored as 170. The same holds for the bottom. Without
// the + 1 the windows would come out one pixel too small.
RClip clipElement(int screen, QRect r, int pane)
{
    RClip c;
    c.left = r.left();
    c.top = r.top();
    c.right = r.right() + 1;
    c.bottom = r.bottom() + 1;
    c.backgroundColor = 0x102030;
    c.htmlPane = pane;
    c.screenIndex = screen;
    return c;
}

class SoundTest : public ::testing::Test {
protected:
    // The settings file lies in the media folder, so media must be declared before store to exist
    // when store is initialised.
    SoundTest() : store(TSettingsStore::atFile(media.path(QStringLiteral("settings.json"))))
    {
        media.wave(QStringLiteral("song.wav"), 40);
        bell = media.wave(QStringLiteral("bell.wav"), 40);
        loudBell = media.wave(QStringLiteral("BELL2.WAV"), 40);
        movie = media.avi(QStringLiteral("movie.avi"), QSize(32, 24), 2, 10);
        window.resize(400, 300);
        // The raw pointers are taken before the engines are moved into their owners; the tests use
        // them to drive the engines and look at them.
        auto musicEngine = std::make_unique<TScriptedBackend>();
        songEngine = musicEngine.get();
        music = std::make_unique<TBackgroundMusic>(&window, QList<QByteArray>{"song.wav"},
                                                   media.dosPath(QString()) + "\\", store, true, std::move(musicEngine));
        auto engine = std::make_unique<TScriptedBackend>();
        soundEngine = engine.get();
        TSound::RHost host;
        // Reads the member at the time of the call, so a test changes the screen by assigning to
        // it.
        host.currentScreen = [this] { return screen; };
        host.showPageInPane = [this](int pane, const QByteArray& page) { pages.push_back({pane, page}); };
        // The order matters to the tests: clip windows 0 and 1 belong to screen 2 and window 2 to
        // screen 0, while screen 1 has none. The panes 1, 2 and 3 differ so that a recorded page
        // shows which clip it came from.
        const std::vector<RClip> clips = {clipElement(2, QRect(10, 10, 160, 120), 1),
                                          clipElement(2, QRect(200, 10, 80, 60), 2),
                                          clipElement(0, QRect(10, 150, 80, 60), 3)};
        sound = std::make_unique<TSound>(&window, clips, music.get(), host, std::move(engine));
    }

    // Ends the opening fade, so that a fade found running later must be a new one, and moves the
    // song to 2500 ms, a position the tests can recognise when the music returns.
    void startMusic()
    {
        music->StartMusic();
        music->Fade().Stop();
        songEngine->advance(2500);
    }

    MediaFolder media;
    TSettingsStore store;
    QByteArray bell, loudBell, movie;
    QWidget window;
    TScriptedBackend* songEngine = nullptr;
    TScriptedBackend* soundEngine = nullptr;
    // The sound player keeps a plain pointer to the music, so it is declared after it and
    // destroyed before it.
    std::unique_ptr<TBackgroundMusic> music;
    std::unique_ptr<TSound> sound;
    int screen = 2;
    std::vector<std::pair<int, QByteArray>> pages;
};

// The song's position passes through the settings store: 2500 is written when the sound stops the
// music and is where the song goes on afterwards. EndAction() holds what is to happen at the
// sound's end; a second sound must not lose it, though the music is already off by then.
TEST_F(SoundTest, ASoundStopsTheMusicWhichComesBackWhenItEnds)
{
    startMusic();
    sound->PlayMedia(bell, QByteArray(), TSound::kindSound);
    EXPECT_FALSE(music->MusicOn());
    EXPECT_FALSE(music->MusicPlayer().Opened());  // stopped at once, without a fade
    EXPECT_EQ(store.readInteger(TBackgroundMusic::kPositionValue), 2500);
    EXPECT_EQ(sound->EndAction(), TSound::eaMusicBack);
    EXPECT_TRUE(soundEngine->playing);

    // A second sound while the first plays keeps the music's return pending.
    sound->PlayMedia(loudBell, QByteArray(), TSound::kindSound);
    EXPECT_EQ(sound->EndAction(), TSound::eaMusicBack);
    EXPECT_TRUE(pages.empty());  // ".WAV" is a sound, not a clip

    soundEngine->finish();
    // The music's return is checked only after the queued events have run.
    DrainEvents();
    EXPECT_TRUE(music->MusicOn());
    EXPECT_TRUE(songEngine->playing);
    EXPECT_EQ(songEngine->at, 2500);
    EXPECT_TRUE(music->Fade().Running());
}

// No engine reports an end here, so PlayMedia() itself has to bring the music back before it
// returns; the events are not drained.
TEST_F(SoundTest, ASoundThatCannotPlayGivesTheMusicBackAtOnce)
{
    startMusic();
    sound->PlayMedia(media.dosPath(QStringLiteral("gone.wav")), QByteArray(), TSound::kindSound);
    EXPECT_TRUE(music->MusicOn());
    EXPECT_TRUE(songEngine->playing);
    EXPECT_EQ(songEngine->at, 2500);
}

// Unlike a sound, a clip does not bring the music back when it ends. The page goes to pane 1,
// which belongs to the first of the screen's two clip windows.
TEST_F(SoundTest, AClipPlaysInTheFirstClipWindowOfTheScreenAndKeepsTheMusicOff)
{
    startMusic();
    sound->ShowForScreen(2);
    sound->PlayMedia(movie, "lesson.htm", TSound::kindClip);
    EXPECT_FALSE(music->MusicOn());
    EXPECT_EQ(sound->Display(), sound->ClipWindows()[0]);
    EXPECT_EQ(pages, (std::vector<std::pair<int, QByteArray>>{{1, "lesson.htm"}}));
    EXPECT_TRUE(soundEngine->playing);
    soundEngine->finish();
    DrainEvents();
    EXPECT_FALSE(sound->Opened());  // the window shows its colour again
    EXPECT_FALSE(music->MusicOn());

    // Where the screen has no clip window, the device's own window shows the picture.
    screen = 1;
    sound->PlayMedia(movie, QByteArray(), TSound::kindClip);
    EXPECT_EQ(sound->Display(), nullptr);
    EXPECT_TRUE(sound->Opened());
    // "play" without a file ends it.
    sound->PlayMedia(QByteArray(), QByteArray(), TSound::kindPlay);
    EXPECT_FALSE(sound->Opened());
}

// The count runs over both calls. The clip that exists is loaded twice, once before and once after
// the codec step. The absent one is refused before it reaches the engine, so the count stays at 2.
TEST_F(SoundTest, AClipThatFailsToDecodeIsTriedOnceMoreAndAMissingOneIsNot)
{
    soundEngine->loadOutcome = TScriptedBackend::ELoad::Fails;
    sound->PlayMedia(movie, QByteArray(), TSound::kindClip);
    EXPECT_EQ(soundEngine->count(QStringLiteral("load")), 2);
    sound->PlayMedia(media.dosPath(QStringLiteral("gone.avi")), QByteArray(), TSound::kindClip);
    EXPECT_EQ(soundEngine->count(QStringLiteral("load")), 2);
    EXPECT_EQ(sound->LastError(), TMPlayer::kFileNotFound);
}

TEST_F(SoundTest, ClipWindowsFollowTheScreen)
{
    // Asks for visibility relative to the window, because this fixture never shows the window
    // itself and isVisible() would be false throughout.
    auto shown = [this] {
        std::vector<bool> v;
        for (TColorWinControl* w : sound->ClipWindows())
            v.push_back(w->isVisibleTo(&window));
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    sound->ShowForScreen(2);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    sound->ShowForScreen(2);  // the same screen again keeps them
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    sound->ShowForScreen(0);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sound->PrevScreen(), 0);
    // Checks the whole way from rectangle to element and back: 10 and 170 give the width of 160
    // again.
    EXPECT_EQ(sound->ClipWindows()[0]->geometry(), QRect(10, 10, 160, 120));

    QSignalSpy over(sound.get(), &TSound::pointerOverClip);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent to window 2, the one visible on screen 0, and handled before the call returns.
    QCoreApplication::sendEvent(sound->ClipWindows()[2], &move);
    EXPECT_EQ(over.count(), 1);
}

// With a length of 30000 ms both ends are reached: 4000 - 10000 is held at 0 and 25000 + 10000 at
// 30000. From 10000 a step back lands exactly on 0, and from 3000 a step forward needs no limit
// and gives 13000.
TEST_F(SoundTest, StepsMoveTenSecondsWithinTheMedium)
{
    soundEngine->length = 30000;
    sound->PlayMedia(movie, QByteArray(), TSound::kindClip);
    struct Case {
        qint64 from;
        bool forward;
        qint32 expected;
    } cases[] = {{4000, false, 0}, {15000, false, 5000}, {10000, false, 0}, {25000, true, 30000}, {3000, true, 13000}};
    for (const Case& c : cases) {
        // Sets the start afresh for each row, so no row depends on where the one before it ended.
        sound->Seek(qint32(c.from));
        if (c.forward)
            sound->StepForward();
        else
            sound->StepBack();
        EXPECT_EQ(soundEngine->at, c.expected) << c.from;
    }
    // Without a medium the steps do nothing and raise nothing.
    sound->Close();
    EXPECT_NO_THROW(sound->StepForward());
}

}  // namespace
