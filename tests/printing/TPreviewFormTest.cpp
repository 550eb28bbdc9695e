/*
 * Drives the print preview window with key presses, button clicks and mouse events, and checks
 * what it shows and what reaches the printer. open() loads a page of the test book into the viewer
 * and then builds the form on it with the callbacks from host(), which take the place of the
 * dialogs, warnings and printer. The callbacks record what they were told in the fixture's members
 * and take their answers from there, so a test sets fake, range, onDialog or pageAnswer before the
 * action that uses them. Recording and printing finish inside the call that starts them, so a
 * TNextJob has to exist before that call.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "ShellServices.h"
#include "THtmlFrame.h"
#include "TPreviewForm.h"
#include "TPreviewGlyphs.h"
#include "TPreviewSheet.h"
#include "TPrintFrameViewer.h"
#include "TPrnStatusForm.h"
#include "TSystemPrinter.h"

namespace discbook::test {
namespace {

using G = TPreviewGlyphs;

// The form receives the viewer by reference and callbacks that capture this fixture, so neither
// may go away while the form exists. The viewer is declared before the form for the same reason:
// members are destroyed in reverse order.
class PreviewForm : public ::testing::Test {
protected:
    // Runs before a test calls open(), so the header is already set when the form's constructor
    // lays out the pages.
    void SetUp() override { viewer.setPrintHeader(&THtmlFrame::PageHeader); }
    // A failed ASSERT leaves a test early with its form still open; dropping the form here closes
    // it while the viewer, the temporary directory and the other members still exist.
    void TearDown() override
    {
        form.reset();
        settle();
    }

    // Builds a fresh set of callbacks on each call, but they all share the state of this fixture.
    // Counters and lists therefore run on when a test opens several forms, unless the test clears
    // them.
    RPreviewHost host()
    {
        RPreviewHost h;
        h.printerMessages = [this](int index, const QString& text) { messages.append({index, text}); };
        h.warning = [this](const QString& text) { warnings.append(text); };
        h.help = [this] { ++helps; };
        // The first call hands over the fake printer, if there is one, and leaves the member null.
        // A later call then gets a printer that writes to pdf().
        h.openPrinter = [this]() -> std::unique_ptr<TPrinterPort> {
            if (fake)
                return std::move(fake);
            return TSystemPrinter::PdfFile(pdf());
        };
        // Page numbers here count from 1 and both ends are included: {2, 3} means two pages. A
        // first page of 0 plays the cancelled dialog.
        h.choosePrintRange = [this](QPrinter& printer, int count, int& first, int& last) {
            // Counted before the answer is decided, so a cancelled dialog is counted too.
            ++dialogs;
            dialogPageCount = count;
            // Runs before first and last are filled in, as a user would change the printer while
            // the dialog is still open.
            if (onDialog)
                onDialog(printer);
            if (range.first == 0)
                return false;
            first = range.first;
            last = range.second;
            return true;
        };
        // Receives the current page counted from 1, although CurrentPage() counts from 0. The
        // answer also counts from 1, with 0 for a cancelled dialog.
        h.askPage = [this](int count, int current) {
            asked = {count, current};
            return pageAnswer;
        };
        return h;
    }

    // The preview of a page of the test book, shown (not modally) at 900 × 700.
    void open(const char* page, bool picture = false, QSize size = {})
    {
        viewer.loadFromFile(PrintTestBook::path(page));
        // A default QSize is invalid, so without a size the form gets -1 × -1, not 0 × 0. The new
        // form is built before the old one is destroyed, which is why tests that open several
        // reset the pointer in between.
        form = std::make_unique<TPreviewForm>(nullptr, viewer, picture, size.width(), size.height(), host());
        // The failed form is kept but not shown, so the test can still ask Failed(). Tests that
        // expect success have to check it themselves.
        if (form->Failed())
            return;
        form->resize(900, 700);
        form->show();
        settle();
    }

    // The path stays the same for the whole test, so the file the printer writes is the one the
    // page counts and texts are read from.
    QString pdf() const { return out.filePath(QStringLiteral("preview.pdf")); }
    // Finds a control by its object name. A wrong name gives a null pointer, which the callers use
    // without a check, so renaming a control in the form means renaming it here.
    template <typename T>
    T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QToolButton* button(const char* name) const { return child<QToolButton>(name); }
    QScrollArea* scrollBox() const { return child<QScrollArea>("ScrollBox"); }
    // Sends both halves of a click. The position is in the widget's own coordinates and must lie
    // on the sheet even when it has been zoomed down, hence the small offsets some tests pass.
    void click(QWidget* widget, Qt::MouseButton which, QPoint at = QPoint(50, 50))
    {
        // The last argument is the set of buttons held: the press names its own button, while the
        // release leaves the argument to its default.
        mouse(widget, QEvent::MouseButtonPress, which, at, which);
        mouse(widget, QEvent::MouseButtonRelease, which, at);
    }

    PrintTestBook book;
    TPrintFrameViewer viewer;
    // Removed with its contents when the fixture is destroyed, so PDF files do not pass from one
    // test to the next.
    QTemporaryDir out;
    // Set before open() to supply a chosen printer. Ownership leaves with the first openPrinter
    // call, so a test that needs the object later has to keep a raw pointer.
    std::unique_ptr<TFakePrinter> fake;
    std::unique_ptr<TPreviewForm> form;
    QList<QPair<int, QString>> messages;
    QStringList warnings;
    int helps = 0;
    int dialogs = 0;
    int dialogPageCount = 0;
    // The default prints page 1 alone.
    QPair<int, int> range{1, 1};
    // Stays in force for later dialogs until a test sets it back to null.
    std::function<void(QPrinter&)> onDialog;
    QPair<int, int> asked;
    int pageAnswer = 0;
};

TEST_F(PreviewForm, OpensOnTheFirstPageWithTheToolBarInItsOrder)
{
    open("long.htm");
    ASSERT_FALSE(form->Failed());
    const int pages = form->PageCount();
    // Other tests on this document go to its third page by index or print pages 2 and 3, so it has
    // to stay several pages long.
    ASSERT_GT(pages, 5);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Предварительный просмотр"));
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Страница 1 из %1").arg(pages));
    EXPECT_EQ(form->StatusText(2), QStringLiteral(" Масштаб печати: 100%"));
    // Only the beginning is compared, because the fitted zoom depends on the size of the viewport.
    EXPECT_TRUE(form->StatusText(1).startsWith(QStringLiteral(" Масштаб просмотра: ")));
    EXPECT_EQ(child<QComboBox>("ZoomBox")->currentIndex(), 0);
    EXPECT_TRUE(button("FitPageBut")->isChecked());
    EXPECT_TRUE(button("OnePageBut")->isChecked());
    EXPECT_EQ(form->Tool(), TPreviewForm::tViewZoom);
    EXPECT_FALSE(button("FirstPageBut")->isEnabled());
    EXPECT_FALSE(button("PrevPageBut")->isEnabled());
    EXPECT_TRUE(button("NextPageBut")->isEnabled());
    EXPECT_TRUE(button("GoToPageBut")->isEnabled());
    EXPECT_TRUE(button("TwoPageBut")->isEnabled());
    EXPECT_EQ(form->Sheet(0)->Page(), 0);
    EXPECT_FALSE(form->Sheet(1)->isVisible());

    QStringList order;
    QLayout* bar = child<QWidget>("MainToolbar")->layout();
    // Every item of the layout has to be a widget: a spacer or nested layout would give a null
    // widget() here.
    for (int i = 0; i < bar->count(); ++i)
        order.append(bar->itemAt(i)->widget()->objectName());
    // The adjacent literals join into one string, so the space at the end of a line is what keeps
    // two names apart.
    EXPECT_EQ(order, QString::fromLatin1("PrintBut PageOrientationBut FirstPageBut PrevPageBut NextPageBut LastPageBut "
                                         "GoToPageBut ZoomBox FitPageBut FitWidthBut RestoreStartPrintZoomBut "
                                         "ZoomCursorPrintBut ZoomCursorBut HandCursorBut OnePageBut TwoPageBut "
                                         "HelpBut CloseBut")
                         .split(QLatin1Char(' ')));
    EXPECT_EQ(button("PrintBut")->toolTip(), QStringLiteral("Печать"));
    EXPECT_EQ(button("CloseBut")->toolTip(), QStringLiteral("Завершить просмотр"));
    // Hints go to the last panel of the status bar.
    QStatusTipEvent tip(button("HandCursorBut")->statusTip());
    // Qt offers a status tip event to the button and then to its parents until one accepts it,
    // which is how it gets to the form's status bar.
    QApplication::sendEvent(button("HandCursorBut"), &tip);
    EXPECT_EQ(form->StatusText(3), QStringLiteral(" Перемещение"));
}

TEST_F(PreviewForm, AOnePageDocumentHasNoSecondSheetOrPageNavigation)
{
    open("one.htm");
    ASSERT_FALSE(form->Failed());
    EXPECT_EQ(form->PageCount(), 1);
    for (const char* name : {"FirstPageBut", "PrevPageBut", "NextPageBut", "LastPageBut", "GoToPageBut", "TwoPageBut"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(form->TwoPages());
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Страница 1 из 1"));
}

TEST_F(PreviewForm, PageKeysButtonsAndThePageDialogMoveThroughThePages)
{
    open("long.htm");
    const int pages = form->PageCount();
    pressKey(form.get(), Qt::Key_PageDown);
    EXPECT_EQ(form->CurrentPage(), 1);
    EXPECT_TRUE(button("PrevPageBut")->isEnabled());
    pressKey(child<QComboBox>("ZoomBox"), Qt::Key_End);  // the form sees keys before its controls
    EXPECT_EQ(form->CurrentPage(), pages - 1);
    EXPECT_FALSE(button("NextPageBut")->isEnabled());
    // On the last page the key leaves the index at pages - 1; it neither wraps round nor runs past
    // the end. Page Up on the first page is checked likewise below.
    pressKey(form.get(), Qt::Key_PageDown);
    EXPECT_EQ(form->CurrentPage(), pages - 1);
    pressKey(form.get(), Qt::Key_Home);
    EXPECT_EQ(form->CurrentPage(), 0);
    pressKey(form.get(), Qt::Key_PageUp);
    EXPECT_EQ(form->CurrentPage(), 0);
    button("LastPageBut")->click();
    button("PrevPageBut")->click();
    // The index counts from 0 and the status text from 1. With 8 pages, Last goes to index 7 and
    // Prev to 6, shown as page 7 of 8.
    EXPECT_EQ(form->CurrentPage(), pages - 2);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Страница %1 из %2").arg(pages - 1).arg(pages));

    pageAnswer = 999;  // beyond the last page
    button("GoToPageBut")->click();
    // The dialog is offered the number shown to the user, pages - 1, not the index pages - 2.
    EXPECT_EQ(asked, qMakePair(pages, pages - 1));
    // An answer beyond the end is brought back to the last page instead of being refused.
    EXPECT_EQ(form->CurrentPage(), pages - 1);
    pageAnswer = 3;
    form->GoToPage();
    EXPECT_EQ(form->CurrentPage(), 2);
    pageAnswer = 0;  // cancelled
    form->GoToPage();
    EXPECT_EQ(form->CurrentPage(), 2);
}

TEST_F(PreviewForm, TwoSheetsShowTheNextPageBesideTheCurrentOne)
{
    open("long.htm");
    const int pages = form->PageCount();
    // Two sheets do not go with the fit rows, so this also moves the zoom box to the manual row
    // and releases the fit button.
    form->SetTwoPages(true);
    settle();
    EXPECT_TRUE(form->TwoPages());
    EXPECT_EQ(child<QComboBox>("ZoomBox")->currentIndex(), int(zrManual));
    EXPECT_FALSE(button("FitPageBut")->isChecked());
    ASSERT_TRUE(form->Sheet(1)->isVisible());
    EXPECT_EQ(form->Sheet(1)->Page(), 1);
    EXPECT_EQ(form->Sheet(1)->size(), form->Sheet(0)->size());
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge
    // before the gap of 20 pixels.
    EXPECT_EQ(form->Sheet(1)->x(), form->Sheet(0)->geometry().right() + 1 + 20);
    // Both sheets carry text.
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(darkPixels(form->Sheet(i)->grab().toImage()), 100) << i;
    pressKey(form.get(), Qt::Key_End);
    // The second sheet stays in place with page -1, so code that reads its page has to allow for
    // that value.
    EXPECT_EQ(form->Sheet(1)->Page(), -1);  // nothing after the last page
    EXPECT_EQ(form->Sheet(0)->Page(), pages - 1);

    // The fit rows show one sheet.
    form->FitWidth();
    EXPECT_FALSE(form->TwoPages());
    EXPECT_FALSE(form->Sheet(1)->isVisible());
    EXPECT_TRUE(button("FitWidthBut")->isChecked());
    // The sheet leaves 20 pixels free. The tolerance lets the width lose a fraction when it is
    // turned into whole pixels.
    EXPECT_NEAR(form->Sheet(0)->width(), scrollBox()->viewport()->width() - 20, 1.5);
    form->SetTwoPages(true);
    // Choosing the row in the box has to take the same path as the button: it drops the second
    // sheet and presses the one-page button.
    child<QComboBox>("ZoomBox")->setCurrentIndex(zrWholePage);
    EXPECT_FALSE(form->TwoPages());
    EXPECT_TRUE(button("OnePageBut")->isChecked());
}

TEST_F(PreviewForm, ThePrintZoomToolChangesThePrintScaleWithinItsLimits)
{
    open("long.htm");
    const int pages = form->PageCount();
    form->SelectTool(TPreviewForm::tPrintZoom);
    // The tool shows its neutral cursor until a click, which replaces it with the cursor for the
    // direction of the change.
    EXPECT_EQ(form->Sheet(0)->CursorNumber(), int(G::cZoom));
    click(form->Sheet(0), Qt::LeftButton);
    EXPECT_NEAR(form->PrintScale(), 1.1, 1e-6);
    // A larger print scale puts less on a page, so the document is recorded again and grows
    // longer.
    EXPECT_GT(form->PageCount(), pages);
    EXPECT_EQ(form->StatusText(2), QStringLiteral(" Масштаб печати: 110%"));
    EXPECT_EQ(form->Sheet(0)->CursorNumber(), int(G::cZoomIn));
    click(form->Sheet(0), Qt::RightButton);
    EXPECT_NEAR(form->PrintScale(), 1.0, 1e-6);
    EXPECT_EQ(form->PageCount(), pages);
    EXPECT_EQ(form->Sheet(0)->CursorNumber(), int(G::cZoomOut));
    // Moving on without a button gives the tool's own cursor again.
    mouse(form->Sheet(0), QEvent::MouseMove, Qt::NoButton, QPoint(60, 60));
    EXPECT_EQ(form->Sheet(0)->CursorNumber(), int(G::cZoom));

    // SetPrintScale() puts the scale right on a limit, so the next click in that direction must
    // leave it alone. The upper limit is 3.0 and the lower 0.05.
    form->SetPrintScale(3.0f);
    click(form->Sheet(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(form->PrintScale(), 3.0f);
    form->SetPrintScale(0.05f);
    click(form->Sheet(0), Qt::RightButton);
    EXPECT_FLOAT_EQ(form->PrintScale(), 0.05f);
    // Back to the scale chosen at opening.
    button("RestoreStartPrintZoomBut")->click();
    EXPECT_FLOAT_EQ(form->PrintScale(), 1.0f);
    EXPECT_EQ(form->PageCount(), pages);
}

TEST_F(PreviewForm, TheViewZoomToolZoomsTheSheetsWithinItsLimits)
{
    open("long.htm");
    const double fitted = form->ViewZoom();
    click(form->Sheet(0), Qt::LeftButton, QPoint(10, 10));
    // One click multiplies the zoom by 1.25 and leaves the fit row, since a fitted zoom would be
    // worked out afresh from the window size.
    EXPECT_NEAR(form->ViewZoom(), fitted * 1.25, 1e-9);
    EXPECT_EQ(child<QComboBox>("ZoomBox")->currentIndex(), int(zrManual));
    EXPECT_EQ(form->Sheet(0)->CursorNumber(), int(G::cZoomIn));
    // Reducing stops at 0.1 or below.
    for (int i = 0; i < 30; ++i)
        click(form->Sheet(0), Qt::RightButton, QPoint(5, 5));
    EXPECT_LE(form->ViewZoom(), 0.1);
    // The limit is tested before the step, not after it. The last accepted step starts above 0.1,
    // so it ends above 0.1 / 1.25 = 0.08.
    EXPECT_GT(form->ViewZoom(), 0.1 / 1.25);
    // Enlarging stops at 20 or above.
    child<QComboBox>("ZoomBox")->setCurrentIndex(11);  // 400 %
    for (int i = 0; i < 12; ++i)
        click(form->Sheet(0), Qt::LeftButton, QPoint(5, 5));
    // From 4.0, seven steps give about 19.07, still under 20, so an eighth is taken to about
    // 23.84; further clicks change nothing. Twelve clicks are thus more than enough.
    EXPECT_GE(form->ViewZoom(), 20);
    EXPECT_LT(form->ViewZoom(), 20 * 1.25);
}

TEST_F(PreviewForm, TheHandToolDragsTheSheets)
{
    open("long.htm");
    child<QComboBox>("ZoomBox")->setCurrentIndex(9);  // 200 %: scroll bars both ways
    settle();
    form->SelectTool(TPreviewForm::tHand);
    TPreviewSheet* sheet = form->Sheet(0);
    EXPECT_EQ(sheet->CursorNumber(), int(G::cHandOpen));
    QScrollBar* across = scrollBox()->horizontalScrollBar();
    QScrollBar* down = scrollBox()->verticalScrollBar();
    // Both bars start away from zero so that a movement in the wrong direction would show as well.
    across->setValue(100);
    down->setValue(100);
    mouse(sheet, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(300, 300), Qt::LeftButton);
    EXPECT_EQ(sheet->CursorNumber(), int(G::cHandClosed));
    mouse(sheet, QEvent::MouseMove, Qt::NoButton, QPoint(260, 240), Qt::LeftButton);
    // The paper follows the hand: dragging 40 pixels left and 60 up raises the bars from 100 to
    // 140 and 160.
    EXPECT_EQ(across->value(), 140);
    EXPECT_EQ(down->value(), 160);
    mouse(sheet, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(260, 240));
    EXPECT_EQ(sheet->CursorNumber(), int(G::cHandOpen));
    // The arrow keys move by 10 pixels.
    pressKey(form.get(), Qt::Key_Right);
    pressKey(form.get(), Qt::Key_Up);
    // Right adds 10 to 140 and Up takes 10 from 160, so both bars happen to end at 150.
    EXPECT_EQ(across->value(), 150);
    EXPECT_EQ(down->value(), 150);
}

TEST_F(PreviewForm, ACancelledRecordingTakesItsSettingBack)
{
    open("long.htm");
    const int pages = form->PageCount();
    // Away from the first page, so that a cancelled run which jumped back to the start would be
    // noticed.
    form->ShowPage(2);
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> unchanged;
    } cases[] = {
        {"print scale", [&] { form->SetPrintScale(0.5f); },
         [&] { return form->PrintScale() == 1.0f && form->StatusText(2) == QStringLiteral(" Масштаб печати: 100%"); }},
        {"orientation", [&] { button("PageOrientationBut")->click(); },
         [&] { return !form->Recorder().Landscape() && !button("PageOrientationBut")->isChecked(); }},
        {"page numbers", [&] { child<QAction>("PageNumberFormat_none")->trigger(); },
         [&] {
             return form->Recorder().PrintPageNumbers() && child<QAction>("PageNumberFormat_strN")->isChecked();
         }},
        {"backgrounds", [&] { child<QAction>("PrintBackground")->trigger(); },
         [&] { return viewer.printBackground() && child<QAction>("PrintBackground")->isChecked(); }},
    };
    // The cases share one form, so each starts from the state the one before it left. A setting
    // that is not restored can also upset the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = form->Sheet(0)->grab().toImage();
        // Created before the change, because the recording runs inside c.change() and its status
        // form is gone when that returns.
        TNextJob cancel([](TPrnStatusForm& status) { pressKey(&status, Qt::Key_Escape); });
        c.change();
        EXPECT_TRUE(cancel.ran());
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(form->PageCount(), pages);
        EXPECT_EQ(form->CurrentPage(), 2);
        // A cancelled turn of the sheet must not leave the landscape geometry behind, even though
        // the button is already back up.
        EXPECT_EQ(form->Recorder().RecordedGeometry(), RPrinterGeometry::Fallback(false));
        EXPECT_EQ(form->Sheet(0)->grab().toImage(), before);
    }
}

TEST_F(PreviewForm, SettingsThatChangeThePagesRecordThemAgain)
{
    open("long.htm");
    const int pages = form->PageCount();
    // On the last page, so that the drop in the page count further down really leaves the current
    // index out of range.
    form->ShowPage(pages - 1);
    // Page numbers off: every page recorded again, the current page kept.
    const QImage numbered = form->Sheet(0)->grab().toImage();
    child<QAction>("PageNumberFormat_none")->trigger();
    EXPECT_FALSE(form->Recorder().PrintPageNumbers());
    EXPECT_EQ(form->CurrentPage(), pages - 1);
    // The page index is the same, so a different picture shows that the page was drawn from the
    // new recording.
    EXPECT_NE(form->Sheet(0)->grab().toImage(), numbered);
    // Fewer pages: the current page becomes the last one.
    form->SetPrintScale(0.5f);
    EXPECT_LT(form->PageCount(), pages);
    EXPECT_EQ(form->CurrentPage(), form->PageCount() - 1);
    // One arg() fills both places, as QString replaces every occurrence of the lowest-numbered
    // marker.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Страница %1 из %1").arg(form->PageCount()));
    // Landscape: the recorder and the button follow.
    button("PageOrientationBut")->click();
    EXPECT_TRUE(form->Recorder().Landscape());
    EXPECT_TRUE(button("PageOrientationBut")->isChecked());
    EXPECT_EQ(form->Recorder().RecordedGeometry(), RPrinterGeometry::Fallback(true));
    EXPECT_GT(form->Sheet(0)->width(), form->Sheet(0)->height());
}

TEST_F(PreviewForm, CancellingTheFirstFormattingLeavesThePreviewUnshown)
{
    viewer.loadFromFile(PrintTestBook::path("long.htm"));
    // A letter key cancels here, where other tests use Escape: the status form does not insist on
    // one particular key.
    TNextJob cancel([](TPrnStatusForm& status) { pressKey(&status, Qt::Key_A); });
    EXPECT_FALSE(TPreviewForm::Execute(nullptr, viewer, false, 0, 0, host()));
    EXPECT_TRUE(cancel.ran());
}

TEST_F(PreviewForm, PrinterMessagesAndAPrinterThatCannotBeAsked)
{
    struct Case {
        const char* name;
        TPrinterPort::EState state;
        bool answers;
        QList<QPair<int, QString>> messages;
        bool failed;
    } cases[] = {
        {"no printer installed", TPrinterPort::EState::NoPrinter, true,
         {{2, QStringLiteral("Не найдено установленных принтеров!")}}, false},
        {"default printer unavailable", TPrinterPort::EState::DefaultUnavailable, true,
         {{3, QStringLiteral("Принтер, установленный по умолчанию, сейчас не доступен!")}}, false},
        {"printer ready", TPrinterPort::EState::Ready, true, {}, false},
        {"no geometry", TPrinterPort::EState::Ready, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // A new fake is needed in each case, because open() takes the previous one away.
        fake = std::make_unique<TFakePrinter>(letterAt600(false), letterAt600(true));
        // Landscape from the start separates the outcomes: a ready printer keeps it, while the two
        // unavailable ones end upright.
        fake->SetLandscape(true);
        fake->state = c.state;
        fake->answers = c.answers;
        open("one.htm");
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(form->Failed(), c.failed);
        if (!c.failed) {
            // A missing or failing printer leaves the sheet upright; a working one its own way.
            EXPECT_EQ(form->Recorder().Landscape(), c.state == TPrinterPort::EState::Ready);
        }
        form.reset();
    }
}

TEST_F(PreviewForm, PicturePagesAreFittedToOneSheet)
{
    struct Case {
        const char* name;
        const char* file;
        QSize size;
        bool landscape;
        double scale;
    } cases[] = {
        {"a wide picture turns the sheet", "wide.png", QSize(1500, 800), true, 972.0 / 1500},
        {"a small picture keeps scale 1", "small.png", QSize(300, 200), false, 1.0},
        {"a tall picture fits by height", "tall.png", QSize(400, 1500), false, 972.0 / 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.file, true, c.size);
        ASSERT_FALSE(form->Failed());
        EXPECT_EQ(form->Recorder().Landscape(), c.landscape);
        EXPECT_EQ(button("PageOrientationBut")->isChecked(), c.landscape);
        EXPECT_NEAR(form->PrintScale(), c.scale, 1e-6);
        // The scale found by fitting also becomes the starting scale, so restoring it returns to
        // the fitted page and not to 100%.
        EXPECT_FLOAT_EQ(form->StartPrintScale(), form->PrintScale());
        EXPECT_EQ(form->PageCount(), 1);
        form.reset();
    }
    // A picture that just fits the sheet would spill with the page's own margins: it is
    // shrunk in steps of 0.005 until it takes one sheet.
    open("fits.png", true, QSize(400, 970));
    EXPECT_EQ(form->PageCount(), 1);
    EXPECT_LT(form->PrintScale(), 1.0f);
    EXPECT_GT(form->PrintScale(), 0.9f);
    const double steps = (1.0 - form->PrintScale()) / 0.005;
    // The distance from 1 has to be a whole number of steps: a scale of 0.985, for example, is
    // 0.015 / 0.005 = 3 steps. The tolerance covers the rounding of a float scale.
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_FLOAT_EQ(form->StartPrintScale(), form->PrintScale());
}

TEST_F(PreviewForm, PrintingPrintsTheChosenRangeOfThePreviewedPages)
{
    open("long.htm");
    const int pages = form->PageCount();
    range = {2, 3};
    // A second print key while the pages print does nothing.
    TNextJob again([&](TPrnStatusForm&) {
        // This runs while the first print is still under way. The dialog count of 1 below shows
        // that the nested call returned before asking for a range.
        EXPECT_TRUE(IsBusy());
        form->Print();
    });
    pressKey(form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(again.ran());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(dialogPageCount, pages);
    EXPECT_TRUE(warnings.isEmpty());
    // Pages 2 and 3 make two pages; the texts then show that they are the right two, not just the
    // right number.
    EXPECT_EQ(pdfPageCount(pdf()), 2);
    const QStringList texts = pdfPageTexts(pdf());
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Страница 2")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Страница 3")));

    // The dialog cancelled: nothing printed, nothing said.
    range = {0, 0};
    button("PrintBut")->click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(PreviewForm, PrintFailuresAreShown)
{
    open("long.htm");
    range = {1, 2};
    // The directory "none" does not exist under the temporary one, so the output file cannot be
    // opened and printing fails.
    onDialog = [this](QPrinter& printer) { printer.setOutputFileName(out.filePath(QStringLiteral("none/x.pdf"))); };
    form->Print();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Принтер не доступен!")});
    // A range with no pages of the document in it.
    onDialog = nullptr;
    // Both ends lie past the document, so nothing is left to print, and that is reported instead
    // of passing silently.
    range = {form->PageCount() + 1, form->PageCount() + 3};
    form->Print();
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(PreviewForm, APrinterChosenInTheDialogGetsItsOwnPages)
{
    fake = std::make_unique<TFakePrinter>(letterAt600(false), letterAt600(true));
    // Taken before open(), which moves the unique_ptr into the form. The pointer is good only
    // while the form keeps the printer.
    TFakePrinter* port = fake.get();
    port->Device().setOutputFileName(pdf());
    open("long.htm");
    const int letterPages = form->PageCount();
    // The upper end is far past the document and is cut to its length, so the PDF ends up with as
    // many pages as the preview.
    range = {1, 1000};
    // Turns the Letter printer at 600 dpi into the fallback one at 300. The form has to notice
    // this after the dialog and record the pages again before printing them.
    onDialog = [port](QPrinter& printer) {
        port->portrait = RPrinterGeometry::Fallback(false);
        printer.setResolution(300);
    };
    form->Print();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(form->Recorder().RecordedGeometry(), RPrinterGeometry::Fallback(false));
    EXPECT_NE(form->PageCount(), letterPages);
    // The count in the status text has to follow the new recording, not the Letter pages counted
    // at opening.
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Страница 1 из %1").arg(form->PageCount()));
    EXPECT_EQ(pdfPageCount(pdf()), form->PageCount());
}

TEST_F(PreviewForm, HelpEscapeAndCaptions)
{
    open("long.htm");
    pressKey(form.get(), Qt::Key_F1);
    button("HelpBut")->click();
    EXPECT_EQ(helps, 2);

    form->SetCaptionsShown(true);
    EXPECT_EQ(button("PrintBut")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button("PageOrientationBut")->text(), QStringLiteral("Ориентация листа"));
    // The captions need wider buttons, so the form's minimum size grows with them and shrinks
    // again when they are hidden.
    EXPECT_EQ(button("PageOrientationBut")->width(), 125);
    EXPECT_EQ(form->minimumSize(), QSize(300, 600));
    form->SetCaptionsShown(false);
    EXPECT_EQ(button("PrintBut")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button("PageOrientationBut")->text(), QString());
    EXPECT_EQ(button("PrintBut")->size(), QSize(23, 22));
    EXPECT_EQ(form->minimumSize(), QSize(250, 300));

    pressKey(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace discbook::test
