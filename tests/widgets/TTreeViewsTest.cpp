// The contents tree widget on the offscreen platform: building, the creation rule for two
// trees, showing and hiding by screen, choice and switch, selection opening pages, following
// the frame's pages, the chapter walk and its hints, and the caption search.

#include <QApplication>
#include <QMouseEvent>
#include <QPair>
#include <QScrollBar>

#include <memory>

#include "TreeTestSupport.h"
#include "foundation/TDiagnostics.h"
#include "widgets/TTreeList.h"

namespace discbook::treetest {
namespace {

// What the trees see of the HTML frame and the panel. A page request "loads" the page and,
// as the frame does after every page change, asks the active tree to follow it.
struct TFakeFrame {
    // Screen 0 is the main menu and 1 the manual screen, where the trees show. Tests use 2 for
    // another screen.
    int screen = 0;
    // The full path of the page on show. Trees compare it with their links to decide whether a
    // page needs opening.
    QByteArray page;
    bool viewerVisible = true;
    // Both widgets belong to the test's panel, and the callbacks use them without a null check, so
    // they must be set before any tree is made.
    QWidget* viewer = nullptr;
    QWidget* splitter = nullptr;
    RTreePair trees;
    // A log of requests in order, never cleared by the frame, so expected lists cover everything
    // since the fixture was made.
    QList<QByteArray> opened;
    QList<QPair<int, QByteArray>> panes;
    QList<bool> fills;

    // The callbacks capture this frame's address and read its fields when called. A test therefore
    // changes what a tree sees by assigning a field, and the frame must stay in place while trees
    // can call it.
    RTreeHost host()
    {
        RTreeHost h;
        h.currentScreen = [this] { return screen; };
        h.currentPage = [this] { return page; };
        h.viewerVisible = [this] { return viewerVisible; };
        h.viewerBounds = [this] { return viewer->geometry(); };
        h.setViewerBounds = [this](const QRect& r) { viewer->setGeometry(r); };
        // Only recorded; the viewer's geometry does not change through this call.
        h.setViewerFillsParent = [this](bool fill) { fills.append(fill); };
        h.showSplitter = [this](bool shown) { splitter->setVisible(shown); };
        h.moveSplitter = [this](int x) { splitter->move(x, 0); };
        return h;
    }

    void wire(TTreeViews* tree)
    {
        // A pair may lack one tree or both, so wiring accepts null.
        if (!tree)
            return;
        // The tree is also the context object, which ends the connection when the tree is
        // destroyed.
        QObject::connect(tree, &TTreeViews::openPageRequested, tree, [this](const QByteArray& path) {
            opened.append(path);
            // The page has to change before the tree is asked to follow it, because "fromhistory"
            // makes the tree read the current page from the host. As the page is then already on
            // show, following it requests nothing more and the nested calls end.
            page = path;
            if (TTreeViews* active = TTreeViews::ActiveTree(trees))
                active->SyncToPage("fromhistory");
        });
        // A page sent to a pane leaves the current page as it was, and no tree is asked to follow
        // it.
        QObject::connect(tree, &TTreeViews::showInPaneRequested, tree,
                         [this](int pane, const QByteArray& path) { panes.append({pane, path}); });
    }
};

// The edges are given in the coordinates of the panel's parent. With the fixture's panel at (33,
// 90), the defaults give a tree of 250 − 33 = 217 by 511 − 90 = 421.
RTree element(const char* file, qint32 right = 250, qint32 bottom = 511)
{
    RTree tree;
    tree.file = file;
    tree.right = right;
    tree.bottom = bottom;
    tree.screenIndex = 1;
    return tree;
}

// Tests refer to these lines by index. Items 1 to 5 lie under item 0, and item 6 is the second
// top-level item. Items 2, 3 and 4 share s.htm and item 5 has no page, which gives the chapter
// walk something to skip.
const QStringList kChapters = {
    QStringLiteral("a.htm;Глава А"),
    QStringLiteral("\ta1.htm;Раздел 1"),
    QStringLiteral("\ts.htm;Раздел 2"),
    QStringLiteral("\ts.htm;Раздел 2 продолжение"),
    QStringLiteral("\ts.htm;Раздел 2 конец"),
    QStringLiteral("\t;Пустой"),
    QStringLiteral("b.htm;Глава Б"),
};

class TTreeViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_panel = std::make_unique<QWidget>();
        m_panel->setGeometry(33, 90, 673, 421);
        m_frame.viewer = new QWidget(m_panel.get());
        m_frame.viewer->setGeometry(200, 0, 473, 421);
        m_frame.splitter = new QWidget(m_panel.get());
        // The splitter starts one pixel to the right of a tree of the default width: 217 + 1 =
        // 218.
        m_frame.splitter->setGeometry(218, 0, 4, 421);
        m_book.writeTree(QStringLiteral("chapters.txt"), kChapters);
    }
    // Drains reports such as the one for an absent tree file, so they do not reach the next test.
    void TearDown() override { TDiagnostics::take(); }

