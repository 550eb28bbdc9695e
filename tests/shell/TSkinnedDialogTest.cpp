// The skinned dialog as the main window makes it and its messages reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "BookFixture.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// A command line with nothing but the book folder, so the form starts as the ordinary main window.
TCommandLine noParameters(const BookFixture& book)
{
    TCommandLine line;
    line.bookFolder = book.bookFolder;
    return line;
}

// Describes a message dialog with one text and one button. Its number 1 is index 0 in the code,
// the value passed to Show() and expected from CurrentDialog(). Call it before the form is
// created.
void writeMessageDialog(BookFixture& book)
{
    book.picture("dlg1.bmp", 160, 60, 0xff303030);
    book.text("Dialog.txt", QStringLiteral(
        "_picture=dlg1.bmp\r\n"
        "_text1 vx=10;vy=10;vw=150;font=DejaVu Sans;size=9;style=;color=255,255,255;value=\r\n"
        "_button1 vx=70;vy=40;align=middle;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=yes;hint=Да;wav=no\r\n"));
}

}  // namespace

TEST(SkinnedDialog, MessagesGoToTheDialogAboveTheMainWindow)
{
    BookFixture book;
    writeMessageDialog(book);
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    TCoolDialog* dialog = form.SkinnedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(form.skinnedDialogExists());
    EXPECT_EQ(dialog->parentWidget(), &form) << "it stays above the main window";

    // Geometry is measured only after the fade has ended.
    form.Messages().Show(0, QStringLiteral("Выберите файл для распаковки."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->CurrentDialog(), 0);
    QTRY_VERIFY(!dialog->Fading());
    const QPoint centre = form.frameGeometry().center();
    // One pixel of tolerance covers rounding, since a centre of an even size falls between two
    // pixels.
    EXPECT_NEAR(dialog->frameGeometry().center().x(), centre.x(), 1);
    EXPECT_NEAR(dialog->frameGeometry().center().y(), centre.y(), 1);
}

// No Dialog.txt is written here, so the form starts normally but SkinnedDialog() is null. Code
// that uses the pointer has to allow for that.
TEST(SkinnedDialog, ABookWithoutDialogTxtHasNoDialog)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    EXPECT_EQ(form.SkinnedDialog(), nullptr);
    EXPECT_FALSE(form.skinnedDialogExists());
}
