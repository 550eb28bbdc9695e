#pragma once
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace discbook {

class THtmlViewer;
class TNavFont;
class TPathInputBox;
class TStatusLine;
class TTextMsg;

// What the HTML frame asks of the window around it. The main window (or the standard and
// thesaurus window modes) fills it; every member is optional: an unset query reads as
// nothing (no widget, screen 0, empty text, false) and an unset action does nothing,
// except where a member says what stands in for it.
struct RFrameHost {
    // ---- the window
    // Parent of the viewers on every screen but index 1; also the parent of dialogs.
    std::function<QWidget*()> mainWindow;
    // The background panel of screen index 1 (at 33, 90 on the main window); its viewer
    // lives in it and fills what the panel's other children leave.
    std::function<QWidget*()> backgroundPanel;
    // 0-based index of the screen shown.
    std::function<int()> currentScreen;
    // The area a filling viewer takes, in its parent's coordinates. Unset (or an empty
    // rectangle): the parent's whole client area.
    std::function<QRect(QWidget* parent)> fillArea;

    // While it answers true (the window has not painted its first frame yet), the pages
    // the frame would load are loaded only by LoadHeldPages: a heavy page must not keep the
    // window from showing. Unset: pages load at once.
    std::function<bool()> holdPageLoads;

    // ---- commands and skin
    // DispatchCommand(command, command, 0, 0, 1): a "run:" link.
    std::function<void(const QByteArray& command)> dispatchCommand;
    // The main window's pointer handler with a position; the frame passes (−1, −1) so no
    // skin element stays lit while the pointer is over a page.
    std::function<void(const QPoint& position)> formMouseMove;
    // A Shift click on the skin at a point of the main window: turns the switch there
    // over without dispatching its command (back and forward resynchronisation).
    std::function<void(const QPoint& position)> shiftClickAt;
    // Enter in a page: the Enter handling of every visible find box.
    std::function<void()> findBoxesEnter;

    // ---- popups (the popup controller's operations of the same names)
    std::function<void(const QByteArray& caption, const QByteArray& command, int index, int type)> setPopupItem;
    std::function<void(bool shown, int type, int index)> setPopupItemShown;
    std::function<void(int type, const QPoint& globalPosition)> showPopup;
    std::function<void()> hideAllPopups;

    // ---- contents tree: ActiveTree(trees)->SyncToPage(argument), "fromhistory" here.
    std::function<void(const QByteArray& argument)> syncTree;

    // ---- other instances
    // Asks the windows captioned "Увеличенная картинка", in window order, with an
    // InstanceMessage of code 3 (count 1, kind 0, text = page) whether they show the page,
    // and raises the first that says yes. True when one did.
    std::function<bool(const QByteArray& page)> findWindowAndAskPicture;
    // Starts a new process of the reader in standard window mode with the page as its
    // parameter (and the same book).
    std::function<void(const QByteArray& page)> startStandardWindowProcess;

    // ---- standard window mode
    // RefreshHistoryControls of the standard window.
    std::function<void()> refreshHistoryControls;
    // The text of the standard window's status bar; set only while the window has one.
    std::function<void(const QString& text)> statusBarText;

    // ---- components of the main window, each nullptr when the skin has none
    std::function<TTextMsg*()> textMessages;
    std::function<TStatusLine*()> statusLine;
    std::function<TPathInputBox*()> pathInput;
    std::function<TNavFont*()> fontInstaller;

    // ---- archive browser
    // SyncListingFlag(page): the browser calls SetArchiveView of the frame itself.
    std::function<void(const QByteArray& page)> archiveSyncListingFlag;
    // ExtractArchive(false, true): a missing file link in a listing unpacks for viewing.
    std::function<void()> archiveExtractForViewing;
    // OpenArchiveListing(archive path, referring page).
    std::function<void(const QByteArray& archive, const QByteArray& referringPage)> openArchiveListing;

    // ---- media: PlayMedia(path, no page, kind 3).
    std::function<void(const QByteArray& path)> playSound;

    // ---- printing and fonts
    // Opens the print preview on the viewer's document and shows it modally unless it
    // cannot be shown; true when it was shown. Unset: nothing is printed.
    std::function<bool(THtmlViewer& viewer, bool imagePage, int printWidth, int printHeight)> printPreview;
    // The page font and colour dialog (ChooseFont).
    std::function<void()> chooseFont;
};

}  // namespace discbook
