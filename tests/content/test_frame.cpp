#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "TCodePage.h"
#include "THtmlFrame.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TPictureHint.h"
#include "TTextMsg.h"
#include "ViewerTestSupport.h"
#include "test_frame_book.h"

using namespace discbook;
using namespace discbook::test;

namespace {

QByteArray cp(const char* utf8)
{
    return TCodePage::fromUnicode(QString::fromUtf8(utf8));
}

// A popup controller as the frame sees it: the last caption, command and shown state of
// every slot of every list.
struct PopupRecorder {
    struct Slot {
        QByteArray caption, command;
        bool shown = false;
    };
    std::map<int, std::map<int, Slot>> lists;

    void attach(RFrameHost& host)
    {
        host.setPopupItem = [this](const QByteArray& caption, const QByteArray& command, int index, int type) {
            lists[type][index].caption = caption;
            lists[type][index].command = command;
        };
        host.setPopupItemShown = [this](bool shown, int type, int index) { lists[type][index].shown = shown; };
    }
    std::vector<int> shownSlots(int type)
    {
        std::vector<int> result;
        for (const auto& [index, slot] : lists[type])
            if (slot.shown)
                result.push_back(index);
        return result;
    }
};

class FrameTest : public FrameFixture {
protected:
    void make(const std::vector<RHTML>& panes) { makeFrame(panes); }
    void switchTo(int screen)
    {
        book.screen = screen;
        frame->ActivateScreen();
        settle();
    }
};

}  // namespace

TEST_F(FrameTest, NoPanesMakeNoFrame)
{
    EXPECT_EQ(book.makeFrame({}, host), nullptr);
}

TEST_F(FrameTest, TwoPanesOfOneScreenShareItsViewer)
{
    const QRect first(10, 20, 300, 200), second(400, 50, 250, 300);
    make({pane(1, 0, first, FrameTestBook::page(1)), pane(2, 0, second), pane(3, 2, QRect(0, 0, 100, 100))});

    ASSERT_EQ(frame->ViewerCount(), 2);
    EXPECT_EQ(frame->ViewerScreen(0), 0);
    EXPECT_EQ(frame->ViewerScreen(1), 2);
    THtmlViewer* viewer = frame->CurrentViewer();
    ASSERT_EQ(viewer, frame->Viewer(0));
    // Creation shows the first pane of the current screen with its start page.
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(1));
    EXPECT_EQ(viewer->geometry(), first);
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_TRUE(frame->Viewer(1)->isHidden());

    frame->ShowInPane(2, FrameTestBook::page(2));
    EXPECT_EQ(frame->CurrentViewer(), viewer);
    EXPECT_EQ(viewer->geometry(), second);
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(2));
    EXPECT_EQ(frame->CurrentPane(), 1);

    // Back to the first pane: its start page is taken from the history, not loaded again.
    frame->ShowInPane(1, QByteArray());
    EXPECT_EQ(viewer->geometry(), first);
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(1));
    EXPECT_EQ(viewer->historyCount(), 2);
    EXPECT_EQ(viewer->historyIndex(), 1);

    // A number no pane has changes nothing; a missing page hides the viewer.
    frame->ShowInPane(9, FrameTestBook::page(3));
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(1));
    frame->ShowInPane(1, FrameTestBook::path("missing.htm"));
    EXPECT_TRUE(viewer->isHidden());
}

TEST_F(FrameTest, ShowInPaneOnAHiddenScreenMakesThePageReady)
{
    make({pane(1, 0, QRect(10, 10, 300, 200), FrameTestBook::page(1)),
          pane(5, 2, QRect(50, 60, 400, 150), FrameTestBook::page(2))});
    THtmlViewer* shown = frame->Viewer(0);
    THtmlViewer* hidden = frame->Viewer(1);

    frame->ShowInPane(5, FrameTestBook::page(4));
    EXPECT_EQ(hidden->currentFile(), FrameTestBook::page(4));
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(shown->currentFile(), FrameTestBook::page(1));
    EXPECT_FALSE(shown->isHidden());

    // The screen shown later shows that page (not its start page), on its pane, at the top.
    switchTo(2);
    EXPECT_EQ(frame->CurrentViewer(), hidden);
    EXPECT_EQ(hidden->currentFile(), FrameTestBook::page(4));
    EXPECT_EQ(hidden->geometry(), QRect(50, 60, 400, 150));
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_TRUE(shown->isHidden());
    hidden->setVerticalPosition(300);
    ASSERT_GT(hidden->verticalPosition(), 0);
    switchTo(0);
    switchTo(2);
    EXPECT_EQ(hidden->verticalPosition(), 0);
    EXPECT_EQ(frame->PreviousScreen(), 2);
}

