/*
 * Checks how THtmlViewer keeps pages it has shown and gives them back on a revisit. A typical test
 * loads a.htm, moves to another page so that a.htm is kept, returns to it, and then compares view
 * pointers to tell a kept page from one read again. What the reader sees after the return is
 * measured against a second viewer that has just loaded the same page. Other tests cover what
 * empties the cache: display settings, a new width, a reload, a changed file, and the limits on
 * pages and bytes. The scratch book and the viewer are shared through the fixture and made anew
 * for each test.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <memory>

#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TScratchPages.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A long page with a word in every paragraph, links to two other pages and a list.
QString longPage(const QString& title)
{
    // The tests rely on this order: link 0 leads to b.htm, link 1 to c.htm, and the middle option
    // (index 1) is the one selected in a page just read.
    QString html = u("<html><head><title>%1</title></head><body>"
                     "<p><a href=\"b.htm\">На вторую</a> <a href=\"c.htm\">На третью</a></p>"
                     "<form><select name=\"size\"><option>малый<option selected>средний<option>большой</select></form>")
                       .arg(title);
    // Two hundred paragraphs make the page far taller than the 400-pixel viewer, so position 600
    // can be reached. The searches for paragraphs 150 and 200 depend on the count too.
    for (int i = 1; i <= 200; ++i)
        html += u("<p>Абзац %1: проверьте цепь и звёздочки.</p>").arg(i);
    return html + u("</body></html>");
}

class PageCacheTest : public ::testing::Test {
protected:
    // The pages are written before the viewer is made, so a test can load them at once.
    void SetUp() override
    {
        book.write(QStringLiteral("a.htm"), longPage(u("Первая")));
        book.write(QStringLiteral("b.htm"), u("<html><head><title>Вторая</title></head><body><p>Вторая страница.</p></body></html>"));
        book.write(QStringLiteral("c.htm"), u("<html><head><title>Третья</title></head><body><p>Третья страница.</p></body></html>"));
        viewer = makeViewer();
    }
    void TearDown() override
    {
        // The viewer goes first and the event loop runs afterwards, while the scratch book still
        // exists.
        viewer.reset();
        settle();
    }

    // Static and free of fixture state, so a test can make a second viewer with no history or kept
    // pages of its own. The common size matters: the same page gets the same line breaks in both
    // viewers, and their positions can be compared.
    static std::unique_ptr<THtmlViewer> makeViewer()
    {
        auto made = std::make_unique<THtmlViewer>();
        made->setPictureCache(nullptr);
        made->resize(600, 400);
        made->show();
        return made;
    }
    // A null viewer stands for the fixture's own, since a default argument cannot name a member.
    // Events are settled before returning, so callers see the page as it stays.
    void load(const char* name, THtmlViewer* into = nullptr)
    {
        (into ? into : viewer.get())->loadFromFile(TScratchPages::path(QString::fromLatin1(name)));
        settle();
    }
    // Asked for afresh on each call, because the active view changes with the page; a pointer
    // saved before a load may belong to a view no longer shown.
    THtmlTextView* view() const { return viewer->activeView(); }

    TScratchPages book;
    std::unique_ptr<THtmlViewer> viewer;
};

}  // namespace

TEST_F(PageCacheTest, ARevisitShowsTheKeptPageAsAFreshLoadLeavesIt)
{
    // Going back and picking a history entry return to the position the page was left at;
    // following a link starts at the top, even though the same kept view serves all three. With
    // a.htm loaded before b.htm, history index 1 means a.htm.
    const struct {
        const char* way;
        std::function<void(THtmlViewer&)> goBackToA;
        int position;  // where a fresh load by that way shows the page
    } ways[] = {
        {"back", [](THtmlViewer& v) { v.goBack(); }, 600},
        {"history entry", [](THtmlViewer& v) { v.setHistoryIndex(1); }, 600},
        {"link", [](THtmlViewer& v) { v.loadFromFile(TScratchPages::path(QStringLiteral("a.htm"))); }, 0},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Without this the entries of the previous round would stay in the history, and the round
        // would not start from the same two pages.
        viewer->clearHistory();
        load("a.htm");
        THtmlTextView* first = view();
        QTextDocument* document = first->document();
        // Leaves a selection deep in the page, so the later checks for no selection and caret 0
        // have something to clear. The scroll position is set after the search, which may scroll
        // by itself.
        ASSERT_TRUE(viewer->findText(u("Абзац 150"), false));
        ASSERT_FALSE(viewer->selectedText().isEmpty());
        viewer->setVerticalPosition(600);  // the position the page is left at
        load("b.htm");
        ASSERT_TRUE(viewer->keptPages().contains(TScratchPages::path(QStringLiteral("a.htm"))));

        way.goBackToA(*viewer);
        settle();
        // The same view and document objects prove that the kept page was shown; a page read again
        // could have equal text but not these pointers.
        EXPECT_EQ(view(), first);
        EXPECT_EQ(view()->document(), document);
        EXPECT_EQ(viewer->currentFile(), TScratchPages::path(QStringLiteral("a.htm")));
        EXPECT_EQ(viewer->documentTitle(), u("Первая"));
        EXPECT_EQ(viewer->verticalPosition(), way.position);
        EXPECT_TRUE(viewer->selectedText().isEmpty());
        EXPECT_EQ(viewer->caretPosition(), 0);
        // Finding starts from the top again, as on a page just read.
        ASSERT_TRUE(viewer->findText(u("Абзац 1:"), false));
        // The colon matters: without it "Абзац 10" or "Абзац 150" would match as well. Paragraph 1
        // lies before the old selection in paragraph 150, so a search going on from there would
        // not meet it first.
        EXPECT_EQ(viewer->selectedText(), u("Абзац 1:"));
        EXPECT_FALSE(first->isHidden());
    }
    std::unique_ptr<THtmlViewer> fresh = makeViewer();
    load("a.htm", fresh.get());
    EXPECT_EQ(view()->toPlainText(), fresh->activeView()->toPlainText());
}

// A page scan's hidden viewer keeps nothing: one view takes page after page, and since it
// was never given a width it lays none of them out, yet finds their words.
TEST_F(PageCacheTest, AHiddenViewerThatKeepsNoPagesReusesItsViewWithoutLayout)
{
    // Neither resized nor shown, unlike the viewers from makeViewer(), so its views get no width
    // to lay text out in.
    THtmlViewer hidden;
    hidden.setPictureCache(nullptr);
    // Zero pages and zero bytes switch keeping off, so the view has no page to hold and can take
    // the next one.
    hidden.setKeptPagesLimits(0, 0);
    load("a.htm", &hidden);
    THtmlTextView* only = hidden.activeView();
    for (const char* name : {"b.htm", "c.htm", "a.htm"}) {
        SCOPED_TRACE(name);
        load(name, &hidden);
        EXPECT_EQ(hidden.activeView(), only);
        EXPECT_EQ(hidden.keptPages().count(), 0);
        // A block has no lines until it is laid out, so zero lines in the last block show that
        // layout never got to the end of the page.
        EXPECT_EQ(hidden.activeView()->document()->lastBlock().layout()->lineCount(), 0);
    }
    EXPECT_TRUE(hidden.findText(u("Абзац 200:"), false));
    EXPECT_EQ(hidden.findChildren<THtmlTextView*>().size(), 1);
}

TEST_F(PageCacheTest, AKeptPageIsNotLaidOutAgain)
{
    load("a.htm");
    QTextDocument* document = view()->document();
    // Asking for the size makes Qt finish the layout, which it otherwise does piece by piece. The
    // counter is connected only after that, so it counts nothing of the first layout.
    document->documentLayout()->documentSize();
    int relayouts = 0;
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, [&] { ++relayouts; });
    load("b.htm");
    viewer->goBack();
    settle();
    ASSERT_EQ(view()->document(), document);
    EXPECT_EQ(relayouts, 0);
    // No update signal alone could also mean that the layout was thrown away; lines in the last
    // block show it is still there.
    EXPECT_GT(document->lastBlock().layout()->lineCount(), 0);
}

TEST_F(PageCacheTest, VisitedColoursHoverAndListsAreThoseOfAFreshLoad)
{
    load("a.htm");
    // The link to c.htm is never followed, so its colour serves as that of an unvisited link.
    const QColor linkColour = colourOfText(view(), u("На третью"));
    auto* list = qobject_cast<QComboBox*>(view()->controlWidget(0));
    ASSERT_NE(list, nullptr);
    // Moves the list off its initial index 1, so the check after the return can tell a reset list
    // from one left as the reader set it.
    list->setCurrentIndex(2);
    QList<QByteArray> hovered;
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotHovered,
                     [&](const QByteArray&, const QByteArray& address) { hovered.append(address); });
    const QPoint toB = linkPoint(view(), 0);
    moveMouse(view()->viewport(), toB);
    ASSERT_EQ(hovered, QList<QByteArray>{"b.htm"});
    click(view()->viewport(), toB);  // follows the link: b.htm is visited now
    ASSERT_EQ(viewer->currentFile(), TScratchPages::path(QStringLiteral("b.htm")));

    viewer->goBack();
    settle();
    std::unique_ptr<THtmlViewer> fresh = makeViewer();
    // The fresh viewer never followed the link, so it has to be told that b.htm is visited before
    // it loads the page and colours its links.
    fresh->addVisited(TScratchPages::path(QStringLiteral("b.htm")));
    load("a.htm", fresh.get());
    for (const QString& text : {u("На вторую"), u("На третью")})
        EXPECT_EQ(colourOfText(view(), text), colourOfText(fresh->activeView(), text)) << text.toStdString();
    // Equal colours in both viewers would also come out if neither marked visited links, so the
    // colour must differ from the unvisited one too.
    EXPECT_NE(colourOfText(view(), u("На вторую")), linkColour);
    EXPECT_EQ(qobject_cast<QComboBox*>(view()->controlWidget(0))->currentIndex(), 1);
    // The link under the pointer when the page was left is reported again.
    moveMouse(view()->viewport(), toB);
    // One report came before the click and one after the return, at the very same point. A view
    // that still remembered the link as hovered would see no change and report nothing.
    EXPECT_EQ(hovered.size(), 2);
}

TEST_F(PageCacheTest, AMapAreaUnderThePointerIsReportedAgainOnARevisit)
{
    book.picture(QStringLiteral("map.png"), 64, qRgb(40, 120, 200));
    // The area covers the whole 64 by 64 picture, so a point on the picture is also on the area.
    book.write(QStringLiteral("map.htm"), u("<html><body><p><img src=\"map.png\" usemap=\"#parts\"></p>"
                                           "<map name=\"parts\"><area shape=rect coords=\"0,0,64,64\" href=\"b.htm\">"
                                           "</map></body></html>"));
    load("map.htm");
    QList<QByteArray> hovered;
    QObject::connect(viewer.get(), &THtmlViewer::hotSpotHovered,
                     [&](const QByteArray&, const QByteArray& address) { hovered.append(address); });
    const QPoint onArea = picturePoint(view(), QStringLiteral("map.png"));
    moveMouse(view()->viewport(), onArea);
    ASSERT_EQ(hovered, QList<QByteArray>{"b.htm"});
    load("c.htm");
    viewer->goBack();
    settle();
    ASSERT_EQ(viewer->currentFile(), TScratchPages::path(QStringLiteral("map.htm")));
    // Drops whatever was reported while the pages changed, so the list holds only what the next
    // move brings.
    hovered.clear();
    moveMouse(view()->viewport(), onArea);
    EXPECT_EQ(hovered, QList<QByteArray>{"b.htm"});
}

TEST_F(PageCacheTest, DisplaySettingsAndWidthDropTheKeptPages)
{
    // Settings that alter the look or the line breaks make kept layouts stale. Height affects
    // neither, and setting the same font size again changes nothing, so those two must leave the
    // page kept.
    const struct {
        const char* change;
        std::function<void(THtmlViewer&)> apply;
        bool drops;
    } changes[] = {
        {"font size", [](THtmlViewer& v) { v.setDefaultFontSize(v.defaultFontSize() + 4); }, true},
        {"font", [](THtmlViewer& v) { v.setDefaultFontName(QStringLiteral("DejaVu Serif")); }, true},
        {"text colour", [](THtmlViewer& v) { v.setDefaultFontColor(Qt::darkBlue); }, true},
        {"background", [](THtmlViewer& v) { v.setDefaultBackground(Qt::yellow); }, true},
        {"link colour", [](THtmlViewer& v) { v.setHotSpotColor(Qt::darkGreen); }, true},
        {"width", [](THtmlViewer& v) { v.resize(v.width() - 100, v.height()); }, true},
        {"height only", [](THtmlViewer& v) { v.resize(v.width(), v.height() - 50); }, false},
        {"the same font size", [](THtmlViewer& v) { v.setDefaultFontSize(v.defaultFontSize()); }, false},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // A new viewer for each change, so a font or colour set in one round does not reach the
        // next.
        viewer = makeViewer();
        load("a.htm");
        // A QPointer turns null when its view is deleted, so the comparison below stays valid
        // after a drop; a plain pointer could match a new view made at the same address.
        const QPointer<THtmlTextView> first = view();
        load("b.htm");
        ASSERT_EQ(viewer->keptPages().count(), 1);
        change.apply(*viewer);
        settle();
        EXPECT_EQ(viewer->keptPages().count(), change.drops ? 0 : 1);
        viewer->goBack();
        settle();
        EXPECT_EQ(view() == first.data(), !change.drops);
        // Holds for both outcomes: a page read again takes the new size, and a kept one already
        // has it.
        EXPECT_EQ(view()->document()->defaultFont().pointSize(), viewer->defaultFontSize());
    }
}

TEST_F(PageCacheTest, AReloadReadsThePageAgainAndKeepsNoCopy)
{
    load("a.htm");
    load("b.htm");
    viewer->goBack();
    // Rewritten while a.htm is the page shown, so only the reload can bring the new text in.
    book.write(QStringLiteral("a.htm"), u("<html><body><p>Новая редакция.</p></body></html>"));
    viewer->reload();
    EXPECT_EQ(viewer->activeDocument()->toPlainText(), u("Новая редакция."));
    EXPECT_FALSE(viewer->keptPages().contains(TScratchPages::path(QStringLiteral("a.htm"))));
}

TEST_F(PageCacheTest, APageChangedOnTheDiskIsReadAgainOneInTheContainerIsKept)
{
    load("a.htm");
    load("b.htm");
    // The new text has another length as well, so the file's size tells of the change even if both
    // writes get the same time stamp.
    book.write(QStringLiteral("a.htm"), u("<html><body><p>Другой текст, другой длины.</p></body></html>"));
    viewer->goBack();
    EXPECT_EQ(viewer->activeDocument()->toPlainText(), u("Другой текст, другой длины."));

    // The same round trip from the container, this time without a rewrite, must bring back the
    // very same view.
    book.packAndUseContainer();
    viewer = makeViewer();
    load("a.htm");
    THtmlTextView* first = view();
    load("b.htm");
    viewer->goBack();
    EXPECT_EQ(view(), first);
}

TEST_F(PageCacheTest, TheBoundsHoldOverFiveHundredVisits)
{
    constexpr int kPages = 40;
    for (int i = 0; i < kPages; ++i) {
        // With i up to 39 the red part reaches 234 and the green one falls to 21, so both stay
        // within 0 to 255.
        book.picture(QStringLiteral("p%1.png").arg(i), 64, qRgb(i * 6, 255 - i * 6, 128));
        book.write(QStringLiteral("p%1.htm").arg(i),
                   u("<html><body><p>Страница %1</p><p><img src=\"p%1.png\"></p></body></html>").arg(i));
    }
    // 64 by 64 pixels at 4 bytes each make 16384 bytes. The second limit is thus 3 * 16384 + 20000
    // = 69152 bytes, far too little for 12 pages with such pictures, so there the bytes bind
    // before the page count.
    const qint64 pictureBytes = 64 * 64 * 4;
    const struct {
        int pages;
        qint64 bytes;
    } limits[] = {{TPageCache::kDefaultPages, TPageCache::kDefaultBytes}, {12, 3 * pictureBytes + 20000}};
    for (const auto& limit : limits) {
        viewer = makeViewer();
        viewer->setKeptPagesLimits(limit.pages, limit.bytes);
        for (int visit = 0; visit < 500; ++visit) {
            // Steps of 7 through 40 pages: 0, 7, 14, 21, 28, 35, 2 and so on. As 7 and 40 share no
            // factor, any 40 visits in a row cover all the pages, and the limits are pressed all
            // the time.
            viewer->loadFromFile(TScratchPages::path(QStringLiteral("p%1.htm").arg(visit * 7 % kPages)));
            ASSERT_LE(viewer->keptPages().count(), limit.pages) << visit;
            ASSERT_LE(viewer->keptPages().usedBytes(), limit.bytes) << visit;
            if (visit % 50 == 0)
                settle();
        }
        // The last settling inside the loop was at visit 450, so 49 visits still have events
        // waiting when the loop ends.
        settle();
        // Guards against a cache that meets its limits by keeping nothing.
        EXPECT_GT(viewer->keptPages().count(), 0);
        // Every view that left the cache is gone: the kept ones and the one shown remain.
        EXPECT_LE(viewer->findChildren<THtmlTextView*>().size(), viewer->keptPages().count() + 1);
    }
}
