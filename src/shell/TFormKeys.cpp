/*
 * Translates key presses in the main window into commands, help calls and direct calls on the
 * form. FormKeyDown first tries the keys that work on any screen, then leaves if no pages are
 * being read, then tries the page keys. Nothing is stored here; the form holds the state.
 */
#include "TFormKeys.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

#include "TMainForm.h"
#include "TStandardWindow.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TSettingsStore.h"

namespace discbook {

namespace {

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// The page keys work where pages are read: the manual screen or a standard window.
bool pageKeysApply(TMainForm& form)
{
    // The frame is tested first, which is why the page keys below may use form.Frame() without
    // testing it again.
    return form.Frame() && (form.currentScreen() == 1 || form.StandardWindowFlag()
                            || (form.Standard() && form.Standard()->Active()));
}

// Sends a command as if from button 0, with no sound. The key counts as taken even when the
// dispatcher drops the command because it is busy.
void silently(TMainForm& form, const QByteArray& command)
{
    form.DispatchCommand(command, QByteArray(), 0, ekButton, true);
}

}  // namespace

void TFormKeys::OpenHelpTopic(TMainForm& form, const char* topic)
{
    const QByteArray file = form.Interface().header.helpWin.file;
    if (file.isEmpty())
        return;
    const QByteArray lower = TCodePage::lowerCase(file);
    const QByteArray topicBytes = TCodePage::fromUnicode(QString::fromUtf8(topic));
    // An HTML help file opens in a standard window process, with the topic as the anchor after "#"
    // and "/h" as the switch. Other formats go to the desktop's own program, and the topic is not
    // passed on.
    if (lower.endsWith(".htm") || lower.endsWith(".html")) {
        form.StartStandardWindowProcess(file + "#" + topicBytes + " /h");
        return;
    }
    const QString native = TDosPathSpace::toNative(file);
    if (!native.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(native));
}

void TFormKeys::OpenHelpForScreen(TMainForm& form)
{
    // Screens other than 0 and 1 have no topic, so F1 does nothing there, though FormKeyDown still
    // takes the key.
    if (form.currentScreen() == 0)
        OpenHelpTopic(form, "ГЛАВНОЕМЕНЮ");
    else if (form.currentScreen() == 1)
        OpenHelpTopic(form, "РУКОВОДСТВО");
}

void TFormKeys::EscapeInSkin(TMainForm& form)
{
    TCoolDialog* dialog = form.SkinnedDialog();
    if (!dialog || !dialog->isVisible()) {
        form.closePopups();
        return;
    }
    // A running search is stopped first; the next Esc closes the dialog.
    TFindTxtHtml* find = form.Find();
    if (find && !find->IsIdle())
        find->SetIdle(true);
    else
        dialog->CloseDialog();
}

bool TFormKeys::FormKeyDown(TMainForm& form, const QKeyEvent& event)
{
    // Other modifier bits, such as the one Qt sets for keypad keys, are masked out because the
    // tests below compare for equality.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event.key();

    if (key == Qt::Key_E && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        // The toggle takes effect in the options at once and is also written to the store, if
        // there is one.
        form.Options().disableEffect = !form.Options().disableEffect;
        if (form.Store())
            form.Store()->writeBool(TOptionValues::kDisableEffect, form.Options().disableEffect);
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (form.StandardWindowFlag())
            form.close();
        else
            EscapeInSkin(form);
        return true;
    }
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        OpenHelpForScreen(form);
        return true;
    }
    // Keys tested above this line work everywhere; those below need a page view.
    if (!pageKeysApply(form))
        return false;
    if (mods == kShift && key == Qt::Key_T) {
        form.OpenThesaurus(QByteArray());
        return true;
    }
    // In a window without the skinned dialog, or on another screen, Ctrl+F falls through and is
    // returned as not taken.
    if (mods == kCtrl && key == Qt::Key_F && form.currentScreen() == 1 && form.SkinnedDialog()) {
        form.SkinnedDialog()->ShowDialog(TCoolDialog::kSearchDialog, QString());
        return true;
    }
    if (mods == kShift && key == Qt::Key_Z) {
        form.PressSwitchesWithCommand("tree1");
        return true;
    }
    if (mods == (kCtrl | kShift) && key == Qt::Key_Z) {
        form.PressSwitchesWithCommand("offtree");
        return true;
    }
    if (mods == kShift && key == Qt::Key_Up) {
        silently(form, "prevchapter");
        return true;
    }
    if (mods == kShift && key == Qt::Key_Down) {
        silently(form, "nextchapter");
        return true;
    }
    if (mods == kShift && key == Qt::Key_Home) {
        // "1" fits no command word, so it reaches bareNumber and switches to the screen at index
        // 0.
        silently(form, "1");
        return true;
    }
    if (mods == kCtrl && key == Qt::Key_I) {
        silently(form, "addtofavorite");
        return true;
    }
    if (mods == kCtrl && key == Qt::Key_P) {
        form.Frame()->PrintPage();
        return true;
    }
    if (mods == kCtrl && key == Qt::Key_A) {
        form.Frame()->SelectAll();
        return true;
    }
    return false;
}

}  // namespace discbook
