// The start clip: where its window and picture go, and that it ends by itself, by Escape
// and on a clip that cannot play, each time with one finished().
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "MediaFixtures.h"
#include "ScriptedBackend.h"
#include "media/TMPlayer.h"
#include "media/TStartClip.h"

using namespace discbook;
using namespace discbook::test;

namespace {

TEST(StartClip, TheWindowIsFramedInTheMiddleOrBlackOverTheWholeScreen)
{
    const QRect screen(0, 0, 1024, 768);
    // The framed rows leave 10 pixels on each side of the picture, so 320 x 240 needs a window of
    // 340 x 260. Its expected left edge is 512 - 160 - 20 = 332. For a width of 321 the half is
    // still 160 in whole numbers, so the corner stays and only the size grows by one.
    struct Case {
        QSize picture;
        bool black;
        QRect window, picture_;
    } cases[] = {
        {QSize(320, 240), false, QRect(332, 244, 340, 260), QRect(10, 10, 320, 240)},
        {QSize(320, 240), true, QRect(0, 0, 1024, 768), QRect(352, 264, 320, 240)},
        {QSize(321, 241), false, QRect(332, 244, 341, 261), QRect(10, 10, 321, 241)},
    };
    for (const Case& c : cases) {
        const TStartClip::RLayout layout = TStartClip::Layout(c.picture, screen, c.black);
        EXPECT_EQ(layout.window, c.window) << c.picture.width() << c.black;
        EXPECT_EQ(layout.picture, c.picture_) << c.picture.width() << c.black;
    }
    // A clip larger than the screen is kept on it.
    for (bool black : {false, true}) {
        // The screen starts at x = 100, so a layout that took its origin as 0 would fail. The
        // picture is held against a rectangle at (0, 0) because its position counts from the
        // window's corner, not the screen's.
        const TStartClip::RLayout big = TStartClip::Layout(QSize(1600, 1200), QRect(100, 0, 800, 600), black);
        EXPECT_TRUE(QRect(100, 0, 800, 600).contains(big.window)) << black;
        EXPECT_TRUE(QRect(QPoint(0, 0), big.window.size()).contains(big.picture)) << black;
    }
}

class StartClipTest : public ::testing::Test {
protected:
    // The clip takes ownership of the backend, so engine may be used only while the returned clip
    // lives. The spy is attached after the constructor has run and counts only what is signalled
    // later.
    std::unique_ptr<TStartClip> make(const QByteArray& file)
    {
        auto backend = std::make_unique<TScriptedBackend>();
        engine = backend.get();
        auto clip = std::make_unique<TStartClip>(file, false, std::move(backend));
        finished = std::make_unique<QSignalSpy>(clip.get(), &TStartClip::finished);
        return clip;
    }

    MediaFolder media;
    TScriptedBackend* engine = nullptr;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(StartClipTest, AClipPlaysToItsEndAndGivesWay)
{
    auto clip = make(media.avi(QStringLiteral("intro.avi"), QSize(64, 48), 2, 10));
    ASSERT_TRUE(WaitFor([&] { return clip->isVisible(); }));
    EXPECT_EQ(clip->ClipPlayer()->Mode(), MediaMode::Playing);
    EXPECT_EQ(clip->size(), QSize(64 + 20, 48 + 20));
    EXPECT_EQ(clip->ClipPlayer()->GetDisplayRect(), QRect(10, 10, 64, 48));
    // A real key press goes to the widget with the focus. The Escape test sends its key straight
    // to the clip, so the focus has to be checked here.
    EXPECT_TRUE(WaitFor([&] { return clip->hasFocus(); }, 2000));
    clip->WaitForStart();
    EXPECT_EQ(finished->count(), 0);
    engine->finish();
    clip->WaitForEnd();
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_FALSE(clip->ClipPlayer()->Opened());
}

TEST_F(StartClipTest, EscapeEndsItAtOnce)
{
    auto clip = make(media.avi(QStringLiteral("intro.avi"), QSize(64, 48), 2, 10));
    ASSERT_TRUE(WaitFor([&] { return clip->isVisible(); }));
    // keyClick delivers the key before it returns, so the signal can be counted without a wait.
    QTest::keyClick(clip.get(), Qt::Key_Escape);
    EXPECT_EQ(finished->count(), 1);
    EXPECT_FALSE(clip->ClipPlayer()->Opened());
    clip->WaitForEnd();  // a tick that was due changes nothing
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(StartClipTest, AClipThatCannotPlayIsSkipped)
{
    // In the first two rows the engine would accept a clip, so 0 loads shows that the file was
    // turned down before the engine was asked.
    struct Case {
        QByteArray file;
        TScriptedBackend::ELoad engineSays;
        int loads;
    } cases[] = {
        {media.dosPath(QStringLiteral("absent.avi")), TScriptedBackend::ELoad::Loads, 0},
        {media.write(QStringLiteral("text.avi"), "not a clip"), TScriptedBackend::ELoad::Loads, 0},
        // A clip no decoder takes: the codec step, one more try, then give up.
        {media.avi(QStringLiteral("odd.avi"), QSize(8, 8), 1, 10), TScriptedBackend::ELoad::Fails, 2},
    };
    for (const Case& c : cases) {
        auto clip = make(c.file);
        // This comes after make() has built the clip, so the test relies on the load not happening
        // in the constructor.
        engine->loadOutcome = c.engineSays;
        ASSERT_TRUE(WaitFor([&] { return finished->count() == 1; })) << c.file.constData();
        EXPECT_EQ(engine->count(QStringLiteral("load")), c.loads);
        EXPECT_FALSE(clip->isVisible());
    }
}

}  // namespace
