// The model view over a scripted engine: what it paints into the skin when it starts,
// rests and freezes, how a click toggles it, its loop, and that it belongs to the first
// screen.
#include <gtest/gtest.h>

#include <QWidget>

#include "MediaFixtures.h"
#include "ScriptedBackend.h"
#include "media/TMPlayer.h"
#include "media/TMyAviPlayer.h"

using namespace discbook;
using namespace discbook::test;

namespace {

// The model's place in the 200 x 150 skin; its centre, which the tests click and read, is (51,
// 53).
const QRect kView(20, 30, 64, 48);
// Both colours carry the alpha ff, because QImage::pixel() returns it for an RGB32 picture and the
// comparisons are exact.
const QRgb kSkin = 0xff204060;
const QRgb kBackdrop = 0xffc08020;

// The skin and the backdrop are each one flat colour, so a single pixel tells which of them was
// painted last.
class ModelViewTest : public ::testing::Test {
protected:
    ModelViewTest() : skin(QSize(200, 150), QImage::Format_RGB32)
    {
        skin.fill(kSkin);
        window.resize(200, 150);
        // The window has to be visible, since a hidden one keeps the model from becoming active,
        // as the last test shows.
        window.show();
        model = media.avi(QStringLiteral("car.avi"), kView.size(), 2, 10);
        QImage backdrop(kView.size(), QImage::Format_RGB32);
        backdrop.fill(kBackdrop);
        // BMP keeps the colour exactly, which a JPEG might not.
        backdrop.save(media.path(QStringLiteral("3d_bg.bmp")), "BMP");
        backdropFile = media.dosPath(QStringLiteral("3d_bg.bmp"));
    }

    // Sets the load outcome before the engine is handed over. The view then owns the engine, and
    // the raw pointer kept here is valid until the view is destroyed or make() is called again.
    TMyAviPlayer& make(TScriptedBackend::ELoad load = TScriptedBackend::ELoad::Loads)
    {
        auto backend = std::make_unique<TScriptedBackend>();
        backend->loadOutcome = load;
        engine = backend.get();
        RModelViewHost host;
        host.window = &window;
        // Hands out the fixture's own picture and not a copy, so the tests can read in it what the
        // view painted.
        host.skinBackground = [this] { return &skin; };
        view = std::make_unique<TMyAviPlayer>(host, std::move(backend));
        return *view;
    }
    QRgb skinInView() const { return skin.pixel(kView.center()); }

