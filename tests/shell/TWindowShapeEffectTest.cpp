// The window shape effects on a real window: their tick periods.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "TWindowShapeEffect.h"

using namespace discbook;

TEST(WindowShapeEffect, ClosingTicksEveryTwoMillisecondsAfterTheOpeningRanAtOne)
{
    QWidget window;
    window.resize(40, 30);
    window.show();
    TWindowShapeEffect effect(&window, QRegion());
    effect.startOpening();
    EXPECT_EQ(effect.tickPeriod(), 1);
    // The opening must run to its end here, so that the closing starts on an effect that has
    // already ticked at period 1.
    QTRY_VERIFY_WITH_TIMEOUT(!effect.running(), 5000);

    bool finished = false;
    // The callback sets the flag, and the last line waits for it, so the closing is also shown to
    // finish.
    effect.startClosing([&finished] { finished = true; });
    EXPECT_EQ(effect.tickPeriod(), 2) << "the closing effect must not inherit the opening's period";
    QTRY_VERIFY_WITH_TIMEOUT(finished, 5000);
}
