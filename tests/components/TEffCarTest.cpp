/*
 * Checks the fade of a whole window from the desktop behind it to its own picture. The fixture
 * records each timer tick and, while the fade runs, a pixel of the frame that PaintFading draws.
 * Start() keeps the pixel shown before the first tick as the desktop colour, and later frames are
 * compared with blends of that colour and the window's. Two tests restart the fade from inside the
 * timer's signal, and the last two cover a shown window and an empty one.
 */
#include "components/TEffCar.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "TestSupport.h"
#include "components/TSuperTimer.h"

using namespace discbook;
using discbook::test::BlendByte;
using discbook::test::WaitFor;

namespace {

const QRgb kWindowColour = qRgb(200, 100, 50);

// A window that paints itself in one colour, or the fade frame while its fade runs.
class FadingWindow : public QWidget {
public:
    TEffCar* effect = nullptr;
    int paintsWhileFading = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (effect && effect->Fading()) {
            effect->PaintFading(painter);
            ++paintsWhileFading;
            // Leaves before the fill below, which would cover the frame.
            return;
        }
        painter.fillRect(rect(), QColor::fromRgb(kWindowColour));
    }
};

QRgb Frame(const TEffCar& effect, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // If PaintFading draws nothing, this colour comes back. That is how the end of a fade is
    // recognised.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    effect.PaintFading(painter);
    painter.end();
    return image.pixel(size.width() - 1, size.height() - 1);
}

bool IsBlend(QRgb pixel, QRgb from, QRgb to, int level) {
    return qRed(pixel) == BlendByte(qRed(from), qRed(to), level)
        && qGreen(pixel) == BlendByte(qGreen(from), qGreen(to), level)
        && qBlue(pixel) == BlendByte(qBlue(from), qBlue(to), level);
}

class WindowFade : public ::testing::Test {
protected:
    WindowFade() : effect(&window) {
        window.resize(40, 30);
        window.effect = &effect;
        effect.SetOnFadeVisibility([this](bool shown) { visibility.push_back(shown); });
        QObject::connect(effect.Timer(), &TSuperTimer::Timer, [this](TSuperTimer* timer) {
            ticks.push_back(int(timer->TickCount()));
            // The last tick has already ended the fade when this handler runs, so it adds a tick
            // but no frame.
            if (effect.Fading())
                frames.push_back(Frame(effect, window.size()));
        });
    }
    void Start() {
        effect.StartWindowFade();
        ASSERT_TRUE(effect.Fading());
        // No tick has come yet, so this frame is level 0, the desktop alone.
        desktop = Frame(effect, window.size());
        // If both colours were the same, each blend would look alike and the level checks would
        // prove nothing.
        ASSERT_NE(desktop, kWindowColour) << "the desktop under the window must differ from it";
    }

    // The effect is built with a pointer to the window, so the window has to be declared first.
    FadingWindow window;
    TEffCar effect;
    std::vector<bool> visibility;
    std::vector<int> ticks;
    std::vector<QRgb> frames;
    QRgb desktop = 0;
};

TEST_F(WindowFade, FadesFromTheDesktopToTheWindowIn52Ticks) {
    EXPECT_EQ(effect.Timer()->Interval(), 1);
    EXPECT_EQ(effect.Timer()->Priority(), 5);
    Start();
    EXPECT_EQ(visibility, std::vector<bool>{false});
    ASSERT_TRUE(WaitFor([&] { return !effect.Fading(); }));

    EXPECT_EQ(ticks.size(), 52u);
    // Each tick adds 5 to the level: tick 51 shows 255, and tick 52 would pass it and ends the
    // fade without a frame.
    ASSERT_EQ(frames.size(), 51u);
    for (int tick = 1; tick <= 51; ++tick)
        EXPECT_TRUE(IsBlend(frames[tick - 1], desktop, kWindowColour, tick * 5)) << "tick " << tick;
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
    EXPECT_FALSE(effect.Timer()->Enabled());
    EXPECT_EQ(Frame(effect, window.size()), qRgb(255, 0, 255)) << "nothing left to paint";
}

TEST_F(WindowFade, RestartingTheTimerRestartsFromTheDesktop) {
    bool restarted = false;
    QObject::connect(effect.Timer(), &TSuperTimer::Timer, [&](TSuperTimer* timer) {
        if (!restarted && timer->TickCount() == 10) {
            restarted = true;
            // Switching the timer off and on sets its tick count back, and the level follows that
            // count.
            timer->SetEnabled(false);
            timer->SetEnabled(true);
        }
    });
    Start();
    ASSERT_TRUE(WaitFor([&] { return !effect.Fading(); }));
    // Ten ticks before the restart and a full run of 52 after it. Index 10 is thus the first tick
    // of the second run, at level 5.
    ASSERT_EQ(ticks.size(), 62u);
    EXPECT_EQ(ticks[10], 1);
    EXPECT_TRUE(IsBlend(frames[10], desktop, kWindowColour, 5));
}

TEST_F(WindowFade, StartingAgainWhileFadingRestartsWithTheSamePictures) {
    bool again = false;
    QObject::connect(effect.Timer(), &TSuperTimer::Timer, [&](TSuperTimer* timer) {
        if (!again && timer->TickCount() == 20) {
            again = true;
            effect.StartWindowFade();
            // Straight after the restart the frame must be the first desktop colour again, not a
            // picture taken halfway through the fade.
            EXPECT_EQ(Frame(effect, window.size()), desktop);
        }
    });
    Start();
    ASSERT_TRUE(WaitFor([&] { return !effect.Fading(); }));
    ASSERT_EQ(ticks.size(), 72u);
    EXPECT_TRUE(IsBlend(frames[20], desktop, kWindowColour, 5));
    EXPECT_TRUE(IsBlend(frames.back(), desktop, kWindowColour, 255));
    // The window was already hidden when the second start came, so it is not reported hidden
    // again.
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}

TEST(WindowFadeShown, TheWindowPaintsTheFramesWhileFading) {
    FadingWindow window;
    window.resize(40, 30);
    window.show();
    TEffCar effect(&window);
    window.effect = &effect;
    effect.StartWindowFade();
    ASSERT_TRUE(WaitFor([&] { return !effect.Fading(); }));
    // Repaints can be merged, so the test asks for at least one and not for a fixed number.
    EXPECT_GT(window.paintsWhileFading, 0);
}

TEST(WindowFadeEmpty, AWindowWithNothingToShowDoesNotFade) {
    QWidget window;
    window.resize(0, 0);
    TEffCar effect(&window);
    int calls = 0;
    effect.SetOnFadeVisibility([&](bool) { ++calls; });
    effect.StartWindowFade();
    EXPECT_FALSE(effect.Fading());
    EXPECT_FALSE(effect.Timer()->Enabled());
    // The visibility callback must stay silent too: a fade that does not start has no end to
    // report the window shown again.
    EXPECT_EQ(calls, 0);
}

}  // namespace
