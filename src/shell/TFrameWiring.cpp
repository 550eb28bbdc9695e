/*
 * Builds the sets of callbacks through which the page frame, popups, favorites, archives, about
 * box, trees and print preview reach the main window. Each builder returns a host whose lambdas
 * hold a plain pointer to the form, so the form must outlive it. The lambdas look up the form's
 * parts when they are called, not when the host is built, so a part may be created or replaced
 * later. Where a part can be absent, a lambda does nothing or returns a neutral value. Some
 * builders use others: popupHost makes the favorites with favoriteHost, and frameHost passes
 * previewHost to the preview.
 */
#include "TFrameWiring.h"

#include "InstanceMessage.h"
#include "TFormKeys.h"
#include "TCommandDispatcher.h"
#include "TInstanceBus.h"
#include "TMainForm.h"
#include "widgets/TPanelBkgrd.h"
#include "TSkinLoader.h"
#include "TStandardWindow.h"
#include "components/TPathInputBox.h"
#include "components/TWavePlayer.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "content/TFontForm.h"
#include "content/THtmlViewer.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "printing/TPreviewForm.h"

#include <QStatusBar>

namespace discbook {

// Asks a window with the enlarged picture caption whether it takes the page. The result is true
// only if the message was sent and the answer came back as 1; without a bus, or with any other
// answer, it is false.
bool TFrameWiring::askPictureWindows(TMainForm& form, const QByteArray& page)
{
    TInstanceBus* bus = form.Bus();
    if (!bus)
        return false;
    // The caption is converted to the book's code page because the bus call takes bytes, and it
    // must match the other window's title.
    const QByteArray caption = TCodePage::fromUnicode(QStringLiteral("Увеличенная картинка"));
    int answer = 0;
    const InstanceMessage question = InstanceMessage::withText(InstanceMessage::AskPicture, page);
    return bus->SendMessage(caption, question, &answer, TInstanceBus::Raise::Yes) && answer == 1;
}

RFrameHost TFrameWiring::frameHost(TMainForm& form)
{
    // The lambdas copy this pointer; capturing the reference parameter by reference would tie them
    // to a function that has already returned.
    TMainForm* f = &form;
    RFrameHost host;
    host.mainWindow = [f] { return static_cast<QWidget*>(f); };
    host.backgroundPanel = [f]() -> QWidget* { return f->Panel(); };
    host.currentScreen = [f] { return f->currentScreen(); };
    host.holdPageLoads = [f] { return f->HoldsPageLoads(); };
    // Returns the area the pages may fill inside the given parent. An active standard window
    // answers for the form itself, the skin's panel answers for the panel, and any other parent
    // gets an empty rectangle.
    host.fillArea = [f](QWidget* parent) -> QRect {
        if (parent == f && f->Standard() && f->Standard()->Active())
            return f->Standard()->ContentArea();
        if (parent && parent == f->Panel()) {
            // What the shown tree and the splitter bar leave of the panel; shown meaning
            // not hidden, so a panel hidden with its screen keeps the area it will show.
            int left = 0;
            // right() is the last column inside a widget, hence the + 1. A tree at 0 with width
            // 200 gives left 200; a bar at 200 with width 4 then gives 204, and a panel 800 wide
            // leaves 596 for the page.
            for (TTreeViews* tree : {f->Trees().first, f->Trees().second})
                if (tree && !tree->isHidden())
                    left = qMax(left, tree->geometry().right() + 1);
            QWidget* bar = f->Panel()->Splitter();
            if (!bar->isHidden())
                left = qMax(left, bar->geometry().right() + 1);
            return QRect(left, 0, parent->width() - left, parent->height());
        }
        return QRect();
    };
    // The command is also passed as the sound name, but silent is true, and the dispatcher then
    // plays nothing.
    host.dispatchCommand = [f](const QByteArray& command) { f->DispatchCommand(command, command, 0, ekButton, true); };
    host.formMouseMove = [f](const QPoint& p) { f->FormMouseMove(p, Qt::NoModifier); };
    host.shiftClickAt = [f](const QPoint& p) { f->FormMouseDown(Qt::LeftButton, p, Qt::ShiftModifier); };
    host.findBoxesEnter = [f] {
        if (f->Find())
            f->Find()->EnterFromPages();
    };
    // The active tree is looked up on each call, so after a change of tree the new one is
    // synchronised.
    host.syncTree = [f](const QByteArray& argument) {
        if (TTreeViews* tree = TTreeViews::ActiveTree(f->Trees()))
            tree->SyncToPage(argument);
    };
    host.findWindowAndAskPicture = [f](const QByteArray& page) { return askPictureWindows(*f, page); };
    host.startStandardWindowProcess = [f](const QByteArray& page) { f->StartStandardWindowProcess(page); };
    host.refreshHistoryControls = [f] {
        if (f->Standard())
            f->Standard()->RefreshHistoryControls();
    };
    // The text is dropped unless a standard window is active and has a status bar.
    host.statusBarText = [f](const QString& text) {
        if (f->Standard() && f->Standard()->Active() && f->Standard()->StatusBar())
            f->Standard()->StatusBar()->showMessage(text);
    };
    host.setPopupItem = [f](const QByteArray& caption, const QByteArray& command, int index, int type) {
        if (f->Popups())
            f->Popups()->SetPopupItem(caption, command, index, type);
    };
    host.setPopupItemShown = [f](bool shown, int type, int index) {
        if (f->Popups())
            f->Popups()->SetPopupItemShown(shown, type, index);
    };
    host.showPopup = [f](int type, const QPoint& at) {
        if (f->Popups())
            f->Popups()->ShowPopup(type, at);
    };
    host.hideAllPopups = [f] { f->closePopups(); };
    host.textMessages = [f] { return f->TextMessages(); };
    host.statusLine = [f] { return f->StatusLine(); };
    host.pathInput = [f] { return f->PathInput(); };
    host.fontInstaller = [f] { return f->FontInstaller(); };
    // ArchivesIfMade can return null, and then there is no listing flag to bring up to date. The
    // two callbacks below go through Archives(), which is used without a null test.
    host.archiveSyncListingFlag = [f](const QByteArray& page) {
        if (TUnRar* archives = f->ArchivesIfMade())
            archives->SyncListingFlag(page);
    };
    // The flags are the reverse of those the unarc command passes, true and false, so the two
    // calls must not be merged.
    host.archiveExtractForViewing = [f] { f->Archives().ExtractArchive(false, true); };
    host.openArchiveListing = [f](const QByteArray& archive, const QByteArray& referringPage) {
        f->Archives().OpenArchiveListing(archive, referringPage);
    };
    host.playSound = [f](const QByteArray& path) { f->PlaySound(path); };
    // This opens the font form itself, while popupHost's chooseFont calls the frame's ChooseFont
    // instead.
    host.chooseFont = [f] {
        if (f->Frame())
            TFontForm::Execute(*f->Frame(), f);
    };
    // A new preview host is built for each preview, and the form is passed along as its first
    // argument.
    host.printPreview = [f](THtmlViewer& viewer, bool imagePage, int width, int height) {
        return TPreviewForm::Execute(f, viewer, imagePage, width, height, previewHost(*f));
    };
    return host;
}

RPreviewHost TFrameWiring::previewHost(TMainForm& form)
{
    TMainForm* f = &form;
    RPreviewHost host;
    host.printerMessages = [f](int dialogIndex, const QString& text) { f->Messages().Show(dialogIndex, text); };
    // The topic name is passed as UTF-8; OpenHelpTopic converts it to the code page.
    host.help = [f] { TFormKeys::OpenHelpTopic(*f, "ПРЕДВАРИТЕЛЬНЫЙПРОСМОТРПЕЧАТ"); };
    return host;
}

RPopupHost TFrameWiring::popupHost(TMainForm& form)
{
    TMainForm* f = &form;
    // The helper is copied into the lambdas that use it, so it stays valid after this function
    // returns. It gives null when there is no frame or the frame has no viewer.
    auto viewer = [f]() -> THtmlViewer* { return f->Frame() ? f->Frame()->CurrentViewer() : nullptr; };
    RPopupHost host;
    host.dispatchCommand = [f](const QByteArray& command) { f->DispatchCommand(command, command, 0, ekButton, true); };
    host.htmlFrameExists = [f] { return f->Frame() != nullptr; };
    host.goHistory = [f](int index) {
        if (f->Frame())
            f->Frame()->GoHistory(index);
    };
    host.openPage = [f](const QByteArray& path) {
        if (f->Frame()) {
            // A page that fails to open with a standard exception leaves the popup's command
            // without effect, and the exception does not travel up into the event handling.
            try {
                f->Frame()->OpenPage(path);
            } catch (const std::exception&) {
            }
        }
    };
    host.scrollTo = [viewer](int y) {
        // A negative position is raised to the top of the page: -5 becomes 0.
        if (THtmlViewer* v = viewer())
            v->setVerticalPosition(qMax(0, y));
    };
    host.copySelection = [viewer] {
        if (THtmlViewer* v = viewer())
            v->copyToClipboard();
    };
    host.addFavorite = [f] {
        if (f->Favorites())
            f->Favorites()->AddFavorite();
    };
    host.chooseFont = [f] {
        if (f->Frame())
            f->Frame()->ChooseFont();
    };
    host.selectAll = [f] {
        if (f->Frame())
            f->Frame()->SelectAll();
    };
    host.printPage = [f] {
        if (f->Frame())
            f->Frame()->PrintPage();
    };
    host.pointerMoved = [f](QPoint p) { f->FormMouseMove(p, Qt::NoModifier); };
    // The favorites are created here, once the popups exist, because their host needs both the
    // form and the popup window. SetFavorites stores them on the form, where addFavorite and
    // favoriteDeleted find them; before that both do nothing.
    host.favoritesCreated = [f](TControlPopupWindow& popups, QWidget* owner) {
        f->SetFavorites(new THtmlFavorite(owner, favoriteHost(*f, popups)));
    };
    host.favoriteDeleted = [f](int index) {
        if (f->Favorites())
            f->Favorites()->DeleteFavorite(index);
    };
    return host;
}

// Connects the favorites list with its popup menu and the page shown. The lambdas also keep a
// pointer to popups, so the popup window has to outlive this host as well as the form.
RFavoriteHost TFrameWiring::favoriteHost(TMainForm& form, TControlPopupWindow& popups)
{
    TMainForm* f = &form;
    TControlPopupWindow* c = &popups;
    auto viewer = [f]() -> THtmlViewer* { return f->Frame() ? f->Frame()->CurrentViewer() : nullptr; };
    RFavoriteHost host;
    // The type is fixed to ptFavorite here, so the favorites cannot add to or change another popup
    // by way of this host.
    host.addPopupItem = [c](const QByteArray& caption, const QByteArray& command) {
        c->AddPopupItem(caption, command, ptFavorite);
    };
    host.setPopupItem = [c](const QByteArray& caption, const QByteArray& command, int index) {
        c->SetPopupItem(caption, command, index, ptFavorite);
    };
    host.htmlFrameExists = [f] { return f->Frame() != nullptr; };
    host.currentTitle = [viewer]() -> QByteArray {
        THtmlViewer* v = viewer();
        // A negative index means the viewer has no current history entry; asking for its title
        // would use an invalid index, so the title is empty.
        if (!v || v->historyIndex() < 0)
            return QByteArray();
        return TCodePage::fromUnicode(v->historyTitle(v->historyIndex()));
    };
    host.currentPath = [viewer]() -> QByteArray {
        THtmlViewer* v = viewer();
        return v ? v->currentFile() : QByteArray();
    };
    // Without a viewer the position is 0, the top of a page.
    host.currentScrollPosition = [viewer] {
        THtmlViewer* v = viewer();
        return v ? v->verticalPosition() : 0;
    };
    return host;
}

RUnRarHost TFrameWiring::unrarHost(TMainForm& form)
{
    TMainForm* f = &form;
    auto viewer = [f]() -> THtmlViewer* { return f->Frame() ? f->Frame()->CurrentViewer() : nullptr; };
    RUnRarHost host;
    host.showMessage = [f](const QString& text) { f->Messages().Show(0, text); };
    // As in popupHost, a missing frame or a standard exception while opening leaves the call
    // without effect.
    host.openPage = [f](const QByteArray& page) {
        if (f->Frame()) {
            try {
                f->Frame()->OpenPage(page);
            } catch (const std::exception&) {
            }
        }
    };
    host.currentPage = [viewer]() -> QByteArray {
        THtmlViewer* v = viewer();
        return v ? v->currentFile() : QByteArray();
    };
    host.setArchiveView = [f](bool on) {
        if (f->Frame())
            f->Frame()->SetArchiveView(on);
    };
    // An empty folder can mean that there is no input box or that its path is empty; hasPathInput
    // tells the two apart.
    host.hasPathInput = [f] { return f->PathInput() != nullptr; };
    host.pathInputFolder = [f]() -> QByteArray { return f->PathInput() ? f->PathInput()->CurrentPath() : QByteArray(); };
    return host;
}

RAboutHost TFrameWiring::aboutHost(TMainForm& form)
{
    TMainForm* f = &form;
    RAboutHost host;
    // This value is taken once, when the host is built, while the two options below are read
    // afresh on each call.
    host.programDirectory = ProcessPaths().programDirectory;
    host.loadPicture = &TSkinLoader::LoadPicture;
    // The path is played as given, without looking at the wav option; that option is offered
    // separately through wavOption.
    host.playSound = [f](const QByteArray& path) { f->Sounds().playAsync(path); };
    host.wavOption = [f] { return f->Options().wav; };
    host.hintOption = [f] { return f->Options().hint; };
    return host;
}

// Lets the trees ask about the current page and arrange the space they share with it. Without a
// viewer the questions are answered with an empty page, not visible, or an empty rectangle, and
// the setters do nothing.
RTreeHost TFrameWiring::treeHost(TMainForm& form)
{
    TMainForm* f = &form;
    RTreeHost host;
    host.currentScreen = [f] { return f->currentScreen(); };
    host.currentPage = [f]() -> QByteArray {
        THtmlViewer* viewer = f->Frame() ? f->Frame()->CurrentViewer() : nullptr;
        return viewer ? viewer->currentFile() : QByteArray();
    };
    host.viewerVisible = [f] {
        THtmlViewer* viewer = f->Frame() ? f->Frame()->CurrentViewer() : nullptr;
        return viewer && viewer->isVisible();
    };
    // Without a viewer to expand it, the link comes back unchanged.
    host.expandLink = [f](const QByteArray& link) -> QByteArray {
        THtmlViewer* viewer = f->Frame() ? f->Frame()->CurrentViewer() : nullptr;
        return viewer ? viewer->expandName(link) : link;
    };
    host.viewerBounds = [f]() -> QRect {
        THtmlViewer* viewer = f->Frame() ? f->Frame()->CurrentViewer() : nullptr;
        return viewer ? viewer->geometry() : QRect();
    };
    host.setViewerBounds = [f](const QRect& bounds) {
        if (THtmlViewer* viewer = f->Frame() ? f->Frame()->CurrentViewer() : nullptr)
            viewer->setGeometry(bounds);
    };
    host.setViewerFillsParent = [f](bool on) {
        if (f->Frame()) {
            // The flag is set before UpdateFill, so that the update already works with the new
            // setting.
            f->Frame()->SetFillsParent(on);
            f->Frame()->UpdateFill();
        }
    };
    host.showSplitter = [f](bool shown) {
        if (f->Panel())
            f->Panel()->ShowSplitter(shown);
    };
    // The bar's position feeds back into the pages: fillArea in frameHost measures the page area
    // from the right edge of the bar while it is not hidden.
    host.moveSplitter = [f](int left) {
        if (f->Panel())
            f->Panel()->MoveSplitter(left);
    };
    return host;
}

}  // namespace discbook
