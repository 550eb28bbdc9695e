/*
 * Turns a tree description into a single-column view and keeps its selection in step with the page
 * shown beside it. A reader delivers records, which become items and four parallel lists (item,
 * link, caption, parent), so one index serves them all; this happens in idle steps or at once on
 * first use. A new selection runs onSelectionChanged, which records the link, opens the branch and
 * asks for the page by signal unless it is already shown. Code that selects learns from
 * selectIndex whether that ran and can open the page itself if not. The flags m_switchedOff and
 * m_suppressed keep a tree hidden for separate reasons.
 */
#include "TTreeList.h"

#include "TPanelBkgrd.h"

#include "components/TBookColor.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "TTreeFile.h"
#include "TTreeFileReader.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

// The pane the tree falls back on while the current viewer is hidden.
constexpr int kTreePane = 20;
// The element's right and bottom edges are main-window coordinates; the tree lives in the
// background panel.
constexpr int kPanelLeft = TPanelBkgrd::kLeft;
constexpr int kPanelTop = TPanelBkgrd::kTop;
constexpr int kMinimumWidth = 30;
// Making items in idle time: one step stays well under a frame.
constexpr qint64 kIdleStepNanoseconds = 4'000'000;
constexpr int kItemsBetweenClockReads = 256;
// The clock is also read between reads, so a step can overrun its budget by about one read of this
// size.
constexpr int kLinesPerRead = 2000;

// Position of the last separator of either kind or of a drive colon, −1 when there is none. For
// a\b/c.htm the candidates are 1, 3 and −1, giving 3; fileNameOf then starts at 4, and at 0 for a
// bare name.
qsizetype directoryEnd(const QByteArray& path)
{
    return std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')});
}

QByteArray fileNameOf(const QByteArray& path) { return path.mid(directoryEnd(path) + 1); }

bool hasDirectoryPart(const QByteArray& path) { return directoryEnd(path) >= 0; }

QByteArray withoutAnchor(const QByteArray& path)
{
    const qsizetype hash = path.indexOf('#');
    return hash < 0 ? path : path.left(hash);
}

// Links and tree files are relative to the program directory unless they carry a drive.
QByteArray resolvedLink(const QByteArray& link)
{
    // Only a colon followed by a backslash counts as absolute; every other link goes through
    // ResolveRelativePath.
    if (link.contains(":\\"))
        return link;
    return ResolveRelativePath(ProcessPaths().programDirectory, link);
}


}  // namespace

QByteArray TTreeViews::FirstSectionHint() { return TCodePage::fromUnicode(QStringLiteral("Первый раздел")); }

QByteArray TTreeViews::LastSectionHint() { return TCodePage::fromUnicode(QStringLiteral("Последний раздел")); }

TTreeViews::TTreeViews(const std::vector<RTree>& trees, int elementIndex, QWidget* panel, RTreeHost host)
    : QTreeWidget(panel), m_host(std::move(host)), m_elementIndex(elementIndex)
{
    // An explicit hide keeps the tree hidden when its panel is shown later, so it first appears
    // through setVisible, which makes the items.
    hide();
    // An index outside the list gives a default element instead of a read past the end. The sign
    // is tested before the cast, which would turn −1 into a huge number.
    const bool known = elementIndex >= 0 && size_t(elementIndex) < trees.size();
    const RTree element = known ? trees[size_t(elementIndex)] : RTree{};

    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setMinimumWidth(kMinimumWidth);
    setGeometry(0, 0, std::max(kMinimumWidth, element.right - kPanelLeft), std::max(0, element.bottom - kPanelTop));
    if (panel) {
        // Left-aligned and anchored on all sides: the height always follows the panel's.
        panel->installEventFilter(this);
        // The filter sees only later resizes of the panel, so the present height is taken over
        // here.
        resize(width(), panel->height());
    }
    applyColours(element);
    setUpLeftScrollBar();
    setMouseTracking(true);
    // Mouse events of a scroll area arrive at its viewport, so without tracking there pointerMoved
    // would come only while a button is held.
    viewport()->setMouseTracking(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TTreeViews::onSelectionChanged);

    if (!TrimConfigText(element.file).isEmpty())
        m_file = resolvedLink(TrimConfigText(element.file));
    else
        m_itemsMade = true;

    // m_file and m_itemsMade must be settled before this call: on screen 1 it shows the tree, and
    // showing makes the items.
    ApplyScreen();
    m_switchedOff = false;
    m_suppressed = false;
}

