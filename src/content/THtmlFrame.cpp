/*
 * Keeps one page viewer for each screen that has panes and joins the viewers to the rest of the
 * program through the callbacks in m_host, which are tested before use because any may be empty. A
 * screen change enters at ActivateScreen, a page request at ShowInPane or OpenPage, and both lead
 * to the viewer of that screen. Signals come back from the viewers: a history change updates
 * trail, title, popups and tree, and a link click is turned by THtmlLinkRouter into an action for
 * Perform. Viewers, trails, archive flags and fill flags are parallel lists under one index, which
 * ViewerIndexOfScreen finds.
 */
#include "THtmlFrame.h"

#include "components/TProgramLauncher.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ResourceStreams.h"
#include "ShellServices.h"
#include "TBookUrl.h"
#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TNavFont.h"
#include "TPackedContainer.h"
#include "TPathInputBox.h"
#include "TPictureHint.h"
#include "TPrintFrameViewer.h"
#include "TProcessPaths.h"
#include "TStatusLine.h"
#include "TTextMsg.h"

namespace discbook {

namespace {

// Shows the viewer's page again; a page that went away stays as it is shown, and the
// next page shows the change.
void reloadQuietly(THtmlViewer& viewer)
{
    try {
        viewer.reload();
    } catch (const EViewerError&) {
    }
}

// The screen whose viewer lives in the background panel, beside the contents trees.
constexpr int kPanelScreen = 1;
// The text element that shows the page title.
constexpr int kTitleText = 1;
constexpr int kMessageBlinks = 10;

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// "D:\book\p.htm" gives "p.htm"; a path without a backslash is returned whole, and one that ends
// in a backslash gives an empty name.
QByteArray lastComponent(const QByteArray& path)
{
    const int slash = path.lastIndexOf('\\');
    return slash < 0 ? path : path.mid(slash + 1);
}

// Writes bytes as a file, replacing one of that name, creating its folder first.
bool writeFile(const QString& nativePath, const QByteArray& bytes)
{
    // An empty path is what TDosPathSpace::toNative gives for a name without a native counterpart,
    // so callers may pass its result straight in.
    if (nativePath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(nativePath).absolutePath());
    QSaveFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // QSaveFile remembers a failed write and then refuses the commit, so an existing file is
    // replaced only by a complete one.
    return file.commit();
}

// Copies a book file (from the container or the disk) to a native path.
bool copyBookFile(const QByteArray& dosPath, const QString& nativeTarget)
{
    if (!ResourceExists(dosPath))
        return false;
    // Reading a packed or damaged file may throw; callers get false instead, and the target is
    // left as it was.
    try {
        TComprStream stream(dosPath);
        return writeFile(nativeTarget, stream.bytes());
    } catch (...) {
        return false;
    }
}

// A relative path that stays below the folder it is taken against.
bool staysInside(const QByteArray& relative)
{
    // A colon would name a drive and a leading backslash the root. "pics\1.gif" passes;
    // "..\1.gif", "a\\b" and "a\" do not, the last two because they split into an empty part.
    if (relative.isEmpty() || relative.startsWith('\\') || relative.contains(':'))
        return false;
    for (const QByteArray& part : relative.split('\\'))
        if (part.isEmpty() || part == "..")
            return false;
    return true;
}

// A DOS path as the reader sees it: native where it names something here.
QString shownPath(const QByteArray& dosPath)
{
    const QByteArray file = TBookUrl::withoutAnchor(dosPath);
    const QByteArray anchor = TBookUrl::anchorOf(dosPath);
    QString native = file.isEmpty() ? QString() : TDosPathSpace::toNative(file);
    if (native.isEmpty())
        return TCodePage::toUnicode(dosPath);
    // Tests for the '#' itself and not for a non-empty anchor, so a path that ends in a bare '#'
    // keeps it.
    if (dosPath.contains('#'))
        native += QLatin1Char('#') + TCodePage::toUnicode(anchor);
    return native;
}

// The document links are expanded against, as THtmlViewer::expandName does.
QByteArray expansionBase(const THtmlViewer& viewer)
{
    const THtmlTextView* view = viewer.activeView();
    const QByteArray base = view ? view->documentPath() : QByteArray();
    return base.isEmpty() ? viewer.currentFile() : base;
}

}  // namespace

// ---------------------------------------------------------------- creation

std::unique_ptr<THtmlFrame> THtmlFrame::Create(const std::vector<RHTML>& panes, RFrameHost host,
                                               TSettingsStore store, QObject* parent)
{
    // Without panes there is no screen to serve, so callers must be ready for a null result.
    if (panes.empty())
        return nullptr;
    return std::make_unique<THtmlFrame>(panes, std::move(host), std::move(store), parent);
}

THtmlFrame::THtmlFrame(const std::vector<RHTML>& panes, RFrameHost host, TSettingsStore store, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_store(std::move(store)), m_panes(panes)
{
    m_display = TPageDisplay::Load(m_store);
    // Panes on the same screen share a viewer: panes on screens 1, 2, 2 and 3 give m_viewerScreens
    // {1, 2, 3}. The lists below take their size from it, so it must be complete before they are
    // sized.
    for (const RHTML& pane : m_panes) {
        if (ViewerIndexOfScreen(pane.screenIndex) < 0)
            m_viewerScreens.push_back(pane.screenIndex);
    }
    m_trails.resize(m_viewerScreens.size());
    m_archiveView.assign(m_viewerScreens.size(), false);
    m_fills.assign(m_viewerScreens.size(), false);
    // Each viewer is made when its screen first needs it (see Viewer).
    m_viewers.resize(m_viewerScreens.size());
    m_hint = new TPictureHint(this);
    // Must be set before ActivateScreen, which hides the viewer of the previous screen; -1 says
    // there was none.
    m_previousScreen = -1;
    ActivateScreen();
}

THtmlFrame::~THtmlFrame()
{
    // The viewers are children of the window or the panel, not of the frame, so they are deleted
    // here. The QPointer is null for one that its parent widget has already destroyed, and
    // deleting null does nothing.
    TPageDisplay::Save(m_store, m_display);
    for (const QPointer<THtmlViewer>& viewer : m_viewers)
        delete viewer.data();
}

THtmlViewer* THtmlFrame::MakeViewer(int index)
{
    // Makes a hidden viewer of no size; PlaceOnPane gives it its parent and area later. It takes
    // m_display, so a viewer made after a change of font or colours starts with the current
    // choice.
    auto* viewer = new THtmlViewer(MainWindow());
    viewer->hide();
    viewer->setGeometry(0, 0, 0, 0);
    TPageDisplay::Apply(*viewer, m_display);
    viewer->setBorderless(true);
    viewer->setHoverColor(Qt::red);
    viewer->setHistoryLimit(kHistoryLimit);
    viewer->setVisitedLimit(kVisitedLimit);
    viewer->setPictureCache(nullptr);
    viewer->setPrintHeader(&THtmlFrame::PageHeader);
    viewer->setObjectName(QStringLiteral("pageViewer%1").arg(index));

    // The slot answers through the reference handled, which works only while the connection is
    // direct, that is, while viewer and frame live in the same thread.
    connect(viewer, &THtmlViewer::hotSpotClicked, this,
            [this, viewer](const QByteArray& target, const QByteArray& address, bool& handled) {
                handled = HandleLinkClick(viewer, target, address);
            });
    connect(viewer, &THtmlViewer::hotSpotHovered, this,
            [this, viewer](const QByteArray& target, const QByteArray& address) { OnHover(viewer, target, address); });
    connect(viewer, &THtmlViewer::historyChanged, this, [this, viewer] { OnHistoryChanged(viewer); });
    connect(viewer, &THtmlViewer::keyDown, this,
            [this, viewer](int key, Qt::KeyboardModifiers modifiers, bool& handled) {
                OnKeyDown(viewer, key, modifiers, handled);
            });
    connect(viewer, &THtmlViewer::pointerMoved, this,
            [this, viewer](const QPoint& position, Qt::MouseButtons, Qt::KeyboardModifiers) {
                OnPointerMoved(viewer, position);
            });
    connect(viewer, &THtmlViewer::buttonPressed, this,
            [this, viewer](const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                OnButtonPressed(viewer, position, button, modifiers);
            });
    return viewer;
}

// ---------------------------------------------------------------- lookups

int THtmlFrame::CurrentScreen() const
{
    return m_host.currentScreen ? m_host.currentScreen() : 0;
}

QWidget* THtmlFrame::MainWindow() const
{
    return m_host.mainWindow ? m_host.mainWindow() : nullptr;
}

QWidget* THtmlFrame::Panel() const
{
    return m_host.backgroundPanel ? m_host.backgroundPanel() : nullptr;
}

int THtmlFrame::ViewerIndexOfScreen(int screenIndex) const
{
    // Gives the common index of the parallel lists, or -1 for a screen without panes; callers must
    // test it before they index a list.
    for (size_t i = 0; i < m_viewerScreens.size(); ++i)
        if (m_viewerScreens[i] == screenIndex)
            return int(i);
    return -1;
}

THtmlViewer* THtmlFrame::Viewer(int index) const
{
    // Accepts -1, so the result of ViewerIndexOfScreen can be passed in untested.
    if (index < 0 || index >= ViewerCount())
        return nullptr;
    QPointer<THtmlViewer>& viewer = m_viewers[size_t(index)];
    // Viewers are made on first use, even from this const method. The QPointer also turns null
    // when a parent widget takes its viewer with it, and the next call then makes a fresh one.
    if (!viewer)
        viewer = const_cast<THtmlFrame*>(this)->MakeViewer(index);
    return viewer.data();
}

THtmlViewer* THtmlFrame::ViewerOfScreen(int screenIndex) const
{
    return Viewer(ViewerIndexOfScreen(screenIndex));
}

THtmlViewer* THtmlFrame::CurrentViewer() const
{
    return ViewerOfScreen(CurrentScreen());
}

QRect THtmlFrame::PaneRect(int index) const
{
    // The right and bottom edges are exclusive: a pane from 10 to 110 is 100 wide. The index is
    // not checked.
    const RHTML& pane = m_panes[size_t(index)];
    return QRect(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
}

// ---------------------------------------------------------------- screens and panes

void THtmlFrame::ActivateScreen()
{
    const int screen = CurrentScreen();
    int pane = -1;
    // The first pane of the screen wins when several share it; ShowInPane can pick another one by
    // number.
    for (int i = 0; i < PaneCount() && pane < 0; ++i)
        if (m_panes[size_t(i)].screenIndex == screen)
            pane = i;
    const int index = ViewerIndexOfScreen(screen);
    THtmlViewer* viewer = Viewer(index);
    if (pane >= 0 && viewer) {
        m_currentPane = pane;
        m_currentViewer = index;
        try {
            // A viewer with history keeps its page and only goes back to the top; the start page
            // is loaded just for a viewer that has shown nothing yet.
            if (viewer->historyCount() > 0) {
                viewer->setVerticalPosition(0);
            } else {
                const QByteArray& start = m_panes[size_t(pane)].startPage;
                // The held call runs the whole method again, and only if the reader is still on
                // this screen by then. The viewer is placed and shown now all the same, without
                // its page.
                const bool held = HoldLoad([this, screen] {
                    if (CurrentScreen() == screen)
                        ActivateScreen();
                });
                if (!held && !start.isEmpty() && ResourceExists(TBookUrl::withoutAnchor(start)))
                    viewer->loadFromFile(start);
            }
            PlaceOnPane(viewer, pane, screen);
            viewer->show();
        } catch (...) {
            viewer->hide();
        }
        // The popups and the standard window's menus must name this viewer's pages, or a
        // "history=" item would pick an entry of the viewer shown before.
        RefreshHistoryLists();
        if (m_host.refreshHistoryControls)
            m_host.refreshHistoryControls();
    }
    // Without this test a second call for the same screen would hide the viewer that was just
    // shown. The old viewer is hidden even when the new screen has no pane.
    if (m_previousScreen != screen) {
        if (THtmlViewer* previous = ViewerOfScreen(m_previousScreen))
            previous->hide();
    }
    m_previousScreen = screen;
}

void THtmlFrame::PlaceOnPane(THtmlViewer* viewer, int pane, int screenIndex)
{
    // Pane edges are in main window coordinates. Inside the panel they are shifted by the panel's
    // position: with the panel at x = 180, a pane at 200 lands at 20.
    QRect rect = PaneRect(pane);
    QWidget* panel = screenIndex == kPanelScreen ? Panel() : nullptr;
    QWidget* parent = panel ? panel : MainWindow();
    // QWidget::setParent hides the widget, so callers must call show() after this method, as
    // ActivateScreen and ShowInPane do.
    if (viewer->parentWidget() != parent)
        viewer->setParent(parent);
    if (panel)
        rect.translate(-panel->pos());
    const int index = ViewerIndexOfScreen(screenIndex);
    // A viewer in the panel fills it; the flag must be set before the test below, which chooses
    // between filling and the pane's own rectangle.
    if (panel && index >= 0)
        m_fills[size_t(index)] = true;
    // A filling viewer goes straight to its fill area: a size taken on the way would lay
    // its page out once more for nothing.
    if (index >= 0 && m_fills[size_t(index)] && viewer->parentWidget())
        ApplyFill(viewer);
    else
        viewer->setGeometry(rect);
}

void THtmlFrame::ShowPageIn(THtmlViewer* viewer, const QByteArray& page)
{
    // A page already in the history is selected there instead of being loaded a second time. The
    // paths are compared byte for byte, so another spelling of the same path counts as another
    // page. Errors go to the caller, which hides the viewer.
    for (int i = 0; i < viewer->historyCount(); ++i) {
        if (viewer->historyPath(i) == page) {
            viewer->setHistoryIndex(i);
            return;
        }
    }
    viewer->loadFromFile(page);
}

// Notes a load to run after the first frame while the host holds page loads.
bool THtmlFrame::HoldLoad(std::function<void()> load)
{
    // True means that the load was queued and the caller must not do it now. Without the callback
    // nothing is held.
    if (!m_host.holdPageLoads || !m_host.holdPageLoads())
        return false;
    m_heldLoads.push_back(std::move(load));
    return true;
}

void THtmlFrame::MakeViewers()
{
    // Called for its side effect: Viewer makes those that do not exist yet.
    for (int i = 0; i < ViewerCount(); ++i)
        Viewer(i);
}

void THtmlFrame::LoadHeldPages()
{
    std::vector<std::function<void()>> loads;
    // The list is emptied before the loads run, because a load may call HoldLoad again and add to
    // m_heldLoads. Such a load waits for the next call instead of changing the list being walked.
    loads.swap(m_heldLoads);
    for (const auto& load : loads)
        load();
}

void THtmlFrame::ShowInPane(int number, const QByteArray& page)
{
    // The page is captured by value, since the caller's bytes may be gone when the held call runs.
    if (HoldLoad([this, number, page] { ShowInPane(number, page); }))
        return;
    int pane = -1;
    // Panes are looked up by their number field, which need not equal their index in m_panes; an
    // unknown number does nothing.
    for (int i = 0; i < PaneCount() && pane < 0; ++i)
        if (m_panes[size_t(i)].number == number)
            pane = i;
    if (pane < 0)
        return;
    const int screen = m_panes[size_t(pane)].screenIndex;
    // An empty page name asks for the pane's own start page.
    const QByteArray shown = page.isEmpty() ? m_panes[size_t(pane)].startPage : page;
    if (screen == CurrentScreen()) {
        THtmlViewer* viewer = CurrentViewer();
        if (!viewer)
            return;
        try {
            ShowPageIn(viewer, shown);
            PlaceOnPane(viewer, pane, screen);
            viewer->setVerticalPosition(0);
            viewer->show();
            // Set only after the page was shown, so a failed load leaves the previous pane as the
            // one RestorePane returns to.
            m_currentPane = pane;
        } catch (...) {
            viewer->hide();
        }
        return;
    }
    // Another screen: the page is made ready for when that screen is shown.
    THtmlViewer* viewer = ViewerOfScreen(screen);
    if (!viewer)
        return;
    // With no size the viewer can be shown for the load without covering the current screen. Once
    // the page is in its history, ActivateScreen keeps it and does not load the start page.
    viewer->setGeometry(0, 0, 0, 0);
    viewer->show();
    try {
        ShowPageIn(viewer, shown);
    } catch (...) {
        // Hidden below in every case.
    }
    viewer->hide();
}

void THtmlFrame::SelectTopic(const QByteArray& page)
{
    const int index = ViewerIndexOfScreen(CurrentScreen());
    if (index >= 0)
        m_trails[size_t(index)].SelectTopic(page);
}

// ---------------------------------------------------------------- navigation

void THtmlFrame::GoBack(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup)
{
    Step(true, switchesOne, switchesGroup);
}

void THtmlFrame::GoForward(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup)
{
    Step(false, switchesOne, switchesGroup);
}

void THtmlFrame::Step(bool back, std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup)
{
    THtmlViewer* viewer = CurrentViewer();
    // The direction is tested first, so at either end of the history the reader hears a beep and
    // the viewer is not touched.
    if (!viewer || !(back ? viewer->canGoBack() : viewer->canGoForward())) {
        QApplication::beep();
        return;
    }
    const QByteArray before = viewer->currentFile();
    try {
        if (back)
            viewer->goBack();
        else
            viewer->goForward();
    } catch (const EViewerError&) {
        // The page went away meanwhile; the global handling would drop the error too.
        return;
    }
    // A step between two places of the same file leaves the switches alone; only another file can
    // belong to another topic.
    if (viewer->currentFile() != before)
        Resynchronise(switchesOne, switchesGroup);
}

void THtmlFrame::Resynchronise(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup)
{
    const int index = ViewerIndexOfScreen(CurrentScreen());
    if (index < 0 || !m_host.shiftClickAt)
        return;
    // The trail gives the topic that the page belongs to, which may differ from the page on show;
    // the switches are matched against that topic.
    const QByteArray topic = m_trails[size_t(index)].CurrentTopicPage();
    // An empty topic would be part of every command.
    if (topic.isEmpty())
        return;
    // The clicks change the switches' states (and may change the arrays): every element
    // is looked at afresh.
    for (size_t i = 0; i < switchesOne.size(); ++i) {
        // A switch that is down is matched by commandUp and one that is up by commandDown. For a
        // switch at (40, 10) the click goes to (41, 11), one pixel inside its corner.
        const RSwthOne& one = switchesOne[i];
        if ((one.isDown && one.commandUp.contains(topic)) || (!one.isDown && one.commandDown.contains(topic)))
            m_host.shiftClickAt(QPoint(one.left + 1, one.top + 1));
    }
    for (size_t i = 0; i < switchesGroup.size(); ++i) {
        const RSwthGrp& group = switchesGroup[i];
        if (group.command.contains(topic))
            m_host.shiftClickAt(QPoint(group.left + 1, group.top + 1));
    }
}

void THtmlFrame::OpenPage(const QByteArray& path)
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer || viewer->isHidden())
        return;
    // A page already in the history is not loaded or marked as visited again; it is selected and
    // scrolled to the top.
    for (int i = 0; i < viewer->historyCount(); ++i) {
        if (viewer->historyPath(i) == path) {
            viewer->setHistoryIndex(i);
            viewer->setVerticalPosition(0);
            return;
        }
    }
    MarkVisited(viewer, path);
    viewer->loadFromFile(path);
}

void THtmlFrame::GoHistory(int index)
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer)
        return;
    // The index is the one that historySlot puts into "history=" commands; higher numbers lie
    // further back, as HistoryBehind counts them.
    try {
        viewer->setHistoryIndex(index);
    } catch (const EViewerError&) {
        // Dropped like every error that reaches the top.
    }
}

