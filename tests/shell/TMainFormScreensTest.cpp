// The skinned window's screens and start-up on a book with a manual screen: what is made
// before the first frame, what after it, and what a screen switch keeps.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <functional>

#include "BookFixture.h"
#include "TCommandLine.h"
#include "TMainForm.h"
#include "TMyControl.h"
#include "TOptionValues.h"
#include "TSkinLoader.h"
#include "content/THtmlFrame.h"
#include "content/THtmlTextView.h"
#include "content/THtmlViewer.h"
#include "foundation/TSettingsStore.h"
#include "widgets/TTreeList.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// Writes a book of two screens, opens it in a real TMainForm and checks at chosen moments what has
// been made, shown or kept. start writes and opens the book, spinUntil runs events until put-off
// work is done, and pressButton changes the screen as a user would. Right after start the first
// frame has not been painted yet, and several tests rely on that. Running events between start and
// those checks would let the later work happen and change what they see.
constexpr int kTreeItems = 30000;

// The title is filled in before the number, so a title must not contain a place mark such as %2
// itself.
QString page(const QString& title, int paragraphs)
{
    QString html = QStringLiteral("<html><head><title>%1</title></head><body>").arg(title);
    for (int i = 1; i <= paragraphs; ++i)
        html += QStringLiteral("<p>%1, абзац %2: проверьте натяжение цепи.</p>").arg(title).arg(i);
    return html + QStringLiteral("</body></html>");
}

// A menu screen and a manual screen (the page pane on the background panel beside a
// contents tree of many items); withMenuPane gives the menu screen a pane of its own with
// a heavy start page.
void writeManualBook(const BookFixture& book, bool withMenuPane)
{
    book.picture("menu1.bmp", 760, 560, 0xff2040a0);
    book.picture("manual2.bmp", 760, 560, 0xff20a040);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The square covers pixels 8 to 23 both ways and leaves a clear border. The icon test reads
    // one pixel of each: (2, 2) and (16, 16).
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            icon.setPixel(x, y, 0xffc02020);
    icon.save(QDir(book.bookFolder).filePath(QStringLiteral("icon.png")), "PNG");
    QString menu = QStringLiteral("icon=icon.png\r\n_screen=menu1.bmp\r\n"
                                  "button1 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=2;hint=Дальше;wav=no\r\n");
    if (withMenuPane)
        menu += QStringLiteral("_html1\r\nvx=300;vy=40;vw=740;vh=540\r\nfn=pages\\heavy.htm\r\nnumber=5\r\n");
    book.text("Struct.txt", menu + QStringLiteral(
        "_screen=manual2.bmp\r\n"
        "button2 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=1;hint=Меню;wav=no\r\n"
        "_html2\r\nvx=33;vy=90;vw=706;vh=511\r\nfn=pages\\a.htm\r\nnumber=1\r\n"
        "_tree2\r\nvw=233;vh=511\r\ncolorselect=238,139,43\r\ncolorselecttext=255,255,255\r\nfn=content.tre\r\n"
        "_splitter2\r\ncolor=100,100,100\r\n"));
    book.text("pages/a.htm", page(QStringLiteral("Первая"), 60));
    book.text("pages/b.htm", page(QStringLiteral("Вторая"), 60));
    book.text("pages/heavy.htm", page(QStringLiteral("Тяжёлая"), 4000));
    QString tree = QStringLiteral("pages\\a.htm;Первая\r\npages\\b.htm;Вторая\r\n");
    // Items 0 and 1 stand at the top level. The tab makes the rest children of item 1, and
    // starting at 2 keeps the number in each caption equal to the item's index.
    for (int i = 2; i < kTreeItems; ++i)
        tree += QStringLiteral("\tpages\\b.htm#s%1;Раздел %1\r\n").arg(i);
    book.text("content.tre", tree);
}