TEST_F(FrameTest, ScreenIndexOneLivesInTheBackgroundPanelAndFillsIt)
{
    QWidget panel(&window);
    panel.setGeometry(33, 90, 673, 421);
    panel.show();
    host.backgroundPanel = [&panel] { return &panel; };
    // The contents tree takes the left of the panel.
    host.fillArea = [](QWidget* parent) { return parent->rect().adjusted(150, 0, 0, 0); };
    book.screen = 1;
    make({pane(1, 1, QRect(33, 90, 673, 421), FrameTestBook::page(1))});

    THtmlViewer* viewer = frame->CurrentViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), &panel);
    EXPECT_TRUE(frame->FillsParent());
    EXPECT_EQ(viewer->geometry(), QRect(150, 0, 523, 421));
    panel.resize(700, 500);
    EXPECT_EQ(viewer->geometry(), QRect(150, 0, 550, 500));
}

TEST_F(FrameTest, BackFromFillingTheWindowAViewerIsLaidOutAsBefore)
{
    // The standard window lets the page fill its parent and then puts it back: in the
    // panel it shares the panel with the tree again, elsewhere it stands on its pane.
    QWidget panel(&window);
    panel.setGeometry(33, 90, 673, 421);
    panel.show();
    host.backgroundPanel = [&panel] { return &panel; };
    bool treeShown = true;
    host.fillArea = [&treeShown](QWidget* parent) { return parent->rect().adjusted(treeShown ? 150 : 0, 0, 0, 0); };
    make({pane(1, 0, QRect(10, 20, 200, 100), FrameTestBook::page(1)),
          pane(2, 1, QRect(33, 90, 673, 421), FrameTestBook::page(2))});
    for (int screen : {0, 1}) {
        switchTo(screen);
        THtmlViewer* viewer = frame->CurrentViewer();
        ASSERT_NE(viewer, nullptr);
        const QRect laidOut = viewer->geometry();
        const bool filled = frame->FillsParent();
        treeShown = false;  // a standard window shows no tree beside the page
        frame->FillWindow();
        EXPECT_EQ(viewer->geometry(), viewer->parentWidget()->rect()) << screen;
        treeShown = true;
        frame->RestorePane();
        EXPECT_EQ(viewer->geometry(), laidOut) << screen;
        EXPECT_EQ(frame->FillsParent(), filled) << screen;
    }
}