// ---------------------------------------------------------------- history change

void THtmlFrame::OnHistoryChanged(THtmlViewer* viewer)
{
    // A hidden screen's viewer made ready by ShowInPane is not what the window shows.
    if (viewer != CurrentViewer())
        return;
    // Cannot be -1 here: the viewer was just found through the same screen number, so the trail
    // can be indexed directly.
    const int index = ViewerIndexOfScreen(CurrentScreen());
    const QByteArray path = viewer->currentFile();
    // Resynchronise reads this trail after a step back or forward, so it has to follow the page
    // first.
    m_trails[size_t(index)].Follow(path);
    if (m_host.archiveSyncListingFlag)
        m_host.archiveSyncListingFlag(path);
    if (TNavFont* fonts = m_host.fontInstaller ? m_host.fontInstaller() : nullptr)
        fonts->SetFontDir(path);
    if (TTextMsg* texts = m_host.textMessages ? m_host.textMessages() : nullptr)
        texts->SetText(viewer->documentTitle() + QStringLiteral("  "), kTitleText, true);
    RefreshHistoryLists();
    if (m_host.refreshHistoryControls)
        m_host.refreshHistoryControls();
    if (m_host.syncTree)
        m_host.syncTree("fromhistory");
    // Sent last, when trail, title, popups and tree have been brought up to date.
    emit CurrentPageChanged();
}

