/*
 * Runs TSuperTimer under a live Qt event loop and checks its tick counting, restarts, handler
 * behaviour and destruction. A tick is made in two steps: a sleeping thread posts it, then the
 * event loop delivers it to the handler and the Timer signal. The tests choose which step has
 * happened: WaitFor and RunEventLoopFor deliver ticks, while WaitUntilTickPosted leaves a tick
 * queued so that a stop, restart or delete can overtake it.
 */
#include "components/TSuperTimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "components/TTimerThread.h"

using namespace discbook;
using discbook::test::RunEventLoopFor;
using discbook::test::WaitFor;

namespace {

// A snapshot taken inside the handler, because the timer's own counters move on with later ticks.
struct TickRecord {
    quint32 tickCount;
    quint32 elapsed;
    bool onUiThread;
};

// Spins until the timer's thread has slept once and posted its first tick, without
// letting the event loop deliver it.
bool WaitUntilTickPosted(const TSuperTimer& timer) {
    QDeadlineTimer deadline(5000);
    // Call this only right after enabling, which sets Elapsed back to 0; a value left from earlier
    // ticks would end the loop at once.
    while (timer.Elapsed() == 0) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(TSuperTimer, IsCreatedDisabledWithItsDefaults) {
    TSuperTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(timer.Priority(), 4);
    EXPECT_FALSE(timer.Compensate());
    // With no application object the cast gets null and yields null, so this fails early if the
    // wrong main was linked.
    EXPECT_EQ(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr, true)
        << "the suite's own main must replace gtest_main";
}

TEST(TSuperTimer, TicksArriveInOrderOnTheUiThreadWithElapsedKept) {
    TSuperTimer timer;
    timer.SetInterval(2);
    std::vector<TickRecord> ticks;
    std::vector<int> order;  // +n handler of tick n, -n signal of tick n
    timer.SetOnTimer([&](TSuperTimer* sender) {
        EXPECT_EQ(sender, &timer);
        ticks.push_back({sender->TickCount(), sender->Elapsed(),
                         QThread::currentThread() == qApp->thread()});
        order.push_back(int(sender->TickCount()));
        // Tick 20 disables the timer from its own handler, yet its signal must still follow: the
        // loop below reads order[39].
        if (ticks.size() == 20)
            sender->SetEnabled(false);
    });
    QObject::connect(&timer, &TSuperTimer::Timer, [&](TSuperTimer* sender) {
        order.push_back(-int(sender->TickCount()));
    });
    timer.SetEnabled(true);
    EXPECT_EQ(timer.TickCount(), 0u);
    ASSERT_TRUE(WaitFor([&] { return ticks.size() == 20; }));

    // For i = 4 this expects tick 5, an elapsed time of 5 * 2 = 10 ms, and the pair 5, -5 at
    // order[8] and order[9]. Elapsed is thus a sum of intervals, not a measured time.
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].tickCount, i + 1);
        EXPECT_EQ(ticks[i].elapsed, (i + 1) * 2);
        EXPECT_TRUE(ticks[i].onUiThread);
        EXPECT_EQ(order[2 * i], int(i + 1));
        EXPECT_EQ(order[2 * i + 1], -int(i + 1));
    }
    RunEventLoopFor(40);
    EXPECT_EQ(ticks.size(), 20u) << "a disabled timer must not tick";
}

TEST(TSuperTimer, ReenablingRestartsTickCountAndElapsed) {
    TSuperTimer timer;
    timer.SetInterval(1);
    std::vector<quint32> seen;
    int restarts = 0;
    timer.SetOnTimer([&](TSuperTimer* sender) {
        seen.push_back(sender->TickCount());
        EXPECT_EQ(sender->Elapsed(), sender->TickCount());
        // The restarts guard limits this to one restart, since the second run can reach tick 5 as
        // well.
        if (sender->TickCount() == 5 && restarts == 0) {
            ++restarts;
            sender->SetEnabled(false);
            sender->SetEnabled(true);
            // Both counters drop to zero at once, while the handler of the old tick 5 is still
            // running.
            EXPECT_EQ(sender->TickCount(), 0u);
            EXPECT_EQ(sender->Elapsed(), 0u);
        }
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 8; }));
    EXPECT_EQ(seen, (std::vector<quint32>{1, 2, 3, 4, 5, 1, 2, 3}));

    // The same from outside a tick.
    timer.SetEnabled(false);
    const quint32 before = TTimerThread::Clock();
    timer.SetEnabled(true);
    EXPECT_EQ(timer.TickCount(), 0u);
    // Unsigned subtraction stays right when the clock wraps: before = 4294967295 and a start of 4
    // give 5. A start earlier than before would give a huge number and fail.
    EXPECT_LE(timer.StartTime() - before, 1000u);
    seen.clear();
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<quint32>{1, 2}));
}

TEST(TSuperTimer, ATickPostedBeforeDisablingIsDropped) {
    TSuperTimer timer;
    timer.SetInterval(1);
    std::vector<quint32> seen;
    timer.SetOnTimer([&](TSuperTimer* sender) {
        seen.push_back(sender->TickCount());
        // At an interval of 1 the two numbers are equal within a run, so a difference means they
        // come from different runs.
        EXPECT_EQ(sender->Elapsed(), sender->TickCount()) << "a tick of an earlier run";
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntilTickPosted(timer));
    timer.SetEnabled(false);
    RunEventLoopFor(20);
    EXPECT_TRUE(seen.empty());

    // Nor does the stale tick count as the first of the next run.
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntilTickPosted(timer));
    // Off and on again with no event loop in between, so the old tick is still queued when the new
    // run begins.
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<quint32>{1, 2, 3}));
}