    // Stores the pair before wiring it, because the page request handler looks up the active tree
    // in the stored pair. Signals sent during creation itself are not recorded, as the connections
    // come afterwards.
    RTreePair make(const std::vector<RTree>& elements)
    {
        m_frame.trees = TTreeViews::CreateTrees(elements, m_panel.get(), m_frame.host());
        m_frame.wire(m_frame.trees.first);
        m_frame.wire(m_frame.trees.second);
        return m_frame.trees;
    }

    // The one tree of a single tree element, shown on the manual screen.
    TTreeViews* shownTree(const char* file = "chapters.txt")
    {
        // A single element fills the second place of the pair, and the first stays null.
        TTreeViews* tree = make({element(file)}).second;
        // ApplyScreen asks the host for the screen, so the value has to be set first.
        m_frame.screen = 1;
        tree->ApplyScreen();
        // Lets pending show and layout events run, so that item rectangles are settled before a
        // test clicks on them.
        QApplication::processEvents();
        return tree;
    }

    // Sends a full left click to the middle of an item, named by its index in file order. The item
    // must be visible: a child of a collapsed parent has no valid rectangle, so tests open its
    // branch first.
    void click(TTreeViews* tree, int index)
    {
        // The rectangle is in viewport coordinates, which is why the events go to the viewport and
        // not to the tree.
        const QPoint at = tree->visualItemRect(tree->ItemList()[index]).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &press);
        // For a release, the button that changed is the left one, while the set of buttons still
        // held is already empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &release);
    }

    // Declared first and so destroyed last: the scratch folder and the process paths outlast the
    // panel and the trees on it.
    TTreeBook m_book;
    std::unique_ptr<QWidget> m_panel;
    TFakeFrame m_frame;
};

TEST_F(TTreeViewsTest, BuildsItemsCollapsedInFileOrder)
{
    TTreeViews* tree = make({element("chapters.txt")}).second;
    // The item without a page counts as well, which keeps item and link indices equal to the
    // positions in the file.
    ASSERT_EQ(tree->ItemList().size(), 7);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->ItemList()[3]->parent(), tree->ItemList()[0]);
    EXPECT_EQ(tree->topLevelItem(1), tree->ItemList()[6]);
    EXPECT_EQ(tree->ItemList()[1]->text(0), QStringLiteral("Раздел 1"));
    EXPECT_EQ(tree->LinkList()[5], QByteArray());
    EXPECT_EQ(tree->LinkList()[6], "b.htm");
    EXPECT_FALSE(tree->ItemList()[0]->isExpanded());
    // With no page followed and nothing clicked yet, the selected index is -1.
    EXPECT_EQ(tree->SelectedIndex(), -1);
}