// Tests call start themselves instead of finding a form ready made, so that they can set
// onFirstFrame beforehand, choose the menu pane or start twice.
class MainFormScreensTest : public ::testing::Test {
protected:
    void start(bool withMenuPane = false)
    {
        writeManualBook(book, withMenuPane);
        book.activate();
        TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
        TCommandLine line;
        line.bookFolder = book.bookFolder;
        form = std::make_unique<TMainForm>(line);
        // Connected before FormCreate so that the signal cannot be missed. The lambda looks up
        // onFirstFrame when the signal comes and calls whatever the test has put there.
        QObject::connect(form.get(), &TMainForm::firstFramePainted, [this] { onFirstFrame(); });
        ASSERT_EQ(form->FormCreate(), -1);
    }
    void TearDown() override
    {
        form.reset();
        // Objects handed to deleteLater wait for an event loop, and none runs here. Delivering
        // those events now keeps the leftovers of one window out of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clicks the one button of the current screen (at 30, 50).
    void pressButton()
    {
        // Both screens have their button at 20, 40, so this point lies 10 pixels inside it on
        // either one. childAt finds the input area lying there.
        QWidget* target = form->childAt(QPoint(30, 50));
        ASSERT_NE(target, nullptr);
        // Mouse events carry positions in the receiving widget's own coordinates, so the window's
        // point has to be converted.
        const QPoint local = target->mapFrom(form.get(), QPoint(30, 50));
        QTest::mouseMove(target, local);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, local);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local);
    }

    // Runs events until the condition holds or ten seconds have passed, and returns the
    // condition's last value. If it holds already, no event is run.
    static bool spinUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }

    // Screens are counted from 0 here, so 1 is the manual screen.
    THtmlViewer* manualViewer() const { return form->Frame()->ViewerOfScreen(1); }

    // Starts as a function that does nothing, because calling an empty std::function would throw.
    std::function<void()> onFirstFrame = [] {};
    BookFixture book;
    std::unique_ptr<TMainForm> form;
};

}  // namespace

TEST_F(MainFormScreensTest, TheWindowIsShownBeforeItsStartPageIsLaidOut)
{
    bool painted = false;
    bool shownAtFirstFrame = false;
    QByteArray pageAtFirstFrame;
    onFirstFrame = [&] {
        painted = true;
        shownAtFirstFrame = form->isVisible();
        THtmlViewer* viewer = form->Frame()->ViewerOfScreen(0);
        pageAtFirstFrame = viewer ? viewer->currentFile() : QByteArray("no viewer");
    };
    start(true);
    THtmlViewer* viewer = form->Frame()->ViewerOfScreen(0);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(spinUntil([&] { return painted && !viewer->currentFile().isEmpty(); }));
    EXPECT_TRUE(shownAtFirstFrame);
    EXPECT_EQ(pageAtFirstFrame, QByteArray()) << "the page waits for the first frame";
    EXPECT_EQ(viewer->currentFile(), "D:\\RUN\\pages\\heavy.htm");
    EXPECT_FALSE(viewer->isHidden());
    // In Struct.txt vw and vh are the right and bottom edges, not sizes: 740 - 300 gives the width
    // 440, and 540 - 40 gives the height 500.
    EXPECT_EQ(viewer->geometry(), QRect(300, 40, 440, 500));
}

TEST_F(MainFormScreensTest, TreesAreCompleteWhenTheirScreenIsFirstShown)
{
    // The items can come about in two ways: the switch makes them itself when the user is quick,
    // or idle time has made them before. The tree must look the same in both cases.
    const struct {
        const char* when;
        bool restFirst;  // let the idle time after the first frame make the items
    } cases[] = {{"at once", false}, {"after a rest", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The window of the previous case goes first, since start rewrites the book it was using.
        form.reset();
        start();
        TTreeViews* tree = form->Trees().second;
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(tree->ItemsMade()) << "no tree is made before the first frame";
        if (c.restFirst) {
            ASSERT_TRUE(spinUntil([&] { return tree->ItemsMade(); }));
        }
        pressButton();
        ASSERT_EQ(form->currentScreen(), 1);
        EXPECT_TRUE(tree->ItemsMade());
        EXPECT_FALSE(tree->isHidden());
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        // Of the 30000 items two are at the top level, which leaves 29998 children.
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), kTreeItems - 2);
        ASSERT_EQ(tree->ItemList().size(), kTreeItems);
        EXPECT_EQ(tree->CaptionAt(kTreeItems - 1), TCodePage::fromUnicode(QStringLiteral("Раздел %1").arg(kTreeItems - 1)));
        ASSERT_TRUE(spinUntil([&] { return manualViewer()->currentFile() == "D:\\RUN\\pages\\a.htm"; }));
        EXPECT_EQ(tree->SelectedIndex(), 0) << "the tree follows the page shown";
    }
}