TEST(TSuperTimer, HandlerExceptionsAreSwallowed) {
    TSuperTimer timer;
    timer.SetInterval(1);
    int handled = 0;
    int signalled = 0;
    timer.SetOnTimer([&](TSuperTimer*) {
        ++handled;
        throw std::runtime_error("tick failed");
    });
    QObject::connect(&timer, &TSuperTimer::Timer, [&] { ++signalled; });
    timer.SetEnabled(true);
    // At least 5 rather than exactly 5, because WaitFor looks only between passes of the event
    // loop.
    ASSERT_TRUE(WaitFor([&] { return handled >= 5; }));
    timer.SetEnabled(false);
    // The signal goes out for a tick even when its handler has thrown.
    EXPECT_EQ(signalled, handled);
    EXPECT_EQ(timer.TickCount(), quint32(handled));
}

TEST(TSuperTimer, TicksNeverOverlapEvenAcrossNestedEventLoops) {
    TSuperTimer timer;
    timer.SetInterval(1);
    bool inside = false;
    bool overlapped = false;
    int handled = 0;
    timer.SetOnTimer([&](TSuperTimer* sender) {
        // Disabling on overlap stops the nesting from going deeper before the test reports it.
        if (inside) {
            overlapped = true;
            sender->SetEnabled(false);
            return;
        }
        inside = true;
        ++handled;
        if (sender->TickCount() == 2) {
            // A handler that restarts its own timer must still not be re-entered.
            sender->SetEnabled(false);
            sender->SetEnabled(true);
        }
        // The nested loop runs for five intervals, which gives a further tick ample chance to
        // break in. The sixth call stops the timer instead.
        if (handled == 6)
            sender->SetEnabled(false);
        else
            RunEventLoopFor(5);
        inside = false;
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return handled == 6 || overlapped; }));
    EXPECT_FALSE(overlapped);
}

TEST(TSuperTimer, SleepLengthIsFixedWhenTheThreadFirstRuns) {
    TSuperTimer timer;
    timer.SetInterval(1);
    std::vector<TickRecord> ticks;
    quint32 sinceStart = 0;
    timer.SetOnTimer([&](TSuperTimer* sender) {
        ticks.push_back({sender->TickCount(), sender->Elapsed(), true});
        sinceStart = TTimerThread::Clock() - sender->StartTime();
    });
    EXPECT_EQ(timer.SleepInterval(), 0) << "nothing sleeps before the first run";
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return !ticks.empty(); }));
    timer.SetInterval(5000);  // restarts the run; the sleep stays 1 ms
    EXPECT_EQ(timer.SleepInterval(), 1);
    ticks.clear();
    ASSERT_TRUE(WaitFor([&] { return !ticks.empty(); }));
    timer.SetEnabled(false);
    EXPECT_EQ(ticks[0].tickCount, 1u);
    EXPECT_EQ(ticks[0].elapsed, 5000u);
    // The second tick adds 5000 to Elapsed but comes after a 1 ms sleep, so the real time since
    // the start stays far below it.
    EXPECT_LT(sinceStart, 5000u);
}

TEST(TSuperTimer, CompensationWithASlowHandlerKeepsTicking) {
    TSuperTimer timer;
    timer.SetInterval(1);
    timer.SetCompensate(true);
    EXPECT_TRUE(timer.Compensate());
    int handled = 0;
    timer.SetOnTimer([&](TSuperTimer*) {
        // Busy for longer than the interval, so the lateness outgrows the sleep.
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 3) {
        }
        if (++handled == 15)
            timer.SetEnabled(false);
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return handled == 15; }));
    // Fifteen handlers of at least 3 ms take 45 ms or more, yet Elapsed is 15 * 1.
    EXPECT_EQ(timer.Elapsed(), 15u);
}

TEST(TSuperTimer, DestroyingInsideItsOwnHandlerIsSafe) {
    auto* timer = new TSuperTimer;
    timer->SetInterval(1);
    // Shared ownership keeps the counter alive after the handler that holds a copy is destroyed
    // with its timer.
    auto calls = std::make_shared<int>(0);
    timer->SetOnTimer([calls](TSuperTimer* sender) {
        if (++*calls == 3)
            delete sender;
    });
    timer->SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return *calls == 3; }));
    RunEventLoopFor(20);
    EXPECT_EQ(*calls, 3);
}

TEST(TSuperTimer, DestroyingWithATickQueuedDropsTheTick) {
    auto calls = std::make_shared<int>(0);
    for (int round = 0; round < 20; ++round) {
        auto timer = std::make_unique<TSuperTimer>();
        timer->SetInterval(1);
        timer->SetOnTimer([calls](TSuperTimer*) { ++*calls; });
        timer->SetEnabled(true);
        // Even rounds destroy the timer with a tick surely queued, odd rounds soon after the
        // thread was started.
        if (round % 2 == 0) {
            ASSERT_TRUE(WaitUntilTickPosted(*timer));
        }
        timer.reset();  // must neither block nor leave a tick for a dead timer
    }
    // The rounds never run the event loop, so leftover ticks could only be delivered here.
    RunEventLoopFor(20);
    EXPECT_EQ(*calls, 0);
}

}  // namespace