TEST_F(TTreeViewsTest, OneTwoOrOtherCountsOfElements)
{
    m_book.writeTree(QStringLiteral("zero.txt"), {QStringLiteral("zero.htm;0")});
    m_book.writeTree(QStringLiteral("one.txt"), {QStringLiteral("one.htm;1")});
    m_book.writeTree(QStringLiteral("two.txt"), {QStringLiteral("two.htm;2")});

    RTreePair pair = make({element("zero.txt")});
    EXPECT_EQ(pair.first, nullptr);
    ASSERT_NE(pair.second, nullptr);
    EXPECT_EQ(pair.second->LinkList(), QList<QByteArray>{"zero.htm"});

    // With two elements the places are crossed: element 0 becomes the second tree and element 1
    // the first. ElementIndex leads back to the element.
    pair = make({element("zero.txt"), element("one.txt")});
    ASSERT_NE(pair.first, nullptr);
    ASSERT_NE(pair.second, nullptr);
    EXPECT_EQ(pair.second->LinkList(), QList<QByteArray>{"zero.htm"});
    EXPECT_EQ(pair.second->ElementIndex(), 0);
    EXPECT_EQ(pair.first->LinkList(), QList<QByteArray>{"one.htm"});
    EXPECT_EQ(pair.first->ElementIndex(), 1);

    // No elements, or three of them, give no tree at all, and ActiveTree must cope with the empty
    // pair.
    for (const std::vector<RTree>& elements :
         {std::vector<RTree>{}, std::vector<RTree>{element("zero.txt"), element("one.txt"), element("two.txt")}}) {
        pair = make(elements);
        EXPECT_EQ(pair.first, nullptr);
        EXPECT_EQ(pair.second, nullptr);
        EXPECT_EQ(TTreeViews::ActiveTree(pair), nullptr);
    }
}

TEST_F(TTreeViewsTest, PlacedAtThePanelsLeftEdgeWithTheSelectionColours)
{
    RTree coloured = element("chapters.txt", 250);
    // Red is in the low byte, green in the next and blue in the third, so this is QColor(255, 128,
    // 0) and the text colour below is blue 200.
    coloured.colorSelect = 255 + 256 * 128;
    coloured.colorSelectText = 65536 * 200;
    // The coloured element comes first and therefore becomes the second tree; the narrow one
    // becomes the first.
    TTreeViews* tree = make({coloured, element("chapters.txt", 40)}).second;
    EXPECT_EQ(tree->geometry(), QRect(0, 0, 217, 421));
    EXPECT_EQ(tree->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 128, 0));
    // The inactive colours are set as well, so the selection looks the same when the window is not
    // active.
    EXPECT_EQ(tree->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(0, 0, 200));
    EXPECT_EQ(m_frame.trees.first->width(), 30);  // 40 − 33 is below the minimum width
    m_frame.screen = 1;
    tree->ApplyScreen();
    // The tree follows the panel's height, while its width still comes from the element.
    m_panel->resize(673, 300);
    EXPECT_EQ(tree->height(), 300);
    EXPECT_EQ(tree->width(), 217);
}

TEST_F(TTreeViewsTest, ScreensShowAndHideTheTreeAndItsPanel)
{
    const RTreePair pair = make({element("chapters.txt"), element("chapters.txt")});
    // Created on the main menu screen: hidden, yet neither suppressed nor switched off.
    EXPECT_TRUE(pair.first->isHidden());
    EXPECT_TRUE(m_panel->isHidden());
    EXPECT_FALSE(pair.second->Suppressed());

    m_frame.screen = 1;
    pair.first->ApplyScreen();
    pair.second->ApplyScreen();
    EXPECT_FALSE(m_panel->isHidden());
    EXPECT_FALSE(pair.first->isHidden());
    EXPECT_FALSE(pair.second->isHidden());  // both side by side until one is chosen
    // While neither tree is suppressed, the second counts as the active one.
    EXPECT_EQ(TTreeViews::ActiveTree(pair), pair.second);

    // Sets the flag so that the return to the main menu below can be seen to clear it.
    pair.second->SetSwitchedOff(true);
    m_frame.screen = 2;
    pair.second->ApplyScreen();
    EXPECT_TRUE(pair.second->isHidden());  // other screens change nothing
    m_frame.screen = 0;
    pair.second->ApplyScreen();
    EXPECT_TRUE(m_panel->isHidden());
    // Going back to the main menu suppresses the tree and resets its switched-off state. The menu
    // at creation did neither.
    EXPECT_TRUE(pair.second->Suppressed());
    EXPECT_FALSE(pair.second->SwitchedOff());
}

