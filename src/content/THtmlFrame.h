#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "RFrameHost.h"
#include "THtmlLinkRouter.h"
#include "TPageDisplay.h"
#include "TTopicTrails.h"
#include "foundation/TSettingsStore.h"
#include "model/MyTypes.h"

class QPainter;

namespace discbook {

class THtmlViewer;
class TPictureHint;

// The book's page panes. One viewer per screen that has panes (two panes of one screen
// share its viewer); pages are loaded by pane number, links with the book's own forms are
// routed, and the history, the topic trails, the history popups, the contents tree and the
// title element follow every navigation of the current screen's viewer.
class THtmlFrame : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 10;
    static constexpr int kVisitedLimit = 20;
    // Items of each history popup (lists −1 and −2).
    static constexpr int kHistorySlots = 8;
    static constexpr int kCaptionLimit = 80;

    // One history popup item: the history index it opens, or −1 for a hidden slot.
    struct RHistorySlot {
        int historyIndex = -1;
        QByteArray caption;  // Windows-1251, at most kCaptionLimit characters
        QByteArray command;  // "history=" + index
    };

    // Null when there are no panes (no frame is made then).
    static std::unique_ptr<THtmlFrame> Create(const std::vector<RHTML>& panes, RFrameHost host,
                                              TSettingsStore store, QObject* parent = nullptr);
    // One viewer per distinct screen of the panes (order of first appearance), with the
    // display settings read from store, each made when first needed; then ActivateScreen.
    THtmlFrame(const std::vector<RHTML>& panes, RFrameHost host, TSettingsStore store, QObject* parent = nullptr);
    // Writes the current viewer's display settings to the store and frees the viewers.
    ~THtmlFrame() override;
    Q_DISABLE_COPY(THtmlFrame)

    // ---- screens and panes
    // At creation and after every screen switch: shows the current screen's viewer on its
    // first pane (its start page loaded on first use, else scrolled to the top) and hides
    // the viewer of the screen shown before.
    void ActivateScreen();
    // "html" command, clips, contents tree: shows page (empty: the pane's start page) in the
    // first pane with that number; on a hidden screen the page is only made ready.
    void ShowInPane(int number, const QByteArray& page);
    // "html" command: page opens a topic; the trail holding it becomes the current one.
    void SelectTopic(const QByteArray& page);
    // The current screen's viewer, or nullptr.
    THtmlViewer* CurrentViewer() const;
    // Loads, in order, the pages held back while the host held page loads.
    void LoadHeldPages();
    // Makes the viewers of the screens not shown yet (each is made on first need anyway).
    void MakeViewers();

    // ---- navigation
    // "back" / "forward": one step, then the switches of the current screen whose commands
    // open the shown page's topic are turned over (Shift click, no command). A beep when
    // there is no step to take.
    void GoBack(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup);
    void GoForward(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup);
    // Opens a page in the visible current viewer (its history entry when it has one).
    // A missing page throws EViewerError.
    void OpenPage(const QByteArray& path);
    // Popup "history=" items: makes that history entry current.
    void GoHistory(int index);

    // ---- page operations
    // "copyhtml": the page (and its ".files" folder) into the path input box's folder.
    void SavePageCopy();
    // "printhtml": prints a page file (through a hidden print viewer), or with an empty
    // file the current document. Failures are swallowed.
    void PrintPage(const QByteArray& file = {});
    // "tophtml".
    void ScrollToTop();
    // "selectallhtml", keys.
    void SelectAll();
    // Standard window mode: the current viewer fills its parent, or goes back to its pane
    // laid out as it was before (sharing the panel with the trees, or on its rectangle).
    void FillWindow();
    void RestorePane();
    // Whether the current viewer shows an archive listing (set by the archive browser).
    bool IsArchiveView() const;
    void SetArchiveView(bool on);
    // "deffonthtml", Options, keys: the page font dialog (the host's chooseFont).
    void ChooseFont();
    // "copylist:" links: the selected item of the drop-down lists named name (any case)
    // to the clipboard.
    void CopyListEntry(const QByteArray& name);

    // The page header of every printed page: "Страница " and the number, Arial 8,
    // right-aligned 50 pixels from the right edge, 40 from the top. Set on every viewer.
    static void PageHeader(QPainter& painter, int pageNumber, const QRect& pageRect);
    // Whether a file prints as a picture page, fitted to one sheet: .bmp, .gif, .jpg, .jpeg.
    static bool IsPicturePage(const QByteArray& path);

    // ---- display settings (the font dialog reads and sets them)
    const RPageDisplay& DisplaySettings() const { return m_display; }
    // Every viewer takes the settings; the current one reloads its document to show them.
    void ApplyDisplaySettings(const RPageDisplay& display);
    // Every viewer shows its page again, laid out anew (the set of fonts changed).
    void ReloadPages();

    // ---- filling (contents tree, standard window)
    // On: the current viewer takes its parent's fill area and follows its resizes.
    void SetFillsParent(bool on);
    bool FillsParent() const;
    // Lays a filling viewer out again (its parent's free area changed).
    void UpdateFill();

