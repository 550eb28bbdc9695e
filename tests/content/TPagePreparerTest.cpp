/*
 * Checks that THtmlViewer reads and lays out a likely next page in a hidden view while the reader
 * rests, and then shows that view when the page is opened. A page becomes a candidate through
 * prepareNextPage() or by the pointer resting on its link. The viewer's two signals fill the lists
 * of prepared and abandoned pages, and the tests run the event loop until these change. Input,
 * hiding the viewer and a negative delay hold the work back.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextDocument>
#include <QWheelEvent>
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

QString page(const QString& title, int paragraphs, const QString& links = {})
{
    QString html = u("<html><head><title>%1</title></head><body>%2").arg(title, links);
    // The title is put in first and the number second, so a title must hold no place marker such
    // as %2, or the number would land in it.
    for (int i = 1; i <= paragraphs; ++i)
        html += u("<p>%1, абзац %2: натяжение цепи проверяют каждые двести километров.</p>").arg(title).arg(i);
    return html + u("</body></html>");
}

// Runs the event loop until the condition holds, for at most five seconds.
bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more after the loop, so a condition met in the last round still counts. It runs
    // many times and must have no side effects.
    return condition();
}

// Lets the event loop run for a while, long past the preparation delay the tests set.
void spinFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class PagePreparerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests pick links by their order here: 0 is the plain link to b.htm, 1 the anchor, 2
        // the one with a target.
        book.write(QStringLiteral("a.htm"),
                   page(u("Первая"), 20, u("<p><a href=\"b.htm\">Дальше</a> <a href=\"#end\">Вниз</a> "
                                           "<a href=\"b.htm\" target=\"_blank\">Отдельно</a></p>")));
        book.write(QStringLiteral("b.htm"), page(u("Вторая"), 200));
        // Long enough that input can arrive while the page is still being laid out.
        book.write(QStringLiteral("big.htm"), page(u("Большая"), 3000));
        viewer = std::make_unique<THtmlViewer>();
        viewer->resize(600, 400);
        viewer->show();
        viewer->setPreparationDelay(20);
        // Connected before the first load, so no page prepared from then on is missed.
        QObject::connect(viewer.get(), &THtmlViewer::pagePrepared, [this](const QByteArray& p) { prepared.append(p); });
        QObject::connect(viewer.get(), &THtmlViewer::preparationAbandoned,
                         [this](const QByteArray& p) { abandoned.append(p); });
        viewer->loadFromFile(TScratchPages::path(QStringLiteral("a.htm")));
        settle();
    }
    void TearDown() override
    {
        // The viewer must go here, not with the fixture's members: the two lists are declared
        // after it and so destroyed before it, while its signals still append to them.
        viewer.reset();
        settle();
    }

    // Counts hidden views as well, those of kept pages and of a page in the making.
    QList<THtmlTextView*> views() const { return viewer->findChildren<THtmlTextView*>(); }
    // The view shown after opening the page, and whether it was made before the page was opened.
    bool opensPreparedView(const char* name)
    {
        // Taken before the load, because a view made by the load itself must not pass for a
        // prepared one.
        const QList<THtmlTextView*> before = views();
        viewer->loadFromFile(TScratchPages::path(QString::fromLatin1(name)));
        settle();
        return before.contains(viewer->activeView());
    }

    TScratchPages book;
    std::unique_ptr<THtmlViewer> viewer;
    QList<QByteArray> prepared;
    QList<QByteArray> abandoned;
};

}  // namespace

TEST_F(PagePreparerTest, TheNextPageIsLaidOutWhileTheReaderRests)
{
    const QByteArray next = TScratchPages::path(QStringLiteral("b.htm"));
    viewer->prepareNextPage(next);
    ASSERT_TRUE(spinUntil([&] { return prepared.contains(next); }));
    EXPECT_TRUE(viewer->keptPages().contains(next));
    // Prepared at the width it is shown at: showing it lays nothing out again.
    int relayouts = 0;
    // All views are watched, since it is not known here which of them holds b.htm.
    for (THtmlTextView* v : views())
        QObject::connect(v->document()->documentLayout(), &QAbstractTextDocumentLayout::update, [&] { ++relayouts; });
    EXPECT_TRUE(opensPreparedView("b.htm"));
    EXPECT_EQ(relayouts, 0);
    EXPECT_EQ(viewer->documentTitle(), u("Вторая"));
    EXPECT_EQ(viewer->verticalPosition(), 0);
}

TEST_F(PagePreparerTest, TheLinkUnderThePointerIsPreparedOthersAreNot)
{
    THtmlTextView* view = viewer->activeView();
    // The link that prepares comes last: the list is not cleared between rounds, so an earlier
    // entry would spoil the checks that it is still empty.
    const struct {
        int link;
        bool prepares;
    } links[] = {{1, false} /* an anchor */, {2, false} /* target="_blank" */, {0, true}};
    for (const auto& link : links) {
        moveMouse(view->viewport(), linkPoint(view, link.link));
        if (link.prepares)
            spinUntil([&] { return !prepared.isEmpty(); });
        else
            spinFor(200);
        // A timeout in the wait above is not checked there; it shows up here as a list still
        // empty.
        EXPECT_EQ(prepared.isEmpty(), !link.prepares) << link.link;
    }
    ASSERT_EQ(prepared, QList<QByteArray>{TScratchPages::path(QStringLiteral("b.htm"))});
    click(view->viewport(), linkPoint(view, 0));
    EXPECT_EQ(viewer->currentFile(), TScratchPages::path(QStringLiteral("b.htm")));
    EXPECT_TRUE(views().contains(viewer->activeView()));
}