TEST_F(TTreeViewsTest, ChoosingATreeSuppressesTheOther)
{
    const RTreePair pair = make({element("chapters.txt"), element("chapters.txt")});
    m_frame.screen = 1;
    pair.first->ApplyScreen();
    pair.second->ApplyScreen();

    TTreeViews::ChooseTree(pair, TTreeViews::tcFirst);
    EXPECT_FALSE(pair.first->isHidden());
    EXPECT_TRUE(pair.second->isHidden());
    EXPECT_TRUE(pair.second->Suppressed());
    EXPECT_FALSE(pair.first->Suppressed());
    // The splitter goes one pixel to the right of the chosen tree, whose width may differ from the
    // other's.
    EXPECT_EQ(m_frame.splitter->x(), pair.first->width() + 1);
    // The list covers the whole test so far, including both ApplyScreen calls. The last value
    // holds, so the viewer ends up filling its parent.
    EXPECT_EQ(m_frame.fills, (QList<bool>{false, true}));
    EXPECT_EQ(TTreeViews::ActiveTree(pair), pair.first);

    TTreeViews::ChooseTree(pair, TTreeViews::tcSecond);
    EXPECT_TRUE(pair.first->isHidden());
    EXPECT_TRUE(pair.first->Suppressed());
    EXPECT_FALSE(pair.second->isHidden());
    EXPECT_EQ(TTreeViews::ActiveTree(pair), pair.second);

    // Switched off, a chosen tree stays hidden; "ontree" then shows only the chosen one.
    TTreeViews::SetAllSwitchedOff(pair, true);
    EXPECT_TRUE(pair.first->SwitchedOff());
    EXPECT_TRUE(pair.second->SwitchedOff());
    // A choice made while the trees are off still moves the suppression, though nothing becomes
    // visible.
    TTreeViews::ChooseTree(pair, TTreeViews::tcFirst);
    EXPECT_TRUE(pair.first->isHidden());
    EXPECT_FALSE(pair.first->Suppressed());
    EXPECT_TRUE(pair.second->Suppressed());
    TTreeViews::SetAllSwitchedOff(pair, false);
    EXPECT_FALSE(pair.first->isHidden());
    EXPECT_TRUE(pair.second->isHidden());
    EXPECT_FALSE(pair.second->SwitchedOff());
}

TEST_F(TTreeViewsTest, ChoosingTheAbsentFirstTreeHidesTheSecond)
{
    shownTree();
    const RTreePair pair = m_frame.trees;
    ASSERT_NE(pair.second, nullptr);
    // The second tree is hidden although nothing takes its place. ActiveTree still returns it, as
    // a suppressed tree is the fallback when there is no other.
    TTreeViews::ChooseTree(pair, TTreeViews::tcFirst);
    EXPECT_TRUE(pair.second->isHidden());
    EXPECT_TRUE(pair.second->Suppressed());
    EXPECT_EQ(TTreeViews::ActiveTree(pair), pair.second);
}