namespace {

THtmlFrame::RHistorySlot historySlot(const THtmlViewer& viewer, int index)
{
    THtmlFrame::RHistorySlot slot;
    slot.historyIndex = index;
    const QString title = viewer.historyTitle(index);
    // The title is cut before it is converted, so the limit counts characters of the Unicode text.
    // A page without a title gets a fixed caption meaning "untitled".
    slot.caption = title.isEmpty() ? TCodePage::fromUnicode(u("Без названия"))
                                   : TCodePage::fromUnicode(title.left(THtmlFrame::kCaptionLimit));
    // The third entry gives "history=2", the text that the popup item sends as its command.
    slot.command = "history=" + QByteArray::number(index);
    return slot;
}

}  // namespace

std::vector<THtmlFrame::RHistorySlot> THtmlFrame::HistoryBehind(const THtmlViewer& viewer, int slotCount)
{
    // A negative count would turn into a huge size_t, hence the lower limit of 0.
    std::vector<RHistorySlot> result(size_t(qMax(0, slotCount)));
    const int current = viewer.historyIndex();
    if (current < 0)
        return result;
    // With current at 2, five entries and four slots, the first two slots take entries 3 and 4,
    // and the other two stay unfilled.
    for (int k = 0; k < slotCount; ++k) {
        const int index = current + 1 + k;
        if (index < viewer.historyCount())
            result[size_t(k)] = historySlot(viewer, index);
    }
    return result;
}

