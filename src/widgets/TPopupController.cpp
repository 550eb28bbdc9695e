#include "TPopupController.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "TPopupLayout.h"
#include "TPopupWindow.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

// The history menus hold the pages nearest to the current one.
constexpr int kHistoryItems = 8;

// 1-based position just after the character at a 0-based index, for ReadIntAt.
int after(qsizetype index)
{
    return int(index) + 2;
}

void call(const std::function<void()>& action)
{
    if (action)
        action();
}

}  // namespace

TControlPopupWindow::TControlPopupWindow(std::vector<std::vector<RPopupData>> popupsPerScreen, int screenIndex,
                                         QWidget* mainWindow, RPopupHost host)
    : QObject(mainWindow), m_popups(std::move(popupsPerScreen)), m_mainWindow(mainWindow), m_host(std::move(host))
{
    RebuildPopups(screenIndex);
}

TControlPopupWindow::~TControlPopupWindow()
{
    // The favourites component dies (and stores its list) with its window.
    FreeWindows();
}

std::vector<std::vector<RPopupData>> TControlPopupWindow::PopupsOf(const RInterface& ui)
{
    std::vector<std::vector<RPopupData>> popups;
    popups.reserve(ui.screens.size());
    for (const RScreen& screen : ui.screens)
        popups.push_back(screen.popups);
    return popups;
}

void TControlPopupWindow::FreeWindows()
{
    for (QPointer<TPopupWindow>& window : m_windows)
        delete window.data();
    m_windows.clear();
}

void TControlPopupWindow::RebuildPopups(int screenIndex)
{
    m_screen = screenIndex;
    if (screenIndex < 0 || size_t(screenIndex) >= m_popups.size())
        return;

    FreeWindows();
    m_popupOpen = false;  // nothing is open once the old menus are gone
    const std::vector<RPopupData>& definitions = m_popups[size_t(screenIndex)];
    for (size_t i = 0; i < definitions.size(); ++i) {
        auto* window = new TPopupWindow(definitions[i], int(i), m_mainWindow);
        connect(window, &TPopupWindow::ItemChosen, this, &TControlPopupWindow::ItemChosen);
        connect(window, &TPopupWindow::ItemDeleted, this,
                [this, window](int index) { ItemDeleted(window, index); });
        connect(window, &TPopupWindow::PointerMoved, this, [this](QPoint screenPoint) {
            if (m_host.pointerMoved)
                m_host.pointerMoved(m_mainWindow ? m_mainWindow->mapFromGlobal(screenPoint) : screenPoint);
        });
        m_windows.emplace_back(window);
    }

    bool favoritesMade = false;
    for (size_t i = 0; i < definitions.size(); ++i) {
        TPopupWindow* window = m_windows[i];
        const RPopupData& definition = definitions[i];
        switch (definition.type) {
        case ptHistoryBack:
        case ptHistoryForward:
            window->SetItemCount(kHistoryItems);
            break;
        case ptFavorite:
            // Only the menu that the favourites fill (the first of its type) gets them; a
            // second component would add every favourite to that menu once more.
            if (!favoritesMade && m_host.favoritesCreated) {
                favoritesMade = true;
                m_host.favoritesCreated(*this, window);
            }
            break;
        default:
            for (qsizetype k = 0; k < definition.commands.size(); ++k)
                window->AddItem(k < definition.captions.size() ? definition.captions[k] : QByteArray(),
                                definition.commands[k]);
            break;
        }
    }
}

TPopupWindow* TControlPopupWindow::FindPopup(int type) const
{
    for (const QPointer<TPopupWindow>& window : m_windows)
        if (window && window->Type() == type)
            return window;
    return nullptr;
}

TPopupWindow* TControlPopupWindow::Popup(int index) const
{
    return index >= 0 && index < PopupCount() ? m_windows[size_t(index)].data() : nullptr;
}

void TControlPopupWindow::ShowPopup(int type, QPoint screenPoint)
{
    TPopupWindow* window = FindPopup(type == ptFavoriteDelete ? ptFavorite : type);
    if (!window || !window->AnyItemShown())
        return;
    m_popupOpen = true;
    if (type == ptHistoryBack)
        screenPoint.rx() -= window->width();  // the menu's right edge at the point
    if (type == ptFavoriteDelete)
        window->SetDeleteMode(true);
    window->ShowAt(screenPoint, m_screen);
}

void TControlPopupWindow::HideAllPopups()
{
    for (const QPointer<TPopupWindow>& window : m_windows)
        if (window)
            window->HidePopup();
    m_popupOpen = false;
}

void TControlPopupWindow::SetPopupItemCount(int count, int type)
{
    if (TPopupWindow* window = FindPopup(type))
        window->SetItemCount(count);
}

void TControlPopupWindow::AddPopupItem(const QByteArray& caption, const QByteArray& command, int type)
{
    if (TPopupWindow* window = FindPopup(type))
        window->AddItem(caption, command);
}

void TControlPopupWindow::SetPopupItem(const QByteArray& caption, const QByteArray& command, int index, int type)
{
    if (TPopupWindow* window = FindPopup(type))
        window->SetItem(caption, command, index);
}

void TControlPopupWindow::SetPopupItemShown(bool shown, int type, int index)
{
    if (TPopupWindow* window = FindPopup(type))
        window->SetItemShown(shown, index);
}

void TControlPopupWindow::ItemChosen(const QByteArray& command)
{
    m_popupOpen = false;
    // The command runs once the press that chose it is over: it may rebuild the menus (a
    // screen switch), which must not delete the window inside its own event handler. The
    // window system's paint work goes first, so the screen under the menu is whole again.
    QTimer::singleShot(0, this, [this, command] {
        QPointer<TControlPopupWindow> self(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (self)
            RunItemCommand(command);
    });
}

void TControlPopupWindow::ItemDeleted(TPopupWindow* window, int index)
{
    if (m_host.favoriteDeleted)
        m_host.favoriteDeleted(index);
    // The last item gone closes the menu; the buttons it held back react again.
    if (!window->isVisible())
        m_popupOpen = false;
}

void TControlPopupWindow::RunItemCommand(const QByteArray& command)
{
    const QByteArray prefix = TPopupLayout::CommandPrefix(command);
    const bool frame = m_host.htmlFrameExists && m_host.htmlFrameExists();
    if (prefix == "history") {
        if (frame && m_host.goHistory)
            m_host.goHistory(ReadIntAt(command, after(command.indexOf('='))));
    } else if (prefix == "html") {
        if (frame && m_host.openPage)
            m_host.openPage(ValueBetweenEquals(command));
    } else if (prefix == "htmlpos") {
        if (!frame)
            return;
        QByteArray page = ValueBetweenEquals(command);
        // A favourite of a book that moved to another drive is found on the program's drive.
        if (!ResourceExists(page))
            page = ProcessPaths().programDirectory.left(2) + page.mid(2);
        if (m_host.openPage)
            m_host.openPage(page);
        const qsizetype last = command.lastIndexOf('=');
        if (m_host.scrollTo && last != command.indexOf('='))
            m_host.scrollTo(ReadIntAt(command, after(last)));
    } else if (command == "copyclipboardhtml") {
        call(m_host.copySelection);
    } else if (command == "addtofavorite") {
        call(m_host.addFavorite);
    } else if (command == "deffonthtml") {
        call(m_host.chooseFont);
    } else if (command == "selectallhtml") {
        call(m_host.selectAll);
    } else if (command == "printhtml") {
        call(m_host.printPage);
    } else if (m_host.dispatchCommand) {
        m_host.dispatchCommand(command);
    }
}

}  // namespace discbook