TEST_F(TTreeViewsTest, OffTreeThenOnTreeRestoresThePaneBounds)
{
    TTreeViews* tree = shownTree();
    // Shown explicitly, so that its hidden state below can only come from switching the tree off.
    m_frame.splitter->show();
    // Taken before the tree is switched off, as the bounds that must come back exactly.
    const QRect pane = m_frame.viewer->geometry();

    tree->SetSwitchedOff(true);
    EXPECT_TRUE(tree->isHidden());
    EXPECT_TRUE(m_frame.splitter->isHidden());
    // The pane's top left corner moves to the panel's origin and its bottom right corner stays, so
    // it also covers the tree's place.
    EXPECT_EQ(m_frame.viewer->geometry(), QRect(QPoint(0, 0), pane.bottomRight()));
    EXPECT_TRUE(tree->SwitchedOff());

    tree->SetSwitchedOff(false);
    EXPECT_FALSE(tree->isHidden());
    EXPECT_FALSE(m_frame.splitter->isHidden());
    EXPECT_EQ(m_frame.splitter->x(), tree->width() + 1);
    EXPECT_EQ(m_frame.viewer->geometry(), pane);
    EXPECT_FALSE(tree->SwitchedOff());
    EXPECT_EQ(m_frame.fills, (QList<bool>{true, true}));
}

TEST_F(TTreeViewsTest, SuppressedTreeStaysHiddenOnTree)
{
    const RTreePair pair = make({element("chapters.txt"), element("chapters.txt")});
    m_frame.screen = 1;
    pair.first->ApplyScreen();
    pair.second->ApplyScreen();
    TTreeViews::ChooseTree(pair, TTreeViews::tcFirst);
    // Being switched off and being suppressed are separate states. Switching the tree on clears
    // the first only, and the choice of the other tree keeps this one hidden.
    pair.second->SetSwitchedOff(true);
    pair.second->SetSwitchedOff(false);
    EXPECT_TRUE(pair.second->isHidden());
    EXPECT_FALSE(pair.second->SwitchedOff());
}

TEST_F(TTreeViewsTest, ClickingAnItemOpensItsPage)
{
    TTreeViews* tree = shownTree();
    int pressed = 0;
    int moved = 0;
    QObject::connect(tree, &TTreeViews::contextPopupCloseRequested, tree, [&] { ++pressed; });
    QObject::connect(tree, &TTreeViews::pointerMoved, tree, [&] { ++moved; });

    click(tree, 0);
    EXPECT_EQ(tree->SelectedIndex(), 0);
    EXPECT_EQ(tree->SelectedLink(), "a.htm");
    // The link in the tree file is relative; the request carries it joined to the program
    // directory.
    EXPECT_EQ(m_frame.opened, QList<QByteArray>{"D:\\RUN\\a.htm"});
    EXPECT_TRUE(tree->ItemList()[0]->isExpanded());
    EXPECT_EQ(pressed, 1);

    const QPoint at = tree->visualItemRect(tree->ItemList()[1]).center();
    // No button is held, so the tree must report plain hovering too.
    QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_EQ(moved, 1);

    // With the current viewer hidden the page goes to pane 20.
    m_frame.viewerVisible = false;
    click(tree, 6);
    EXPECT_EQ(m_frame.panes, (QList<QPair<int, QByteArray>>{{20, "D:\\RUN\\b.htm"}}));
    // One branch open at a time.
    EXPECT_FALSE(tree->ItemList()[0]->isExpanded());

    // The page the frame shows already, or an item without a page, opens nothing.
    m_frame.viewerVisible = true;
    // Another spelling of a.htm's path, as pages are compared without regard to case.
    m_frame.page = "d:\\run\\A.HTM";
    click(tree, 0);
    // Item 5 can be clicked only because the click on item 0 has just opened its branch again.
    click(tree, 5);
    EXPECT_EQ(m_frame.opened.size(), 1);
    EXPECT_EQ(m_frame.panes.size(), 1);
}

