// The pointer logic of the skin, driven with synthetic points through a recording host.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "TScreenSkin.h"
#include "TSkinHost.h"
#include "TSkinPointer.h"

using namespace discbook;

namespace {

// Feeds synthetic points to the pointer logic and checks the results in two places: the flags it
// changes in the screen and skin records, and the calls it makes on a recording host. A test first
// fills the screen, then calls build(), which gives each element its pictures and hands both
// records to the pointer, and only then sends events. The host also answers the pointer's
// questions from plain fields, so a test can suppress a command or raise the tree guard by setting
// one.
struct Fade {
    ElementKind kind;
    int index;
    QRgb from, to;
};

struct Dispatch {
    QByteArray command;
    bool silent;
    ElementKind kind;
    int index;
};

// Keeps fades and dispatches in call order and merely counts drags and popup closes. Repaint
// requests are dropped, so a test sees a change without a fade through the element's flags.
class RecordingHost : public TSkinHost {
public:
    std::vector<Fade> fades;
    std::vector<Dispatch> dispatches;
    int drags = 0;
    int popupCloses = 0;
    int screen = 0;
    int switchScreenOn = -1;  // a dispatch of this command index switches the screen
    QByteArray suppressed;
    bool treeGuard = false;

    void fadeElement(ElementKind kind, int index, const QImage& from, const QImage& to) override
    {
        // One pixel identifies a picture because the tests use solid colours.
        fades.push_back({kind, index, from.pixel(0, 0), to.pixel(0, 0)});
    }
    void repaintElement(ElementKind, int) override {}
    void dispatch(const QByteArray& command, const QByteArray&, bool silent, ElementKind kind, int index) override
    {
        dispatches.push_back({command, silent, kind, index});
        // The screen number changes inside the call, while the pointer is still handling the event
        // that sent the command.
        if (command.startsWith("screen"))
            ++screen;
    }
    void startWindowDrag() override { ++drags; }
    void closePopups() override { ++popupCloses; }
    int currentScreen() const override { return screen; }
    bool isCommandSuppressed(const QByteArray& command) const override { return command == suppressed; }
    bool treeGuardActive() const override { return treeGuard; }
    bool skinnedDialogExists() const override { return false; }
};

QImage solid(QRgb color)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Distinct colours per picture, so each recorded fade names its pictures.
const QRgb kUp = 0xff000001, kMove = 0xff000002, kDown = 0xff000003, kMoveUp = 0xff000004, kMoveDown = 0xff000005;

// Makes a 10 x 10 button; with left = 100 the right edge is 110.
RBtn button(int left, int top, QByteArray command)
{
    RBtn b;
    b.left = left;
    b.top = top;
    b.right = left + 10;
    b.bottom = top + 10;
    b.command = std::move(command);
    return b;
}

// The type cannot be deduced from the arguments, so callers name it, as in aSwitch<RSwthOne>(50,
// 50).
template <typename Switch>
Switch aSwitch(int left, int top)
{
    Switch s;
    s.left = left;
    s.top = top;
    s.right = left + 10;
    s.bottom = top + 10;
    return s;
}

class SkinPointerTest : public ::testing::Test {
protected:
    RecordingHost host;
    RScreen screen;
    TScreenSkin skin;
    // Holds a reference to host, which therefore has to be declared, and so constructed, before
    // it.
    TSkinPointer pointer{host};

    // Call this after the last element has been added: the skin lists are sized from the screen
    // lists and matched by index, so an element added later would have no skin entry.
    void build()
    {
        skin.buttons.resize(screen.buttons.size());
        for (auto& b : skin.buttons) {
            b.up = solid(kUp);
            b.move = solid(kMove);
            b.down = solid(kDown);
        }
        auto fill = [](std::vector<TSwitchSkin>& list, size_t n) {
            list.resize(n);
            for (auto& s : list) {
                s.up = solid(kUp);
                s.moveUp = solid(kMoveUp);
                s.moveDown = solid(kMoveDown);
                s.down = solid(kDown);
            }
        };
        fill(skin.switchesOne, screen.switchesOne.size());
        fill(skin.switchesGroup, screen.switchesGroup.size());
        pointer.setScreen(&screen, &skin);
    }
};

}  // namespace

TEST_F(SkinPointerTest, ClickInsideDispatchesOnReleaseAfterHoverAndPress)
{
    screen.buttons.push_back(button(100, 100, "2"));
    build();
    // The move comes first so that the button is already highlighted; the press then fades from
    // the move picture instead of the up picture.
    pointer.FormMouseMove({105, 105});
    pointer.FormMouseDown({105, 105}, false);
    EXPECT_TRUE(host.dispatches.empty()) << "a button acts on release, not on press";
    pointer.FormMouseUp({105, 105});
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "2");
    EXPECT_FALSE(host.dispatches[0].silent);
    EXPECT_EQ(host.dispatches[0].kind, ekButton);
    // Hover and press account for both fades; the release adds none.
    ASSERT_EQ(host.fades.size(), 2u);
    EXPECT_EQ(host.fades[0].from, kUp);
    EXPECT_EQ(host.fades[0].to, kMove);
    EXPECT_EQ(host.fades[1].from, kMove);
    EXPECT_EQ(host.fades[1].to, kDown);
    EXPECT_FALSE(skin.buttons[0].pressed);
    // The pointer has not left the button, so the highlight outlives the click.
    EXPECT_TRUE(skin.buttons[0].hover);
}

