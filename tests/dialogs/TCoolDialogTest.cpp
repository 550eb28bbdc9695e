/*
 * Drives the skinned dialogs described by DialogFixture and checks what they draw, which results
 * they return and what they ask of their host. The host is a set of callbacks that write into
 * RHostLog, and the log also feeds the dialog: tests set its running flag and found pages to play
 * the search engine. Most steps call the DialogMouse methods or RunDialogCommand directly, after
 * show() has waited for the fade. Switch states pass through the settings store, which lets a
 * second dialog object stand for the next run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "DialogFixture.h"
#include "TCoolDialog.h"
#include "dialogs/TBookMessages.h"
#include "search/RFoundPages.h"

namespace discbook {
namespace {

using testing::DialogFixture;

// Zero-based positions of the _picture records in Dialog.txt, used as dialog indexes. The picture
// of the last one is never written.
constexpr int kMessage = 0;
constexpr int kSearch = 1;
constexpr int kPrinterMissing = 2;

// What the dialog asked of its host.
struct RHostLog {
    int closed = 0;
    int stops = 0;
    int indexSearches = 0;
    int limitedSearches = 0;
    int contentsSearches = 0;
    QList<int> findNext;
    QList<int> opened;
    bool running = false;
    // Handed to the dialog by pointer, so a test can fill it in between two commands.
    RFoundPages found;
};

// The log is captured by reference and must live longer than the dialog that holds these
// callbacks.
RCoolDialogHost recordingHost(RHostLog& log)
{
    RCoolDialogHost host;
    host.closed = [&log] { ++log.closed; };
    host.stopSearch = [&log] { ++log.stops; };
    host.indexSearch = [&log] { ++log.indexSearches; };
    host.limitedSearch = [&log] { ++log.limitedSearches; };
    host.contentsSearch = [&log] { ++log.contentsSearches; };
    host.findNext = [&log](int box) { log.findNext.append(box); };
    host.openFoundPage = [&log](int row) { log.opened.append(row); };
    host.searchRunning = [&log] { return log.running; };
    host.foundPages = [&log] { return &log.found; };
    return host;
}

class CoolDialog : public ::testing::Test {
protected:
    void show(int index, const QString& text = QString())
    {
        ASSERT_EQ(dialog->ShowDialog(index, text), TCoolDialog::kShown);
        QTRY_VERIFY(!dialog->Fading());
    }
    // Sends move, press and release at one point, the order a real pointer produces.
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        dialog->DialogMouseMove(at);
        dialog->DialogMouseDown(Qt::LeftButton, at, modifiers);
        dialog->DialogMouseUp(Qt::LeftButton, at);
    }
    // For a 20 by 10 button at (10, 50) this gives (20, 55), clear of the edge pixels, which do
    // not count as inside.
    static QPoint centreOf(const QRect& edges) { return edges.topLeft() + QPoint(edges.width() / 2, edges.height() / 2); }
    std::unique_ptr<TCoolDialog> make()
    {
        return std::make_unique<TCoolDialog>(TCoolDialog::ReadDialogs(ProcessPaths().programDirectory), &store,
                                             recordingHost(log));
    }

    DialogFixture book;
    TSettingsStore store{QByteArray("dialog fixture")};
    RHostLog log;
    // Declared last because make() needs the book's paths, the store and the log already built.
    // Destruction runs in reverse, so the dialog goes before the objects it refers to.
    std::unique_ptr<TCoolDialog> dialog = make();
};

TEST_F(CoolDialog, LongMessageWidensThePictureAndMovesButtonsByTheirAnchor)
{
    show(kMessage, QStringLiteral("Короткий"));
    EXPECT_EQ(dialog->Widening(), 0);
    EXPECT_EQ(dialog->ComposedPicture().width(), 201);

    show(kMessage, QStringLiteral("Архив не распакован: на диске нет места для файла руководства"));
    // The number of added columns depends on the font's metrics, so every position below is
    // derived from it. With e = 60 the buttons stand at 10, 120 and 230.
    const int e = dialog->Widening();
    ASSERT_GT(e, 0);
    EXPECT_EQ(dialog->ComposedPicture().width(), 201 + e);
    EXPECT_EQ(dialog->width(), 201 + e);
    EXPECT_EQ(dialog->ButtonRect(0).left(), 10) << "left";
    EXPECT_EQ(dialog->ButtonRect(1).left(), 90 + e / 2) << "middle";
    EXPECT_EQ(dialog->ButtonRect(2).left(), 170 + e) << "right";
    EXPECT_EQ(dialog->ComposedPicture().pixel(195 + e, 5), DialogFixture::kRightHalf) << "the right half moved";
    // The repeated colour covers columns 100 to 100 + e, so column 150 needs e of at least 50. Row
    // 75 is below the buttons, so nothing is drawn over it.
    EXPECT_EQ(dialog->ComposedPicture().pixel(150, 75), DialogFixture::kMiddleColumn) << "the gap repeats the middle";
    EXPECT_EQ(dialog->ComposedPicture().pixel(175 + e, 55), 0xffc0c0c0u) << "the up picture at its new place";
}

TEST_F(CoolDialog, EnterClosesAMessageWithYesAndAButtonWithItsOwnResult)
{
    QSignalSpy closed(dialog.get(), &TCoolDialog::dialogClosed);
    show(kMessage, QStringLiteral("Выберите файл для распаковки."));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &enter);
    ASSERT_EQ(closed.count(), 1);
    // takeFirst also empties the spy, which is why the count is 1 again after the second message.
    EXPECT_EQ(closed.takeFirst().at(0).toInt(), TCoolDialog::kResultYes);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(log.closed, 1);

    show(kMessage, QStringLiteral("Ещё раз"));
    click(centreOf(dialog->ButtonRect(1)));
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.takeFirst().at(0).toInt(), TCoolDialog::kResultNo);
}

TEST_F(CoolDialog, ButtonReleasedOutsideRunsNothing)
{
    show(kMessage, QStringLiteral("Текст"));
    const QPoint on = centreOf(dialog->ButtonRect(0));
    dialog->DialogMouseMove(on);
    dialog->DialogMouseDown(Qt::LeftButton, on, Qt::NoModifier);
    EXPECT_TRUE(dialog->ButtonPressed(0));
    // Row 30 is above the buttons, which start at 50, so this point is off all three.
    dialog->DialogMouseMove(QPoint(100, 30));
    EXPECT_FALSE(dialog->ButtonPressed(0)) << "leaving cancels the press";
    dialog->DialogMouseUp(Qt::LeftButton, QPoint(100, 30));
    EXPECT_TRUE(dialog->isVisible());
    // The button's edge pixel is not inside it.
    dialog->DialogMouseDown(Qt::LeftButton, dialog->ButtonRect(0).topLeft(), Qt::NoModifier);
    EXPECT_FALSE(dialog->ButtonPressed(0));
}

TEST_F(CoolDialog, MessageWithoutItsPictureFallsBackToAPlainBoxWithTheSameText)
{
    EXPECT_EQ(dialog->ShowDialog(kPrinterMissing, QString()), TCoolDialog::kNotShown);
    // Index 40 is past the three dialogs in Dialog.txt and gives the same answer as a dialog whose
    // picture cannot be loaded.
    EXPECT_EQ(dialog->ShowDialog(40, QStringLiteral("нет такого")), TCoolDialog::kNotShown);
    EXPECT_FALSE(dialog->isVisible());

    TBookMessages messages;
    // The return value tells TBookMessages whether the text has been shown. False makes it fall
    // back to its own message box.
    messages.SetSkinnedDialog([this](int index, const QString& text) {
        return dialog->ShowDialog(index, text) != TCoolDialog::kNotShown;
    });
    QString shownText;
    // Queued before Show, which blocks in the box's modal loop. The timer fires inside that loop,
    // reads the text and closes the box so that Show can return.
    QTimer::singleShot(0, [&shownText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            box->close();
        }
    });
    messages.Show(kPrinterMissing, QStringLiteral("Принтер не установлен"));
    EXPECT_EQ(shownText, QStringLiteral("Принтер не установлен"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CoolDialog, SearchFormRunsItsSelectedScopeAndCollapsesWithoutResults)
{
    show(kSearch);
    // The first group switch has state=on and go=findtxtall. The log holds no pages at this point,
    // so the dialog stays collapsed although its picture is 250 high.
    EXPECT_EQ(log.indexSearches, 1) << "the group switch that is on runs as the dialog opens";
    EXPECT_EQ(dialog->height(), TCoolDialog::kCollapsedHeight);
    EXPECT_EQ(dialog->FullHeight(), 250);

    // Files and Titles run in parallel: row 1 of the list shows the second title, and clicking it
    // reports index 1 to the host.
    log.found.Files = {"D:\\RUN\\a.htm", "D:\\RUN\\b.htm"};
    log.found.Titles = {TCodePage::fromUnicode(QStringLiteral("Первая")), TCodePage::fromUnicode(QStringLiteral("Вторая"))};
    dialog->RunDialogCommand("findtxtall", "no");
    ASSERT_NE(dialog->ResultsList(), nullptr);
    EXPECT_EQ(dialog->height(), 250);
    EXPECT_EQ(dialog->ResultsList()->geometry(), TCoolDialog::kResultsListRect);
    ASSERT_EQ(dialog->ResultsList()->count(), 2);
    EXPECT_EQ(dialog->ResultsList()->item(1)->text(), QStringLiteral("Вторая"));
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    const QRect row = dialog->ResultsList()->visualItemRect(dialog->ResultsList()->item(1));
    QTest::mouseClick(dialog->ResultsList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(log.opened, QList<int>({1}));

    dialog->ShowFoundPages(RFoundPages());
    EXPECT_EQ(dialog->ResultsList(), nullptr);
    EXPECT_EQ(dialog->height(), TCoolDialog::kCollapsedHeight);
}

TEST_F(CoolDialog, GroupSwitchThatIsOnIgnoresPressesAndAnotherTurnsItOff)
{
    show(kSearch);
    // A reference into the dialog's own data, so the changes made by the clicks below show through
    // it.
    const RDialog& search = dialog->Dialogs().dialogs[kSearch];
    click(centreOf(dialog->SwitchGroupRect(0)));
    EXPECT_EQ(log.indexSearches, 1) << "pressing the switch that is on does nothing";
    click(centreOf(dialog->SwitchGroupRect(1)));
    EXPECT_EQ(log.limitedSearches, 1);
    EXPECT_FALSE(search.switchesGroup[0].isDown);
    EXPECT_TRUE(search.switchesGroup[1].isDown);
}

TEST_F(CoolDialog, ShiftClickTurnsAOneSwitchOverWithoutItsCommand)
{
    show(kSearch);
    const RDialog& search = dialog->Dialogs().dialogs[kSearch];
    // One-switches are counted apart from group switches: 0 is the search toggle and 1 the
    // remembered switch. With Shift the toggle goes down, but its godown command, findnext1, does
    // not run.
    click(centreOf(dialog->SwitchOneRect(0)), Qt::ShiftModifier);
    EXPECT_TRUE(search.switchesOne[0].isDown);
    EXPECT_TRUE(log.findNext.isEmpty());
    // Compared with an earlier count, so that stops asked for before this click do not matter.
    const int stopsBefore = log.stops;
    click(centreOf(dialog->SwitchOneRect(0)));
    EXPECT_FALSE(search.switchesOne[0].isDown);
    EXPECT_EQ(log.stops, stopsBefore + 1) << "turning off runs goup (stopfindnext)";

    // The toggle is up again here, so this call presses it and runs findnext1, which reaches the
    // host as box 1.
    dialog->PressFindSwitch(false);
    EXPECT_TRUE(search.switchesOne[0].isDown);
    EXPECT_EQ(log.findNext, QList<int>({1})) << "the search toggle starts box 1's search";
    dialog->PressFindSwitch(false);
    EXPECT_EQ(log.findNext.size(), 1) << "already on: nothing";
}

TEST_F(CoolDialog, RememberedSwitchesKeepTheirStateAcrossRuns)
{
    show(kSearch);
    click(centreOf(dialog->SwitchGroupRect(1)));
    click(centreOf(dialog->SwitchOneRect(1)));
    dialog->CloseDialog();
    EXPECT_EQ(store.readBool(TCoolDialog::SwitchGroupValue(kSearch, 1)), std::optional<bool>(true));
    EXPECT_EQ(store.readBool(TCoolDialog::SwitchOneValue(kSearch, 0)), std::nullopt) << "store=off is never written";

    // The second dialog reads the same store while being constructed and is never shown. The
    // stored values win over Dialog.txt, where group switch 0 is on and the other two are off.
    const std::unique_ptr<TCoolDialog> again = make();
    const RDialog& search = again->Dialogs().dialogs[kSearch];
    EXPECT_FALSE(search.switchesGroup[0].isDown);
    EXPECT_TRUE(search.switchesGroup[1].isDown);
    EXPECT_TRUE(search.switchesOne[1].isDown);
}

TEST_F(CoolDialog, DuringAScanOnlyStopAndCloseAreTakenAndTheCloseWaitsForTheScan)
{
    show(kSearch);
    // The dialog learns of the scan through searchRunning, so setting the flag is enough to make
    // it refuse new searches.
    log.running = true;
    dialog->RunDialogCommand("findtxtlimit", "no");
    dialog->RunDialogCommand("findnext1", "no");
    click(centreOf(dialog->SwitchGroupRect(1)));
    EXPECT_EQ(log.limitedSearches, 0);
    EXPECT_TRUE(log.findNext.isEmpty());
    EXPECT_FALSE(dialog->Dialogs().dialogs[kSearch].switchesGroup[1].isDown) << "the press is not taken either";

    const int stopsBefore = log.stops;
    // Closing during a scan asks for a stop and only marks the close as pending. The dialog goes
    // when SearchEnded is called, and the host's closed callback then runs once.
    dialog->CloseDialog();
    EXPECT_TRUE(dialog->isVisible()) << "torn down only once the scan has returned";
    EXPECT_TRUE(dialog->ClosePending());
    EXPECT_EQ(log.stops, stopsBefore + 1);
    log.running = false;
    dialog->SearchEnded();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(log.closed, 1);
}

TEST_F(CoolDialog, FindButtonHintGoesToTheSearchToggle)
{
    show(kSearch);
    dialog->SetFindButtonHint(QStringLiteral("Остановить поиск"));
    // The hint sits on a child widget over the switch, so the test looks that widget up by
    // position. Dialog.txt had given it another text.
    QWidget* control = dialog->childAt(centreOf(dialog->SwitchOneRect(0)));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toolTip(), QStringLiteral("Остановить поиск"));
}

}  // namespace
}  // namespace discbook