TEST_F(TTreeViewsTest, FollowsThePagesTheFrameShows)
{
    TTreeViews* tree = shownTree();
    int hintUpdates = 0;
    QObject::connect(tree, &TTreeViews::chapterHintsChanged, tree, [&] { ++hintUpdates; });

    // The page differs in case from the link "b.htm" and must still find its item.
    m_frame.page = "D:\\RUN\\B.HTM";
    tree->SyncToPage("fromhistory");
    EXPECT_EQ(tree->SelectedIndex(), 6);
    EXPECT_EQ(tree->FocusedIndex(), 6);
    // Following a page that is already on show must not request it again.
    EXPECT_TRUE(m_frame.opened.isEmpty());
    EXPECT_EQ(hintUpdates, 1);

    // A page absent from the tree keeps the selection, yet the hints are computed again.
    m_frame.page = "D:\\RUN\\elsewhere.htm";
    tree->SyncToPage("fromhistory");
    EXPECT_EQ(tree->SelectedIndex(), 6);
    EXPECT_EQ(hintUpdates, 2);

    // A link is matched by its file name, its anchor cut off; selecting its item opens it.
    tree->SyncToPage("  A1.HTM#part ");
    EXPECT_EQ(tree->SelectedIndex(), 1);
    EXPECT_TRUE(tree->ItemList()[0]->isExpanded());
    // The opened path takes the link as the tree file spells it, without the spaces, capitals or
    // anchor of the argument.
    EXPECT_EQ(m_frame.opened, QList<QByteArray>{"D:\\RUN\\a1.htm"});
}

TEST_F(TTreeViewsTest, LinksIntoFoldersAreFollowedByTheirPath)
{
    m_book.writeTree(QStringLiteral("folders.txt"),
                     {QStringLiteral("x.htm;X"), QStringLiteral("pages\\sub.htm;Sub"), QStringLiteral("other\\sub.htm;Other")});
    TTreeViews* tree = shownTree("folders.txt");
    // Two items share the file name sub.htm, so a match by name alone could not tell them apart.
    m_frame.page = "D:\\RUN\\PAGES\\Sub.htm";
    tree->SyncToPage("fromhistory");
    EXPECT_EQ(tree->SelectedIndex(), 1);
    EXPECT_TRUE(m_frame.opened.isEmpty());

    // Another folder's page of the same file name is another page.
    click(tree, 2);
    EXPECT_EQ(m_frame.opened, QList<QByteArray>{"D:\\RUN\\other\\sub.htm"});
    EXPECT_EQ(tree->SelectedIndex(), 2);

    // A screen command's page finds its item by the whole path too.
    tree->SetTargetPage("D:\\RUN\\pages\\sub.htm");
    tree->ApplyScreen();
    EXPECT_EQ(tree->SelectedIndex(), 1);
}

TEST_F(TTreeViewsTest, ChapterWalkSkipsRepeatedAndEmptyLinks)
{
    TTreeViews* tree = shownTree();
    QByteArray previous, next;
    // Keeps the latest pair of hints, so each check sees the result of the step just before it.
    QObject::connect(tree, &TTreeViews::chapterHintsChanged, tree, [&](const QByteArray& p, const QByteArray& n) {
        previous = p;
        next = n;
    });

    tree->GoNextChapter();  // nothing selected: the first item
    EXPECT_EQ(tree->SelectedIndex(), 0);
    EXPECT_EQ(previous, TTreeViews::FirstSectionHint());
    // An item inside a branch is announced with its parent's caption in front.
    EXPECT_EQ(next, cp("Глава А : Раздел 1"));

    tree->GoNextChapter();
    tree->GoNextChapter();
    EXPECT_EQ(tree->SelectedIndex(), 2);
    // From item 2 the next chapter is item 6: items 3 and 4 repeat s.htm and item 5 has no page.
    EXPECT_EQ(next, cp("Глава Б"));
    tree->GoNextChapter();  // past the two more items of s.htm and the item without a page
    EXPECT_EQ(tree->SelectedIndex(), 6);
    EXPECT_EQ(m_frame.opened, (QList<QByteArray>{"D:\\RUN\\a.htm", "D:\\RUN\\a1.htm", "D:\\RUN\\s.htm", "D:\\RUN\\b.htm"}));
    // Looking back from item 6, the nearest item with another page is item 4, so its caption makes
    // the hint.
    EXPECT_EQ(previous, cp("Глава А : Раздел 2 конец"));
    EXPECT_EQ(next, TTreeViews::LastSectionHint());
    EXPECT_EQ(tree->NextChapterHint(), cp("Последний раздел"));

    tree->GoNextChapter();  // the last section keeps the selection
    EXPECT_EQ(tree->SelectedIndex(), 6);
    EXPECT_EQ(m_frame.opened.size(), 4);

    // Back to s.htm; the frame's page then selects the page's first item.
    tree->GoPrevChapter();
    EXPECT_EQ(m_frame.opened.last(), "D:\\RUN\\s.htm");
    // The walk reaches s.htm from its last item, but the frame then asks the tree to follow the
    // page, which moves the selection to item 2. The next step back therefore leaves s.htm at
    // once.
    EXPECT_EQ(tree->SelectedIndex(), 2);
    tree->GoPrevChapter();
    EXPECT_EQ(tree->SelectedIndex(), 1);
    EXPECT_EQ(m_frame.opened.last(), "D:\\RUN\\a1.htm");
}