std::vector<THtmlFrame::RHistorySlot> THtmlFrame::HistoryAhead(const THtmlViewer& viewer, int slotCount)
{
    std::vector<RHistorySlot> result(size_t(qMax(0, slotCount)));
    const int current = viewer.historyIndex();
    // The current index is also the number of newer pages. With current at 2 and five slots, slots
    // 3 and 4 take entries 1 and 0; with current at 7, the five slots take entries 6 down to 2.
    const int ahead = qMin(qMax(current, 0), slotCount);
    // The nearest page in the lowest filled slot, the farthest in the last one.
    for (int k = 0; k < ahead; ++k)
        result[size_t(slotCount - ahead + k)] = historySlot(viewer, current - 1 - k);
    return result;
}

void THtmlFrame::RefreshHistoryLists()
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer)
        return;
    const auto fill = [this](const std::vector<RHistorySlot>& items, int type) {
        for (size_t i = 0; i < items.size(); ++i) {
            // A negative index marks an unfilled slot. Its item is hidden but keeps its old text
            // and command, so the shown flag has to be set for filled and unfilled slots alike.
            const bool filled = items[i].historyIndex >= 0;
            if (filled && m_host.setPopupItem)
                m_host.setPopupItem(items[i].caption, items[i].command, int(i), type);
            if (m_host.setPopupItemShown)
                m_host.setPopupItemShown(filled, type, int(i));
        }
    };
    fill(HistoryBehind(*viewer), ptHistoryBack);
    fill(HistoryAhead(*viewer), ptHistoryForward);
}

