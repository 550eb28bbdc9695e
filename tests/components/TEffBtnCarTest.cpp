/*
 * Checks the fade between two button pictures, driven by the effect's timer. The fixture installs
 * a frame sink that turns each frame back into the level it shows, so a whole fade becomes a list
 * of numbers. Tests then start, reverse, stop or destroy the fade, some of them from inside the
 * timer's signal, and compare that list. The last test sets no sink and lets a visible host draw
 * the frames in its paint handler. Frames arrive while the event loop runs, so each test has to
 * wait for them.
 */
#include "components/TEffBtnCar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "TestSupport.h"
#include "components/TSuperTimer.h"

using namespace discbook;
using discbook::test::LevelShown;
using discbook::test::RunEventLoopFor;
using discbook::test::Solid;
using discbook::test::WaitFor;

namespace {

// Between these colours red and green cross the full range in opposite directions. Whichever way
// the fade goes one channel falls from 255, and it has a different value at each level.
const QRgb kUp = qRgb(255, 0, 128);
const QRgb kHover = qRgb(0, 255, 128);
const QSize kSize(20, 10);
const QPoint kCorner(5, 7);

// A button effect on a hidden host whose frames are recorded as the levels they show.
class ButtonFade : public ::testing::Test {
protected:
    void Install(int levelStep) {
        effect = std::make_unique<TEffBtnCar>(3, &host, levelStep);
        effect->SetFrameSink([this](const QImage& frame, QPoint corner) {
            EXPECT_EQ(corner, kCorner);
            EXPECT_EQ(frame.size(), kSize);
            // The fade must still count as running while its last frame is handed over.
            EXPECT_TRUE(effect->Fading());
            // The bottom right pixel is read, so a frame that was not filled to its end would
            // show.
            frames.push_back(LevelShown(frame.pixel(kSize.width() - 1, kSize.height() - 1),
                                        from, to));
        });
    }
    void Start(QRgb fromColour, QRgb toColour) {
        // The sink reads these two colours to work out the level, so they must be set before the
        // first frame can arrive.
        from = fromColour;
        to = toColour;
        frames.clear();
        effect->StartButtonFade(Solid(kSize, from), Solid(kSize, to), kCorner);
    }
    bool WaitUntilIdle() {
        return WaitFor([this] { return !effect->Fading(); });
    }
    void ExpectIdle() const {
        EXPECT_FALSE(effect->Fading());
        EXPECT_FALSE(effect->Timer()->Enabled());
        EXPECT_TRUE(effect->Result().isNull());
        EXPECT_EQ(effect->LevelOffset(), 0);
    }

    // Declared before the effect, so that it is destroyed after it: the effect is given a pointer
    // to this widget.
    QWidget host;
    std::unique_ptr<TEffBtnCar> effect;
    std::vector<int> frames;
    QRgb from = 0, to = 0;
};

struct StepCase {
    int levelStep;
    int ticks;
};

class ButtonFadeSteps : public ButtonFade, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ButtonFadeSteps, RunsFromTheFirstStepToLevel255) {
    const StepCase c = GetParam();
    Install(c.levelStep);
    EXPECT_EQ(effect->Timer()->Interval(), 1);
    EXPECT_EQ(effect->Timer()->Priority(), 5);
    Start(kUp, kHover);
    EXPECT_TRUE(effect->Fading());
    EXPECT_EQ(effect->Result().size(), kSize);
    ASSERT_TRUE(WaitUntilIdle());

    ASSERT_EQ(int(frames.size()), c.ticks);
    // The step is asked from the effect because the case with step 0 runs like step 1, with levels
    // 1, 2, 3 and so on; c.levelStep would expect 0 each time.
    for (int tick = 1; tick < c.ticks; ++tick)
        EXPECT_EQ(frames[tick - 1], tick * effect->LevelStep()) << "tick " << tick;
    EXPECT_EQ(frames.back(), 255);
    ExpectIdle();
    // Gives a late tick the chance to deliver one frame too many.
    RunEventLoopFor(10);
    EXPECT_EQ(int(frames.size()), c.ticks);
}

// The fade ends on the first tick that would pass 255, and that tick shows 255. With step 3, tick
// 85 gives 255 and tick 86 would give 258, so 86 ticks; with step 4, tick 64 would give 256.
INSTANTIATE_TEST_SUITE_P(Steps, ButtonFadeSteps,
                         ::testing::Values(StepCase{1, 256}, StepCase{3, 86}, StepCase{4, 64},
                                           StepCase{0, 256}));

struct ReverseCase {
    int levelStep;
    int ticksBefore;  // forward ticks before the pointer leaves
    int offset;
    int firstLevel;
    int reverseTicks;
};