TEST_F(TTreeViewsTest, NextChapterPageIsThePageTheNextChapterOpens)
{
    TTreeViews* tree = shownTree();
    int walked = 0;
    // The limit ends the loop if the walk never reports a last section.
    for (; walked < 10; ++walked) {
        // Asked before the step, since the answer depends on the current selection.
        const QByteArray expected = tree->NextChapterPage();
        const qsizetype opened = m_frame.opened.size();
        tree->GoNextChapter();
        if (expected.isEmpty()) {
            EXPECT_EQ(m_frame.opened.size(), opened) << "the last section opens nothing more";
            break;
        }
        ASSERT_EQ(m_frame.opened.size(), opened + 1);
        EXPECT_EQ(m_frame.opened.last(), expected);
    }
    // The walk opens a.htm, a1.htm, s.htm and b.htm. The fifth round gets an empty answer and
    // leaves the loop before the counter rises.
    EXPECT_EQ(walked, 4);
}

TEST_F(TTreeViewsTest, FindCaptionWrapsAroundToTheFocusedItem)
{
    TTreeViews* tree = shownTree();
    m_frame.page = "D:\\RUN\\b.htm";
    // Sets the focus to the last item, so the first search has to wrap around to the top.
    tree->SyncToPage("fromhistory");
    ASSERT_EQ(tree->FocusedIndex(), 6);

    EXPECT_TRUE(tree->FindCaption(cp("РАЗДЕЛ 2")));  // only above the focused item
    EXPECT_EQ(tree->SelectedIndex(), 2);
    EXPECT_EQ(m_frame.opened.last(), "D:\\RUN\\s.htm");
    EXPECT_TRUE(tree->FindCaption(cp("раздел 2")));  // starts after the focused item
    // Item 3 matches because the text may be just a part of the caption. Its page s.htm is already
    // on show, so nothing is requested and no follow-up moves the selection back to item 2.
    EXPECT_EQ(tree->SelectedIndex(), 3);

    EXPECT_TRUE(tree->FindCaption(cp("глава б")));
    EXPECT_EQ(tree->SelectedIndex(), 6);
    EXPECT_TRUE(tree->FindCaption(cp("глава б")));  // the focused item itself comes last
    EXPECT_EQ(tree->SelectedIndex(), 6);

    EXPECT_FALSE(tree->FindCaption(cp("нет такого")));
    // Empty text counts as not found, although it is a part of every caption. Neither failed
    // search changes the selection.
    EXPECT_FALSE(tree->FindCaption(QByteArray()));
    EXPECT_EQ(tree->SelectedIndex(), 6);
}