TEST_F(PagePreparerTest, InputAbandonsThePageInTheMakingAndRestStartsItAgain)
{
    const QByteArray big = TScratchPages::path(QStringLiteral("big.htm"));
    const struct {
        const char* input;
        std::function<void(QWidget*)> send;
    } inputs[] = {
        {"key", [](QWidget* w) { pressKey(w, Qt::Key_Down); }},
        {"button", [](QWidget* w) { click(w, QPoint(5, 5)); }},
        {"wheel",
         [](QWidget* w) {
             QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(w, &wheel);
         }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.input);
        // An empty address withdraws the earlier request, so the views counted next include none
        // in the making.
        viewer->prepareNextPage(QByteArray());
        settle();
        abandoned.clear();
        prepared.clear();
        const int shownViews = int(views().size());
        viewer->prepareNextPage(big);
        // Wait until the page is read and partly laid out in a view of its own.
        ASSERT_TRUE(spinUntil([&] {
            for (THtmlTextView* v : views())
                if (v->isHidden() && v->document()->characterCount() > 1000)
                    return true;
            return false;
        }));
        // Still unreported although the text is already in the view: the layout runs in steps,
        // which is what lets input in between them.
        ASSERT_TRUE(prepared.isEmpty()) << "laid out in one go";
        input.send(viewer->activeView()->viewport());
        // Checked before the event loop runs again, so the page must be given up while the input
        // itself is handled.
        EXPECT_EQ(abandoned, QList<QByteArray>{big});
        EXPECT_FALSE(viewer->keptPages().contains(big));
        settle();
        // The half-made view is gone, and the count is back to that before the request.
        EXPECT_EQ(views().size(), shownViews);

        // Nothing asks for the page again: resting after the input is enough to start it over.
        ASSERT_TRUE(spinUntil([&] { return prepared.contains(big); }));
        EXPECT_TRUE(viewer->keptPages().contains(big));
        viewer->setDefaultFontSize(viewer->defaultFontSize() + 1);  // drops it for the next round
    }
}

TEST_F(PagePreparerTest, NothingIsPreparedWhenHiddenOrSwitchedOff)
{
    const QByteArray next = TScratchPages::path(QStringLiteral("b.htm"));
    viewer->hide();
    viewer->prepareNextPage(next);
    spinFor(200);
    EXPECT_TRUE(prepared.isEmpty());
    viewer->show();
    // The request made while hidden is not lost; showing the viewer carries it out.
    ASSERT_TRUE(spinUntil([&] { return prepared.contains(next); }));

    // Drops the b.htm prepared above, or the last check would find its kept view and fail.
    viewer->setDefaultFontSize(viewer->defaultFontSize() + 1);
    viewer->setPreparationDelay(-1);
    prepared.clear();
    viewer->prepareNextPage(TScratchPages::path(QStringLiteral("big.htm")));
    spinFor(200);
    EXPECT_TRUE(prepared.isEmpty());
    EXPECT_FALSE(opensPreparedView("b.htm"));
}