// ---------------------------------------------------------------- links

void THtmlFrame::MarkVisited(THtmlViewer* viewer, const QByteArray& path)
{
    viewer->addVisited(path);
    viewer->checkVisited();
}

bool THtmlFrame::HandleLinkClick(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address)
{
    if (!viewer)
        return false;
    RLinkContext context;
    context.documentPath = expansionBase(*viewer);
    // A viewer that is not in the list gives an index equal to the list's size; the test on the
    // next line then treats it as no archive view.
    const int index = int(std::find(m_viewers.begin(), m_viewers.end(), viewer) - m_viewers.begin());
    context.archiveView = index < ViewerCount() && m_archiveView[size_t(index)];
    context.discRoot = ProcessPaths().discRoot;
    const RLinkAction action = THtmlLinkRouter::Route(context, target, address);
    Perform(viewer, action);
    // The answer goes back to the viewer through the signal's handled reference, after the action
    // has been carried out.
    return action.handled;
}

void THtmlFrame::Perform(THtmlViewer* viewer, const RLinkAction& action)
{
    // Comes before the switch, so the host has finished extracting when the action uses the file.
    if (action.extractFirst && m_host.archiveExtractForViewing)
        m_host.archiveExtractForViewing();
    if (action.handled && !action.visited.isEmpty())
        MarkVisited(viewer, action.visited);
    const QByteArray& argument = action.argument;
    switch (action.kind) {
    // Neither needs work here; what the viewer does with the link then depends on the handled flag
    // alone.
    case RLinkAction::Follow:
    case RLinkAction::Nothing:
        break;
    case RLinkAction::OpenBlank:
        // A window that is already open is offered the page first; a new process starts only when
        // none takes it.
        if (!(m_host.findWindowAndAskPicture && m_host.findWindowAndAskPicture(argument))
            && m_host.startStandardWindowProcess)
            m_host.startStandardWindowProcess(argument);
        break;
    case RLinkAction::OpenUrl: {
        // Only addresses of the web and mail: "http:" anywhere in a link is no licence to
        // hand any scheme to the desktop.
        const QUrl url(TCodePage::toUnicode(argument.trimmed()));
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                              || scheme == QLatin1String("mailto")))
            QDesktopServices::openUrl(url);
        break;
    }
    case RLinkAction::PrintPage:
        PrintPage(argument);
        break;
    case RLinkAction::CopyFile:
        CopyIntoPathFolder(argument);
        break;
    case RLinkAction::CopyListEntry:
        CopyListEntry(argument);
        break;
    case RLinkAction::RunCommand:
        if (m_host.dispatchCommand)
            m_host.dispatchCommand(argument);
        break;
    case RLinkAction::OpenPage:
        OpenPage(argument);
        break;
    case RLinkAction::SaveZip:
        SaveZip(argument);
        break;
    case RLinkAction::OpenArchive:
        if (m_host.openArchiveListing)
            m_host.openArchiveListing(argument, viewer->currentFile());
        break;
    case RLinkAction::PlaySound:
        if (m_host.playSound)
            m_host.playSound(argument);
        break;
    // Both kinds take the same way, since the launcher decides from the file's extension how to
    // start it.
    case RLinkAction::RunProgram:
    case RLinkAction::OpenFile:
        HandOver(argument);
        break;
    }
}

void THtmlFrame::CopyIntoPathFolder(const QByteArray& file)
{
    TPathInputBox* box = m_host.pathInput ? m_host.pathInput() : nullptr;
    if (!box)
        return;
    const QByteArray folder = box->CurrentPath();
    const QByteArray name = THtmlLinkRouter::SafeFileName(file);
    // No folder typed: a bare name would land wherever the current directory is.
    if (folder.isEmpty() || name.isEmpty())
        return;
    // Folder and name are joined as they stand, so CurrentPath must end in a backslash. The anchor
    // is cut from the source, because it is no part of a file name.
    copyBookFile(TBookUrl::withoutAnchor(file), TDosPathSpace::toNative(folder + name));
}