    // Members are destroyed in reverse order: the view, declared last, goes first, while the
    // window and the skin its host refers to still exist.
    MediaFolder media;
    QImage skin;
    QWidget window;
    QByteArray model, backdropFile;
    TScriptedBackend* engine = nullptr;
    std::unique_ptr<TMyAviPlayer> view;
};

// Setup() takes a snapshot of the skin under the view before anything is painted there; switching
// off needs it to put the skin's colour back.
TEST_F(ModelViewTest, OnPlaysOverTheBackdropAndOffPutsTheSkinBack)
{
    TMyAviPlayer& v = make();
    v.Setup(kView, model, backdropFile);
    EXPECT_EQ(v.Snapshot().pixel(0, 0), kSkin);
    EXPECT_EQ(v.Background().pixel(0, 0), kBackdrop);
    v.SetActive(true);
    EXPECT_TRUE(v.Active());
    EXPECT_TRUE(engine->playing);
    EXPECT_EQ(skinInView(), kBackdrop);
    EXPECT_FALSE(v.IsStopped());

    v.SetActive(false);
    EXPECT_TRUE(v.AtRest());
    EXPECT_TRUE(v.IsStopped());
    EXPECT_FALSE(engine->playing);
    EXPECT_EQ(skinInView(), kSkin);
}

// When the backdrop file cannot be read, the snapshot takes its place, and Setup() raises no error
// for it.
TEST_F(ModelViewTest, WithoutABackdropTheSkinsOwnPictureIsTheBackdrop)
{
    TMyAviPlayer& v = make();
    v.Setup(kView, model, media.dosPath(QStringLiteral("none.bmp")));
    EXPECT_EQ(v.Background(), v.Snapshot());
}

// Click() returns whether it used the click: false before Setup() and outside the view, true
// inside. WasPlaying() is set by the click that freezes a playing model and cleared by the one
// that resumes it.
TEST_F(ModelViewTest, AClickFreezesAPlayingModelAndTheNextOneGoesOn)
{
    TMyAviPlayer& v = make();
    EXPECT_FALSE(v.Click(kView.center()));  // nothing before the first "3d"
    v.Setup(kView, model, backdropFile);
    v.SetActive(true);
    EXPECT_FALSE(v.Click(QPoint(1, 1)));
    EXPECT_TRUE(v.Click(kView.center()));
    EXPECT_TRUE(v.WasPlaying());
    EXPECT_TRUE(v.AtRest());
    EXPECT_FALSE(v.FrozenFrame().isNull());
    EXPECT_EQ(v.FrozenFrame().size(), kView.size());
    EXPECT_FALSE(engine->playing);

    EXPECT_TRUE(v.Click(kView.center()));
    EXPECT_FALSE(v.WasPlaying());
    EXPECT_FALSE(v.AtRest());
    EXPECT_TRUE(engine->playing);
}

TEST_F(ModelViewTest, TheModelLoopsWhileActive)
{
    TMyAviPlayer& v = make();
    v.Setup(kView, model, backdropFile);
    v.SetActive(true);
    // Play calls made so far are counted first, so the check depends only on the one the loop
    // adds.
    const int plays = engine->count(QStringLiteral("play"));
    engine->finish();
    // Lets queued events run before the engine is looked at again.
    DrainEvents();
    EXPECT_EQ(engine->count(QStringLiteral("play")), plays + 1);
    EXPECT_TRUE(engine->playing);
    EXPECT_EQ(engine->at, 0);  // rewound first
}

TEST_F(ModelViewTest, OtherScreensStopItAndTheFirstGetsTheFrozenFrame)
{
    TMyAviPlayer& v = make();
    v.Setup(kView, model, backdropFile);
    v.SetActive(true);
    // Frozen by a direct call and not by a click, which is why RestoreUnlessClickedPlaying() may
    // start the model again below.
    v.Freeze();
    QImage otherScreen(QSize(200, 150), QImage::Format_RGB32);
    otherScreen.fill(Qt::black);
    // For a screen other than 0 the picture stays untouched, while the player stops and its video
    // view is hidden.
    v.PaintInto(otherScreen, 2);
    EXPECT_EQ(otherScreen.pixel(kView.center()), qRgb(0, 0, 0));
    EXPECT_EQ(v.ModelPlayer()->Mode(), MediaMode::Stopped);
    EXPECT_FALSE(v.ModelPlayer()->VideoView()->isVisibleTo(&window));

    QImage firstScreen(QSize(200, 150), QImage::Format_RGB32);
    firstScreen.fill(Qt::black);
    // Screen 0 gets the frozen frame at the view's place, and the model stays at rest until the
    // restore.
    v.PaintInto(firstScreen, 0);
    EXPECT_EQ(firstScreen.pixel(kView.center()), v.FrozenFrame().pixel(kView.width() / 2, kView.height() / 2));

    v.RestoreUnlessClickedPlaying();
    EXPECT_FALSE(v.AtRest());
    EXPECT_TRUE(engine->playing);
    EXPECT_EQ(skinInView(), kBackdrop);
}

// The failed load leaves Setup() as an exception, yet the view stays usable: switching it on has
// no effect, a click inside it is not taken, and the skin keeps its colour.
TEST_F(ModelViewTest, AModelThatDoesNotOpenStaysInactive)
{
    TMyAviPlayer& v = make(TScriptedBackend::ELoad::Fails);
    EXPECT_THROW(v.Setup(kView, model, backdropFile), EMCIDeviceError);
    v.SetActive(true);
    EXPECT_FALSE(v.Active());
    EXPECT_TRUE(v.IsStopped());
    EXPECT_FALSE(v.Click(kView.center()));
    EXPECT_EQ(skinInView(), kSkin);
}

TEST_F(ModelViewTest, AHiddenWindowSwitchesItOff)
{
    TMyAviPlayer& v = make();
    v.Setup(kView, model, backdropFile);
    // Hidden before the switch, so SetActive(true) itself must notice that the window cannot be
    // seen.
    window.hide();
    v.SetActive(true);
    EXPECT_FALSE(v.Active());
    EXPECT_FALSE(engine->playing);
}

}  // namespace
