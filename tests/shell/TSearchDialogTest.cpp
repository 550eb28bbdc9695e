// The search dialog on the main window: the search button opens it, Enter in its box runs
// the search its switches chose, the results list opens a page, Esc closes it for good.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QTest>

#include "BookFixture.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// The button's corner is at vx=20, vy=40 in Struct.txt, so this point lies 20 to the right of it
// and 10 below.
const QPoint kSearchButton(40, 50);

// Writes a book whose two kinds of search give different answers. The word "седло" stands only in
// a.htm, while "цепь" is in both pages but is indexed for b.htm alone. It has to run before the
// book is activated and the form is built.
void writeSearchBook(BookFixture& book)
{
    book.picture("dlg2.bmp", 400, 250, 0xff202020);
    book.text("Struct.txt", QStringLiteral(
        "_screen=fon1.bmp\r\n"
        "button1 vx=20;vy=40;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=findnext1;hint=Поиск;wav=no\r\n"
        "_html1 vx=70;vy=30;vw=230;vh=150;fn=a.htm;number=1\r\n"
        "_findtxt1 vx=10;vy=10;vw=200;vh=30;frame=;nofiles=[];number=1;hint=Слово\r\n"));
    // The two group switches share group 1, and the first, a search in the page, is on at the
    // start. The second chooses the index search and is the one reached as SwitchGroupRect(1).
    book.text("Dialog.txt", QStringLiteral(
        "_picture=dlg2.bmp\r\n"
        "_switchone2 vx=300;vy=20;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=off\r\n"
        "  goup=stopfindnext;godown=findnext1;hint=Искать;wav=no\r\n"
        "_switchgrp2 vx=20;vy=60;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=on;store=off\r\n"
        "  group=1;go=findtxtlimit;hint=На странице;wav=no\r\n"
        "_switchgrp2 vx=40;vy=60;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=off\r\n"
        "  group=1;go=findtxtall;hint=По указателю;wav=no\r\n"));
    book.text("a.htm", QStringLiteral("<html><body><p>Цепь и седло.</p></body></html>"));
    book.text("b.htm", QStringLiteral("<html><body><p>Только цепь.</p></body></html>"));
    book.text("keywords.idx", QStringLiteral("цепь\r\n"));
    book.text("index.idx", QStringLiteral("2\r\n"));
    book.text("files.idx", QStringLiteral("a.htm#:#Первая\r\nb.htm#:#Вторая\r\n"));
}

class SearchDialog : public ::testing::Test {
protected:
    // The work is done here and not in a constructor so that ASSERT can stop the test. Files and
    // settings come first, then the form that reads them, and last the dialog pointer, which the
    // form owns.
    void SetUp() override
    {
        writeSearchBook(book);
        book.activate();
        TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
        TCommandLine line;
        line.bookFolder = book.bookFolder;
        form = std::make_unique<TMainForm>(line);
        ASSERT_EQ(form->FormCreate(), -1);
        dialog = form->SkinnedDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(form->Find(), nullptr);
    }
    // The form is destroyed while the book folder still exists. The dialog pointer is stale from
    // here on.
    void TearDown() override { form.reset(); }

    // Calls the form's handlers directly in the order a real mouse gives: the move comes before
    // the press, so the button is hovered first.
    void clickForm(QPoint at)
    {
        form->FormMouseMove(at, Qt::NoModifier);
        form->FormMouseDown(Qt::LeftButton, at, Qt::NoModifier);
        form->FormMouseUp(Qt::LeftButton, at, Qt::NoModifier);
    }
    // A failed ASSERT leaves only this helper. The wait for the fade to end keeps the tests from
    // acting on a dialog that is still appearing.
    void openDialog()
    {
        clickForm(kSearchButton);
        ASSERT_TRUE(dialog->isVisible());
        QTRY_VERIFY(!dialog->Fading());
    }
    void clickDialog(const QRect& edges)
    {
        // The middle is counted from the corner, so a rectangle at (40, 60) of 16 by 16 gives (48,
        // 68).
        const QPoint at = edges.topLeft() + QPoint(edges.width() / 2, edges.height() / 2);
        dialog->DialogMouseMove(at);
        dialog->DialogMouseDown(Qt::LeftButton, at, Qt::NoModifier);
        dialog->DialogMouseUp(Qt::LeftButton, at);
    }
    // Sends Enter straight to the box. sendEvent returns only after the handlers have run and does
    // not take ownership, so the event can live on the stack and callers can check the outcome at
    // once.
    void typeAndEnter(const QString& text)
    {
        QLineEdit* box = form->Find()->Box(0);
        box->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }
    THtmlViewer* viewer() const { return form->Frame()->CurrentViewer(); }