TEST_F(FrameTest, HistoryListsFillTheirSlotsNearestFirst)
{
    PopupRecorder popups;
    popups.attach(host);
    int controlsRefreshed = 0;
    QList<QByteArray> treeSyncs;
    host.refreshHistoryControls = [&] { ++controlsRefreshed; };
    host.syncTree = [&](const QByteArray& argument) { treeSyncs.append(argument); };
    TTextMsg texts({RText{}, [] { RText t; t.number = 1; return t; }()}, &window);
    host.textMessages = [&texts] { return &texts; };
    make({pane(1, 0, QRect(0, 0, 400, 300))});

    for (int n = 1; n <= 10; ++n)
        frame->OpenPage(FrameTestBook::page(n));
    THtmlViewer* viewer = frame->CurrentViewer();
    ASSERT_EQ(viewer->historyCount(), 10);
    EXPECT_EQ(texts.Text(1), QString::fromUtf8("Страница 10  "));
    EXPECT_EQ(treeSyncs.last(), QByteArray("fromhistory"));
    const int refreshesBefore = controlsRefreshed;

    // Index 0 is p10; three pages ahead of index 3 (p7) are p8, p9, p10.
    frame->GoHistory(3);
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(7));
    EXPECT_GT(controlsRefreshed, refreshesBefore);
    EXPECT_EQ(popups.shownSlots(ptHistoryForward), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(popups.lists[ptHistoryForward][5].command, QByteArray("history=2"));
    EXPECT_EQ(popups.lists[ptHistoryForward][5].caption, QByteArray(80, 'x'));  // p8's title, cut
    EXPECT_EQ(popups.lists[ptHistoryForward][7].command, QByteArray("history=0"));
    EXPECT_EQ(popups.lists[ptHistoryForward][7].caption, cp("Страница 10"));
    // Behind: p6 … p1 from slot 0, the last two slots hidden.
    EXPECT_EQ(popups.shownSlots(ptHistoryBack), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(popups.lists[ptHistoryBack][0].command, QByteArray("history=4"));
    EXPECT_EQ(popups.lists[ptHistoryBack][5].command, QByteArray("history=9"));

    frame->GoHistory(2);  // p8; behind it p7, which has no title
    EXPECT_EQ(popups.lists[ptHistoryBack][0].caption, cp("Без названия"));
    EXPECT_EQ(popups.shownSlots(ptHistoryForward), (std::vector<int>{6, 7}));
}

TEST_F(FrameTest, BackOnTheFirstPageChangesNothing)
{
    int clicks = 0;
    host.shiftClickAt = [&](const QPoint&) { ++clicks; };
    make({pane(1, 0, QRect(0, 0, 400, 300), FrameTestBook::page(1))});
    std::vector<RSwthOne> ones(1);
    ones[0].commandDown = "html1=" + FrameTestBook::page(1);
    std::vector<RSwthGrp> groups;
    frame->SelectTopic(FrameTestBook::page(1));

    THtmlViewer* viewer = frame->CurrentViewer();
    frame->GoBack(ones, groups);
    frame->GoForward(ones, groups);
    EXPECT_EQ(viewer->currentFile(), FrameTestBook::page(1));
    EXPECT_EQ(viewer->historyCount(), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(FrameTest, BackTurnsTheTopicsSwitchesOverWithoutTheirCommands)
{
    std::vector<RSwthOne> ones(2);
    std::vector<RSwthGrp> groups(2);
    // Switch A opens topic p1, switch B topic p2; a group switch opens p1 too.
    ones[0].left = 10, ones[0].top = 20;
    ones[0].commandDown = "html1=" + FrameTestBook::page(1);
    ones[0].commandUp = "tophtml";
    ones[1].left = 60, ones[1].top = 20;
    ones[1].commandDown = "html1=" + FrameTestBook::page(2);
    ones[1].commandUp = "tophtml";
    groups[0].left = 100, groups[0].top = 5;
    groups[0].command = "html1=" + FrameTestBook::page(1);
    groups[1].left = 200, groups[1].top = 5;
    groups[1].command = "html1=" + FrameTestBook::page(5);

    QList<QPoint> clicks;
    int dispatched = 0;
    host.dispatchCommand = [&](const QByteArray&) { ++dispatched; };
    // The shell's pointer logic: a Shift click turns the one-switch there over.
    host.shiftClickAt = [&](const QPoint& at) {
        clicks.append(at);
        for (RSwthOne& one : ones)
            if (at == QPoint(one.left + 1, one.top + 1))
                one.isDown = !one.isDown;
    };
    make({pane(1, 0, QRect(0, 0, 400, 300))});

    // The reader turns A on: topic p1, then a link to p3 inside it.
    ones[0].isDown = true;
    frame->SelectTopic(FrameTestBook::page(1));
    frame->ShowInPane(1, FrameTestBook::page(1));
    frame->CurrentViewer()->loadFromFile(FrameTestBook::page(3));
    // Then A off and B on: topic p2.
    ones[0].isDown = false;
    ones[1].isDown = true;
    frame->SelectTopic(FrameTestBook::page(2));
    frame->ShowInPane(1, FrameTestBook::page(2));
    ASSERT_EQ(frame->TopicTrails(0).Count(), 2);
    EXPECT_EQ(frame->TopicTrails(0).Trail(0), FrameTestBook::page(1) + "; " + FrameTestBook::page(3));

    // Back to p3, a page of topic p1: A comes on, the group switch of p1 is chosen.
    frame->GoBack(ones, groups);
    EXPECT_EQ(frame->CurrentViewer()->currentFile(), FrameTestBook::page(3));
    EXPECT_EQ(frame->TopicTrails(0).Current(), 0);
    EXPECT_EQ(clicks, (QList<QPoint>{QPoint(11, 21), QPoint(101, 6)}));
    EXPECT_TRUE(ones[0].isDown);
    EXPECT_EQ(dispatched, 0);

    // Forward to p2: B is on already and its off command is not p2's; nothing turns.
    clicks.clear();
    frame->GoForward(ones, groups);
    EXPECT_EQ(frame->CurrentViewer()->currentFile(), FrameTestBook::page(2));
    EXPECT_EQ(frame->TopicTrails(0).Current(), 1);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(FrameTest, PressesInAPageCloseThePopupsAndTheRightButtonOpensTheContextMenu)
{
    int hidden = 0;
    QList<QPair<int, QPoint>> shown;
    host.hideAllPopups = [&] { ++hidden; };
    host.showPopup = [&](int type, const QPoint& at) { shown.append({type, at}); };
    make({pane(1, 0, QRect(0, 0, 400, 300), FrameTestBook::page(1))});
    QWidget* viewport = frame->CurrentViewer()->activeView()->viewport();

    const auto press = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), button,
                          button, modifiers);
        QApplication::sendEvent(viewport, &event);
    };
    press(Qt::LeftButton, Qt::NoModifier);
    press(Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(hidden, 2);
    EXPECT_TRUE(shown.isEmpty());
    press(Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].first, ptContextHtml);
    EXPECT_EQ(shown[0].second, viewport->mapToGlobal(QPoint(20, 20)));
}

TEST_F(FrameTest, PictureHintShowsAfterTheSecondTickAndGoesAfterTheTwentyFirst)
{
    make({pane(1, 0, QRect(0, 0, 400, 300), FrameTestBook::path("pic.htm"))});
    THtmlViewer* viewer = frame->CurrentViewer();
    THtmlTextView* view = viewer->activeView();
    const QPoint onPicture = view->viewport()->mapTo(viewer, picturePoint(view, QStringLiteral("blue.bmp")));
    ASSERT_TRUE(viewer->pictureAt(onPicture).found);
    TPictureHint* hint = frame->PictureHint();
    QPoint pointer = viewer->mapToGlobal(onPicture);
    hint->SetPointerSource([&pointer] { return pointer; });

    moveMouse(view->viewport(), view->viewport()->mapFrom(viewer, onPicture));
    EXPECT_TRUE(hint->TimerActive());
    hint->Tick();
    EXPECT_FALSE(hint->HintShown());
    hint->Tick();
    EXPECT_TRUE(hint->HintShown());
    EXPECT_EQ(hint->HintText(), QString::fromUtf8("Синий"));
    EXPECT_EQ(hint->HintPosition(), pointer + QPoint(0, 18));
    while (hint->TimerActive() && hint->TickCount() < 30)
        hint->Tick();
    EXPECT_EQ(hint->TickCount(), 21);
    EXPECT_FALSE(hint->HintShown());

    // The pointer off the picture ends a hint at the next tick.
    hint->Stop();
    moveMouse(view->viewport(), QPoint(2, 2));  // forgets the hinted picture
    moveMouse(view->viewport(), view->viewport()->mapFrom(viewer, onPicture));
    hint->Tick();
    hint->Tick();
    ASSERT_TRUE(hint->HintShown());
    pointer = viewer->mapToGlobal(QPoint(2, 2));
    hint->Tick();
    EXPECT_FALSE(hint->HintShown());
    EXPECT_FALSE(hint->TimerActive());
}

TEST_F(FrameTest, DisplaySettingsComeFromTheStoreOneByOneAndGoBackAtTheEnd)
{
    TSettingsStore store = book.store();
    store.writeString(TPageDisplay::kFontName, "Courier New");
    store.writeString(TPageDisplay::kFontSize, "12");  // of the wrong type: the default stays
    store.writeInteger(TPageDisplay::kBackground, 0x00F0FBFF);
    make({pane(1, 0, QRect(0, 0, 400, 300))});

    const RPageDisplay& display = frame->DisplaySettings();
    EXPECT_EQ(display.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(display.fontSize, 8);
    EXPECT_EQ(display.fontColor, 0u);
    EXPECT_EQ(display.hotSpotColor, 13158u);
    EXPECT_EQ(frame->CurrentViewer()->defaultBackground(), QColor(255, 251, 240));
    EXPECT_EQ(frame->CurrentViewer()->hotSpotColor(), QColor(102, 51, 0));

    RPageDisplay changed = display;
    changed.fontSize = 14;
    frame->ApplyDisplaySettings(changed);
    EXPECT_EQ(frame->CurrentViewer()->defaultFontSize(), 14);
    frame.reset();
    EXPECT_EQ(book.store().readInteger(TPageDisplay::kFontSize), 14);
    EXPECT_EQ(book.store().readInteger(TPageDisplay::kHotSpotColor), 13158);
}
