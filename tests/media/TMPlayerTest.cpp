// The media device over a scripted engine: result codes of its own checks, the order and
// outcome of completion notices, modes, stop and play at the end, the display rectangle.
#include <gtest/gtest.h>

#include <QWidget>

#include "MediaFixtures.h"
#include "ScriptedBackend.h"
#include "media/TMPlayer.h"
#include "media/TVideoView.h"

using namespace discbook;
using namespace discbook::test;

namespace {

class MPlayerTest : public ::testing::Test {
protected:
    // The raw engine pointer is taken before the player becomes the owner and is valid as long as
    // the player lives. The notice value is read inside the handler, because it belongs to the
    // notice being delivered at that moment.
    MPlayerTest()
    {
        auto backend = std::make_unique<TScriptedBackend>();
        engine = backend.get();
        player = std::make_unique<TMPlayer>(&owner, std::move(backend));
        QObject::connect(player.get(), &TMPlayer::Notify, [this] { notices.push_back(player->NotifyValue()); });
        song = media.wave(QStringLiteral("song.wav"), 50);
        clip = media.avi(QStringLiteral("clip.avi"), QSize(32, 24), 2, 10);
    }

    // Open returns only once the engine has answered. The scripted answer is a queued event, so
    // Open has to process events while it waits.
    void openSong()
    {
        player->SetFileName(song);
        player->Open();
    }

    // Returns everything collected since the list was last cleared, not just the newest notices; a
    // test that calls it twice sees the earlier ones again.
    std::vector<NotifyResult> delivered()
    {
        DrainEvents();
        return notices;
    }