TEST_F(SkinPointerTest, LeavingWhilePressedCancelsTheClick)
{
    screen.buttons.push_back(button(100, 100, "2"));
    build();
    pointer.FormMouseMove({105, 105});
    pointer.FormMouseDown({105, 105}, false);
    // Leaving clears hover and pressed together, and it is the cleared pressed flag that makes
    // both releases below do nothing.
    pointer.FormMouseMove({300, 300});
    EXPECT_FALSE(skin.buttons[0].pressed);
    EXPECT_FALSE(skin.buttons[0].hover);
    pointer.FormMouseUp({300, 300});
    pointer.FormMouseUp({105, 105});  // back inside, but no longer armed
    EXPECT_TRUE(host.dispatches.empty());
    EXPECT_EQ(host.fades.back().to, kUp);
}

TEST_F(SkinPointerTest, EdgesAreNotInside)
{
    screen.buttons.push_back(button(100, 100, "2"));
    build();
    // The button spans 100 to 110 and both bounds are exclusive, so on each axis 101 to 109 are
    // inside.
    struct Case { QPoint p; bool hit; } cases[] = {
        {{100, 105}, false}, {{105, 100}, false}, {{110, 105}, false}, {{105, 110}, false},
        {{101, 101}, true},  {{109, 109}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSkinPointer::contains(screen.buttons[0], c.p), c.hit) << c.p.x() << "," << c.p.y();
    pointer.FormMouseDown({100, 105}, false);
    EXPECT_FALSE(skin.buttons[0].pressed);
    EXPECT_EQ(host.drags, 1) << "a press on the edge falls through to dragging";
}

TEST_F(SkinPointerTest, EmptyOrSuppressedCommandFallsThroughToSwitchesThenDragging)
{
    // The first button has no command and lies exactly under the switch; the second has a command
    // that the host suppresses and nothing else at its place.
    screen.buttons.push_back(button(100, 100, ""));
    screen.buttons.push_back(button(200, 100, "historyback"));
    auto sw = aSwitch<RSwthOne>(100, 100);
    sw.commandDown = "tree1";
    screen.switchesOne.push_back(sw);
    build();
    host.suppressed = "historyback";

    pointer.FormMouseMove({105, 105});
    EXPECT_FALSE(skin.buttons[0].hover) << "an empty command never highlights";
    // The button declines the press, so it reaches the switch, which sends its command on the
    // press itself.
    pointer.FormMouseDown({105, 105}, false);
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "tree1");
    EXPECT_EQ(host.dispatches[0].kind, ekSwitchOne);

    pointer.FormMouseMove({205, 105});
    EXPECT_FALSE(skin.buttons[1].hover);
    pointer.FormMouseDown({205, 105}, false);
    // Just the second press drags: the first was taken by the switch.
    EXPECT_EQ(host.drags, 1);
    EXPECT_EQ(host.popupCloses, 2) << "every press closes the popups first";
}

TEST_F(SkinPointerTest, OneWaySwitchTogglesAndShiftSuppressesTheCommand)
{
    auto sw = aSwitch<RSwthOne>(50, 50);
    sw.commandUp = "offtree";
    sw.commandDown = "ontree";
    screen.switchesOne.push_back(sw);
    build();

    pointer.FormMouseMove({55, 55});
    EXPECT_TRUE(screen.switchesOne[0].hot);
    EXPECT_EQ(host.fades.back().to, kMoveUp);
    // The switch goes from up to down, so commandDown is sent. It is still under the pointer,
    // hence the fade to moveDown and not to down.
    pointer.FormMouseDown({55, 55}, false);
    EXPECT_TRUE(screen.switchesOne[0].isDown);
    EXPECT_EQ(host.fades.back().from, kMoveUp);
    EXPECT_EQ(host.fades.back().to, kMoveDown);
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "ontree");

    // The switch is down now, so without Shift this press would send "offtree".
    pointer.FormMouseDown({55, 55}, true);
    EXPECT_FALSE(screen.switchesOne[0].isDown) << "Shift still toggles";
    EXPECT_EQ(host.dispatches.size(), 1u) << "but sends nothing";
    pointer.FormMouseUp({55, 55});
    EXPECT_EQ(host.dispatches.size(), 1u) << "one-way switches do nothing on release";

    pointer.FormMouseMove({-1, -1});
    EXPECT_FALSE(screen.switchesOne[0].hot);
    // The Shift press left the switch up, so leaving it fades to the up picture, not the down one.
    EXPECT_EQ(host.fades.back().to, kUp);
}