TTreeViews::~TTreeViews()
{
    // Holds only items still outside the tree, when making them was cut short. Each deletes its
    // own children; items already put in belong to the widget.
    qDeleteAll(m_topLevel);
}

RTreePair TTreeViews::CreateTrees(const std::vector<RTree>& trees, QWidget* panel, const RTreeHost& host)
{
    RTreePair pair;
    if (trees.size() == 1) {
        pair.second = new TTreeViews(trees, 0, panel, host);
    } else if (trees.size() == 2) {
        pair.second = new TTreeViews(trees, 0, panel, host);
        pair.first = new TTreeViews(trees, 1, panel, host);
    }
    return pair;
}

TTreeViews* TTreeViews::ActiveTree(const RTreePair& trees)
{
    // isHidden looks at the tree's own state, so a tree still counts as shown while only its panel
    // is hidden.
    if (trees.second && !trees.second->isHidden())
        return trees.second;
    if (trees.first && !trees.first->isHidden())
        return trees.first;
    return trees.second ? trees.second : trees.first;
}

void TTreeViews::ChooseTree(const RTreePair& trees, TreeChoice which)
{
    TTreeViews* chosen = which == tcFirst ? trees.first : trees.second;
    TTreeViews* other = which == tcFirst ? trees.second : trees.first;
    if (chosen) {
        if (!chosen->m_switchedOff) {
            const RTreeHost& host = chosen->m_host;
            // The viewer stops filling the panel while the trees swap and the splitter moves, and
            // lays out once at the end against the final arrangement. The splitter goes one pixel
            // past the tree: width 200 puts it at 201.
            if (host.setViewerFillsParent)
                host.setViewerFillsParent(false);
            chosen->show();
            if (other)
                other->hide();
            if (host.moveSplitter)
                host.moveSplitter(chosen->width() + 1);
            if (host.setViewerFillsParent)
                host.setViewerFillsParent(true);
        }
        // Cleared even while switched off, so that a later SetSwitchedOff(false) shows this tree
        // and not the other.
        chosen->m_suppressed = false;
    }
    if (other) {
        if (!other->m_switchedOff)
            other->hide();
        other->m_suppressed = true;
    }
}

void TTreeViews::SetAllSwitchedOff(const RTreePair& trees, bool on)
{
    for (TTreeViews* tree : {trees.first, trees.second}) {
        if (tree && tree->m_switchedOff != on)
            tree->SetSwitchedOff(on);
    }
}

QList<int> TTreeViews::ApplyChapterHints(std::vector<RBtn>& buttons, const QByteArray& previous, const QByteArray& next)
{
    QList<int> changed;
    for (size_t i = 0; i < buttons.size(); ++i) {
        RBtn& button = buttons[i];
        const QByteArray* hint = nullptr;
        if (TCodePage::equalsAsciiNoCase(button.command, "prevchapter"))
            hint = &previous;
        else if (TCodePage::equalsAsciiNoCase(button.command, "nextchapter"))
            hint = &next;
        // Hints that are already right are left alone, so only buttons that need repainting are
        // reported. With new hints for buttons 0 and 2 the result is 0, 2.
        if (hint && button.hint != *hint) {
            button.hint = *hint;
            changed.append(int(i));
        }
    }
    return changed;
}

void TTreeViews::ApplyScreen()
{
    // Any screen other than 0 and 1, including −1 for an unset query, leaves the visibility and
    // both flags as they are.
    const int screen = m_host.currentScreen ? m_host.currentScreen() : -1;
    if (screen == 1) {
        // The tree first: what fills the rest of the panel then takes its final place
        // before the panel shows it.
        show();
        if (parentWidget())
            parentWidget()->show();
        m_suppressed = false;
    } else if (screen == 0) {
        if (parentWidget())
            parentWidget()->hide();
        hide();
        m_suppressed = true;
        m_switchedOff = false;
    }
    // A tree that is not hidden has been through setVisible, so its items exist and the search
    // needs no ensureItems. The target page is kept afterwards and applies again at the next call.
    if (isHidden() || m_targetPage.isEmpty())
        return;
    // Bare links match by file name, links into folders by their whole path.
    const int found = findPageItem(m_targetPage, fileNameOf(m_targetPage));
    if (found >= 0) {
        // False means the item was selected already and no selection event ran, so the page has to
        // be opened here.
        if (!selectIndex(found))
            openSelected(false);
        return;
    }
    // No item links to the anchor itself: for book.htm#p5 the item of book.htm is looked up
    // instead, and its caption serves as the search text.
    if (m_targetPage.contains('#')) {
        const QByteArray pagePath = withoutAnchor(m_targetPage);
        const int page = findPageItem(pagePath, fileNameOf(pagePath));
        if (page >= 0)
            FindCaption(m_captions[page]);
    }
}

