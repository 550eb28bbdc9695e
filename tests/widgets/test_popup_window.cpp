// The popup menus as windows: item layout, the stretched background, opening, placing,
// sliding, delete mode and what a chosen item does. Offscreen platform, synthetic input.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include "test_popup_support.h"
#include "widgets/TItemsBtn.h"
#include "widgets/TPopupController.h"
#include "widgets/TPopupWindow.h"

namespace discbook {
namespace {

using namespace popuptest;

constexpr int kMenu = 7;

// Each test gets a fresh book folder, recorder and main window. The controller keeps a pointer to
// main and callbacks into recorder, so both must outlive it; tests hold the controller in a local
// variable, which goes before the fixture's members do.
class PopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is placed away from the desktop's origin so that its client points and global
        // points differ. A mix-up of the two would go unnoticed at 0,0.
        main.setGeometry(40, 30, 600, 400);
    }

    // The controller over one screen's definitions (screen index 0 unless told).
    std::unique_ptr<TControlPopupWindow> controller(std::vector<std::vector<RPopupData>> screens, int screen = 0)
    {
        // The outer vector is indexed by screen, the inner one holds that screen's menus.
        // Construction already fills the favourites, so recorder.onFavorites must be set before
        // this call.
        return std::make_unique<TControlPopupWindow>(std::move(screens), screen, &main, recorder.host());
    }
    // A fixed menu of the given item sizes with captions "A", "B", ... and commands "a", "b", ...
    RPopupData fixedMenu(const QList<QSize>& sizes, int items, int xbtn = 10, int ybtn = 10, int type = kMenu)
    {
        // The number of sizes and the number of items are independent: sizes gives the picture
        // entries, items the captions and commands. Tests use this to have more items than
        // pictures, or a menu that starts empty.
        RPopupData d = book.definition(type, QSize(120, 100), sizes, xbtn, ybtn);
        for (int i = 0; i < items; ++i) {
            d.captions << QByteArray(1, char('A' + i));
            d.commands << QByteArray(1, char('a' + i));
        }
        return d;
    }
    // The centre is used because a press on an item's edge does not count as a hit.
    static QPoint centreOf(const TItemsBtn& item) { return item.Bounds().center(); }

    TPopupBook book;
    TRecordingHost recorder;
    QWidget main;
};