TEST_F(SkinPointerTest, TreeGuardStopsTreeTwoSwitchAndTheRestOfTheEvent)
{
    auto guarded = aSwitch<RSwthOne>(50, 50);
    // The capitals show that the guard recognises the command in either case.
    guarded.commandDown = "TREE2";
    // If the guard merely skipped the first switch, this one would become hot and take the press.
    // That it stays untouched, with no drag either, shows that the whole event ends.
    auto other = aSwitch<RSwthOne>(50, 50);  // same place, later in the list
    other.commandDown = "x";
    screen.switchesOne = {guarded, other};
    build();
    host.treeGuard = true;
    pointer.FormMouseMove({55, 55});
    EXPECT_FALSE(screen.switchesOne[0].hot);
    EXPECT_FALSE(screen.switchesOne[1].hot);
    pointer.FormMouseDown({55, 55}, false);
    EXPECT_FALSE(screen.switchesOne[0].isDown);
    EXPECT_TRUE(host.dispatches.empty());
    EXPECT_EQ(host.drags, 0);
}

TEST_F(SkinPointerTest, GroupSwitchSelectsExclusivelyWithinItsGroup)
{
    // Switches a and b share group 1, while c is alone in group 2; a and c start down, one
    // selected switch per group.
    auto a = aSwitch<RSwthGrp>(10, 10);
    a.group = 1;
    a.command = "a";
    a.isDown = true;
    auto b = aSwitch<RSwthGrp>(30, 10);
    b.group = 1;
    b.command = "b";
    auto c = aSwitch<RSwthGrp>(50, 10);
    c.group = 2;
    c.command = "c";
    c.isDown = true;
    screen.switchesGroup = {a, b, c};
    build();

    pointer.FormMouseDown({15, 15}, false);
    EXPECT_TRUE(host.dispatches.empty()) << "a switch already down ignores presses";

    // Selecting b has to release a, the other member of group 1, but leave c alone.
    pointer.FormMouseDown({35, 15}, false);
    EXPECT_FALSE(screen.switchesGroup[0].isDown);
    EXPECT_TRUE(screen.switchesGroup[1].isDown);
    EXPECT_TRUE(screen.switchesGroup[2].isDown) << "another group is untouched";
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "b");
    EXPECT_EQ(host.dispatches[0].kind, ekSwitchGroup);
    // The index is the position in switchesGroup, not the place within the group.
    EXPECT_EQ(host.dispatches[0].index, 1);

    // Selection moves back to a as in a plain press, but the dispatch count stays at one.
    pointer.FormMouseDown({15, 15}, true);
    EXPECT_TRUE(screen.switchesGroup[0].isDown);
    EXPECT_FALSE(screen.switchesGroup[1].isDown);
    EXPECT_TRUE(skin.switchesGroup[0].forcedDown) << "Shift shows the plain down picture";
    EXPECT_EQ(host.dispatches.size(), 1u) << "Shift selects without sending";
    EXPECT_TRUE(host.fades.empty()) << "group switches never fade";
}

TEST_F(SkinPointerTest, ReleaseStopsAfterAScreenChange)
{
    screen.buttons.push_back(button(100, 100, "screen2"));
    screen.buttons.push_back(button(100, 100, "other"));  // overlapping, later in the list
    build();
    pointer.FormMouseMove({105, 105});
    pointer.FormMouseDown({105, 105}, false);
    // The first button is already pressed, so this press passes over it to the one beneath; the
    // release then finds two armed buttons.
    pointer.FormMouseDown({105, 105}, false);  // second press arms the second button
    pointer.FormMouseUp({105, 105});
    // The first command changes the host's screen number, and the release loop stops there. Going
    // on would send "other" from a screen that is no longer current.
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "screen2");
}

TEST_F(SkinPointerTest, PressSwitchOneRunsOnlyTheSwitchPress)
{
    // Spans 48 to 58 and so covers the switch's middle at (55, 55). An ordinary press there would
    // go to the button.
    screen.buttons.push_back(button(48, 48, "covering"));
    auto sw = aSwitch<RSwthOne>(50, 50);
    sw.commandDown = "tree1";
    screen.switchesOne.push_back(sw);
    build();
    // Names the switch by index, so neither the button on top nor the closing of popups comes into
    // play.
    pointer.PressSwitchOne(0);
    EXPECT_TRUE(screen.switchesOne[0].isDown);
    ASSERT_EQ(host.dispatches.size(), 1u);
    EXPECT_EQ(host.dispatches[0].command, "tree1");
    EXPECT_FALSE(skin.buttons[0].pressed);
    EXPECT_EQ(host.popupCloses, 0);
}