void TTreeViews::OpenSelected() { openSelected(false); }

bool TTreeViews::FindCaption(const QByteArray& text)
{
    ensureItems();
    // An empty text would "match" whatever item follows the focused one.
    const int count = int(m_items.size());
    if (count == 0 || text.isEmpty())
        return false;
    const QByteArray needle = TCodePage::lowerCase(text);
    const int start = FocusedIndex() + 1;  // 0 when nothing is focused
    // The search begins after the focused item and reaches it last. With 5 items and focus on 3
    // the order is 4, 0, 1, 2, 3, so repeated calls step through all matches.
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        if (TCodePage::lowerCase(m_captions[i]).contains(needle)) {
            if (!selectIndex(i))
                openSelected(false);
            return true;
        }
    }
    return false;
}

void TTreeViews::SetSwitchedOff(bool on)
{
    if (on) {
        hide();
        if (m_host.showSplitter)
            m_host.showSplitter(false);
        // Taken once, at the first switch off, and kept. A repeated call would otherwise store the
        // widened bounds as the ones to restore.
        if (!m_savedViewerBounds && m_host.viewerBounds)
            m_savedViewerBounds = m_host.viewerBounds();
    } else if (!m_suppressed) {
        show();
        if (m_host.moveSplitter)
            m_host.moveSplitter(width() + 1);
        if (m_host.showSplitter)
            m_host.showSplitter(true);
    }
    // Runs for a suppressed tree too: it stays hidden, but the pane still gets its bounds back.
    // Nothing happens if no bounds were ever saved.
    applyBoundsWhenSwitched(on);
    m_switchedOff = on;
}

void TTreeViews::applyBoundsWhenSwitched(bool on)
{
    if (!m_savedViewerBounds)
        return;
    const QRect saved = *m_savedViewerBounds;
    // Switched off, the pane reaches from the tree's left edge to its own right and bottom.
    const QRect bounds = on ? QRect(QPoint(x(), saved.top()), saved.bottomRight()) : saved;
    if (m_host.setViewerBounds)
        m_host.setViewerBounds(bounds);
    if (m_host.setViewerFillsParent)
        m_host.setViewerFillsParent(true);
}

void TTreeViews::SyncToPage(const QByteArray& linkOrFromHistory)
{
    ensureItems();
    if (m_items.isEmpty())
        return;
    const QByteArray argument = TrimConfigText(linkOrFromHistory);
    QByteArray path;
    if (!argument.isEmpty() && argument != "fromhistory")
        path = m_host.expandLink ? m_host.expandLink(argument) : resolvedLink(argument);
    else if (m_host.currentPage)
        path = m_host.currentPage();
    // Pages are matched without their anchor. A path that ends in a separator leaves no name, and
    // the selection and hints then stay as they were.
    path = withoutAnchor(path);
    const QByteArray name = TrimConfigText(fileNameOf(path));
    if (name.isEmpty())
        return;
    const int found = findPageItem(path, name);
    // An unknown page leaves the selection alone; the hints are still recomputed from the item
    // selected before.
    if (found < 0) {
        UpdateChapterHints();
        return;
    }
    // A change of selection runs openSelected, which asks for nothing when the frame already shows
    // the page, so following the frame does not load it twice.
    const bool changed = selectIndex(found);
    if (argument.isEmpty() && !changed)
        openSelected(false);
    UpdateChapterHints();
}