TEST_F(TTreeViewsTest, ScreenCommandPageIsSelectedWhenTheScreenApplies)
{
    TTreeViews* tree = make({element("chapters.txt")}).second;
    // The target must survive the ApplyScreen call on the main menu, as the manual screen selects
    // it later.
    tree->SetTargetPage("D:\\RUN\\B.HTM");
    tree->ApplyScreen();  // the main menu: nothing to show, nothing selected
    EXPECT_EQ(tree->SelectedIndex(), -1);

    m_frame.screen = 1;
    tree->ApplyScreen();
    EXPECT_EQ(tree->SelectedIndex(), 6);
    // The request uses the link's own spelling, not the capitals of the target.
    EXPECT_EQ(m_frame.opened, QList<QByteArray>{"D:\\RUN\\b.htm"});

    // With an anchor the page's item is found by its caption.
    tree->SetTargetPage("D:\\RUN\\a1.htm#part");
    tree->ApplyScreen();
    EXPECT_EQ(tree->SelectedIndex(), 1);
    EXPECT_EQ(m_frame.opened.last(), "D:\\RUN\\a1.htm");
}

TEST_F(TTreeViewsTest, ScrollBarSitsOnTheLeft)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("p%1.htm;Item %1").arg(i);
    m_book.writeTree(QStringLiteral("long.txt"), lines);
    // Sixty items do not fit into 120 pixels, so the tree needs a scroll bar.
    m_panel->resize(673, 120);
    TTreeViews* tree = shownTree("long.txt");

    QScrollBar* bar = nullptr;
    // Qt keeps the built-in bars of a scroll area inside container widgets, so a search of direct
    // children finds just the bar the tree adds itself.
    for (QScrollBar* candidate : tree->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar = candidate;
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->x(), 0);
    EXPECT_GT(bar->width(), 0);
    EXPECT_EQ(tree->viewport()->x(), bar->width());
    // The built-in bar is out of sight but still holds the scroll position, which the left bar has
    // to mirror.
    EXPECT_FALSE(tree->verticalScrollBar()->isVisible());

    // Checked in both directions: moving the left bar scrolls the tree, and selecting the first
    // item below moves the left bar back to the top.
    bar->setValue(bar->maximum());
    EXPECT_EQ(tree->verticalScrollBar()->value(), tree->verticalScrollBar()->maximum());
    tree->SyncToPage("p0.htm");
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(TTreeViewsTest, MissingFileGivesAnEmptyTreeThatDoesNothing)
{
    TTreeViews* tree = shownTree("absent.txt");
    int hintUpdates = 0;
    QObject::connect(tree, &TTreeViews::chapterHintsChanged, tree, [&] { ++hintUpdates; });
    EXPECT_TRUE(tree->ItemList().isEmpty());
    // A page is set so that following it has something to look for in the empty list.
    m_frame.page = "D:\\RUN\\a.htm";
    tree->SyncToPage("fromhistory");
    tree->GoNextChapter();
    tree->GoPrevChapter();
    tree->UpdateChapterHints();
    EXPECT_FALSE(tree->FindCaption("a"));
    // Without items no hints are sent, even when an update is asked for directly.
    EXPECT_EQ(hintUpdates, 0);
    EXPECT_TRUE(m_frame.opened.isEmpty());
    EXPECT_TRUE(m_frame.panes.isEmpty());
}

TEST(TTreeViewsHintsTest, ChapterButtonsTakeTheHints)
{
    std::vector<RBtn> buttons(4);
    buttons[0].command = "prevchapter";
    buttons[1].command = "NextChapter";
    // Contains the word "nextchapter" but is a different command, so the command must match as a
    // whole. Case does not matter, as the button before it shows.
    buttons[2].command = "html=nextchapter.htm";
    buttons[3].command = "nextchapter";
    EXPECT_EQ(TTreeViews::ApplyChapterHints(buttons, "p", "n"), (QList<int>{0, 1, 3}));
    EXPECT_EQ(buttons[0].hint, "p");
    EXPECT_EQ(buttons[1].hint, "n");
    EXPECT_TRUE(buttons[2].hint.isEmpty());
    // The result lists the buttons whose hint changed, so a second call with the same hints
    // returns nothing.
    EXPECT_TRUE(TTreeViews::ApplyChapterHints(buttons, "p", "n").isEmpty());
}

}  // namespace
}  // namespace discbook::treetest