void THtmlFrame::SaveZip(const QByteArray& archive)
{
    const QByteArray file = TBookUrl::withoutAnchor(archive);
    const QString name = TCodePage::toUnicode(lastComponent(file));
    // The first save proposes the bare name; later ones start in the folder chosen last, which is
    // kept as long as the frame lives.
    const QString initial = m_zipFolder.isEmpty() ? name : QDir(m_zipFolder).filePath(name);
    const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QString(), initial,
                                                        u("Zip файлы (*.zip);;Все файлы (*.*)"));
    if (chosen.isEmpty())
        return;
    m_zipFolder = QFileInfo(chosen).absolutePath();
    // The dialog returns a native path, so this target does not pass through toNative as those of
    // the other copies do.
    copyBookFile(file, chosen);
}

void THtmlFrame::HandOver(const QByteArray& file)
{
    const QString native = TDosPathSpace::toNative(TBookUrl::withoutAnchor(file));
    if (native.isEmpty())
        return;
    // ".exe" and ".com" start through wine; any other file opens with its usual program.
    TProgramLauncher::Start(native, {}, MainWindow(), false);
}

QString THtmlFrame::LinkHoverText(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address) const
{
    if (!viewer || address.isEmpty())
        return QString();
    // Links of an archive listing give no text, since the address there is not shown to the reader
    // as a page address.
    const int index = int(std::find(m_viewers.begin(), m_viewers.end(), viewer) - m_viewers.begin());
    if (index < ViewerCount() && m_archiveView[size_t(index)])
        return QString();

    const int colon = address.indexOf(':');
    // One letter before the colon is a drive, not a protocol.
    const QByteArray protocol = colon > 1 ? TCodePage::lowerCase(address.left(colon)) : QByteArray();
    QString text;
    // An anchor alone belongs to the page on show, so that page's path is put in front of it.
    if (address.startsWith('#')) {
        text = shownPath(viewer->currentFile()) + TCodePage::toUnicode(address);
    } else if (protocol == "copy") {
        // Only the part after "copy:" is expanded; the whole address would be taken for a file
        // name.
        const QByteArray file = TCodePage::lowerCase(viewer->expandName(address.mid(colon + 1)));
        TPathInputBox* box = m_host.pathInput ? m_host.pathInput() : nullptr;
        if (box)
            text = u("Копирование файла \"") + shownPath(file) + u("\" в каталог \"")
                + shownPath(box->CurrentPath()) + u("\"");
        else
            text = shownPath(file);
    } else if (protocol.isEmpty() || protocol == "file") {
        text = shownPath(viewer->expandName(address));
    } else {
        // Other protocols, such as http and mailto, are shown as the page wrote them.
        text = TCodePage::toUnicode(address);
    }
    if (!target.isEmpty())
        return u("Url: ") + text + u("  Target: ") + TCodePage::toUnicode(target);
    return text;
}

void THtmlFrame::OnHover(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address)
{
    // An empty text is passed on too, so that the text of an earlier link does not stay in the
    // bar.
    if (m_host.statusBarText)
        m_host.statusBarText(LinkHoverText(viewer, target, address));
}

// ---------------------------------------------------------------- input

void THtmlFrame::OnKeyDown(THtmlViewer* viewer, int key, Qt::KeyboardModifiers modifiers, bool& handled)
{
    // Insert on the number pad carries KeypadModifier; without taking it off, Ctrl+Insert from
    // there would not match. The comparison is exact, so Ctrl+Shift+C is left to the viewer.
    const Qt::KeyboardModifiers own = modifiers & ~Qt::KeypadModifier;
    if ((key == Qt::Key_C || key == Qt::Key_Insert) && own == Qt::ControlModifier) {
        QString text = viewer->selectedText();
        int from = 0;
        int to = int(text.size());
        // Qt's text documents separate paragraphs in a selection with U+2029 instead of a line
        // feed, so that character is trimmed as well. Breaks inside the text stay.
        const auto lineBreak = [](QChar c) { return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator; };
        while (from < to && lineBreak(text[from]))
            ++from;
        while (to > from && lineBreak(text[to - 1]))
            --to;
        text = text.mid(from, to - from);
        // An empty selection, or one of line breaks alone, leaves the clipboard as it was.
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        // The view's own copy would put the untrimmed text back.
        handled = true;
        return;
    }
    // handled is not set here, so the viewer still gets the Enter key.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_host.findBoxesEnter)
        m_host.findBoxesEnter();
}

void THtmlFrame::OnButtonPressed(THtmlViewer* viewer, const QPoint& position, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers)
{
    // Has to come before showPopup, or the context menu just opened would be hidden again.
    if (m_host.hideAllPopups)
        m_host.hideAllPopups();
    if (button == Qt::RightButton && modifiers == Qt::NoModifier && m_host.showPopup)
        m_host.showPopup(ptContextHtml, viewer->mapToGlobal(position));
}

void THtmlFrame::OnPointerMoved(THtmlViewer* viewer, const QPoint& position)
{
    m_hint->PointerMoved(viewer, position);
    // The host gets the fixed point (-1, -1) and not the pointer's real position while the pointer
    // is over a page.
    if (m_host.formMouseMove)
        m_host.formMouseMove(QPoint(-1, -1));
}

// ---------------------------------------------------------------- page operations