void TTreeViews::UpdateChapterHints()
{
    ensureItems();
    if (m_items.isEmpty())
        return;
    int origin = SelectedIndex();
    if (origin < 0) {
        // Only the focus moves, so working out hints never opens a page. The walk then starts from
        // item 0 as if it were selected.
        focusIndex(0);
        origin = 0;
    }
    const int previous = chapterFrom(origin, -1);
    const int next = chapterFrom(origin, +1);
    m_prevHint = previous >= 0 ? sectionLabel(previous) : FirstSectionHint();
    m_nextHint = next >= 0 ? sectionLabel(next) : LastSectionHint();
    emit chapterHintsChanged(m_prevHint, m_nextHint);
}

void TTreeViews::GoNextChapter() { goChapter(+1); }

void TTreeViews::GoPrevChapter() { goChapter(-1); }

void TTreeViews::goChapter(int step)
{
    ensureItems();
    if (m_items.isEmpty())
        return;
    const int selected = SelectedIndex();
    int target = 0;
    if (selected >= 0) {
        const int chapter = chapterFrom(selected, step);
        // At either end the selected item is its own target. selectIndex then reports no event,
        // and openSelected brings its page back if the frame has moved elsewhere.
        target = chapter >= 0 ? chapter : selected;
    }
    if (!selectIndex(target))
        openSelected(false);
}

QByteArray TTreeViews::NextChapterPage() const
{
    // The items are made lazily, which callers of a const method need not know. The choice below
    // follows goChapter: item 0 when nothing is selected.
    const_cast<TTreeViews*>(this)->ensureItems();
    if (m_items.isEmpty())
        return QByteArray();
    const int selected = SelectedIndex();
    const int next = selected >= 0 ? chapterFrom(selected, +1) : 0;
    const QByteArray link = next >= 0 ? TrimConfigText(m_links[next]) : QByteArray();
    return link.isEmpty() ? QByteArray() : withoutAnchor(resolvedLink(link));
}

int TTreeViews::chapterFrom(int origin, int step) const
{
    const QByteArray& current = m_links[origin];
    // Blank links and links equal to the origin's are passed over. With links a, blank, a, b,
    // going forward from 0 gives 3; going back from 3 gives 2. The origin must be a valid index;
    // −1 means nothing was found.
    for (int i = origin + step; i >= 0 && i < m_items.size(); i += step) {
        if (!TrimConfigText(m_links[i]).isEmpty() && m_links[i] != current)
            return i;
    }
    return -1;
}

QByteArray TTreeViews::sectionLabel(int index) const
{
    const int parent = m_parents[index];
    if (parent < 0)
        return m_captions[index];
    return m_captions[parent] + " : " + m_captions[index];
}

// The item of a page: its link is the page's file name, or, for a link into a folder, the
// link names the page's full path.
int TTreeViews::findPageItem(const QByteArray& path, const QByteArray& name) const
{
    // The first match in file order wins. A bare link a.htm matches a page of that name in any
    // folder, while notes\a.htm matches only when it resolves to the page's full path.
    for (int i = 0; i < m_links.size(); ++i) {
        const QByteArray link = TrimConfigText(m_links[i]);
        if (TCodePage::equalsNoCase(link, name))
            return i;
        if (hasDirectoryPart(link) && !path.isEmpty() && TCodePage::equalsNoCase(resolvedLink(link), path))
            return i;
    }
    return -1;
}

int TTreeViews::IndexOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    // The stored number is trusted only if the list holds this very item at that place, so an item
    // from elsewhere gives −1.
    return ok && index >= 0 && index < m_items.size() && m_items[index] == item ? index : -1;
}

int TTreeViews::FocusedIndex() const { return IndexOf(currentItem()); }

int TTreeViews::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : IndexOf(selected.first());
}

void TTreeViews::setVisible(bool visible)
{
    // show() and hide() both end here, so the items exist before the tree is first displayed. The
    // signal follows the base call, and listeners see the new state.
    if (visible)
        ensureItems();
    QTreeWidget::setVisible(visible);
    emit panelLayoutChanged();
}

const QList<QTreeWidgetItem*>& TTreeViews::ItemList() const
{
    const_cast<TTreeViews*>(this)->ensureItems();
    return m_items;
}

const QList<QByteArray>& TTreeViews::LinkList() const
{
    const_cast<TTreeViews*>(this)->ensureItems();
    return m_links;
}

const QByteArray& TTreeViews::CaptionAt(int index) const
{
    const_cast<TTreeViews*>(this)->ensureItems();
    return m_captions[index];
}