    // ---- requests from other instances
    // Set by the code-1 and code-3 messages.
    void SetDrivenFromOutside(bool on) { m_drivenFromOutside = on; }
    bool DrivenFromOutside() const { return m_drivenFromOutside; }
    // Code 1, kinds 1 and 2, and the picture-page flag of the next PrintPage with a file.
    void SetImagePage(bool on) { m_imagePage = on; }
    bool ImagePage() const { return m_imagePage; }
    void SetPrintWidth(int width) { m_printWidth = width; }
    int PrintWidth() const { return m_printWidth; }
    void SetPrintHeight(int height) { m_printHeight = height; }
    int PrintHeight() const { return m_printHeight; }

    // ---- history lists
    // Popup list −1 (pages behind): entries c+1 … c+slotCount, nearest first from slot 0.
    static std::vector<RHistorySlot> HistoryBehind(const THtmlViewer& viewer, int slotCount = kHistorySlots);
    // Popup list −2 (pages ahead): entries c−slotCount … c−1, the farthest in the last slot,
    // the nearest in the lowest filled one.
    static std::vector<RHistorySlot> HistoryAhead(const THtmlViewer& viewer, int slotCount = kHistorySlots);
    // Fills both popups from the current viewer (SetPopupItem, SetPopupItemShown).
    void RefreshHistoryLists();

    // ---- the viewers' events, public for the host's own routing and for tests
    // A link click; true when the frame took it (the viewer does not follow it).
    bool HandleLinkClick(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address);
    // The link hover text for the status bar ("" clears it).
    QString LinkHoverText(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address) const;

    // ---- inspection
    int ViewerCount() const { return int(m_viewers.size()); }
    THtmlViewer* Viewer(int index) const;
    int ViewerScreen(int index) const { return m_viewerScreens[size_t(index)]; }
    // The viewer of a screen, or nullptr.
    THtmlViewer* ViewerOfScreen(int screenIndex) const;
    int CurrentViewerIndex() const { return m_currentViewer; }
    int CurrentPane() const { return m_currentPane; }
    int PaneCount() const { return int(m_panes.size()); }
    const RHTML& Pane(int index) const { return m_panes[size_t(index)]; }
    // left, top, right, bottom of a pane as a rectangle.
    QRect PaneRect(int index) const;
    int PreviousScreen() const { return m_previousScreen; }
    const TTopicTrails& TopicTrails(int viewerIndex) const { return m_trails[size_t(viewerIndex)]; }
    TPictureHint* PictureHint() const { return m_hint; }
    const RFrameHost& Host() const { return m_host; }

signals:
    // The current viewer's page or history entry changed (after the frame's own work).
    void CurrentPageChanged();

private:
    THtmlViewer* MakeViewer(int index);
    bool HoldLoad(std::function<void()> load);
    int ViewerIndexOfScreen(int screenIndex) const;
    int CurrentScreen() const;
    QWidget* MainWindow() const;
    QWidget* Panel() const;
    void PlaceOnPane(THtmlViewer* viewer, int pane, int screenIndex);
    void ShowPageIn(THtmlViewer* viewer, const QByteArray& page);
    void Step(bool back, std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup);
    void Resynchronise(std::vector<RSwthOne>& switchesOne, std::vector<RSwthGrp>& switchesGroup);

    void OnHistoryChanged(THtmlViewer* viewer);
    void OnHover(THtmlViewer* viewer, const QByteArray& target, const QByteArray& address);
    void OnKeyDown(THtmlViewer* viewer, int key, Qt::KeyboardModifiers modifiers, bool& handled);
    void OnButtonPressed(THtmlViewer* viewer, const QPoint& position, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers);
    void OnPointerMoved(THtmlViewer* viewer, const QPoint& position);
    void Perform(THtmlViewer* viewer, const RLinkAction& action);
    void MarkVisited(THtmlViewer* viewer, const QByteArray& path);

    void CopyIntoPathFolder(const QByteArray& file);
    void SaveZip(const QByteArray& archive);
    void HandOver(const QByteArray& file);
    void RunPreview(THtmlViewer& viewer, bool imagePage, int width, int height);
    void ApplyFill(THtmlViewer* viewer);
    bool eventFilter(QObject* watched, QEvent* event) override;

    RFrameHost m_host;
    TSettingsStore m_store;
    RPageDisplay m_display;
    std::vector<RHTML> m_panes;
    mutable std::vector<QPointer<THtmlViewer>> m_viewers;  // made on first use
    std::vector<int> m_viewerScreens;
    std::vector<TTopicTrails> m_trails;
    std::vector<bool> m_archiveView;
    int m_currentViewer = -1;
    int m_currentPane = -1;
    int m_previousScreen = -1;
    TPictureHint* m_hint = nullptr;
    std::vector<bool> m_fills;  // per viewer: it fills its parent
    // How the viewer that FillWindow took was laid out, for RestorePane.
    struct RLayoutBeforeFill {
        int viewer = -1;
        bool fills = false;
        QRect geometry;
    } m_beforeFill;
    QString m_zipFolder;  // the folder the last ".zip" went to
    bool m_drivenFromOutside = false;
    bool m_imagePage = false;
    int m_printWidth = 0;
    int m_printHeight = 0;
    std::vector<std::function<void()>> m_heldLoads;
};

}  // namespace discbook