// Goes from the manual screen to the menu and back. Keys and pointers are compared, not just
// contents, because a reloaded picture or a rebuilt page would look the same and still have cost
// the work.
TEST_F(MainFormScreensTest, ASwitchBackKeepsTheScreensPicturesInputAreasAndPages)
{
    start();
    spinUntil([&] { return form->Trees().second->ItemsMade(); });
    pressButton();
    ASSERT_EQ(form->currentScreen(), 1);
    THtmlViewer* viewer = manualViewer();
    ASSERT_TRUE(spinUntil([&] { return viewer->currentFile() == "D:\\RUN\\pages\\a.htm"; }));
    // Opening the second page moves the first among the kept pages, so the test can follow both a
    // shown and a kept one.
    form->Frame()->OpenPage("D:\\RUN\\pages\\b.htm");
    ASSERT_TRUE(viewer->keptPages().contains("D:\\RUN\\pages\\a.htm"));
    QTextDocument* shown = viewer->activeDocument();
    // Asking for the size makes the layout finish now. Otherwise the rest of the first layout
    // could be counted below as a new one.
    shown->documentLayout()->documentSize();
    int relayouts = 0;
    QObject::connect(shown->documentLayout(), &QAbstractTextDocumentLayout::update, [&] { ++relayouts; });
    const QRect paneGeometry = viewer->geometry();
    // The key stays the same while the picture data is shared and changes when the picture is
    // loaded again, even with equal pixels.
    const qint64 background = form->Skin().background.cacheKey();
    TMyControl* control = form->Skin().buttons[0].control;
    // Puts the button into its hover state, so the switch begins with a used button and not with
    // one at rest.
    form->FormMouseMove(QPoint(30, 50), Qt::NoModifier);
    ASSERT_TRUE(form->Skin().buttons[0].hover);

    // The go numbers in Struct.txt count from 1 and currentScreen counts from 0, so go=1 leads to
    // screen 0 and go=2 to screen 1.
    pressButton();
    ASSERT_EQ(form->currentScreen(), 0);
    EXPECT_TRUE(control->isHidden()) << "the manual screen's input areas rest hidden";
    pressButton();
    ASSERT_EQ(form->currentScreen(), 1);
    // Gives any layout that the switch has queued the chance to run before the count is checked.
    QCoreApplication::processEvents();

    // The same pictures and input areas, in the states a fresh load gives them.
    EXPECT_EQ(form->Skin().background.cacheKey(), background);
    EXPECT_EQ(form->Skin().buttons[0].control, control);
    EXPECT_FALSE(control->isHidden());
    EXPECT_FALSE(form->Skin().buttons[0].pressed);
    // A second skin loaded from the same description serves as the model. The kept pictures must
    // equal it pixel for pixel.
    TScreenSkin fresh;
    TSkinLoader::LoadScreen(form->Interface().screens[1], fresh, "D:\\RUN\\");
    EXPECT_EQ(form->Skin().background, fresh.background);
    EXPECT_EQ(form->Skin().buttons[0].move, fresh.buttons[0].move);
    // The page shown and the pages kept were not laid out again.
    EXPECT_EQ(viewer->geometry(), paneGeometry);
    EXPECT_EQ(viewer->activeDocument(), shown);
    EXPECT_EQ(relayouts, 0);
    EXPECT_TRUE(viewer->keptPages().contains("D:\\RUN\\pages\\a.htm"));
}

TEST_F(MainFormScreensTest, HoverPicturesWaitForTheFirstFrameUnlessThePointerComesFirst)
{
    start();
    EXPECT_FALSE(form->Skin().statePicturesLoaded) << "the first frame shows the buttons at rest";
    EXPECT_FALSE(form->Skin().buttons[0].up.isNull());
    EXPECT_TRUE(form->Skin().buttons[0].move.isNull());
    // Called directly, with no event run since start, so it is the pointer and not the first frame
    // that brings in the pictures.
    form->FormMouseMove(QPoint(30, 50), Qt::NoModifier);
    EXPECT_TRUE(form->Skin().statePicturesLoaded);
    EXPECT_FALSE(form->Skin().buttons[0].move.isNull());
    EXPECT_FALSE(form->Skin().buttons[0].down.isNull());
    EXPECT_TRUE(form->Skin().buttons[0].hover);
}

TEST_F(MainFormScreensTest, TheIconAndTheOptionDefaultsComeAfterTheFirstFrame)
{
    start();
    // No value at all differs from a stored false: nothing has been written for this option yet.
    EXPECT_FALSE(TSettingsStore(book.titleBytes()).readBool(TOptionValues::kClip).has_value());
    ASSERT_TRUE(spinUntil([&] { return TSettingsStore(book.titleBytes()).readBool(TOptionValues::kClip).has_value(); }));
    EXPECT_EQ(TSettingsStore(book.titleBytes()).readBool(TOptionValues::kClip), std::optional<bool>(true));
    // This value was stored by start before the form existed. Filling in the defaults must leave
    // it as it was.
    EXPECT_EQ(TSettingsStore(book.titleBytes()).readBool(TOptionValues::kDisableEffect), std::optional<bool>(true));
    // The icon keeps its transparency.
    const QImage icon = form->windowIcon().pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(qAlpha(icon.pixel(2, 2)), 0);
    EXPECT_EQ(icon.pixel(16, 16), 0xffc02020u);
}
