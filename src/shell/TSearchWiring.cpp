/*
 * Connects the skinned dialog and the find boxes through two tables of callbacks, so neither needs
 * to know the main window. Commands from the dialog reach the search through dialogHost, and
 * results return to the dialog through findHost. A click on a found page goes through
 * openFoundPage, which opens the page if needed and then searches inside it.
 */
#include "TSearchWiring.h"

#include <QMessageBox>

#include "TFormKeys.h"
#include "TMainForm.h"
#include "components/TScaleBar.h"
#include "components/TStatusLine.h"
#include "components/TTextMsg.h"
#include "components/TWavePlayer.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

// The screen that shows pages when a results list is used from a screen without a pane.
constexpr int kManualScreen = 1;

// Null when there is no frame; the frame itself may also have no current viewer, so callers test
// the result.
THtmlViewer* currentViewer(TMainForm& form)
{
    return form.Frame() ? form.Frame()->CurrentViewer() : nullptr;
}

}  // namespace

RCoolDialogHost TSearchWiring::dialogHost(TMainForm& form)
{
    // The callbacks are used long after this call, so they hold a pointer to the form and fetch
    // its components each time. A component that does not exist then makes the callback do nothing
    // or give a neutral answer.
    TMainForm* f = &form;
    RCoolDialogHost host;
    host.mainWindow = [f] { return static_cast<QWidget*>(f); };
    host.hintsOn = [f] { return f->Options().hint; };
    host.soundsOn = [f] { return f->Options().wav; };
    host.playSound = [f](const QByteArray& path) { f->Sounds().playAsync(path); };
    host.escapePressed = [f] { TFormKeys::EscapeInSkin(*f); };
    host.closed = [f] { f->ReleaseSearchButton(); };
    host.searchFormShown = [f](QWidget* dialog, bool searchForm) {
        if (TFindTxtHtml* find = f->Find())
            find->AttachToDialog(dialog, searchForm);
        if (TTextMsg* texts = f->TextMessages())
            texts->SetDialog(dialog);
        if (TScaleBar* bar = f->ScaleBar()) {
            // The bar learns its dialog before it is prepared, and it is prepared only for the
            // search form.
            bar->SetDialog(dialog);
            if (searchForm)
                bar->PrepareBar();
        }
    };
    host.fadeVisibility = [f](bool shown) {
        // The sense is inverted: true hides the find boxes and false brings them back.
        if (TFindTxtHtml* find = f->Find())
            find->ShowBoxes(!shown);
    };
    host.paintExtras = [f](QPainter& painter) {
        if (TScaleBar* bar = f->ScaleBar())
            bar->Paint(painter);
        if (TTextMsg* texts = f->TextMessages())
            texts->PaintTexts(painter, f->currentScreen(), TTextMsg::Canvas::Dialog);
    };
    host.searchRunning = [f] { return f->Find() && f->Find()->IsScanning(); };
    host.stopSearch = [f] {
        if (f->Find())
            f->Find()->SetIdle(true);
    };
    host.clearStatus = [f] {
        if (f->StatusLine())
            f->StatusLine()->ClearMessage();
    };
    host.indexSearch = [f] {
        if (f->Find())
            f->Find()->SetIndexMode();
    };
    host.contentsSearch = [f] {
        if (f->Find())
            f->Find()->SetContentsMode();
    };
    host.limitedSearch = [f] {
        if (f->Find())
            f->Find()->SetSearchAll(false);
    };
    host.findNext = [f](int box) {
        if (f->Find())
            f->Find()->FindNext(box);
    };
    // The pointer leads to the live result list, not a copy, so its contents change with the next
    // search; without find boxes it is null.
    host.foundPages = [f]() -> const RFoundPages* { return f->Find() ? &f->Find()->Found() : nullptr; };
    host.openFoundPage = [f](int row) { openFoundPage(*f, row); };
    return host;
}

RFindHost TSearchWiring::findHost(TMainForm& form)
{
    TMainForm* f = &form;
    RFindHost host;
    host.mainWindow = [f] { return static_cast<QWidget*>(f); };
    host.currentScreen = [f] { return f->currentScreen(); };
    host.standardWindow = [f] { return f->StandardWindowFlag(); };
    host.caseSensitive = [f] { return f->CaseSensitiveSearch(); };
    host.formMouseMove = [f](const QPoint& p) { f->FormMouseMove(p, Qt::NoModifier); };
    host.warning = [f](const QString& text) { QMessageBox::warning(f, f->windowTitle(), text); };
    host.currentViewer = [f] { return currentViewer(*f); };
    host.openPage = [f](const QByteArray& path) {
        if (f->Frame())
            f->Frame()->OpenPage(path);
    };
    host.findInContents = [f](const QByteArray& text) {
        // The first tree is used only while it is visible; otherwise the second is taken without
        // testing its visibility. If that one is absent, the search reports false.
        TTreeViews* tree = f->Trees().first && f->Trees().first->isVisible() ? f->Trees().first : f->Trees().second;
        return tree && tree->FindCaption(text);
    };
    host.statusLine = [f] { return f->StatusLine(); };
    host.scaleBar = [f] { return f->ScaleBar(); };
    host.searchDialogExists = [f] { return f->SkinnedDialog() != nullptr; };
    host.pressFindSwitch = [f](bool on) {
        // The dialog may not exist when the search reports its state, so this and the next two
        // callbacks test for it.
        if (f->SkinnedDialog())
            f->SkinnedDialog()->PressFindSwitch(on);
    };
    host.setFindButtonHint = [f](const QString& text) {
        if (f->SkinnedDialog())
            f->SkinnedDialog()->SetFindButtonHint(text);
    };
    host.showFoundPages = [f](const RFoundPages& pages) {
        if (f->SkinnedDialog())
            f->SkinnedDialog()->ShowFoundPages(pages);
    };
    return host;
}

void TSearchWiring::openFoundPage(TMainForm& form, int row)
{
    TFindTxtHtml* find = form.Find();
    // The row comes from the dialog's list, so it is checked against the current results: with
    // three pages, only 0 to 2 pass.
    if (!find || row < 0 || row >= find->Found().size())
        return;
    // A copy, because the directory may be put in front of it below and the result list must stay
    // as it is.
    QByteArray page = find->Found().Files[row];
    THtmlViewer* viewer = currentViewer(form);
    const bool shown = viewer && viewer->isVisible();
    // A page that is already visible is not opened again; case is ignored in the comparison.
    if (!shown || !TCodePage::equalsNoCase(page, viewer->currentFile())) {
        // A bare name such as "a.htm" is taken from the program directory, while one with a
        // backslash stays as it is.
        if (!page.contains('\\'))
            page.prepend(ProcessPaths().programDirectory);
        if (shown) {
            try {
                // The frame needs no test here: shown is true only if a viewer was obtained from
                // it.
                form.Frame()->OpenPage(page);
            } catch (const std::exception&) {
            }
        } else {
            // The screen shown has no pane: the manual screen opens on the page.
            const QByteArray command = "screen" + QByteArray::number(kManualScreen + 1) + "=" + page;
            // Commands number screens from 1, so kManualScreen 1 becomes "screen2=" followed by
            // the page.
            form.DispatchCommand(command, command, 0, ekButton, true);
        }
    }
    // Reached on each path past the first check, so clicking the title of the page already shown
    // still searches in it.
    find->FindNextInPage(1);
}

}  // namespace discbook