void THtmlFrame::SavePageCopy()
{
    THtmlViewer* viewer = CurrentViewer();
    TPathInputBox* box = m_host.pathInput ? m_host.pathInput() : nullptr;
    if (!viewer || viewer->isHidden() || viewer->currentFile().isEmpty() || !box)
        return;
    const QByteArray folder = box->CurrentPath();
    // Without a folder the copy would be made under a bare name, relative to whatever directory is
    // current.
    if (folder.isEmpty())
        return;
    const QByteArray page = viewer->currentFile();
    const QByteArray name = lastComponent(page);
    copyBookFile(page, TDosPathSpace::toNative(folder + name));

    // The companion folder "<page>.files" keeps its place beside the copy.
    const int dot = name.lastIndexOf('.');
    // For "d:\b\p.htm" name is "p.htm", filesName "p.files" and filesDir "d:\b\p.files". The part
    // of the page path before the name keeps its backslash, so nothing has to be added between
    // them.
    const QByteArray filesName = (dot < 0 ? name : name.left(dot)) + ".files";
    const QByteArray filesDir = page.left(page.size() - name.size()) + filesName;
    const QString nativeFiles = TDosPathSpace::toNative(filesDir);
    // The companion files may lie on the disk, in the container or in both, so both places are
    // gone through, the disk first. A file of the second pass replaces one of the same name from
    // the first.
    if (!nativeFiles.isEmpty() && QFileInfo(nativeFiles).isDir()) {
        QDirIterator it(nativeFiles, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QDir(nativeFiles).relativeFilePath(source);
            // The relative path goes back to DOS form first, because staysInside and toNative
            // split names at backslashes.
            const QByteArray dosRelative = TCodePage::fromUnicode(relative).replace('/', '\\');
            if (!staysInside(dosRelative))
                continue;
            QFile in(source);
            if (in.open(QIODevice::ReadOnly))
                writeFile(TDosPathSpace::toNative(folder + filesName + "\\" + dosRelative), in.readAll());
        }
    }
    // The closing backslash keeps a neighbour such as "p.files2" from matching.
    const QByteArray prefix = TPackedContainer::normalized(filesDir + "\\");
    for (const QByteArray& entry : ListContainerFiles()) {
        const QByteArray full = Container().base() + entry;
        if (!TPackedContainer::normalized(full).startsWith(prefix))
            continue;
        // The length of the normalised prefix is applied to the original name; this holds only as
        // long as normalized does not change the number of bytes.
        const QByteArray relative = full.mid(prefix.size());
        if (staysInside(relative))
            copyBookFile(full, TDosPathSpace::toNative(folder + filesName + "\\" + relative));
    }
    if (TStatusLine* status = m_host.statusLine ? m_host.statusLine() : nullptr)
        status->ShowMessage(u("Файл скопирован"), kMessageBlinks);
}

void THtmlFrame::PrintPage(const QByteArray& file)
{
    // A print request while pages are formatted or printed does nothing.
    if (IsBusy())
        return;
    try {
        if (!file.isEmpty()) {
            const bool imagePage = m_imagePage;
            // Cleared even when the page cannot be loaded: the flag was for this request.
            m_imagePage = false;
            // A viewer of its own loads the file, so the reader's page and history stay as they
            // are. It is destroyed on return, so the printPreview callback must be done with the
            // reference by then.
            TPrintFrameViewer printer;
            printer.hide();
            printer.setPrintHeader(&THtmlFrame::PageHeader);
            printer.loadFromFile(file);
            RunPreview(printer, imagePage, m_printWidth, m_printHeight);
            return;
        }
        THtmlViewer* viewer = CurrentViewer();
        if (!viewer)
            return;
        // Without a file name the current page is printed, and its extension and last picture size
        // take the place of the values noted for a request.
        const bool imagePage = IsPicturePage(viewer->currentFile());
        const QSize picture = viewer->lastPictureSize();
        RunPreview(*viewer, imagePage, picture.width(), picture.height());
    } catch (...) {
        // Printing failures are not the reader's concern.
    }
}

void THtmlFrame::RunPreview(THtmlViewer& viewer, bool imagePage, int width, int height)
{
    if (m_host.printPreview)
        m_host.printPreview(viewer, imagePage, width, height);
}

bool THtmlFrame::IsPicturePage(const QByteArray& path)
{
    const QByteArray extension = TCodePage::lowerCase(TBookUrl::extensionOf(path));
    // The extension is compared with its dot and in lower case, so "A.JPG" is a picture page; a
    // name without one of these four extensions is printed as an ordinary page.
    return extension == ".bmp" || extension == ".gif" || extension == ".jpg" || extension == ".jpeg";
}

void THtmlFrame::PageHeader(QPainter& painter, int pageNumber, const QRect& pageRect)
{
    // The painter goes on to serve the page itself, so font, pen and background mode are put back
    // at the end.
    painter.save();
    // 8 points on the sheet whatever scale the painter draws at.
    QFont font(QStringLiteral("Arial"));
    // The vertical scale is divided out of the font size; the lower limit avoids a division by
    // zero.
    const double scale = qMax(1e-6, std::abs(painter.worldTransform().m22()));
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // At 96 dpi 8 points are 10.67 pixels: scale 1 gives 11 and scale 0.5 gives 21. The minimum of
    // 1 is needed because setPixelSize takes only positive sizes.
    font.setPixelSize(qMax(1, qRound(8.0 * dpi / 72.0 / scale)));
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    // Leaves 40 units above the line and 50 to its right, in the painter's own coordinates.
    const QRect line(pageRect.left(), pageRect.top() + 40, pageRect.width() - 50, pageRect.height() - 40);
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop, u("Страница ") + QString::number(pageNumber));
    painter.restore();
}

void THtmlFrame::ScrollToTop()
{
    if (THtmlViewer* viewer = CurrentViewer())
        viewer->setVerticalPosition(0);
}

