#pragma once
#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

#include "model/MyTypes.h"

class QWidget;

namespace discbook {

class TControlPopupWindow;
class TPopupWindow;

// What the menus ask of the window around them. The main window fills it; an unset query
// reads as "no HTML frame" and an unset action does nothing.
struct RPopupHost {
    // An item command the menus do not run themselves: DispatchCommand(command, command,
    // 0, 0, silent 1).
    std::function<void(const QByteArray&)> dispatchCommand;
    // The "history", "html" and "htmlpos" items act only while an HTML frame exists.
    std::function<bool()> htmlFrameExists;
    std::function<void(int)> goHistory;                // GoHistory(index)
    std::function<void(const QByteArray&)> openPage;   // OpenPage(DOS path)
    // Scrolls the current viewer's active document to a vertical position in pixels,
    // clamped to the document.
    std::function<void(int)> scrollTo;
    std::function<void()> copySelection;  // "copyclipboardhtml"
    std::function<void()> addFavorite;    // "addtofavorite": AddFavorite when favourites exist
    std::function<void()> chooseFont;     // "deffonthtml"
    std::function<void()> selectAll;      // "selectallhtml"
    std::function<void()> printPage;      // "printhtml": PrintPage with no file (preview)
    // The pointer moved over a menu: the main window's pointer-move handling, in its
    // client coordinates.
    std::function<void(QPoint)> pointerMoved;
    // The favourites menu (type −3) of a new set of menus was made: create the favourites
    // component as a child of owner (it dies, and stores, with it); it fills the menu
    // through controller.AddPopupItem / SetPopupItem with type −3.
    std::function<void(TControlPopupWindow& controller, QWidget* owner)> favoritesCreated;
    // An item of the favourites menu was removed in delete mode: DeleteFavorite(index).
    std::function<void(int)> favoriteDeleted;
};

// The menus of the current screen, one per popup definition of that screen: opening and
// closing them, their items, and what a chosen item does.
class TControlPopupWindow : public QObject {
    Q_OBJECT
public:
    // popupsPerScreen: the popup definitions of each screen (by screen index); the menus of
    // screenIndex are built at once (RebuildPopups). mainWindow owns the menus' windows.
    TControlPopupWindow(std::vector<std::vector<RPopupData>> popupsPerScreen, int screenIndex,
                        QWidget* mainWindow, RPopupHost host);
    ~TControlPopupWindow() override;
    Q_DISABLE_COPY(TControlPopupWindow)

    // The popup definitions of every screen of an interface description.
    static std::vector<std::vector<RPopupData>> PopupsOf(const RInterface& ui);

    // Builds the menus of the screen after a screen change; a screen the description holds
    // no popup list for keeps the menus there are.
    void RebuildPopups(int screenIndex);
    // Opens the menu of a type (−4: the favourites in delete mode) at a screen point; a menu
    // that does not exist or shows no item is not opened.
    void ShowPopup(int type, QPoint screenPoint);
    // Hides every menu and clears PopupOpen.
    void HideAllPopups();
    // A menu is open: HistoryBack and HistoryForward buttons take no hover state meanwhile.
    bool PopupOpen() const { return m_popupOpen; }

    // Item operations on the first menu of the type on the current screen; without one
    // they do nothing.
    void SetPopupItemCount(int count, int type);
    void AddPopupItem(const QByteArray& caption, const QByteArray& command, int type);
    void SetPopupItem(const QByteArray& caption, const QByteArray& command, int index, int type);
    void SetPopupItemShown(bool shown, int type, int index);

    // The first menu of the type on the current screen, or nullptr (FindPopup).
    TPopupWindow* FindPopup(int type) const;
    int PopupCount() const { return int(m_windows.size()); }
    TPopupWindow* Popup(int index) const;

    // Runs an item command the way a chosen item does (the menu is already closed).
    void RunItemCommand(const QByteArray& command);

private:
    void FreeWindows();
    void ItemChosen(const QByteArray& command);
    void ItemDeleted(TPopupWindow* window, int index);

    const std::vector<std::vector<RPopupData>> m_popups;
    QWidget* const m_mainWindow;
    const RPopupHost m_host;
    std::vector<QPointer<TPopupWindow>> m_windows;
    int m_screen = 0;
    bool m_popupOpen = false;
};

}  // namespace discbook
