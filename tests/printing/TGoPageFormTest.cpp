/*
 * Tests the dialog that asks for a page number: its keys, its buttons, its limits and the
 * selection of its text. exec() blocks until the dialog closes, so the input is queued on a zero
 * timer beforehand and arrives inside the dialog's own event loop. The selection test uses show()
 * instead and sends the focus event itself.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "TGoPageForm.h"

namespace discbook::test {
namespace {

// Shows the form modally and presses a key in its page box once it is up.
int runWithKey(TGoPageForm& form, int key, const QString& typed = {})
{
    // Must be queued before exec(). The form is the context object, so the call is dropped if the
    // form goes first.
    QTimer::singleShot(0, &form, [&form, key, typed] {
        if (!typed.isEmpty()) {
            // setText() skips the validation that typed keys get, so 99 can stand in a box whose
            // maximum is 15.
            form.PageNum()->findChild<QLineEdit*>()->setText(typed);
        }
        pressKey(form.PageNum(), key);
    });
    return form.exec();
}

TEST(GoPageForm, EnterAcceptsTheNumberAndEscapeCancels)
{
    TGoPageForm accepted;
    accepted.PageNum()->setMaximum(15);
    accepted.PageNum()->setValue(3);
    EXPECT_EQ(runWithKey(accepted, Qt::Key_Return, QStringLiteral("12")), QDialog::Accepted);
    EXPECT_EQ(accepted.PageNum()->value(), 12);

    TGoPageForm beyond;
    beyond.PageNum()->setMaximum(15);
    EXPECT_EQ(runWithKey(beyond, Qt::Key_Enter, QStringLiteral("99")), QDialog::Accepted);
    // Checks the limit alone: clamping to 15 and keeping the earlier value would both pass.
    EXPECT_LE(beyond.PageNum()->value(), 15);

    TGoPageForm cancelled;
    cancelled.PageNum()->setMaximum(15);
    EXPECT_EQ(runWithKey(cancelled, Qt::Key_Escape), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(GoPageForm, TheButtonsAndTheBox)
{
    TGoPageForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Переход на страницу"));
    EXPECT_EQ(form.PageNum()->minimum(), 1);
    auto* ok = form.findChild<QToolButton*>(QStringLiteral("OKBtn"));
    auto* cancel = form.findChild<QToolButton*>(QStringLiteral("CancelBtn"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    // The same form is run twice, so it must also open again after it was accepted.
    QTimer::singleShot(0, ok, &QToolButton::click);
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    QTimer::singleShot(0, cancel, &QToolButton::click);
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

TEST(GoPageForm, EnteringTheBoxSelectsItsText)
{
    TGoPageForm form;
    form.PageNum()->setMaximum(200);
    form.PageNum()->setValue(128);
    form.show();
    // Sent by hand, so the test does not depend on the window system giving the form focus.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form.PageNum(), &focus);
    // Runs pending events first, so a selection put off until after the focus event counts too.
    settle();
    EXPECT_EQ(form.PageNum()->findChild<QLineEdit*>()->selectedText(), QStringLiteral("128"));
}

}  // namespace
}  // namespace discbook::test