void THtmlFrame::SelectAll()
{
    THtmlViewer* viewer = CurrentViewer();
    if (viewer && !viewer->isHidden())
        viewer->selectAll();
}

void THtmlFrame::CopyListEntry(const QByteArray& name)
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer)
        return;
    // The loop does not stop at the first match: if several lists share the name, the clipboard
    // ends up with the entry of the last one that has a selection.
    for (const RFormControl& control : viewer->formControls()) {
        if (control.kind != RFormControl::DropDownList || !TCodePage::equalsNoCase(control.name, name))
            continue;
        // A list without a selection is passed over, and the clipboard stays as it was.
        if (control.selectedIndex < 0 || control.selectedIndex >= control.items.size())
            continue;
        QGuiApplication::clipboard()->setText(control.items[control.selectedIndex]);
        if (TStatusLine* status = m_host.statusLine ? m_host.statusLine() : nullptr)
            status->ShowMessage(u("Серийный номер скопирован"), kMessageBlinks);
    }
}

bool THtmlFrame::IsArchiveView() const
{
    const int index = ViewerIndexOfScreen(CurrentScreen());
    return index >= 0 && m_archiveView[size_t(index)];
}

void THtmlFrame::SetArchiveView(bool on)
{
    // The flag belongs to the current screen's viewer and is read again at each link click and
    // hover, so it must be set while that screen is current.
    const int index = ViewerIndexOfScreen(CurrentScreen());
    if (index >= 0)
        m_archiveView[size_t(index)] = on;
}

void THtmlFrame::ChooseFont()
{
    if (m_host.chooseFont)
        m_host.chooseFont();
}

void THtmlFrame::ApplyDisplaySettings(const RPageDisplay& display)
{
    // Kept for viewers made later by MakeViewer and for the destructor, which stores it.
    m_display = display;
    for (const QPointer<THtmlViewer>& viewer : m_viewers)
        if (viewer)
            TPageDisplay::Apply(*viewer, display);
    // Only the page on show is loaded again at once; the other viewers have their new settings but
    // show them with their next page.
    if (THtmlViewer* viewer = CurrentViewer())
        reloadQuietly(*viewer);
}

void THtmlFrame::ReloadPages()
{
    // Walks the list itself and not Viewer(i), which would make the missing viewers only to reload
    // them.
    for (const QPointer<THtmlViewer>& viewer : m_viewers)
        if (viewer)
            reloadQuietly(*viewer);
}

// ---------------------------------------------------------------- filling

void THtmlFrame::FillWindow()
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer || viewer->isHidden())
        return;
    // Taken before SetFillsParent, which changes both the flag and the geometry that RestorePane
    // needs.
    m_beforeFill = {CurrentViewerIndex(), FillsParent(), viewer->geometry()};
    SetFillsParent(true);
}

void THtmlFrame::RestorePane()
{
    THtmlViewer* viewer = CurrentViewer();
    if (!viewer || viewer->isHidden() || m_currentPane < 0)
        return;
    // The saved layout is cleared as it is read, so it serves for one restore.
    const RLayoutBeforeFill before = std::exchange(m_beforeFill, RLayoutBeforeFill{});
    // The layout fits only the viewer it was taken from. If the screen has changed since, the
    // current viewer goes to its pane's rectangle below.
    if (before.viewer == CurrentViewerIndex()) {
        SetFillsParent(before.fills);
        if (!before.fills)
            viewer->setGeometry(before.geometry);
        return;
    }
    // The flag has to be cleared as well as the geometry set, or the next resize of the parent
    // would fill it again.
    SetFillsParent(false);
    QRect rect = PaneRect(m_currentPane);
    QWidget* panel = Panel();
    // The same shift as in PlaceOnPane, needed only when the viewer really sits in the panel.
    if (panel && viewer->parentWidget() == panel)
        rect.translate(-panel->pos());
    viewer->setGeometry(rect);
}

bool THtmlFrame::FillsParent() const
{
    const int index = ViewerIndexOfScreen(CurrentScreen());
    return index >= 0 && m_fills[size_t(index)];
}

void THtmlFrame::SetFillsParent(bool on)
{
    const int index = ViewerIndexOfScreen(CurrentScreen());
    if (index < 0)
        return;
    // Switching off only clears the flag; the viewer keeps its size until the caller gives it
    // another, as RestorePane does.
    m_fills[size_t(index)] = on;
    if (on)
        ApplyFill(Viewer(index));
}

void THtmlFrame::UpdateFill()
{
    // Covers the viewers of hidden screens too, so they already have the right size when their
    // screen is shown.
    for (int i = 0; i < ViewerCount(); ++i)
        if (m_fills[size_t(i)])
            ApplyFill(Viewer(i));
}

void THtmlFrame::ApplyFill(THtmlViewer* viewer)
{
    QWidget* parent = viewer ? viewer->parentWidget() : nullptr;
    if (!parent)
        return;
    // May run many times for one parent: Qt moves a filter that is already installed instead of
    // adding it twice.
    parent->installEventFilter(this);
    const QRect area = m_host.fillArea ? m_host.fillArea(parent) : QRect();
    // The host's area must be in the parent's coordinates; an empty one means the whole parent.
    viewer->setGeometry(area.isEmpty() ? parent->rect() : area);
}

bool THtmlFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends the resize event after the widget has taken its new size, so ApplyFill already
    // reads the new rectangle.
    if (event->type() == QEvent::Resize) {
        for (int i = 0; i < ViewerCount(); ++i) {
            THtmlViewer* viewer = Viewer(i);
            if (viewer && m_fills[size_t(i)] && viewer->parentWidget() == watched)
                ApplyFill(viewer);
        }
    }
    // The event is only watched, not consumed, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}

}  // namespace discbook