    QWidget owner;
    MediaFolder media;
    QByteArray song, clip;
    TScriptedBackend* engine = nullptr;
    std::unique_ptr<TMPlayer> player;
    std::vector<NotifyResult> notices;
};

using N = NotifyResult;

TEST_F(MPlayerTest, CommandsOnAClosedDeviceRaiseAndQueriesReadAsNothing)
{
    // Length stands among the commands because it raises on a closed device, while Position and
    // Mode answer with 0 and NotReady.
    const std::function<void()> commands[] = {
        [&] { player->Play(); }, [&] { player->Stop(); }, [&] { player->Pause(); },
        [&] { player->Seek(100); }, [&] { player->Length(); }, [&] { player->Resume(); },
    };
    for (const auto& command : commands) {
        try {
            command();
            ADD_FAILURE() << "no error raised";
        } catch (const EMCIDeviceError& error) {
            EXPECT_STREQ(error.what(), "No MCI device open");
        }
    }
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(player->Mode(), MediaMode::NotReady);
    // Close sends nothing and leaves the last result alone.
    const quint32 last = player->LastError();
    player->Close();
    EXPECT_EQ(player->LastError(), last);
    EXPECT_TRUE(engine->calls.isEmpty());
}

TEST_F(MPlayerTest, OwnChecksTellMissingUnreadableAndUnknownFilesApart)
{
    // In the rows meant to fail early the engine is set to succeed, so their error can only come
    // from the player's own checks. The folder and notes.mp3 carry media suffixes, which shows
    // that the name alone is not enough.
    struct Case {
        QByteArray file;
        TScriptedBackend::ELoad engineSays;
        quint32 expected;
    } cases[] = {
        {media.dosPath(QStringLiteral("absent.wav")), TScriptedBackend::ELoad::Loads, TMPlayer::kFileNotFound},
        {QByteArray(), TScriptedBackend::ELoad::Loads, TMPlayer::kFileNotFound},
        {media.folder(QStringLiteral("a folder.avi")), TScriptedBackend::ELoad::Loads, TMPlayer::kFileRead},
        {media.write(QStringLiteral("notes.mp3"), "plain text, no medium"), TScriptedBackend::ELoad::Loads,
         TMPlayer::kInvalidFile},
        {media.write(QStringLiteral("empty.wav"), QByteArray()), TScriptedBackend::ELoad::Loads, TMPlayer::kInvalidFile},
        // A known container the engine cannot play goes to the codec step.
        {clip, TScriptedBackend::ELoad::Fails, TMPlayer::kCannotLoadDriver},
    };
    for (const Case& c : cases) {
        engine->loadOutcome = c.engineSays;
        player->SetFileName(c.file);
        EXPECT_THROW(player->Open(), EMCIDeviceError) << c.file.constData();
        EXPECT_EQ(player->LastError(), c.expected) << c.file.constData();
        EXPECT_FALSE(player->Opened());
        EXPECT_FALSE(player->ErrorMessage().isEmpty());
    }
    // Only the last file reached the engine: the others failed our own checks first.
    EXPECT_EQ(engine->count(QStringLiteral("load")), 1);
}

TEST_F(MPlayerTest, AnOpenThatNeverFinishesGivesUpInTime)
{
    // The engine sends neither loaded nor failed, so only the player's own timeout can end the
    // open. It reports kNotReady, unlike an engine that answers with a failure.
    engine->loadOutcome = TScriptedBackend::ELoad::Hangs;
    player->SetFileName(song);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(player->Open(), EMCIDeviceError);
    EXPECT_EQ(player->LastError(), TMPlayer::kNotReady);
    // The extra second allows for a slow machine; the timeout itself is kOpenTimeoutMs.
    EXPECT_LT(clock.elapsed(), TMPlayer::kOpenTimeoutMs + 1000);
    EXPECT_FALSE(player->Opened());
}

TEST_F(MPlayerTest, OpeningAnotherFileClosesTheFirstAndAFailureLeavesItClosed)
{
    openSong();
    ASSERT_TRUE(player->Opened());
    player->SetFileName(media.dosPath(QStringLiteral("absent.avi")));
    EXPECT_THROW(player->Open(), EMCIDeviceError);
    EXPECT_FALSE(player->Opened());
    EXPECT_EQ(player->DeviceId(), 0);
    // There is a single load: the first song was unloaded, and the absent file was refused before
    // it reached the engine.
    EXPECT_EQ(engine->calls, QStringList({"load", "unload"}));
}

TEST_F(MPlayerTest, NoticesReportEachPlayRequestInOrder)
{
    // A Play normally owes exactly one notice, and whatever ends it decides the value. Played
    // twice and then finished, the first request yields Superseded and the second Successful. Stop
    // sends a notice of its own only when SetNotify(true) asks for it.
    struct Case {
        const char* name;
        std::function<void()> script;
        std::vector<NotifyResult> expected;
    } cases[] = {
        {"played to the end", [&] { player->Play(); engine->finish(); }, {N::Successful}},
        {"played again before the end", [&] { player->Play(); player->Play(); engine->finish(); },
         {N::Superseded, N::Successful}},
        {"stopped", [&] { player->Play(); player->Stop(); }, {N::Aborted}},
        {"closed while playing", [&] { player->Play(); player->Close(); }, {N::Aborted}},
        {"moved while playing", [&] { player->Play(); player->Seek(10); }, {N::Aborted}},
        {"failed while playing", [&] { player->Play(); emit engine->playbackFailed(QStringLiteral("x")); },
         {N::Failure}},
        {"played without a notice", [&] { player->SetNotify(false); player->Play(); engine->finish(); }, {}},
        {"a notice for a waiting command", [&] { player->SetNotify(true); player->Stop(); }, {N::Successful}},
    };
    for (const Case& c : cases) {
        openSong();
        notices.clear();
        c.script();
        EXPECT_EQ(delivered(), c.expected) << c.name;
        // Closing and draining here keeps a late notice of this row out of the next one's list.
        player->Close();
        DrainEvents();
    }
}

TEST_F(MPlayerTest, NoticesOfAnEarlierOpenAreDropped)
{
    openSong();
    player->Play();
    engine->finish();  // Successful is queued for the first open ...
    openSong();        // ... and the reopen comes before it is delivered.
    // The notice may come up while the reopen waits for the engine or during this drain; in both
    // cases it belongs to the closed open and must not be recorded.
    EXPECT_TRUE(delivered().empty());
    player->Play();
    player->SetFileName(clip);
    player->Open();  // closing aborts the pending play: a notice of the old open
    EXPECT_TRUE(delivered().empty());
    player->Play();
    engine->finish();
    EXPECT_EQ(delivered(), std::vector<NotifyResult>{N::Successful});
}

TEST_F(MPlayerTest, StopKeepsThePositionAndPlayGoesOnFromThere)
{
    openSong();
    player->Play();
    engine->advance(4000);
    player->Stop();
    EXPECT_EQ(player->Position(), 4000);
    EXPECT_EQ(player->Mode(), MediaMode::Stopped);
    player->Play();
    EXPECT_EQ(player->Mode(), MediaMode::Playing);
    // The filter matches by substring, so it catches a seek to any position. None may appear: the
    // engine stays where it was paused.
    EXPECT_EQ(engine->calls.filter(QStringLiteral("seek")).size(), 0);
    EXPECT_EQ(player->Position(), 4000);
}

TEST_F(MPlayerTest, PlayAtTheEndReportsSuccessAndDoesNothing)
{
    openSong();
    player->Play();
    engine->finish();
    EXPECT_EQ(delivered(), std::vector<NotifyResult>{N::Successful});
    const int plays = engine->count(QStringLiteral("play"));
    // At the end Play succeeds without touching the engine, but a caller waiting for completion
    // still gets its notice. The list then holds two, one from the real playback and one from this
    // call.
    EXPECT_EQ(player->Play(), TMPlayer::kNoError);
    EXPECT_EQ(delivered(), (std::vector<NotifyResult>{N::Successful, N::Successful}));
    EXPECT_EQ(engine->count(QStringLiteral("play")), plays);
    EXPECT_EQ(player->Position(), player->Length());
    EXPECT_EQ(player->Mode(), MediaMode::Stopped);

    // With automatic rewinding it starts again from the beginning.
    player->SetAutoRewind(true);
    player->Play();
    EXPECT_EQ(engine->count(QStringLiteral("play")), plays + 1);
    EXPECT_EQ(player->Position(), 0);
}

TEST_F(MPlayerTest, PauseTogglesAndKeepsThePendingNotice)
{
    openSong();
    player->Pause();  // stopped: nothing
    EXPECT_EQ(player->Mode(), MediaMode::Stopped);
    player->Play();
    player->SetNotify(false);
    player->Pause();
    EXPECT_EQ(player->Mode(), MediaMode::Paused);
    // The setting lasts for one command, so it is given again before the resume. Further down,
    // Play and the resume send notices again without any SetNotify(true).
    player->SetNotify(false);
    player->Pause();  // resumes without a notice of its own
    EXPECT_EQ(player->Mode(), MediaMode::Playing);
    engine->finish();
    EXPECT_EQ(delivered(), std::vector<NotifyResult>{N::Successful});

    // A resume that asks for a notice supersedes the pending one.
    notices.clear();
    // The song stands at its end here, where Play would report success at once without running, so
    // it has to be moved back first. The Seek adds no notice of its own.
    player->Seek(0);
    player->Play();
    player->Pause();
    player->Pause();
    engine->finish();
    EXPECT_EQ(delivered(), (std::vector<NotifyResult>{N::Superseded, N::Successful}));
}

TEST_F(MPlayerTest, SeekStaysInsideTheMedium)
{
    openSong();
    const qint32 length = player->Length();
    struct Case {
        qint32 to;
        // With the scripted length of 10000, a seek to 15000 lands on 10000 and one to -50 on 0.
        qint32 expected;
    } cases[] = {{-50, 0}, {1234, 1234}, {length + 5000, length}};
    for (const Case& c : cases) {
        player->Seek(c.to);
        EXPECT_EQ(player->Position(), c.expected) << c.to;
        EXPECT_EQ(player->Mode(), MediaMode::Stopped);
    }
    // The default step is a tenth of the length, here 1000.
    EXPECT_EQ(player->StepFrames(), length / 10);
}

TEST_F(MPlayerTest, VideoTakesItsNaturalSizeFromTheHeaderAndAZeroRectMeansThatSize)
{
    QWidget window;
    window.resize(200, 150);
    player->SetDisplay(&window);  // chosen before the open: takes effect with it
    openSong();
    EXPECT_FALSE(player->HasVideo());
    EXPECT_TRUE(player->GetDisplayRect().isNull());

    player->SetFileName(clip);
    player->Open();
    // The scripted engine still says it has no video, so this answer and the size of 32 by 24 come
    // from the file's header.
    EXPECT_TRUE(player->HasVideo());
    // The mask 0x15 joins the bits 0x01, 0x04 and 0x10; other capability bits may be set without
    // failing the check.
    EXPECT_EQ(player->Capabilities() & 0x15, 0x15);  // step, play, video
    EXPECT_EQ(QSize(player->NaturalWidth(), player->NaturalHeight()), QSize(32, 24));
    EXPECT_EQ(player->GetDisplayRect(), QRect(0, 0, 32, 24));
    // Only the zero size is replaced by the natural one; the offset of 10, 20 is kept.
    player->SetDisplayRect(QRect(10, 20, 0, 0));
    EXPECT_EQ(player->GetDisplayRect(), QRect(10, 20, 32, 24));
    ASSERT_NE(player->VideoView(), nullptr);
    EXPECT_EQ(player->VideoView()->parentWidget(), &window);
    EXPECT_EQ(player->VideoView()->geometry(), QRect(10, 20, 32, 24));
    EXPECT_EQ(engine->sink != nullptr, true);
}

TEST_F(MPlayerTest, ADestroyedDisplayHandsThePictureToTheDevicesOwnWindow)
{
    auto window = std::make_unique<QWidget>();
    player->SetDisplay(window.get());
    player->SetFileName(clip);
    player->Open();
    // A QWidget deletes its children, and the view is a child of its display, so the player needs
    // a view that survives this moment and must also forget the display pointer.
    window.reset();
    EXPECT_EQ(player->Display(), nullptr);
    ASSERT_NE(player->VideoView(), nullptr);
    EXPECT_TRUE(player->VideoView()->isWindow());
    player->Close();
    // Close hides the view but does not destroy it; the pointer remains usable afterwards.
    EXPECT_FALSE(player->VideoView()->isVisible());
}

}  // namespace
