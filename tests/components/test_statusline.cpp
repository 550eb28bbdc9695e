/*
 * Checks a message line that blinks by switching its text between the message and nothing. The
 * status object writes through a text object, and the tests read the outcome from there. Most
 * tests call Blink by hand without running the event loop, so the results do not depend on time;
 * one lets the real timer run. The blink limit decides both when the timer stops and whether the
 * message is left visible.
 */
#include "components/TStatusLine.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "components/TTextMsg.h"

using namespace discbook;
using discbook::test::WaitFor;

namespace {

// The ident is what makes this element a target for messages; the position plays no part, as
// nothing is painted.
RText StatusElement(int screen)
{
    RText text;
    text.left = 0;
    text.top = 0;
    text.right = 100;
    text.ident = "StatusLine";
    text.screenIndex = screen;
    return text;
}

class StatusLine : public ::testing::Test {
protected:
    StatusLine() { status.SetTextMsg(&texts); }

    QString Shown() const { return texts.Text(0); }

    // What the status line shows after each tick, until the timer stops.
    std::vector<QString> TicksUntilStopped(int maxTicks)
    {
        std::vector<QString> shown;
        // The limit on ticks keeps a timer that fails to stop from looping forever; the size check
        // in the caller then reports it.
        while (status.Blinking() && int(shown.size()) < maxTicks) {
            status.Blink();
            shown.push_back(Shown());
        }
        return shown;
    }

    // Two elements on different screens, so a message can be seen to reach both and not just the
    // first.
    TTextMsg texts{{StatusElement(0), StatusElement(1)}, nullptr};
    TStatusLine status;
};

}  // namespace

TEST_F(StatusLine, BlinkCountsFollowTheLimit)
{
    const QString message = QStringLiteral("Файл скопирован");
    for (int limit : {1, 2, 3, 10}) {
        status.ShowMessage(message, limit);
        EXPECT_EQ(Shown(), message) << limit;
        EXPECT_TRUE(status.Blinking());
        EXPECT_EQ(status.BlinkStep(), 1);

        const std::vector<QString> shown = TicksUntilStopped(100);
        // limit − 1 ticks that alternate, then one that stops the timer and shows nothing new.
        ASSERT_EQ(int(shown.size()), limit) << limit;
        // With limit 3 the first tick blanks the line, the second shows the message again, and the
        // third only stops the timer. The list is blank, message, message, and the step ends at 3.
        for (int step = 1; step < limit; ++step)
            EXPECT_EQ(shown[size_t(step - 1)], step % 2 == 1 ? QString() : message) << limit << " " << step;
        // The last tick repeats what was there before it. With limit 1 there is no earlier tick,
        // so the message itself is expected.
        EXPECT_EQ(shown.back(), limit == 1 ? message : shown[size_t(limit - 2)]);
        EXPECT_FALSE(status.Blinking());
        EXPECT_EQ(status.BlinkStep(), limit);
    }
}

TEST_F(StatusLine, LimitTenEndsBlankAfterNineChanges)
{
    const QString message = QStringLiteral("Введите слово для поиска");
    status.ShowMessage(message, 10);
    int changes = 0;
    QString last = Shown();
    for (int tick = 0; tick < 10; ++tick) {
        status.Blink();
        changes += Shown() != last;
        last = Shown();
        // Ticks 0 to 8 each change the text and leave the timer running; tick 9 changes nothing
        // and stops it. Nine changes are an odd number, so the line ends blank.
        EXPECT_EQ(status.Blinking(), tick < 9) << tick;
    }
    EXPECT_EQ(changes, 9);
    EXPECT_EQ(Shown(), QString());
}

TEST_F(StatusLine, EveryStatusLineElementGetsTheMessage)
{
    status.ShowMessage(QStringLiteral("Текст не найден"), 1000000);
    EXPECT_EQ(texts.Text(0), QStringLiteral("Текст не найден"));
    EXPECT_EQ(texts.Text(1), QStringLiteral("Текст не найден"));
    status.Blink();
    EXPECT_EQ(texts.Text(0), QString());
    EXPECT_EQ(texts.Text(1), QString());
}

TEST_F(StatusLine, NewMessageRestartsTheCount)
{
    status.ShowMessage(QStringLiteral("one"), 10);
    for (int i = 0; i < 5; ++i)
        status.Blink();
    // The earlier message was in the middle of its ticks. Its step and limit must not carry over,
    // or this one would stop too early or too late.
    status.ShowMessage(QStringLiteral("two"), 3);
    EXPECT_EQ(status.BlinkStep(), 1);
    EXPECT_EQ(status.BlinkLimit(), 3);
    EXPECT_EQ(Shown(), QStringLiteral("two"));
    EXPECT_EQ(int(TicksUntilStopped(100).size()), 3);
    // Limit 3 makes two changes, so the message is visible at the end, unlike with limit 10.
    EXPECT_EQ(Shown(), QStringLiteral("two"));
}

TEST_F(StatusLine, ClearMessageStopsAndBlanks)
{
    status.ShowMessage(QStringLiteral("Текст не найден"), 1000000);
    // Two ticks bring the message back into view, so the clearing below has a visible text to
    // remove.
    status.Blink();
    status.Blink();
    status.ClearMessage();
    EXPECT_FALSE(status.Blinking());
    EXPECT_EQ(status.BlinkStep(), 1);
    EXPECT_EQ(status.Message(), QString());
    EXPECT_EQ(Shown(), QString());
}

TEST_F(StatusLine, TimerTicksEveryTwoHundredMilliseconds)
{
    EXPECT_FALSE(status.Blinking());  // idle after creation
    EXPECT_EQ(status.BlinkTimer()->interval(), 200);
    status.ShowMessage(QStringLiteral("msg"), 3);
    // Three ticks of 200 ms take about 600 ms; the five seconds leave room for a slow machine.
    ASSERT_TRUE(WaitFor([this] { return !status.Blinking(); }, 5000));
    EXPECT_EQ(status.BlinkStep(), 3);
    EXPECT_EQ(Shown(), QStringLiteral("msg"));  // blank on step 1, shown again on step 2
}

TEST(StatusLineWithoutTexts, MessagesAreDropped)
{
    TStatusLine status;
    status.ShowMessage(QStringLiteral("Файл скопирован"), 10);
    // With no text object to write to, the message is not kept and the timer is not started.
    EXPECT_FALSE(status.Blinking());
    EXPECT_EQ(status.Message(), QString());
    status.ClearMessage();  // nothing to clear, nothing breaks

    auto* texts = new TTextMsg({StatusElement(0)}, nullptr);
    status.SetTextMsg(texts);
    status.ShowMessage(QStringLiteral("x"), 1000000);
    delete texts;  // gone mid-blink: the ticks find nothing to show on
    status.Blink();
    // The tick after the deletion still advances the step from 1 to 2, so counting does not depend
    // on having a text to show.
    EXPECT_EQ(status.BlinkStep(), 2);
}
