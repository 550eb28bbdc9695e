// The music's volume ramp, stepped by hand: its length over the full range, making up
// missed milliseconds, the balance of the channels, and one fade at a time.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "media/TVolumeFade.h"

using namespace discbook;

namespace {

struct VolumeFixture {
    quint32 volume = 0xffffffff;
    std::vector<quint32> written;
    RVolumeControl control(bool present = true)
    {
        RVolumeControl c;
        c.hasControl = [present] { return present; };
        c.read = [this] { return volume; };
        c.write = [this](quint32 v) {
            volume = v;
            written.push_back(v);
        };
        return c;
    }
};

quint32 pack(int left, int right)
{
    return quint32(left) | quint32(right) << 16;
}

// Steps of one millisecond until the fade ends; the number taken.
int stepsToEnd(TVolumeFade& fade)
{
    int steps = 0;
    while (fade.Running() && steps < 100000) {
        fade.Advance(1);
        ++steps;
    }
    return steps;
}

TEST(VolumeFade, AFullRangeFadeInTakes2489StepsAndEndsAtTheSavedVolume)
{
    VolumeFixture v;
    TVolumeFade fade(v.control());
    QSignalSpy done(&fade, &TVolumeFade::fadeInDone);
    fade.StartFade(true);
    EXPECT_EQ(v.volume, 0u);  // silent from the start
    EXPECT_EQ(stepsToEnd(fade), 2489);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(v.volume, 0xffffffffu);
    // The ramp only ever rises.
    for (size_t i = 1; i < v.written.size(); ++i)
        EXPECT_GE(v.written[i] & 0xffff, v.written[i - 1] & 0xffff);
}

TEST(VolumeFade, MillisecondsMissedByABusyMachineAreMadeUpAtOnce)
{
    VolumeFixture one, late;
    TVolumeFade steady(one.control()), caughtUp(late.control());
    steady.StartFade(true);
    caughtUp.StartFade(true);
    for (int i = 0; i < 700; ++i)
        steady.Advance(1);
    caughtUp.Advance(700);
    EXPECT_EQ(caughtUp.FadeLevel(), steady.FadeLevel());
    EXPECT_EQ(late.volume, one.volume);
    EXPECT_EQ(late.written.size(), 2u);  // the silent start and one write for the 700 steps
}

TEST(VolumeFade, AFadeOutEndsInSilence)
{
    VolumeFixture v;
    v.volume = pack(30000, 30000);
    TVolumeFade fade(v.control());
    QSignalSpy done(&fade, &TVolumeFade::fadeOutDone);
    fade.StartFade(false);
    EXPECT_EQ(fade.FadeLevel(), 30000);
    stepsToEnd(fade);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(v.volume, 0u);
    fade.RestoreSavedVolume();
    EXPECT_EQ(v.volume, pack(30000, 30000));
}

TEST(VolumeFade, TheQuieterChannelFollowsAtTheSavedBalance)
{
    struct Case {
        quint32 saved;
        float balance;
        qint32 target;
    } cases[] = {
        {pack(40000, 20000), 2.0f, 40000},
        {pack(20000, 40000), 2.0f, 40000},
        {pack(0, 0), 1.0f, 1},  // silent channels count as 1
    };
    for (const Case& c : cases) {
        VolumeFixture v;
        v.volume = c.saved;
        TVolumeFade fade(v.control());
        fade.StartFade(true);
        EXPECT_FLOAT_EQ(fade.Balance(), c.balance);
        EXPECT_EQ(fade.FadeTarget(), c.target);
        for (int i = 0; i < 1000 && fade.Running(); ++i)
            fade.Advance(1);
        if (fade.Running()) {
            const qint32 left = qint32(v.volume & 0xffff), right = qint32(v.volume >> 16);
            const bool leftLeads = (c.saved & 0xffff) > (c.saved >> 16);
            EXPECT_EQ(leftLeads ? right : left, (leftLeads ? left : right) / 2) << c.saved;
        }
    }
    // Both channels silent: the fade ends after its first step with each channel at 1.
    VolumeFixture silent;
    silent.volume = 0;
    TVolumeFade fade(silent.control());
    fade.StartFade(true);
    fade.Advance(1);
    EXPECT_FALSE(fade.Running());
    EXPECT_EQ(silent.volume, pack(1, 1));
}

TEST(VolumeFade, ANewFadeTakesOverWithoutForgettingTheVolumeToRestore)
{
    VolumeFixture v;
    v.volume = pack(50000, 50000);
    TVolumeFade fade(v.control());
    fade.StartFade(true);
    fade.Advance(300);
    const qint32 reached = fade.FadeLevel();
    ASSERT_LT(reached, 50000);
    fade.StartFade(false);  // the music is switched off during its fade-in
    EXPECT_EQ(fade.SavedLeft(), 50000);
    EXPECT_EQ(fade.FadeLevel(), reached);  // no jump up to the saved level
    EXPECT_FALSE(fade.FadingIn());
    stepsToEnd(fade);
    fade.RestoreSavedVolume();
    EXPECT_EQ(v.volume, pack(50000, 50000));
}

TEST(VolumeFade, NothingRunsWithoutAVolumeControl)
{
    VolumeFixture v;
    TVolumeFade fade(v.control(false));
    fade.StartFade(true);
    EXPECT_FALSE(fade.Running());
    EXPECT_TRUE(v.written.empty());
}

}  // namespace
