#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/MyTypes.h"

class QScrollBar;
class QTimer;

namespace discbook {

class TTreeFileReader;
class TTreeViews;
struct RTreeItem;

// What a contents tree asks of the window around it: the current screen, the HTML frame's
// page and viewer, and the splitter of the background panel. The main window fills it; an
// unset query reads as nothing (screen −1, no page, viewer hidden) and an unset action does
// nothing.
struct RTreeHost {
    std::function<int()> currentScreen;          // 0-based index of the screen shown
    std::function<QByteArray()> currentPage;     // DOS path of the page the frame shows, or empty
    std::function<bool()> viewerVisible;         // the frame's current viewer is visible
    // A link as the current viewer expands it to a path; unset: resolved against the program directory.
    std::function<QByteArray(const QByteArray&)> expandLink;
    std::function<QRect()> viewerBounds;              // the current viewer's geometry in the panel
    std::function<void(const QRect&)> setViewerBounds;
    // true: the viewer fills what the visible tree and splitter leave of the panel, and lays
    // out again; false: it keeps the bounds it has.
    std::function<void(bool)> setViewerFillsParent;
    std::function<void(bool)> showSplitter;
    std::function<void(int)> moveSplitter;  // left edge, panel coordinates
};

// The main window's two trees: the first answers "tree1", the second "tree2"; either may be
// absent (nullptr). The trees are children of the panel and die with it.
struct RTreePair {
    TTreeViews* first = nullptr;
    TTreeViews* second = nullptr;
};

// A contents tree: the items of one tree description file in a single-column tree at the
// left edge of the background panel. Selecting an item opens its page; the HTML frame tells
// the tree every page it shows, and the tree supplies the chapter walk and its hints.
// "Focused" is the current item, "selected" the one selected item (single selection).
class TTreeViews : public QTreeWidget {
    Q_OBJECT
public:
    enum TreeChoice { tcFirst, tcSecond };

    // Hints of the chapter buttons when there is no section before or after.
    static QByteArray FirstSectionHint();  // "Первый раздел", Windows-1251
    static QByteArray LastSectionHint();   // "Последний раздел", Windows-1251

    // The tree of element elementIndex of trees, a hidden child of panel, to be filled from
    // the element's file (relative to the program directory). Runs ApplyScreen (which only
    // shows or hides, since TargetPage is still empty), then clears SwitchedOff and
    // Suppressed. The items are made when the tree is first shown or used, or before in
    // idle time (BuildItemsInIdleTime), so a large tree costs nothing at start-up.
    TTreeViews(const std::vector<RTree>& trees, int elementIndex, QWidget* panel, RTreeHost host);
    ~TTreeViews() override;
    Q_DISABLE_COPY(TTreeViews)

    // The trees an interface description gives: one element makes the second tree, two make
    // the second from element 0 and the first from element 1, any other count none.
    static RTreePair CreateTrees(const std::vector<RTree>& trees, QWidget* panel, const RTreeHost& host);
    // The second tree if it is shown, else the first if shown, else the second, else the first.
    static TTreeViews* ActiveTree(const RTreePair& trees);
    // "tree1" / "tree2": show the chosen tree (unless switched off) and suppress the other.
    static void ChooseTree(const RTreePair& trees, TreeChoice which);
    // "offtree" (on) / "ontree" (off): SetSwitchedOff on every tree not already in that state.
    static void SetAllSwitchedOff(const RTreePair& trees, bool on);
    // Sets the hint of every button whose command is "prevchapter" / "nextchapter"; returns
    // the indexes of the buttons changed.
    static QList<int> ApplyChapterHints(std::vector<RBtn>& buttons, const QByteArray& previous,
                                        const QByteArray& next);

    // After a screen change: shown on screen index 1, hidden (with the panel) on index 0;
    // then TargetPage, when set, is selected and opened.
    void ApplyScreen();
    // Opens the page of SelectedLink unless the frame already shows it.
    void OpenSelected();
    // Selects and opens the next item whose caption contains text (case ignored), wrapping
    // around to the focused item; false, and the selection kept, when none does.
    bool FindCaption(const QByteArray& text);
    // "offtree" (true) hides the tree and splitter and widens the HTML pane; "ontree" (false)
    // shows them again, unless Suppressed, and restores the pane's bounds.
    void SetSwitchedOff(bool on);
    // Selects the item of a page: a link (expanded by the viewer), or, for "fromhistory" or an
    // empty text, the page the frame shows; an empty text also opens it. Refreshes the hints.
    void SyncToPage(const QByteArray& linkOrFromHistory);
    // Recomputes the previous and next chapter hints and emits chapterHintsChanged.
    void UpdateChapterHints();
    // Select and open the next / previous item with another (non-empty) link than the
    // selected one; at the ends the selection stays.
    void GoNextChapter();
    void GoPrevChapter();
    // The page GoNextChapter would open (a DOS path without anchor), or empty.
    QByteArray NextChapterPage() const;

