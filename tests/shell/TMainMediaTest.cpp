// The main window's media on a fixture book with a start clip, a song, slides, a clip
// window and a model file, all played by a scripted engine: the first view, the media
// commands and the model view in the pointer logic.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "../media/MediaFixtures.h"
#include "../media/ScriptedBackend.h"
#include "BookFixture.h"
#include "TCommandLine.h"
#include "TMainForm.h"
#include "TMainMedia.h"
#include "TOptionValues.h"
#include "dialogs/TOptionsForm.h"
#include "foundation/TSettingsStore.h"
#include "media/TBackgroundMusic.h"
#include "media/TColorWinControl.h"
#include "media/TMPlayer.h"
#include "media/TMyAviPlayer.h"
#include "media/TSlideImage.h"
#include "media/TSound.h"

using namespace discbook;
using namespace discbook::test;
using discbook::testing::BookFixture;

namespace {

// The scripted engines every device of the window gets, newest last.
struct EngineLog {
    // The factory captures this object by address, so the log must stay where it was built until
    // the destructor takes the factory away.
    EngineLog()
    {
        SetMediaBackendFactory([this] {
            auto engine = std::make_unique<TScriptedBackend>();
            // The raw pointer goes into the list before ownership passes to the caller. Held as a
            // QPointer it turns null when the device destroys its engine, so the log neither owns
            // an engine nor keeps one alive.
            engines.push_back(engine.get());
            return engine;
        });
    }
    // Taking the factory away matters because its lambda writes into this log. A device created
    // after the log is gone would otherwise append to a destroyed vector.
    ~EngineLog() { SetMediaBackendFactory(nullptr); }
    // The engine that loaded a file of this name last.
    TScriptedBackend* playing(const QString& fileName) const
    {
        // The walk runs from the newest engine back, so after a reload the latest one wins. Null
        // entries are engines already destroyed. The name is compared as a suffix, so "intro.avi"
        // matches a full path as well.
        for (auto it = engines.rbegin(); it != engines.rend(); ++it)
            if (*it && (*it)->file.endsWith(fileName))
                return *it;
        // Null means that no living engine holds the file. Tests that use the result directly must
        // first know that the engine exists.
        return nullptr;
    }
    // Engines go with the window that made them.
    std::vector<QPointer<TScriptedBackend>> engines;
};

// The constructor fills the book folder with media, then each test calls describe() to write the
// screens and start() to build the window, in that order.
class MainMediaTest : public ::testing::Test {
protected:
    MainMediaTest()
    {
        book.activate();
        const QString folder = book.bookFolder;
        // ASSERT macros return from the function with no value, which a constructor does not
        // allow, so the check sits in a void lambda. A failure leaves only the lambda and the
        // constructor goes on.
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(QDir(folder).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Two equal frames make the shortest clip with more than one picture. Only the size varies
        // between the files.
        auto avi = [](QSize size) {
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(Qt::darkCyan);
            return WriteMjpegAvi({frame, frame}, 10);
        };
        write(QStringLiteral("intro.avi"), avi(QSize(64, 48)));
        write(QStringLiteral("movie.avi"), avi(QSize(64, 48)));
        write(QStringLiteral("car.avi"), avi(QSize(200, 100)));
        write(QStringLiteral("song.wav"), SynthesizeSound(40, {{0, 440, 40, 0.3}}, 0));
        // The folder has to exist before the pictures are saved, because QImage::save does not
        // create folders.
        QDir(folder).mkpath(QStringLiteral("slides"));
        // Two pictures give "nextpic" somewhere to go: the index moves from 0 to 1.
        for (const char* name : {"a.bmp", "b.bmp"}) {
            QImage picture(30, 20, QImage::Format_RGB32);
            picture.fill(name[0] == 'a' ? Qt::red : Qt::blue);
            picture.save(QDir(folder).filePath(QStringLiteral("slides/") + QLatin1String(name)), "BMP");
        }
        // The option is stored under the book's title before a test builds its window, so the
        // window finds it when it starts.
        TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    }

    // Writes Struct.txt as the given header lines followed by a fixed body of two screens. Opening
    // for writing truncates, so a second call replaces the description, which the loop over cases
    // below relies on. A header must end with its own line break or it would run into
    // "bgsounddef".
    void describe(const QString& header)
    {
        QFile file(QDir(book.bookFolder).filePath(QStringLiteral("Struct.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first screen holds the slides and the second the clip window, so a change of screen
        // shows one and hides the other. In the slides line "slides\\" followed by the line break
        // escape gives a single backslash at the end of the folder name.
        file.write(TCodePage::fromUnicode(header + QStringLiteral(
            "bgsounddef=[song.wav]\r\n"
            "close vx=200;vy=2;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=Выход;wav=no\r\n"
            "_screen=fon1.bmp\r\n"
            "button1 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=2;hint=Дальше;wav=no\r\n"
            "button1 vx=20;vy=120;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=bgsound;hint=Музыка;wav=no\r\n"
            "_image1 vx=100;vy=10;vw=200;vh=60;dir=slides\\\r\n"
            "_screen=fon2.bmp\r\n"
            "button2 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=1;hint=Назад;wav=no\r\n"
            "_clip2 vx=100;vy=10;vw=220;vh=150;bgcolor=0,0,0;html=1\r\n")));
    }

    // Builds the window from what describe() wrote and hands it to the test. The flag is turned
    // round because the command line carries a "no start clip" switch.
    std::unique_ptr<TMainForm> start(bool startClipAllowed = true)
    {
        TCommandLine line;
        line.bookFolder = book.bookFolder;
        line.noStartClip = !startClipAllowed;
        auto form = std::make_unique<TMainForm>(line);
        // EXPECT is used and not ASSERT, because a function that returns a value cannot hold an
        // ASSERT. The form is returned even when FormCreate gives something other than -1.
        EXPECT_EQ(form->FormCreate(), -1);
        return form;
    }

    BookFixture book;
    // Declared after the book, so it is destroyed first and the engine factory is gone before the
    // book's folder. The forms are locals of the test bodies and go before both.
    EngineLog engines;
};

TEST_F(MainMediaTest, TheStartClipComesBeforeTheWindowAndEscapeGivesWay)
{
    describe(QStringLiteral("rolic=intro.avi\r\nbackground=no\r\n"));
    auto form = start();
    EXPECT_FALSE(form->isVisible());
    // The clip shows only after events have run, so the test polls. The pointer is checked first
    // because it is null until the clip exists, and the ASSERT keeps the next line from using a
    // missing engine.
    ASSERT_TRUE(WaitFor([&] { return form->Media()->StartClip() && form->Media()->StartClip()->isVisible(); }));
    EXPECT_TRUE(engines.playing(QStringLiteral("intro.avi"))->playing);
    EXPECT_FALSE(form->Media()->Music()->MusicPlayer().Opened());  // the music waits for the window

    // The key goes to the clip's own window, since the main window is still hidden at this point.
    QTest::keyClick(form->Media()->StartClip(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    // Either outcome is accepted here, a clip window already destroyed or one that is merely
    // hidden.
    EXPECT_TRUE(!form->Media()->StartClip() || !form->Media()->StartClip()->isVisible());
    // The music follows the window's first frame.
    ASSERT_TRUE(WaitFor([&] { return engines.playing(QStringLiteral("song.wav")) != nullptr; }));
    EXPECT_TRUE(engines.playing(QStringLiteral("song.wav"))->playing);
    EXPECT_TRUE(form->Media()->Options()->StartClipBox()->isEnabled());
}

TEST_F(MainMediaTest, WithoutAStartClipTheWindowShowsAtOnce)
{
    struct Case {
        const char* name;
        QString header;
        bool clipOption;
        bool allowed;
    } cases[] = {
        {"no clip named", QStringLiteral("rolic=no\r\n"), true, true},
        {"the option is off", QStringLiteral("rolic=intro.avi\r\n"), false, true},
        {"switched off for the run", QStringLiteral("rolic=intro.avi\r\n"), true, false},
    };
    // Each round overwrites both Struct.txt and the stored option, so no case inherits from the
    // one before. The form dies at the end of the round, which turns its engines in the log to
    // null.
    for (const Case& c : cases) {
        describe(c.header);
        // Written in every round, since the second case stores false and the third needs true
        // again to show that the run's own switch is enough.
        TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kClip, c.clipOption);
        auto form = start(c.allowed);
        EXPECT_TRUE(form->isVisible()) << c.name;
        EXPECT_EQ(form->Media()->StartClip(), nullptr) << c.name;
        // No engine was even asked to load the clip, which is stronger than the clip merely not
        // being visible.
        EXPECT_EQ(engines.playing(QStringLiteral("intro.avi")), nullptr) << c.name;
    }
}

// One window is driven through a chain of commands, and each step starts from the state the last
// one left, so the order of the calls matters.
TEST_F(MainMediaTest, MediaCommandsReachTheirOwners)
{
    describe(QStringLiteral("rolic=no\r\n"));
    auto form = start();
    TMainMedia& media = *form->Media();
    ASSERT_NE(media.Slides(), nullptr);
    EXPECT_TRUE(media.Slides()->Images()[0]->isVisible());

    form->DispatchCommand("nextpic", "no", 0, ekButton, true);
    EXPECT_EQ(media.Slides()->PictureIndex(), 1);
    // The options window is cancelled again straight away, so it is closed before the remaining
    // commands run.
    form->DispatchCommand("options", "no", 0, ekButton, true);
    EXPECT_TRUE(media.Options()->isVisible());
    media.Options()->ButtonCancelClick();
    // "bgsound" acts from buttons only.
    form->DispatchCommand("bgsound", "no", 0, ekSwitchOne, true);
    // The same command from a switch must leave the music as it was. It is still on, and the clip
    // below needs it on to show that it stops it.
    EXPECT_TRUE(media.Music()->MusicOn());

    // Going to screen 2 hides the first screen's slides and shows the clip window that the next
    // command plays in.
    form->DispatchCommand("2", "no", 0, ekButton, true);
    EXPECT_FALSE(media.Slides()->Images()[0]->isVisible());
    EXPECT_TRUE(media.Sound()->ClipWindows()[0]->isVisible());
    // The command carries two values parted by "=", the film and a page. After C++ escapes the
    // page reads pages\a.htm, with one backslash.
    form->DispatchCommand("clip=movie.avi=pages\\a.htm", "no", 0, ekButton, true);
    EXPECT_TRUE(media.Sound()->Opened());
    EXPECT_EQ(media.Sound()->Display(), media.Sound()->ClipWindows()[0]);
    EXPECT_FALSE(media.Music()->MusicOn());  // a clip stops the music
    form->DispatchCommand("pause", "no", 0, ekButton, true);
    EXPECT_EQ(media.Sound()->Mode(), MediaMode::Paused);
    form->DispatchCommand("stop", "no", 0, ekButton, true);
    EXPECT_EQ(media.Sound()->Mode(), MediaMode::Stopped);
    form->DispatchCommand("play", "no", 0, ekButton, true);
    // The device is closed after this "play", which gives the last check its state with nothing
    // open.
    EXPECT_FALSE(media.Sound()->Opened());
    // With nothing open the player's commands end quietly.
    EXPECT_NO_THROW(form->DispatchCommand("stop", "no", 0, ekButton, true));
}

TEST_F(MainMediaTest, TheActiveModelViewTakesPressesOnTheFirstScreenOnly)
{
    describe(QStringLiteral("rolic=no\r\n"));
    auto form = start();
    TMainMedia& media = *form->Media();
    // Switching off before any "3d" must not create a view, so the pointer is still null
    // afterwards.
    form->DispatchCommand("2d", "no", 0, ekButton, true);  // nothing to switch off yet
    EXPECT_EQ(media.ModelView(), nullptr);
    form->DispatchCommand("3d", "no", 0, ekButton, true);
    ASSERT_NE(media.ModelView(), nullptr);
    EXPECT_TRUE(media.ModelView()->Active());
    EXPECT_TRUE(engines.playing(QStringLiteral("car.avi"))->playing);

    // The centre of the default rectangle is a point that is sure to lie in the view, and the same
    // point is asked about after each change below.
    const QPoint inside = TMyAviPlayer::DefaultViewRect().center();
    EXPECT_TRUE(form->modelViewCovers(inside));
    form->FormMouseDown(Qt::LeftButton, inside, Qt::NoModifier);
    EXPECT_TRUE(media.ModelView()->AtRest());  // the click froze it

    // Another screen stops it and the rectangle is an ordinary part of the skin there.
    form->DispatchCommand("2", "no", 0, ekButton, true);
    // The stopped engine is still looked up by its file and found, so leaving the screen stops
    // playback without destroying the engine.
    EXPECT_FALSE(engines.playing(QStringLiteral("car.avi"))->playing);
    EXPECT_FALSE(form->modelViewCovers(inside));
    form->DispatchCommand("1", "no", 0, ekButton, true);
    // Coming back is enough for the view to take presses again, with no second "3d".
    EXPECT_TRUE(form->modelViewCovers(inside));
    form->DispatchCommand("2d", "no", 0, ekButton, true);
    // Unlike at the start of the test, the view now exists. "2d" turns it inactive and keeps the
    // object, so the pointer can still be used.
    EXPECT_FALSE(media.ModelView()->Active());
    EXPECT_FALSE(form->modelViewCovers(inside));
}

}  // namespace
