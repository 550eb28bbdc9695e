/*
 * Drives a THtmlViewer through the pages of a test book and checks what a reader would see: text
 * and titles, history, links, frames, pictures, form controls and printing. ViewerTest builds a
 * fresh book, picture cache and viewer for a test, and the suite runs once per BookSource. Tests
 * load a page, let it settle, then act on the viewport with simulated clicks, keys and pointer
 * moves and compare the viewer's state. Failure arrives two ways: a direct loadFromFile call
 * throws EViewerError, while a load started by a click ends in the loadError signal, which the
 * fixture collects.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QTextDocument>
#include <memory>

#include "BookFixture.h"
#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TPictureCache.h"
#include "TPrintFrameViewer.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

// Expected Russian text is written as UTF-8 literals and turned into a QString here, since titles,
// page text and messages come back as QString. Paths and link addresses stay QByteArray and are
// compared without it.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Dereferences the active document without a null check, so a page must have been loaded first.
QString textOf(const THtmlViewer& viewer)
{
    return viewer.activeDocument()->toPlainText();
}

// The parameter chooses where the book is read from, so a page has to behave the same from the
// container and from disk.
class ViewerTest : public ::testing::TestWithParam<BookSource> {
protected:
    void SetUp() override
    {
        // The book has to exist before a page is loaded from it, so it is built ahead of the
        // viewer.
        book = std::make_unique<BookFixture>(GetParam());
        viewer = std::make_unique<THtmlViewer>();
        // The viewer gets a bare pointer to the fixture's cache, so the cache has to outlive it.
        viewer->setPictureCache(&cache);
        // Tests rely on this size: a frame 30% wide comes out at 180 pixels, and the point (590,
        // 390) lies near the lower right corner.
        viewer->resize(600, 400);
        viewer->show();
        // Both handlers write into the fixture, so a test can compare a count taken before an
        // action with the one after it.
        QObject::connect(viewer.get(), &THtmlViewer::historyChanged, [this] { ++historyChanges; });
        QObject::connect(viewer.get(), &THtmlViewer::loadError, [this](const QString& m) { errors.append(m); });
    }

    void TearDown() override
    {
        // The viewer goes first, while the book it reads from is still there. Settling then lets
        // work it left in the event queue finish before the book goes too.
        viewer.reset();
        settle();
        book.reset();
    }

    // Asks the viewer afresh on every call, because navigation may change which view is active.
    THtmlTextView* view() const { return viewer->activeView(); }

    // Takes a path relative to the book. A missing page throws out of loadFromFile before settle
    // runs, so tests that expect the error call the viewer directly.
    void load(const char* relative)
    {
        viewer->loadFromFile(BookFixture::path(relative));
        settle();
    }

    // Members are destroyed in reverse order, so even without TearDown the viewer would go before
    // the cache it points to, and the book last.
    std::unique_ptr<BookFixture> book;
    TPictureCache cache;
    std::unique_ptr<THtmlViewer> viewer;
    int historyChanges = 0;
    QStringList errors;
};

// The result becomes the suffix of the test name, so sourceName has to give distinct names made of
// letters, digits and underscores, as GoogleTest demands.
std::string sourceLabel(const ::testing::TestParamInfo<BookSource>& info)
{
    return sourceName(info.param);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Book, ViewerTest, ::testing::Values(BookSource::Container, BookSource::Disk), sourceLabel);

// The pages differ in how the encoding is made known: declared as 1251, not declared at all
// according to the page's own title, and UTF-8. The title and the body are checked apart, since
// both need decoding.
TEST_P(ViewerTest, ReadsPagesInEachEncodingWithTheirTitles)
{
    struct Case {
        const char* page;
        const char* title;
        const char* text;
    } cases[] = {
        {"pages/cp1251_meta.htm", "Страница в кодировке 1251", "Проверка кодировки: Ёлка и ёж."},
        {"pages/cp1251_plain.htm", "Без объявления кодировки", "Двигатель и коробка передач."},
        {"pages/utf8.htm", "Страница UTF-8", "Текст в UTF-8: щётка."},
    };
    for (const Case& c : cases) {
        load(c.page);
        // The current file is the full path of the book page, not the relative name that was
        // passed in.
        EXPECT_EQ(viewer->currentFile(), BookFixture::path(c.page));
        EXPECT_EQ(viewer->documentTitle(), u(c.title)) << c.page;
        EXPECT_TRUE(textOf(*viewer).contains(u(c.text))) << c.page << ": " << textOf(*viewer).toStdString();
    }
}

TEST_P(ViewerTest, LinkedStyleSheetIsReadFromTheBook)
{
    // The word is green through a rule outside the page itself, so the colour proves that the
    // linked sheet was found and applied.
    load("pages/utf8.htm");
    EXPECT_EQ(colourOfText(view(), u("Зелёная")), QColor(0, 255, 0));
}

// A failed load must be free of side effects: the page shown, the history and the change counter
// stay as they were.
TEST_P(ViewerTest, MissingPageRaisesItsErrorAndChangesNothing)
{
    load("pages/utf8.htm");
    const int changes = historyChanges;
    try {
        viewer->loadFromFile("D:\\RUN\\pages\\nope.htm#x");
        // FAIL is reached when no exception came. It returns from the test, so the checks below do
        // not run on a page that should not have loaded.
        FAIL() << "no error";
    } catch (const EViewerError& error) {
        // The message names the file without the "#x" anchor, so the anchor has been split off
        // before the file is looked up.
        EXPECT_EQ(error.message(), u("Can't locate file: D:\\RUN\\pages\\nope.htm"));
    }
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/utf8.htm"));
    EXPECT_EQ(viewer->historyCount(), 1);
    EXPECT_EQ(historyChanges, changes);
    // An empty name is refused with the same exception type instead of being taken for the page
    // already shown.
    EXPECT_THROW(viewer->loadFromFile(QByteArray()), EViewerError);
}

// A followed link is reported with its address as written in the page, backslash included, while
// the viewer itself resolves it against the folder of the current page.
TEST_P(ViewerTest, BackslashLinksAreFollowedAndReported)
{
    load("pages/links.htm");
    QList<QPair<QByteArray, QByteArray>> clicks;
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotClicked,
                     [&](const QByteArray& target, const QByteArray& address, bool&) { clicks.append({target, address}); });

    click(view()->viewport(), linkPoint(view(), 0));
    ASSERT_EQ(clicks.size(), 1);
    // A link without a target attribute reports an empty target.
    EXPECT_EQ(clicks[0].first, QByteArray());
    EXPECT_EQ(clicks[0].second, QByteArray("sub\\second.htm"));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/sub/second.htm"));
    EXPECT_EQ(viewer->documentTitle(), u("Вторая"));
    // The page loaded first and the page just opened make two entries. Following the link also
    // marks its full path as visited.
    EXPECT_EQ(viewer->historyCount(), 2);
    EXPECT_TRUE(viewer->isVisited(BookFixture::path("pages/sub/second.htm")));

    // Back through the page's own "..\" link.
    click(view()->viewport(), linkPoint(view(), 0));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));
    // expandName resolves against the current page, so this holds because the click above has
    // returned to links.htm. From second.htm the same text would start in the sub folder.
    EXPECT_EQ(viewer->expandName("sub\\second.htm"), BookFixture::path("pages/sub/second.htm"));
}

// Three clicks that must not change the page: one the owner handles, one to a foreign address, and
// one to a file that is not in the book. The last alone is an error.
TEST_P(ViewerTest, HandledClicksAndForeignOrMissingLinksLeaveThePage)
{
    load("pages/links.htm");
    bool handle = true;
    // The bool is an out parameter. Setting it to true tells the viewer that the owner has dealt
    // with the click, so it does not load the link.
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotClicked,
                     [&](const QByteArray&, const QByteArray&, bool& handled) { handled = handle; });
    click(view()->viewport(), linkPoint(view(), 0));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));

    handle = false;
    click(view()->viewport(), linkPoint(view(), 4));  // http:, never fetched
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));
    EXPECT_TRUE(errors.isEmpty());

    click(view()->viewport(), linkPoint(view(), 5));  // missing.htm
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));
    // The failed load reaches the owner through the loadError signal, since the click comes from
    // event delivery and there is no caller to catch an exception.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], u("Can't locate file: D:\\RUN\\pages\\missing.htm"));
}

// The same anchor is reached by three ways, a fresh load, a repeated load and a click from another
// page, and all must end at the same scroll position.
TEST_P(ViewerTest, AnchorsScrollToTheirPlace)
{
    viewer->loadFromFile(BookFixture::path("pages/long.htm#middle"));
    settle();
    const int middle = viewer->verticalPosition();
    // A position well down the page shows that the anchor was used, as a page opened without one
    // starts at 0.
    EXPECT_GT(middle, 1000);
    // Scrolling away first makes the next check meaningful, because the view would otherwise
    // already stand at the anchor.
    viewer->setVerticalPosition(0);
    // An anchor into the page shown only scrolls: no new entry.
    viewer->loadFromFile(BookFixture::path("pages/long.htm#middle"));
    EXPECT_EQ(viewer->verticalPosition(), middle);
    EXPECT_EQ(viewer->historyCount(), 1);

    load("pages/links.htm");
    click(view()->viewport(), linkPoint(view(), 2));  // long.htm#middle
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/long.htm"));
    EXPECT_EQ(viewer->verticalPosition(), middle);
}

// Index 0 is the newest entry and higher numbers are older, so going back raises the index and
// going forward lowers it.
TEST_P(ViewerTest, HistoryHoldsTenPagesWithTitlesAndASettableIndex)
{
    const char* pages[] = {"pages/cp1251_meta.htm", "pages/cp1251_plain.htm", "pages/utf8.htm", "pages/links.htm"};
    // Twelve loads cycle through four pages, so the two oldest fall out. The last four are meta,
    // plain, utf8 and links, which gives links at index 0, utf8 at 1, plain at 2 and meta at 3.
    for (int i = 0; i < 12; ++i)
        load(pages[i % 4]);
    EXPECT_EQ(viewer->historyCount(), 10);
    EXPECT_EQ(viewer->historyIndex(), 0);
    EXPECT_EQ(viewer->historyPath(0), BookFixture::path("pages/links.htm"));
    EXPECT_EQ(viewer->historyTitle(0), u("Ссылки"));
    EXPECT_EQ(viewer->historyTitle(1), u("Страница UTF-8"));
    EXPECT_FALSE(viewer->canGoForward());
    EXPECT_TRUE(viewer->canGoBack());

    const int changes = historyChanges;
    viewer->setHistoryIndex(3);
    // A jump over several entries counts as one change, not one for each entry passed.
    EXPECT_EQ(historyChanges, changes + 1);
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/cp1251_meta.htm"));
    EXPECT_EQ(viewer->documentTitle(), u("Страница в кодировке 1251"));
    EXPECT_TRUE(viewer->canGoForward());
    viewer->goForward();
    // From index 3 one step forward is index 2, the plain page.
    EXPECT_EQ(viewer->historyIndex(), 2);
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/cp1251_plain.htm"));

    // A new page after going back drops the pages ahead.
    load("pages/form.htm");
    // With index 2 current, entries 0 and 1 lie ahead and are dropped: 10 - 2 = 8, and the new
    // page makes 9. The plain page it was opened from moves to index 1.
    EXPECT_EQ(viewer->historyCount(), 9);
    EXPECT_EQ(viewer->historyIndex(), 0);
    EXPECT_EQ(viewer->historyPath(1), BookFixture::path("pages/cp1251_plain.htm"));

    viewer->setHistoryIndex(99);  // out of range: nothing happens
    EXPECT_EQ(viewer->historyIndex(), 0);
    viewer->setHistoryLimit(3);
    // Lowering the limit trims the list at once, without waiting for the next load.
    EXPECT_EQ(viewer->historyCount(), 3);
}

// The scroll position belongs to the history entry: a new page starts at the top, while going back
// and reloading return to the position that was left.
TEST_P(ViewerTest, VerticalPositionRoundTripsAndSurvivesHistory)
{
    load("pages/long.htm");
    viewer->setVerticalPosition(800);
    EXPECT_EQ(viewer->verticalPosition(), 800);
    load("pages/utf8.htm");
    EXPECT_EQ(viewer->verticalPosition(), 0);
    viewer->goBack();
    EXPECT_EQ(viewer->verticalPosition(), 800);
    viewer->reload();
    EXPECT_EQ(viewer->verticalPosition(), 800);
    // Reloading refreshes the entry in place, so the two pages opened still make two entries.
    EXPECT_EQ(viewer->historyCount(), 2);
}

// The keys have to reach the true edges with Ctrl, with the keypad flag that keyboards add for the
// numeric block, and with no modifier at all.
TEST_P(ViewerTest, HomeAndEndWithOrWithoutCtrlGoToTheEdgesOfThePage)
{
    load("pages/long.htm");
    QScrollBar* bar = view()->verticalScrollBar();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool toEnd;
    } cases[] = {
        {Qt::Key_End, Qt::ControlModifier, true},
        {Qt::Key_Home, Qt::ControlModifier, false},
        {Qt::Key_End, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_Home, Qt::NoModifier, false},
        {Qt::Key_End, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        // Starts away from the edge the key should reach, so a key that does nothing fails the
        // check.
        viewer->setVerticalPosition(c.toEnd ? 0 : 600);
        // Measured after the key press. Document height less viewport height is the scroll
        // position at which the last line touches the bottom.
        pressKey(view(), c.key, c.modifiers);
        // The end of the whole page, not of the part laid out so far.
        const int end = int(view()->document()->documentLayout()->documentSize().height()) - view()->viewport()->height();
        // One pixel of slack covers the rounding of the fractional document height to an integer.
        if (c.toEnd)
            EXPECT_GE(viewer->verticalPosition(), end - 1) << c.key << " " << int(c.modifiers);
        else
            EXPECT_EQ(viewer->verticalPosition(), 0) << c.key << " " << int(c.modifiers);
        EXPECT_EQ(viewer->verticalPosition(), c.toEnd ? bar->maximum() : 0);
    }
    // Shift+Home belongs to the window around the viewer.
    viewer->setVerticalPosition(600);
    pressKey(view(), Qt::Key_Home, Qt::ShiftModifier);
    // With Shift the viewer must not jump to the top, so a position of 0 would mean that it had
    // taken the key.
    EXPECT_NE(viewer->verticalPosition(), 0);
}

// A hit moves the caret, and the next search goes on from there, so repeated calls walk through
// the page until one returns false.
TEST_P(ViewerTest, FindsFromTheCaretWithAndWithoutCase)
{
    load("pages/long.htm");
    // Puts the caret back to the start so that counts do not depend on the previous search. The
    // limit of 1000 ends the loop if a search keeps finding the same hit.
    auto countAll = [&](const QString& word, bool caseSensitive) {
        viewer->setCaretPosition(0);
        int found = 0;
        while (viewer->findText(word, caseSensitive) && found < 1000)
            ++found;
        return found;
    };
    EXPECT_EQ(countAll(u("Двигатель"), true), 6);
    // Ignoring case also counts the 6 capitalised hits, so 300 is the total and not an addition to
    // them.
    EXPECT_EQ(countAll(u("двигатель"), false), 300);
    EXPECT_EQ(countAll(u("ДВИГАТЕЛЬ"), true), 0);

    viewer->setCaretPosition(0);
    viewer->setVerticalPosition(0);
    ASSERT_TRUE(viewer->findText(u("Абзац 280"), false));
    EXPECT_EQ(viewer->selectedText(), u("Абзац 280"));
    EXPECT_GT(viewer->verticalPosition(), 0);  // scrolled to the hit
    EXPECT_FALSE(viewer->findText(u("Абзац 280"), false));  // no wrap
}

TEST_P(ViewerTest, SelectAllAndCopy)
{
    load("pages/cp1251_meta.htm");
    EXPECT_TRUE(viewer->selectedText().isEmpty());
    viewer->selectAll();
    EXPECT_TRUE(viewer->selectedText().contains(u("Ёлка и ёж")));
    viewer->copyToClipboard();
    EXPECT_TRUE(QApplication::clipboard() != nullptr);
}

// pictureAt expects a point in viewer coordinates, while picturePoint gives one in the viewport,
// so each point is mapped before it is passed on.
TEST_P(ViewerTest, PicturesAreReadThroughTheBookAndFoundUnderThePointer)
{
    load("pages/pictures.htm");
    QWidget* viewport = view()->viewport();
    const QPoint red = picturePoint(view(), u("red.png"));
    const RPictureInfo redInfo = viewer->pictureAt(viewport->mapTo(viewer.get(), red));
    ASSERT_TRUE(redInfo.found);
    EXPECT_EQ(redInfo.altText, u("Красный квадрат"));
    // The source comes back as the full path of the book file, not as the page wrote it.
    EXPECT_EQ(redInfo.source, BookFixture::path("pics/red.png"));

    // Written "\RUN\pics\blue.bmp": on the page's drive.
    const QPoint blue = picturePoint(view(), u("blue.bmp"));
    const RPictureInfo blueInfo = viewer->pictureAt(viewport->mapTo(viewer.get(), blue));
    ASSERT_TRUE(blueInfo.found);
    EXPECT_EQ(blueInfo.source, BookFixture::path("pics/blue.bmp"));
    EXPECT_EQ(blueInfo.altText, u("Синий"));
    EXPECT_FALSE(blueInfo.samePicture(redInfo));
    // A neighbouring point in the same picture has to give an equal identity, so the owner can
    // tell a pointer still on one picture from a pointer that has moved to another.
    EXPECT_TRUE(redInfo.samePicture(viewer->pictureAt(viewport->mapTo(viewer.get(), red + QPoint(1, -1)))));

    // The document keeps its pictures under the URL made from the full path, so the resource has
    // to be asked for by that same key.
    const QVariant blueData = view()->document()->resource(QTextDocument::ImageResource,
                                                           TBookUrl::fromDosPath(BookFixture::path("pics/blue.bmp")));
    EXPECT_EQ(blueData.value<QPixmap>().size(), QSize(20, 20));

    const RPictureInfo missing = viewer->pictureAt(viewport->mapTo(viewer.get(), picturePoint(view(), u("nothere"))));
    // A picture whose file does not exist still takes up its place and can be found there, with
    // its alternative text.
    EXPECT_TRUE(missing.found);
    EXPECT_EQ(missing.altText, u("Нет файла"));

    // Text is no picture.
    EXPECT_FALSE(viewer->pictureAt(viewport->mapTo(viewer.get(), QPoint(2, 2))).found);
}

TEST_P(ViewerTest, PictureCacheServesTheNextDocument)
{
    load("pages/pictures.htm");
    // Rendering the widget makes the pictures of the page be drawn, and so read, before the
    // counters are looked at.
    viewer->grab();
    // Taken before the counters are reset. That it is above 0 shows the first page really did fill
    // the cache, without which the later zero would prove nothing.
    const qint64 missesFirst = cache.misses();
    EXPECT_GE(cache.count(), 2);
    // Clears the counters but not the pictures, which is why red.png can be a hit on the next
    // page.
    cache.resetCounters();
    load("pages/links.htm");  // shows red.png again
    viewer->grab();
    EXPECT_GE(cache.hits(), 1);
    EXPECT_EQ(cache.misses(), 0);
    EXPECT_GT(missesFirst, 0);
}

// The form control is a live widget laid over a placeholder image in the document, and
// formControls reports its current state rather than the state in the markup.
TEST_P(ViewerTest, DropDownListInATableIsARealControl)
{
    load("pages/form.htm");
    QList<RFormControl> controls = viewer->formControls();
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0].name, QByteArray("serial"));
    EXPECT_EQ(controls[0].kind, RFormControl::DropDownList);
    // The ampersand has to come through as a plain character of the item text.
    EXPECT_EQ(controls[0].items, (QStringList{"AAAA-1111", "BBBB-2222", "CCCC-&-3333"}));
    EXPECT_EQ(controls[0].selectedIndex, 1);
    EXPECT_EQ(controls[1].kind, RFormControl::ListBox);
    EXPECT_EQ(controls[1].items.size(), 3);

    auto* box = qobject_cast<QComboBox*>(view()->controlWidget(0));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), view()->viewport());
    // It lies on its placeholder inside the table cell.
    const QPointF middle = QRectF(box->geometry()).center()
        + QPointF(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
    EXPECT_EQ(view()->document()->documentLayout()->imageAt(middle), QStringLiteral("ctl:0"));

    // The user picks the next entry with the keyboard.
    pressKey(box, Qt::Key_Down);
    // The list is fetched again because the earlier one shows the state before the key press. The
    // choice has moved from 1 to 2.
    controls = viewer->formControls();
    EXPECT_EQ(controls[0].selectedIndex, 2);
    EXPECT_EQ(controls[0].items[controls[0].selectedIndex], u("CCCC-&-3333"));

    // The wheel over a list the reader is not using scrolls the page, not the choice.
    box->clearFocus();
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box, &wheel);
    EXPECT_EQ(viewer->formControls()[0].selectedIndex, 2);
}

// The page keeps its colours until the visited list is applied to it, so checkVisited is called
// after the list changes and before colours are read.
TEST_P(ViewerTest, VisitedLinksTakeTheirOwnColour)
{
    viewer->setVisitedColor(QColor(10, 20, 30));
    load("pages/links.htm");
    const QColor own = colourOfText(view(), u("Вторая страница"));
    EXPECT_EQ(own, viewer->hotSpotColor());
    // The path is added in small letters though the link resolves to mixed case, so the comparison
    // must ignore case.
    viewer->addVisited(TCodePage::lowerCase(BookFixture::path("pages/sub/second.htm")));
    viewer->checkVisited();
    EXPECT_EQ(colourOfText(view(), u("Вторая страница")), QColor(10, 20, 30));
    // Another link on the same page keeps its colour, so the change is limited to the address that
    // was visited.
    EXPECT_EQ(colourOfText(view(), u("Рамки")), own);

    // At most twenty, newest first, no doubles; the one dropped loses its colour.
    for (int i = 0; i < 25; ++i)
        viewer->addVisited("D:\\RUN\\x" + QByteArray::number(i) + ".htm");
    viewer->addVisited("D:\\RUN\\X3.HTM");
    EXPECT_EQ(viewer->visitedLinks().size(), 20);
    EXPECT_EQ(viewer->visitedLinks().first(), QByteArray("D:\\RUN\\X3.HTM"));
    EXPECT_FALSE(viewer->isVisited(TCodePage::lowerCase(BookFixture::path("pages/sub/second.htm"))));
    viewer->checkVisited();
    EXPECT_EQ(colourOfText(view(), u("Вторая страница")), own);
}

// Walks one frame set through its navigation in order, and each step starts from the state the
// previous one left: building, a targeted link, back and forward, a nested set, and finally
// leaving the set.
TEST_P(ViewerTest, FrameSetsAreBuiltSizedAndTargeted)
{
    load("frames/index.htm");
    ASSERT_TRUE(viewer->isFrameSet());
    EXPECT_EQ(viewer->documentTitle(), u("Набор рамок"));
    EXPECT_EQ(viewer->frameNames(), (QList<QByteArray>{"top", "toc", "main"}));
    THtmlTextView* top = viewer->frameView("top");
    // Frame names are looked up without regard to case.
    THtmlTextView* toc = viewer->frameView("TOC");
    ASSERT_TRUE(top && toc && viewer->frameView("main"));
    // The frame heights and widths follow from the 600 x 400 viewer set up by the fixture.
    EXPECT_EQ(top->height(), 60);
    EXPECT_EQ(toc->width(), 180);  // 30% of 600
    EXPECT_TRUE(viewer->frameView("main")->document()->toPlainText().contains(u("щётка")));
    EXPECT_TRUE(top->document()->toPlainText().contains(u("Заголовок книги")));
    EXPECT_EQ(viewer->activeView(), viewer->frameView("main"));

    // <base target="main"> sends the table of contents' links into the main frame.
    click(toc->viewport(), linkPoint(toc, 0));
    // A load inside a frame leaves the frame set document current, yet it adds a history entry, so
    // back and forward restore the content of the frame.
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("frames/index.htm"));
    EXPECT_TRUE(viewer->frameView("main")->document()->toPlainText().contains(u("Ёлка и ёж")));
    EXPECT_EQ(viewer->historyCount(), 2);
    // The last argument limits the search to one frame, so a word in the main frame is not found
    // through the table of contents.
    EXPECT_TRUE(viewer->findText(u("Ёлка"), true, "main"));
    EXPECT_FALSE(viewer->findText(u("Ёлка"), true, "toc"));

    viewer->goBack();
    EXPECT_TRUE(viewer->frameView("main")->document()->toPlainText().contains(u("щётка")));
    viewer->goForward();
    EXPECT_TRUE(viewer->frameView("main")->document()->toPlainText().contains(u("Ёлка и ёж")));

    // A frame document that is a frame set again nests in place.
    toc = viewer->frameView("toc");
    click(toc->viewport(), linkPoint(toc, 1));
    // The frame named main now holds a frame set instead of a page, so it has no view of its own,
    // though its name stays in the list beside those nested in it.
    EXPECT_EQ(viewer->frameView("main"), nullptr);
    ASSERT_NE(viewer->frameView("right"), nullptr);
    EXPECT_TRUE(viewer->frameNames().contains("main"));
    EXPECT_TRUE(viewer->findText(u("Назад"), false, "right"));
    EXPECT_FALSE(viewer->findText(u("Назад"), false, "left"));

    // target="_top" replaces the whole set.
    toc = viewer->frameView("toc");
    click(toc->viewport(), linkPoint(toc, 2));
    EXPECT_FALSE(viewer->isFrameSet());
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(ViewerTest, LoadsFromMemoryWithBookPictures)
{
    // The second argument gives the text a place in the book. From pages/x.htm the address
    // "..\pics\red.png" leads to pics/red.png, although x.htm itself is not read.
    viewer->loadFromString(u("<p>Привет <img src=\"..\\pics\\red.png\" alt=\"к\"></p>"), BookFixture::path("pages/x.htm"));
    settle();
    EXPECT_TRUE(textOf(*viewer).contains(u("Привет")));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/x.htm"));
    // A page from memory has no file to go back to, so it makes no history entry.
    EXPECT_EQ(viewer->historyCount(), 0);
    viewer->grab();
    EXPECT_EQ(viewer->lastPictureSize(), QSize(40, 30));
}

// Fonts and background are set while a page is shown and are checked after reload, which builds
// the document again. The link colour is checked on a page loaded afterwards.
TEST_P(ViewerTest, SettingsApplyOnReload)
{
    load("pages/cp1251_plain.htm");
    viewer->setDefaultFontName(QStringLiteral("Courier New"));
    viewer->setDefaultFontSize(14);
    viewer->setDefaultBackground(QColor(1, 2, 3));
    viewer->setHotSpotColor(QColor(200, 0, 0));
    viewer->reload();
    EXPECT_EQ(view()->document()->defaultFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(view()->document()->defaultFont().pointSize(), 14);
    EXPECT_EQ(view()->palette().color(QPalette::Base), QColor(1, 2, 3));
    load("pages/links.htm");
    EXPECT_EQ(colourOfText(view(), u("Рамки")), QColor(200, 0, 0));
}

// Events that happen on the viewport are passed on by the viewer in its own coordinates, so the
// expected points are mapped before they are compared.
TEST_P(ViewerTest, ReportsKeysPointerButtonsAndHover)
{
    load("pages/links.htm");
    QList<int> keys;
    bool swallow = false;
    QObject::connect(viewer.get(), &THtmlViewer::keyDown, [&](int key, Qt::KeyboardModifiers, bool& handled) {
        keys.append(key);
        // The key is recorded before the flag is set, so a key the owner swallows is listed as
        // well: Return with the flag off, Down with it on.
        handled = swallow;
    });
    QList<QPoint> moves, presses;
    QObject::connect(viewer.get(), &THtmlViewer::pointerMoved,
                     [&](const QPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers) { moves.append(p); });
    QObject::connect(viewer.get(), &THtmlViewer::buttonPressed,
                     [&](const QPoint& p, Qt::MouseButton, Qt::KeyboardModifiers) { presses.append(p); });
    QList<QByteArray> hovered;
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotHovered,
                     [&](const QByteArray& target, const QByteArray& address) { hovered.append(target + "|" + address); });

    viewer->setVerticalPosition(0);
    viewer->setCaretPosition(0);
    pressKey(view(), Qt::Key_Return);
    swallow = true;
    pressKey(view(), Qt::Key_Down);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Return, Qt::Key_Down}));

    const QPoint link = linkPoint(view(), 4);  // the _blank link
    moveMouse(view()->viewport(), link);
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last(), view()->viewport()->mapTo(viewer.get(), link));
    ASSERT_FALSE(hovered.isEmpty());
    EXPECT_EQ(hovered.last(), QByteArray("_blank|http://example.com/"));
    moveMouse(view()->viewport(), QPoint(590, 390));
    // Moving off a link is reported too, with an empty target and address, so the owner can clear
    // what it shows for the link.
    EXPECT_EQ(hovered.last(), QByteArray("|"));

    bool handled = true;
    // Marks any link click as handled, so that the press below cannot open another page should the
    // point lie on a link.
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotClicked,
                     [&](const QByteArray&, const QByteArray&, bool& h) { h = handled; });
    click(view()->viewport(), QPoint(5, 5));
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses[0], view()->viewport()->mapTo(viewer.get(), QPoint(5, 5)));
}

TEST_P(ViewerTest, PressesOnAPageStayWithThePage)
{
    // The window around the page reacts to presses of its own (a skinned window drags
    // itself by them); one on the page, reported by the viewer, must not reach it.
    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
            return false;
        }
    } window;
    QWidget host;
    host.installEventFilter(&window);
    // Declared after its parent, so it is destroyed first and the host does not delete it a second
    // time.
    THtmlViewer inner(&host);
    inner.resize(300, 200);
    host.show();
    inner.loadFromFile(BookFixture::path("pages/links.htm"));
    QList<Qt::MouseButton> reported;
    QObject::connect(&inner, &THtmlViewer::buttonPressed,
                     [&](const QPoint&, Qt::MouseButton button, Qt::KeyboardModifiers) { reported.append(button); });
    QWidget* page = inner.activeView()->viewport();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
            // Events go straight to the viewport through sendEvent, which carries an ignored press
            // up through the parents as a real one would be.
            QMouseEvent press(type, QPointF(5, 150), page->mapToGlobal(QPointF(5, 150)), button, button, Qt::NoModifier);
            QApplication::sendEvent(page, &press);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 150), page->mapToGlobal(QPointF(5, 150)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &release);
    }
    EXPECT_EQ(window.presses, 0);
    // Six presses are sent, a single and a double for each of three buttons, but the viewer
    // reports three: the double-click event is not reported as another press.
    EXPECT_EQ(reported, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}));
}

// The colour applies while the pointer rests on the link and has to be undone when it leaves, so
// the original colour is noted first.
TEST_P(ViewerTest, HoveredLinksTakeTheHoverColour)
{
    viewer->setHoverColor(Qt::red);
    load("pages/links.htm");
    const QColor own = colourOfText(view(), u("Рамки"));
    moveMouse(view()->viewport(), linkPoint(view(), 1));
    EXPECT_EQ(colourOfText(view(), u("Рамки")), QColor(Qt::red));
    moveMouse(view()->viewport(), QPoint(590, 390));
    EXPECT_EQ(colourOfText(view(), u("Рамки")), own);
}

// Three loads in a row would make history entries in an ordinary viewer, but here there are none.
// The same page is then loaded into the normal viewer to show that its links are underlined there.
TEST_P(ViewerTest, PrintViewerKeepsNoHistoryAndDrawsLinksPlain)
{
    TPrintFrameViewer printer;
    EXPECT_TRUE(printer.isHidden());
    printer.loadFromFile(BookFixture::path("pages/links.htm"));
    printer.loadFromFile(BookFixture::path("pages/pictures.htm"));
    printer.loadFromFile(BookFixture::path("pages/links.htm"));
    EXPECT_EQ(printer.historyCount(), 0);
    EXPECT_FALSE(printer.canGoBack());
    EXPECT_EQ(printer.currentFile(), BookFixture::path("pages/links.htm"));
    EXPECT_FALSE(underlinedText(printer.activeView(), u("Рамки")));
    EXPECT_TRUE(viewer->historyCount() == 0);
    load("pages/links.htm");
    EXPECT_TRUE(underlinedText(view(), u("Рамки")));
    ASSERT_NE(printer.activeDocument(), nullptr);
    EXPECT_TRUE(printer.activeDocument()->toPlainText().contains(u("Вторая страница")));
}

// A file that is not HTML is wrapped into a page by the viewer. In the text file, angle brackets
// and the ampersand have to appear as written instead of being read as markup.
TEST_P(ViewerTest, PictureAndTextFilesArePagesOfTheirOwn)
{
    load("pics/red.png");
    viewer->grab();
    EXPECT_EQ(viewer->lastPictureSize(), QSize(40, 30));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pics/red.png"));
    load("pages/readme.txt");
    EXPECT_TRUE(textOf(*viewer).contains(u("Прочти меня: <не разметка> & текст.")));
    EXPECT_EQ(viewer->historyCount(), 2);
}

TEST_P(ViewerTest, APicturePageKnowsItsPictureSizeBeforeItIsLaidOut)
{
    // The enlarged-picture window is sized from it before anything is painted.
    THtmlViewer hidden;
    hidden.setPictureCache(nullptr);
    hidden.loadFromFile(BookFixture::path("pics/red.png"));
    EXPECT_EQ(hidden.lastPictureSize(), QSize(40, 30));
}

// Qt does not support exceptions leaving an event handler. An error thrown by the owner's slot
// during a click therefore has to end in loadError, with the page unchanged.
TEST_P(ViewerTest, ErrorsOfTheOwnersHandlersDoNotCrossEventDelivery)
{
    load("pages/links.htm");
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotClicked, [&](const QByteArray&, const QByteArray&, bool& handled) {
        // Set before the load, since the exception leaves the lambda there and nothing after it
        // would run.
        handled = true;
        viewer->loadFromFile("D:\\RUN\\pages\\gone.htm");  // the owner opens a page itself
    });
    click(view()->viewport(), linkPoint(view(), 0));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], u("Can't locate file: D:\\RUN\\pages\\gone.htm"));
    EXPECT_EQ(viewer->currentFile(), BookFixture::path("pages/links.htm"));
}