void TTreeViews::BuildItemsInIdleTime()
{
    if (m_itemsMade || m_idleBuild)
        return;
    m_idleBuild = new QTimer(this);
    connect(m_idleBuild, &QTimer::timeout, this, [this] {
        if (makeSomeItems(kIdleStepNanoseconds)) {
            // The timer is inside its own timeout signal here, so it is deleted later, not at
            // once.
            m_idleBuild->deleteLater();
            m_idleBuild = nullptr;
        }
    });
    m_idleBuild->start(0);
}

void TTreeViews::ensureItems()
{
    if (m_itemsMade)
        return;
    // A budget that cannot run out finishes everything in one call, going on from wherever the
    // idle steps stopped.
    makeSomeItems(std::numeric_limits<qint64>::max());
    if (m_idleBuild) {
        m_idleBuild->deleteLater();
        m_idleBuild = nullptr;
    }
}

// Reads and makes items for about the given time; true once every item is in the tree.
// Items are made apart from the tree and put in at the end all at once, which costs a
// fraction of adding them one by one to a tree.
bool TTreeViews::makeSomeItems(qint64 budgetNanoseconds)
{
    if (m_itemsMade)
        return true;
    QElapsedTimer clock;
    clock.start();
    if (!m_reader)
        m_reader = std::make_unique<TTreeFileReader>(m_file);
    for (;;) {
        const QList<RTreeItem>& read = m_reader->items();
        // The number of items made is also the index of the next record to convert, so a step may
        // stop after any item and the next call resumes there. The reader is kept between calls
        // for the same reason.
        while (m_items.size() < read.size()) {
            makeItem(read[m_items.size()]);
            if (m_items.size() % kItemsBetweenClockReads == 0 && clock.nsecsElapsed() > budgetNanoseconds)
                return false;
        }
        // Tested only after all records read so far are converted, so the last batch is not lost.
        if (m_reader->atEnd())
            break;
        if (clock.nsecsElapsed() > budgetNanoseconds)
            return false;
        m_reader->readSome(kLinesPerRead);
    }
    addTopLevelItems(m_topLevel);
    // The tree owns these items now; left in the list, they would be deleted a second time by the
    // destructor.
    m_topLevel.clear();
    m_reader.reset();
    m_itemsMade = true;
    return true;
}

void TTreeViews::makeItem(const RTreeItem& item)
{
    auto* node = new QTreeWidgetItem();
    node->setText(0, TCodePage::toUnicode(item.caption));
    // The size before the append is the item's own index, which IndexOf reads back. The four lists
    // must grow together, and a parent must come before its children, since it is looked up by
    // index here.
    node->setData(0, Qt::UserRole, int(m_items.size()));
    if (item.parent < 0)
        m_topLevel.append(node);
    else
        m_items[item.parent]->addChild(node);
    m_items.append(node);
    m_links.append(item.link);
    m_captions.append(item.caption);
    m_parents.append(item.parent);
}

void TTreeViews::applyColours(const RTree& element)
{
    QPalette colours = palette();
    // Both groups get the colours, so the selected item looks the same when the focus is
    // elsewhere.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, TBookColor::toColor(element.colorSelect));
        colours.setColor(group, QPalette::HighlightedText, TBookColor::toColor(element.colorSelectText));
    }
    setPalette(colours);
}

// The view's own vertical bar stays hidden and drives a bar of ours placed in a left margin,
// since a tree view has no setting for a scroll bar on its left side.
void TTreeViews::setUpLeftScrollBar()
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_leftBar = new QScrollBar(Qt::Vertical, this);
    m_leftBar->hide();
    QScrollBar* inner = verticalScrollBar();
    connect(inner, &QAbstractSlider::rangeChanged, this, [this] { updateLeftScrollBar(); });
    // The two bars set each other without looping, because a slider reports a value only when it
    // changes.
    connect(inner, &QAbstractSlider::valueChanged, m_leftBar, &QAbstractSlider::setValue);
    connect(m_leftBar, &QAbstractSlider::valueChanged, inner, &QAbstractSlider::setValue);
}