class ButtonFadeReverse : public ButtonFade, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ButtonFadeReverse, StartsWhereTheRunningFadeStands) {
    const ReverseCase c = GetParam();
    Install(c.levelStep);
    bool left = false;
    int forwardFrames = 0;
    // Between two ticks, as a pointer leaving the button would.
    QObject::connect(effect->Timer(), &TSuperTimer::Timer, [&](TSuperTimer* timer) {
        // The reversed fade counts its ticks from 1 and may reach the same number again, so the
        // flag keeps it from being reversed twice.
        if (left || int(timer->TickCount()) != c.ticksBefore)
            return;
        left = true;
        // Must be read before Start, which clears the frames.
        forwardFrames = int(frames.size());
        Start(kHover, kUp);
        EXPECT_EQ(effect->LevelOffset(), c.offset);
        EXPECT_TRUE(effect->Fading());
    });
    Start(kUp, kHover);
    ASSERT_TRUE(WaitFor([&] { return left && !effect->Fading(); }));

    EXPECT_EQ(forwardFrames, c.ticksBefore);
    ASSERT_EQ(int(frames.size()), c.reverseTicks);
    EXPECT_EQ(frames.front(), c.firstLevel);
    for (int tick = 1; tick < c.reverseTicks; ++tick)
        EXPECT_EQ(frames[tick - 1], c.offset + tick * c.levelStep);
    EXPECT_EQ(frames.back(), 255);
    ExpectIdle();
}

// The offset is 255 less the level reached. In the second row 10 ticks of 4 reach 40, so the
// offset is 215 and the first level 219; tick 10 then gives 255 and tick 11 ends the fade.
INSTANTIATE_TEST_SUITE_P(Leaving, ButtonFadeReverse,
                         ::testing::Values(ReverseCase{1, 100, 155, 156, 101},
                                           ReverseCase{4, 10, 215, 219, 11},
                                           ReverseCase{4, 63, 3, 7, 64}));

TEST_F(ButtonFade, StopEndsTheFadeAtOnce) {
    Install(1);
    bool stopped = false;
    QObject::connect(effect->Timer(), &TSuperTimer::Timer, [&](TSuperTimer* timer) {
        if (!stopped && timer->TickCount() == 10) {
            stopped = true;
            effect->StopButtonFade();
        }
    });
    Start(kUp, kHover);
    ASSERT_TRUE(WaitUntilIdle());
    ExpectIdle();
    RunEventLoopFor(20);
    EXPECT_EQ(frames.size(), 10u);

    // A stopped effect fades again from the start.
    Start(kUp, kHover);
    ASSERT_TRUE(WaitUntilIdle());
    // Level 1 and the full 256 frames show that no offset is left from the stopped fade.
    EXPECT_EQ(frames.front(), 1);
    EXPECT_EQ(frames.size(), 256u);
}

TEST_F(ButtonFade, AMissingPictureGivesNoFade) {
    Install(4);
    effect->StartButtonFade(QImage(), Solid(kSize, kHover), kCorner);
    ExpectIdle();
    effect->StartButtonFade(Solid(kSize, kUp), QImage(), kCorner);
    ExpectIdle();

    // Nor does it reverse a running fade into nothing.
    Start(kUp, kHover);
    effect->StartButtonFade(Solid(kSize, kHover), QImage(), kCorner);
    ExpectIdle();
    RunEventLoopFor(20);
    // The event loop did not run between the two starts, so the first fade had no chance to
    // deliver a frame.
    EXPECT_TRUE(frames.empty());
}

TEST_F(ButtonFade, DestroyingARunningFadeIsSafe) {
    Install(1);
    Start(kUp, kHover);
    ASSERT_TRUE(WaitFor([&] { return frames.size() >= 5; }));
    effect.reset();
    RunEventLoopFor(20);
    // Fewer than 256 frames means that the fade was cut off and had not simply finished.
    EXPECT_LT(frames.size(), 256u);
}

TEST_F(ButtonFade, PalettePicturesFadeInColour) {
    Install(4);
    QImage up = Solid(kSize, kUp).convertToFormat(QImage::Format_Indexed8);
    QImage hover = Solid(kSize, kHover).convertToFormat(QImage::Format_Indexed8);
    // Set by hand because Start would make pictures without a palette.
    from = kUp;
    to = kHover;
    effect->StartButtonFade(up, hover, kCorner);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(frames.size(), 64u);
    // Index 31 is tick 32, and 32 * 4 = 128.
    EXPECT_EQ(frames[31], 128);
}

// A host that paints fade frames the way the skinned windows do.
class FadeHost : public QWidget {
public:
    TEffBtnCar* effect = nullptr;
    int paintsWhileFading = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::gray);
        if (effect && effect->Fading()) {
            // The repaint asked for has to cover the whole frame, or part of an earlier one would
            // stay on screen.
            EXPECT_TRUE(event->rect().contains(QRect(effect->Corner(), effect->Result().size())));
            painter.drawImage(effect->Corner(), effect->Result());
            ++paintsWhileFading;
        }
    }
};

TEST(ButtonFadeHost, FramesAreDrawnByTheHostsPaintHandler) {
    FadeHost window;
    window.resize(60, 40);
    window.show();
    TEffBtnCar effect(0, &window, 4);
    window.effect = &effect;
    effect.StartButtonFade(Solid(kSize, kUp), Solid(kSize, kHover), kCorner);
    ASSERT_TRUE(WaitFor([&] { return !effect.Fading(); }));
    // Qt may merge several repaint requests into one, so the exact number of paints is not fixed.
    EXPECT_GT(window.paintsWhileFading, 0);
}

}  // namespace