    BookFixture book;
    std::unique_ptr<TMainForm> form;
    TCoolDialog* dialog = nullptr;
};

TEST_F(SearchDialog, TheSearchButtonOpensTheDialogAndEnterSearchesTheShownPage)
{
    openDialog();
    EXPECT_EQ(dialog->CurrentDialog(), TCoolDialog::kSearchDialog);
    // The name is spelled with capitals here and in lower case in Struct.txt, so the match must
    // ignore case.
    EXPECT_TRUE(form->isCommandSuppressed("FindNext1")) << "the search button rests while the dialog is shown";
    QLineEdit* box = form->Find()->Box(0);
    // Struct.txt describes the box among the main window's elements, yet it is a child of the
    // dialog.
    EXPECT_EQ(box->parentWidget(), dialog);
    EXPECT_TRUE(box->isVisible());
    typeAndEnter(QStringLiteral("седло"));
    EXPECT_EQ(viewer()->selectedText(), QStringLiteral("седло"));
    // The number 2 in "_switchone2" means the second dialog, which is index 1 here.
    EXPECT_FALSE(dialog->Dialogs().dialogs[1].switchesOne[0].isDown) << "the toggle is released at the end";
    EXPECT_TRUE(form->Find()->IsIdle());
}

TEST_F(SearchDialog, EnterInThePageSearchesLikeEnterInTheBox)
{
    openDialog();
    // The text is only set, with no key sent to the box, so the search can start only from the
    // Enter sent to the page.
    form->Find()->Box(0)->setText(QStringLiteral("цепь"));
    auto* page = viewer()->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    // The lower-case query finds the capitalised word, and the selection keeps the page's own
    // spelling.
    EXPECT_EQ(viewer()->selectedText(), QStringLiteral("Цепь"));
}

TEST_F(SearchDialog, ResultsListOpensItsPageAndEscClosesTheDialogForGood)
{
    openDialog();
    clickDialog(dialog->SwitchGroupRect(1));
    EXPECT_TRUE(form->Find()->IndexMode());
    // The dialog stays at its collapsed height until there are results to list, then grows to the
    // full height checked below.
    EXPECT_EQ(dialog->height(), TCoolDialog::kCollapsedHeight);
    // The capitals show that the index lookup ignores case, since keywords.idx holds the word in
    // lower case.
    typeAndEnter(QStringLiteral("ЦЕПЬ"));
    ASSERT_NE(dialog->ResultsList(), nullptr);
    ASSERT_EQ(dialog->ResultsList()->count(), 1);
    EXPECT_EQ(dialog->ResultsList()->item(0)->text(), QStringLiteral("Вторая"));
    EXPECT_EQ(dialog->height(), dialog->FullHeight());

    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect row = dialog->ResultsList()->visualItemRect(dialog->ResultsList()->item(0));
    QTest::mouseClick(dialog->ResultsList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(viewer()->currentFile().toLower().endsWith("b.htm"));
    EXPECT_EQ(viewer()->selectedText().toLower(), QStringLiteral("цепь"));
    EXPECT_TRUE(form->Find()->IndexMode()) << "the index search stays chosen";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->Find()->Box(0), &escape);
    EXPECT_FALSE(dialog->isVisible());
    // The pause lets events that are still queued run, so that a late reopening would show in the
    // second check.
    QTest::qWait(100);
    EXPECT_FALSE(dialog->isVisible()) << "releasing the search button does not open it again";
    // The button must be left neither pressed nor hovered, although the dialog was closed by a key
    // and not by the mouse.
    EXPECT_FALSE(form->Skin().buttons[0].pressed);
    EXPECT_FALSE(form->Skin().buttons[0].hover);
}

}  // namespace