void TTreeViews::updateLeftScrollBar()
{
    if (!m_leftBar || m_updatingLeftBar)
        return;
    // Changing the margin lays the view out again, which can change the inner range and call this
    // method from within itself; the flag stops that.
    m_updatingLeftBar = true;
    const QScrollBar* inner = verticalScrollBar();
    // The range comes before the value, since a slider clamps its value to the range it has at
    // that moment.
    m_leftBar->setRange(inner->minimum(), inner->maximum());
    m_leftBar->setPageStep(inner->pageStep());
    m_leftBar->setSingleStep(inner->singleStep());
    m_leftBar->setValue(inner->value());
    const bool needed = inner->maximum() > inner->minimum();
    const int barWidth = needed ? m_leftBar->sizeHint().width() : 0;
    if (viewportMargins().left() != barWidth)
        setViewportMargins(barWidth, 0, 0, 0);
    m_leftBar->setGeometry(0, 0, barWidth, height());
    m_leftBar->setVisible(needed);
    m_updatingLeftBar = false;
}

void TTreeViews::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    const int index = IndexOf(selected.first());
    if (index < 0)
        return;
    // selectIndex compares this count before and after. The link must be stored before
    // openSelected, which reads it.
    ++m_selectionEvents;
    m_selectedLink = m_links[index];
    expandSingleBranch(selected.first());
    openSelected(true);
}

// One branch open at a time: the branch of the item selected before closes up to the
// ancestor it shares with the new one, and the new item opens.
void TTreeViews::expandSingleBranch(QTreeWidgetItem* selected)
{
    // The new item and all its ancestors. Going from A > B > C to A > D closes C and B, stops at
    // A, which is shared, and then opens D and A.
    QList<QTreeWidgetItem*> keep;
    for (QTreeWidgetItem* item = selected; item; item = item->parent())
        keep.append(item);
    for (QTreeWidgetItem* item = m_expandedItem; item && !keep.contains(item); item = item->parent())
        item->setExpanded(false);
    for (QTreeWidgetItem* item : keep)
        item->setExpanded(true);
    m_expandedItem = selected;
}

void TTreeViews::openSelected(bool fromSelectionEvent)
{
    ensureItems();
    if (m_items.isEmpty())
        return;
    // A blank line gives an item without a page; opening it would load the program folder.
    const QByteArray link = TrimConfigText(m_selectedLink);
    if (!link.isEmpty()) {
        const QByteArray target = resolvedLink(link);
        QByteArray current = m_host.currentPage ? m_host.currentPage() : QByteArray();
        // A target without an anchor means the page as a whole: a frame at x.htm#p2 already shows
        // x.htm. A target with an anchor is compared in full.
        if (!target.contains('#'))
            current = withoutAnchor(current);
        if (!TCodePage::equalsNoCase(current, target)) {
            if (m_host.viewerVisible && m_host.viewerVisible())
                emit openPageRequested(target);
            else
                emit showInPaneRequested(kTreePane, target);
        }
    }
    if (fromSelectionEvent && isVisible() && isEnabled() && currentItem())
        scrollToItem(currentItem());
}

bool TTreeViews::selectIndex(int index)
{
    QTreeWidgetItem* item = m_items[index];
    const int eventsBefore = m_selectionEvents;
    setCurrentItem(item);
    // The item may be focused without being selected, as focusIndex leaves it; this makes sure it
    // ends up selected.
    if (!item->isSelected())
        item->setSelected(true);
    scrollToItem(item);
    return m_selectionEvents != eventsBefore;
}

void TTreeViews::focusIndex(int index)
{
    setCurrentItem(m_items[index], 0, QItemSelectionModel::NoUpdate);
}

void TTreeViews::drawBranches(QPainter*, const QRect&, const QModelIndex&) const
{
    // No expand buttons and no connecting lines.
}

void TTreeViews::mousePressEvent(QMouseEvent* event)
{
    // Sent before the press is handled, so the popup is told to close before the press can select
    // an item and open its page.
    emit contextPopupCloseRequested();
    QTreeWidget::mousePressEvent(event);
}

void TTreeViews::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved();
    QTreeWidget::mouseMoveEvent(event);
}

void TTreeViews::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the left bar is fitted to the new layout.
    QTreeWidget::resizeEvent(event);
    updateLeftScrollBar();
    emit panelLayoutChanged();
}

bool TTreeViews::eventFilter(QObject* watched, QEvent* event)
{
    // Only the height follows the panel; the event is passed on, so the panel still handles its
    // own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        resize(width(), parentWidget()->height());
    return QTreeWidget::eventFilter(watched, event);
}

}  // namespace discbook