TEST_F(PopupWindowTest, ItemsAreStackedCentredByTheirOwnWidthAndTheWindowFollows)
{
    // An xbtn of -1 centres each item in the 120 pixel wide background: (120 - 100) / 2 = 10 and
    // (120 - 60) / 2 = 30.
    auto popups = controller({{fixedMenu({QSize(100, 20), QSize(60, 30)}, 3, -1, 10)}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ItemCount(), 3);
    // The third item has no picture entry of its own and takes the first.
    EXPECT_EQ(menu->Item(0).Bounds(), QRect(10, 10, 100, 20));
    EXPECT_EQ(menu->Item(1).Bounds(), QRect(30, 30, 60, 30));
    EXPECT_EQ(menu->Item(2).Bounds(), QRect(10, 60, 100, 20));
    // The height is ybtn above, the items, and ybtn below: 10 + 20 + 30 + 20 + 10 = 90. The
    // background is cut to the same size.
    EXPECT_EQ(menu->size(), QSize(120, 90));
    EXPECT_EQ(menu->Background().size(), QSize(120, 90));

    // A hidden item takes no space; the ones after it move up.
    popups->SetPopupItemShown(false, kMenu, 1);
    // Without the 30 rows of the hidden item the third starts at 30 and the window is 90 - 30 = 60
    // high. Indexes do not change, so it is still Item(2).
    EXPECT_EQ(menu->Item(2).Bounds().topLeft(), QPoint(10, 30));
    EXPECT_EQ(menu->height(), 60);
    popups->SetPopupItemShown(true, kMenu, 1);
    EXPECT_EQ(menu->Item(1).Bounds().topLeft(), QPoint(30, 30));
    EXPECT_EQ(menu->Item(2).Bounds().topLeft(), QPoint(10, 60));
    EXPECT_EQ(menu->height(), 90);
}

TEST_F(PopupWindowTest, GrowingAWindowStretchesItsBackground)
{
    // Items of 20 rows with ybtn 10: the 100-row picture first shrinks to one item, then
    // grows with each; its bottom strip always ends the picture.
    auto popups = controller({{fixedMenu({QSize(100, 20)}, 0)}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    // This QImage keeps the picture as it was, whatever the menu does to its own background later.
    // With no items the background has not been resized yet and still has its 100 rows.
    const QImage original = menu->Background();
    ASSERT_EQ(original.height(), 100);
    for (int i = 0; i < 4; ++i)
        popups->AddPopupItem("x", "x", kMenu);  // 100 → 40 → 60 → 80 → 100
    EXPECT_EQ(menu->height(), 100);
    popups->AddPopupItem("x", "x", kMenu);
    popups->AddPopupItem("x", "x", kMenu);      // 120, then 140
    // Six items need 10 + 6 * 20 + 10 = 140 rows. The last row must still be row 99 of the first
    // picture after shrinking to 40 and growing five times, which fails if a resize loses the
    // bottom strip.
    ASSERT_EQ(menu->Background().height(), 140);
    EXPECT_EQ(menu->Background().pixel(3, 139), original.pixel(3, 99));
    EXPECT_EQ(menu->Background().pixel(3, 0), original.pixel(3, 0));
}

TEST_F(PopupWindowTest, AShapedWindowKeepsItsHeightAndTakesItsOutlineOnTheMainMenuScreen)
{
    RPopupData d = fixedMenu({QSize(100, 20)}, 2);
    d.vertices = {"0,0", "120,0", "60,100"};
    auto popups = controller({{d}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    EXPECT_TRUE(menu->Shaped());
    // Two items alone would need 10 + 40 + 10 = 60 rows. The outline is drawn for the full
    // background, so the height stays 100.
    EXPECT_EQ(menu->height(), 100);
    popups->ShowPopup(kMenu, QPoint(100, 100));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->Sliding());  // only the manual screen slides
    EXPECT_EQ(menu->mask(), QRegion(QPolygon(QList<QPoint>{{0, 0}, {120, 0}, {60, 100}}), Qt::WindingFill));
}

TEST_F(PopupWindowTest, AMenuWithoutShownItemsDoesNotOpen)
{
    RPopupData history = book.definition(ptHistoryBack, QSize(120, 100), {QSize(100, 20)});
    auto popups = controller({{history}});
    TPopupWindow* menu = popups->FindPopup(ptHistoryBack);
    // A history menu has eight items from the start, though the definition gives one picture and
    // no captions. All of them begin hidden.
    ASSERT_EQ(menu->ItemCount(), 8);
    popups->ShowPopup(ptHistoryBack, QPoint(300, 200));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(popups->PopupOpen());
    popups->ShowPopup(ptContextHtml, QPoint(300, 200));  // no such menu
    EXPECT_FALSE(popups->PopupOpen());

    // Two pages behind: the menu opens with its right edge at the point.
    for (int slot = 0; slot < 2; ++slot) {
        // Filling a slot and showing it are separate calls, and both are made here. Opening
        // depends on at least one item being shown.
        popups->SetPopupItem("page", "history=" + QByteArray::number(slot + 2), slot, ptHistoryBack);
        popups->SetPopupItemShown(true, ptHistoryBack, slot);
    }
    popups->ShowPopup(ptHistoryBack, QPoint(300, 200));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(popups->PopupOpen());
    // The left edge is 300 minus the width of 120. Only the two shown items count towards the
    // height; the six hidden ones add nothing.
    EXPECT_EQ(menu->geometry(), QRect(300 - 120, 200, 120, 10 + 40 + 10));
    popups->HideAllPopups();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(popups->PopupOpen());
}

TEST_F(PopupWindowTest, HistoryMenusShowTheSlotsTheFrameFills)
{
    RPopupData ahead = book.definition(ptHistoryForward, QSize(120, 100), {QSize(100, 20)});
    auto popups = controller({{ahead}});
    TPopupWindow* forward = popups->FindPopup(ptHistoryForward);
    // Three pages ahead fill slots 5, 6, 7, nearest first; the menu shows them from the top.
    for (int slot = 0; slot < 8; ++slot) {
        // Slot 5 gets history=2, slot 6 history=1 and slot 7 history=0, so the last slot holds the
        // lowest history index.
        if (slot >= 5)
            popups->SetPopupItem("p" + QByteArray::number(7 - slot), "history=" + QByteArray::number(7 - slot), slot,
                                 ptHistoryForward);
        // The call goes to all eight slots, hiding 0 to 4 as well, so slot 5 moves up to the top
        // margin at 10.
        popups->SetPopupItemShown(slot >= 5, ptHistoryForward, slot);
    }
    EXPECT_EQ(forward->Item(5).Bounds().top(), 10);
    EXPECT_EQ(forward->Item(7).Bounds().top(), 50);
    EXPECT_EQ(forward->Item(7).Command(), QByteArray("history=0"));
    EXPECT_EQ(forward->height(), 80);
    // An index past the end is ignored and does not lengthen the menu.
    popups->SetPopupItem("none", "history=9", 8, ptHistoryForward);  // no ninth item
    EXPECT_EQ(forward->ItemCount(), 8);

    // Fresh items forget their captions, so the same caption is drawn again.
    const QImage captioned = forward->Item(5).PictureUp();
    // The count is the same as before, yet the items are rebuilt: hidden, with no caption or
    // command, and with pictures free of text.
    popups->SetPopupItemCount(8, ptHistoryForward);
    EXPECT_FALSE(forward->AnyItemShown());
    EXPECT_TRUE(forward->Item(5).Caption().isEmpty());
    EXPECT_TRUE(forward->Item(5).Command().isEmpty());
    EXPECT_NE(forward->Item(5).PictureUp(), captioned);
    popups->SetPopupItem("p2", "history=2", 5, ptHistoryForward);
    // Equal pictures show that the caption was drawn on a fresh picture and not over the old text.
    EXPECT_EQ(forward->Item(5).PictureUp(), captioned);
}

TEST_F(PopupWindowTest, AMenuIsKeptOnTheDesktop)
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    auto popups = controller({{fixedMenu({QSize(100, 20)}, 2)}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    // The menu is 120 by 60, so a point 10 pixels from the corner leaves no room for it.
    popups->ShowPopup(kMenu, desktop.bottomRight() - QPoint(10, 10));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(desktop.contains(menu->geometry())) << menu->geometry().x() << "," << menu->geometry().y();
    // QRect's bottomRight is the last pixel inside, so equal corners mean the menu touches both
    // edges without crossing them.
    EXPECT_EQ(menu->geometry().bottomRight(), desktop.bottomRight());
}

TEST_F(PopupWindowTest, FixedCoordinatesAreMainWindowClientPoints)
{
    RPopupData d = fixedMenu({QSize(100, 20)}, 1);
    d.backgroundX = 20;
    d.backgroundY = 30;
    auto popups = controller({{d}});
    popups->ShowPopup(kMenu, QPoint(300, 300));
    // With both coordinates fixed, the point passed to ShowPopup is not used at all.
    EXPECT_EQ(popups->FindPopup(kMenu)->pos(), main.mapToGlobal(QPoint(20, 30)));

    d.backgroundY = -1;
    auto halfFixed = controller({{d}});
    halfFixed->ShowPopup(kMenu, QPoint(300, 250));
    // Each axis is decided on its own. A backgroundY of -1 takes y from the point, which is
    // already global, so main's offset is added to x only.
    EXPECT_EQ(halfFixed->FindPopup(kMenu)->pos(), QPoint(main.mapToGlobal(QPoint(20, 0)).x(), 250));
}

TEST_F(PopupWindowTest, TheManualScreenSlidesMenusInButNotWhenReopenedAtOnce)
{
    // Screen 0 has an empty list and the menu belongs to screen 1, the one on which menus slide.
    auto popups = controller({{}, {fixedMenu({QSize(100, 20)}, 2)}}, 1);
    TPopupWindow* menu = popups->FindPopup(kMenu);
    popups->ShowPopup(kMenu, QPoint(200, 200));
    EXPECT_TRUE(menu->Sliding());
    // The slide advances only while events run, hence the pump. It gives up after a second, and
    // the assertion then fails instead of hanging.
    ASSERT_TRUE(pumpUntil([menu] { return !menu->Sliding(); }));
    EXPECT_TRUE(menu->mask().isEmpty());  // the whole window once in

    popups->HideAllPopups();
    // No events are processed between hiding and reopening, so the menu counts as reopened at once
    // and appears whole.
    popups->ShowPopup(kMenu, QPoint(200, 200));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->Sliding());
}

TEST_F(PopupWindowTest, DeleteModeRemovesTheClickedItemAndStaysOpen)
{
    RPopupData favourites = book.definition(ptFavorite, QSize(120, 100), {QSize(100, 20)});
    // The callback runs inside the controller's constructor, before popups has a value, so it must
    // add its items through the reference it is given.
    recorder.onFavorites = [](TControlPopupWindow& c, QWidget*) {
        for (const char* caption : {"One", "Two", "Three"})
            c.AddPopupItem(caption, QByteArray("htmlpos=D:\\RUN\\") + caption + ".htm=0", ptFavorite);
    };
    auto popups = controller({{favourites}});
    TPopupWindow* menu = popups->FindPopup(ptFavorite);
    ASSERT_EQ(menu->ItemCount(), 3);

    // ptFavoriteDelete has no definition of its own: it opens the ptFavorite menu in delete mode.
    popups->ShowPopup(ptFavoriteDelete, QPoint(200, 200));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->DeleteMode());
    sendMouse(menu, QEvent::MouseButtonPress, centreOf(menu->Item(1)));
    // The press has already removed "Two", so Item(1) is now "Three" and the release lands on it.
    // The release must not delete a second item or leave this one pressed.
    sendMouse(menu, QEvent::MouseButtonRelease, centreOf(menu->Item(1)));

    ASSERT_EQ(menu->ItemCount(), 2);
    EXPECT_EQ(menu->Item(0).Caption(), QByteArray("One"));
    EXPECT_EQ(menu->Item(1).Caption(), QByteArray("Three"));
    EXPECT_EQ(menu->Item(1).Command(), QByteArray("htmlpos=D:\\RUN\\Three.htm=0"));
    EXPECT_EQ(menu->Item(1).Bounds().topLeft(), QPoint(10, 30));
    EXPECT_FALSE(menu->Item(1).Pressed());
    EXPECT_EQ(menu->height(), 60);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(popups->PopupOpen());
    // The host is told the index the item had when it was clicked, so its own list has to be
    // shortened in the same order.
    EXPECT_EQ(recorder.calls, QStringList{"deletefavorite 1"});

    // Deleting the last two closes the menu; nothing was opened.
    sendMouse(menu, QEvent::MouseButtonPress, centreOf(menu->Item(0)));
    // A quick second click arrives as a double click, not as a press, and must delete too. Item(0)
    // is looked up again here, so this hits "Three" after "One" has gone.
    sendMouse(menu, QEvent::MouseButtonDblClick, centreOf(menu->Item(0)));
    EXPECT_EQ(menu->ItemCount(), 0);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(popups->PopupOpen());
    EXPECT_FALSE(menu->DeleteMode());
    // Commands of chosen items run later from the event loop. Running it here gives a wrongly
    // queued one the chance to appear in the calls before they are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, (QStringList{"deletefavorite 1", "deletefavorite 0", "deletefavorite 0"}));
}

TEST_F(PopupWindowTest, AChosenItemClosesTheMenuThenRunsItsCommand)
{
    auto popups = controller({{fixedMenu({QSize(100, 20)}, 2)}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    popups->ShowPopup(kMenu, QPoint(200, 200));
    ASSERT_TRUE(popups->PopupOpen());

    // Outside every item (the margin) nothing happens.
    sendMouse(menu, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    // Edges are outside too.
    sendMouse(menu, QEvent::MouseButtonPress, menu->Item(1).Bounds().topLeft());
    EXPECT_TRUE(menu->isVisible());

    // The right button chooses an item just as the left one does.
    sendMouse(menu, QEvent::MouseButtonPress, centreOf(menu->Item(1)), Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(popups->PopupOpen());
    EXPECT_TRUE(recorder.calls.isEmpty());  // not inside the press
    // The command is queued when the menu closes and goes out once events run.
    ASSERT_TRUE(pumpUntil([this] { return !recorder.calls.isEmpty(); }));
    EXPECT_EQ(recorder.calls, QStringList{"dispatch b"});
    // The pressed state is cleared, so the item does not look pushed when the menu opens again.
    EXPECT_FALSE(menu->Item(1).Pressed());
}

TEST_F(PopupWindowTest, TheCommandsOfItems)
{
    // The page is written to RUN, the folder to which the bare name and the path on drive E
    // resolve in the cases below.
    book.writeFile(QStringLiteral("page.htm"));
    auto popups = controller({{fixedMenu({QSize(100, 20)}, 1)}});
    struct Case {
        QByteArray command;
        QStringList calls;
    };
    // An htmlpos command opens its page first and scrolls afterwards, in that order. The last row
    // shows that the whole prefix is compared: "html2" is not taken for "html" and goes out as an
    // ordinary command.
    const Case cases[] = {
        {"history=3", {"history 3"}},
        {"html=D:\\RUN\\page.htm", {"open D:\\RUN\\page.htm"}},
        {"html=page.htm", {"open D:\\RUN\\page.htm"}},
        {"htmlpos=D:\\RUN\\page.htm=300", {"open D:\\RUN\\page.htm", "scroll 300"}},
        // A favourite from another drive letter is looked for on the program's drive.
        {"htmlpos=E:\\RUN\\page.htm=1200", {"open D:\\RUN\\page.htm", "scroll 1200"}},
        {"copyclipboardhtml", {"copy"}},
        {"addtofavorite", {"addfavorite"}},
        {"deffonthtml", {"font"}},
        {"selectallhtml", {"selectall"}},
        {"printhtml", {"print"}},
        {"PrintHtml", {"dispatch PrintHtml"}},  // compared exactly
        {"about", {"dispatch about"}},
        {"contextmenu3", {"dispatch contextmenu3"}},
        {"html2=x", {"dispatch html2=x"}},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        // RunItemCommand is called directly, without a menu, and acts at once, so no events need
        // to run before the check.
        popups->RunItemCommand(c.command);
        EXPECT_EQ(recorder.calls, c.calls) << c.command.constData();
    }

    // Without an HTML frame the page forms do nothing; the rest still go out.
    recorder.frame = false;
    for (const QByteArray& command : {QByteArray("history=1"), QByteArray("html=page.htm"), QByteArray("htmlpos=page.htm=5")}) {
        recorder.calls.clear();
        popups->RunItemCommand(command);
        EXPECT_TRUE(recorder.calls.isEmpty()) << command.constData();
    }
    recorder.calls.clear();
    popups->RunItemCommand("about");
    EXPECT_EQ(recorder.calls, QStringList{"dispatch about"});
}

TEST_F(PopupWindowTest, HoverFollowsThePointerAndTheMoveReachesTheMainWindow)
{
    auto popups = controller({{fixedMenu({QSize(100, 20)}, 2)}});
    TPopupWindow* menu = popups->FindPopup(kMenu);
    popups->ShowPopup(kMenu, QPoint(200, 200));
    const QPoint inside = centreOf(menu->Item(0));
    sendMouse(menu, QEvent::MouseMove, inside);
    EXPECT_TRUE(menu->Item(0).Hover());
    // Pixel 1,1 lies left of the caption, which starts 7 pixels in, so it shows the plain picture
    // colour: green for hover, red for up.
    EXPECT_EQ(menu->Item(0).Picture().pixel(1, 1), menu->Item(0).PictureMove().pixel(1, 1));
    EXPECT_NE(menu->Item(0).PictureMove().pixel(1, 1), menu->Item(0).PictureUp().pixel(1, 1));
    EXPECT_FALSE(menu->Item(1).Hover());
    ASSERT_FALSE(recorder.pointerMoves.isEmpty());
    // The host receives the point in main's client coordinates, not in the menu's own.
    EXPECT_EQ(recorder.pointerMoves.last(), main.mapFromGlobal(menu->mapToGlobal(inside)));

    sendMouse(menu, QEvent::MouseMove, centreOf(menu->Item(1)));
    EXPECT_FALSE(menu->Item(0).Hover());
    EXPECT_TRUE(menu->Item(1).Hover());
    // Each move is reported once, also the one that goes from one item to another.
    EXPECT_EQ(recorder.pointerMoves.size(), 2);
}

TEST_F(PopupWindowTest, RebuildingForAScreenReplacesTheMenusAndTheFavourites)
{
    RPopupData favourites = book.definition(ptFavorite, QSize(120, 100), {QSize(100, 20)});
    QPointer<QWidget> owner;
    // A QPointer becomes null when its widget is destroyed, so the test can check for the deletion
    // without touching a dead widget.
    recorder.onFavorites = [&owner](TControlPopupWindow&, QWidget* w) { owner = w; };
    // Screen 0 defines the favourites menu twice. Both count as popups, but only the one FindPopup
    // returns is handed to the favourites callback.
    auto popups = controller({{favourites, favourites, fixedMenu({QSize(100, 20)}, 1)}, {fixedMenu({QSize(100, 20)}, 2)}});
    EXPECT_EQ(popups->PopupCount(), 3);
    EXPECT_EQ(recorder.favoritesMade, 1);  // the menu the favourites fill, once
    EXPECT_EQ(owner.data(), popups->FindPopup(ptFavorite));

    popups->RebuildPopups(1);
    EXPECT_EQ(popups->PopupCount(), 1);
    // No events have run since the rebuild, so the old menus are deleted within the call and not
    // later.
    EXPECT_TRUE(owner.isNull());  // the favourites went with their menu
    EXPECT_EQ(popups->FindPopup(ptFavorite), nullptr);
    EXPECT_EQ(popups->FindPopup(kMenu)->ItemCount(), 2);
    popups->AddPopupItem("x", "x", ptFavorite);  // no such menu: nothing happens

    // A screen the description has no popup list for keeps the menus there are.
    popups->RebuildPopups(2);
    EXPECT_EQ(popups->PopupCount(), 1);
    popups->RebuildPopups(0);
    // Going back to screen 0 builds its menus anew, so the favourites have to be filled a second
    // time.
    EXPECT_EQ(recorder.favoritesMade, 2);
}

TEST_F(PopupWindowTest, CaptionsAtTheExactWidthLimits)
{
    const QByteArray caption = cp("Избранное");
    // Name and size must equal those that definition() puts in fontUp and sizeUp. Otherwise the
    // widths measured here would not be the widths the items work with.
    const QFontMetrics metrics(TItemsBtn::CaptionFont("DejaVu Sans", 9, ""));
    const int width = metrics.horizontalAdvance(TCodePage::toUnicode(caption));
    if (width < 20)
        GTEST_SKIP() << "no usable font";
    const int height = metrics.height() + 4;
    // The widths are one pixel apart around the limit: 14 more than the caption fits exactly and
    // keeps a hint, 15 more needs no hint, 13 more is shortened.
    RPopupData d = book.definition(kMenu, QSize(300, 100), {QSize(width + 14, height), QSize(width + 15, height), QSize(width + 13, height)});
    auto popups = controller({{d}});
    for (int i = 0; i < 3; ++i)
        popups->AddPopupItem(caption, "x", kMenu);
    const TPopupWindow* menu = popups->FindPopup(kMenu);

    EXPECT_EQ(menu->Item(0).ShownCaption(), TCodePage::toUnicode(caption));
    EXPECT_EQ(menu->Item(0).Hint(), caption);
    EXPECT_EQ(menu->Item(1).ShownCaption(), TCodePage::toUnicode(caption));
    EXPECT_TRUE(menu->Item(1).Hint().isEmpty());
    EXPECT_TRUE(menu->Item(2).ShownCaption().endsWith(QStringLiteral("...")));
    // Dots added to the full caption would give its size plus 3; anything less proves that
    // characters were dropped.
    EXPECT_LT(menu->Item(2).ShownCaption().size(), TCodePage::toUnicode(caption).size() + 3);
    // The box is the item's width less 7 on either side: width + 13 - 14 = width - 1.
    EXPECT_LE(metrics.horizontalAdvance(menu->Item(2).ShownCaption()), width - 1);
    EXPECT_EQ(menu->Item(2).Hint(), caption);

    // The caption is drawn on the picture (not only stored): the up picture changed.
    const QImage plain = flatPicture(width + 14, height, qRgb(200, 0, 0)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The plain picture has the item's size and colour and was converted because a difference in
    // format alone makes two QImages unequal, which would say nothing about the caption.
    EXPECT_NE(menu->Item(0).PictureUp(), plain);
}

}  // namespace
}  // namespace discbook