    // Makes the items a step at a time between events; the first use makes the rest at once.
    void BuildItemsInIdleTime();
    bool ItemsMade() const { return m_itemsMade; }

    const QByteArray& SelectedLink() const { return m_selectedLink; }
    bool SwitchedOff() const { return m_switchedOff; }
    bool Suppressed() const { return m_suppressed; }
    const QByteArray& TargetPage() const { return m_targetPage; }
    // The "screen" command's page, selected by the next ApplyScreen.
    void SetTargetPage(const QByteArray& page) { m_targetPage = page; }
    int ElementIndex() const { return m_elementIndex; }

    // One entry per item in file (depth-first) order (the items are made first if need be).
    const QList<QTreeWidgetItem*>& ItemList() const;
    const QList<QByteArray>& LinkList() const;
    const QByteArray& CaptionAt(int index) const;
    int IndexOf(const QTreeWidgetItem* item) const;
    int FocusedIndex() const;
    int SelectedIndex() const;
    // The hints of the last UpdateChapterHints (Windows-1251).
    const QByteArray& PrevChapterHint() const { return m_prevHint; }
    const QByteArray& NextChapterHint() const { return m_nextHint; }

    void setVisible(bool visible) override;

signals:
    // Open a page in the frame's current viewer (OpenPage).
    void openPageRequested(const QByteArray& path);
    // Show a page in a pane of the frame (ShowInPane), used while the viewer is hidden.
    void showInPaneRequested(int pane, const QByteArray& path);
    // A mouse press in the tree: the context popup window closes.
    void contextPopupCloseRequested();
    // The pointer moved over the tree: the skin ends its hover state (pointer at (−1, −1)).
    void pointerMoved();
    // New hints for the "prevchapter" and "nextchapter" buttons of the current screen.
    void chapterHintsChanged(const QByteArray& previous, const QByteArray& next);
    // The tree was shown, hidden or resized: whatever fills the rest of the panel lays out again.
    void panelLayoutChanged();

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureItems();
    bool makeSomeItems(qint64 budgetNanoseconds);
    void makeItem(const RTreeItem& item);
    void applyColours(const RTree& element);
    void setUpLeftScrollBar();
    void updateLeftScrollBar();
    void onSelectionChanged();
    void expandSingleBranch(QTreeWidgetItem* selected);
    void openSelected(bool fromSelectionEvent);
    // Focuses and selects an item and scrolls it into view; true when the selection event
    // ran (and with it OpenSelected).
    bool selectIndex(int index);
    void focusIndex(int index);
    void goChapter(int step);
    int chapterFrom(int origin, int step) const;
    QByteArray sectionLabel(int index) const;
    int findPageItem(const QByteArray& path, const QByteArray& name) const;
    void applyBoundsWhenSwitched(bool on);

    const RTreeHost m_host;
    const int m_elementIndex;
    // The tree file, read and made into items on first need (see ensureItems).
    QByteArray m_file;
    std::unique_ptr<TTreeFileReader> m_reader;
    QList<QTreeWidgetItem*> m_topLevel;  // made, not in the tree yet
    QTimer* m_idleBuild = nullptr;
    bool m_itemsMade = false;
    QList<QTreeWidgetItem*> m_items;
    QList<QByteArray> m_links;
    QList<QByteArray> m_captions;
    QList<int> m_parents;
    QByteArray m_selectedLink;
    QByteArray m_targetPage;
    QByteArray m_prevHint;
    QByteArray m_nextHint;
    bool m_switchedOff = false;
    bool m_suppressed = false;
    std::optional<QRect> m_savedViewerBounds;
    QScrollBar* m_leftBar = nullptr;
    bool m_updatingLeftBar = false;
    int m_selectionEvents = 0;
    QTreeWidgetItem* m_expandedItem = nullptr;
};

}  // namespace discbook
