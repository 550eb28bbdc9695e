#include "TPagePreparer.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QTextDocument>

#include "THtmlTextView.h"

namespace discbook {

namespace {

// How long one layout step may take: well under a frame, so input is never kept waiting.
constexpr qint64 kStepNanoseconds = 3'000'000;
// A scroll bar that comes or goes changes the width once; more rounds would mean a page
// that cannot settle.
constexpr int kMaxLayoutRounds = 3;

bool isReadersAction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

}  // namespace

TPagePreparer::TPagePreparer(RPreparerHooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &TPagePreparer::begin);
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &TPagePreparer::step);
}

TPagePreparer::~TPagePreparer()
{
    watchInput(false);
    delete m_view.data();
}

void TPagePreparer::setNextPage(const QByteArray& path)
{
    if (path == m_nextPage)
        return;
    if (busy() && m_target == m_nextPage && m_target != m_hoveredPage)
        abandon();
    m_nextPage = path;
    restartIdleWait();
}

void TPagePreparer::setHoveredPage(const QByteArray& path)
{
    if (path == m_hoveredPage)
        return;
    if (busy() && m_target == m_hoveredPage && m_target != m_nextPage)
        abandon();
    m_hoveredPage = path;
    restartIdleWait();
}

void TPagePreparer::setIdleDelay(int milliseconds)
{
    m_idleDelay = milliseconds;
    if (m_idleDelay < 0)
        abandon();
    restartIdleWait();
}

void TPagePreparer::abandon()
{
    if (busy()) {
        const QByteArray target = m_target;
        m_stepTimer.stop();
        m_view->deleteLater();
        m_view.clear();
        emit abandoned(target);
    }
    restartIdleWait();
}

void TPagePreparer::restartIdleWait()
{
    if (busy())
        return;
    if (m_idleDelay < 0 || nextTarget().isEmpty()) {
        m_idleTimer.stop();
        watchInput(false);
        return;
    }
    watchInput(true);
    m_idleTimer.start(m_idleDelay);
}

void TPagePreparer::watchInput(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TPagePreparer::eventFilter(QObject* watched, QEvent* event)
{
    if (isReadersAction(event->type())) {
        if (busy())
            abandon();
        else if (m_idleTimer.isActive())
            m_idleTimer.start(m_idleDelay);
    } else if (event->type() == QEvent::MouseMove && !busy() && m_idleTimer.isActive()) {
        m_idleTimer.start(m_idleDelay);
    }
    return QObject::eventFilter(watched, event);
}

// The hovered link's page comes first: the reader is about to click it.
QByteArray TPagePreparer::nextTarget() const
{
    for (const QByteArray& page : {m_hoveredPage, m_nextPage})
        if (!page.isEmpty() && m_hooks.wanted(page))
            return page;
    return QByteArray();
}

void TPagePreparer::begin()
{
    if (busy() || m_idleDelay < 0)
        return;
    if (!m_hooks.mayRun()) {
        m_idleTimer.stop();
        watchInput(false);
        return;
    }
    m_target = nextTarget();
    if (m_target.isEmpty()) {
        watchInput(false);
        return;
    }
    m_view = m_hooks.makeView();
    m_stage = Stage::Load;
    m_stepTimer.start();
}

void TPagePreparer::step()
{
    if (!m_view)
        return;
    if (m_stage == Stage::Load) {
        if (!m_hooks.load(m_view, m_target)) {
            // Nothing to keep for this page: it is not asked for again.
            delete m_view.data();
            m_view.clear();
            if (m_target == m_hoveredPage)
                m_hoveredPage.clear();
            if (m_target == m_nextPage)
                m_nextPage.clear();
            begin();
            return;
        }
        m_stage = Stage::Layout;
        m_nextBlock = m_view->document()->begin();
        m_rounds = 0;
        m_stepTimer.start();
        return;
    }
    if (layOutSome())
        finish();
    else
        m_stepTimer.start();
}

// Lays out blocks for one step's time; true when the whole page is laid out at the width
// it will be shown at.
bool TPagePreparer::layOutSome()
{
    QTextDocument* document = m_view->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QElapsedTimer clock;
    clock.start();
    while (m_nextBlock.isValid() && clock.nsecsElapsed() < kStepNanoseconds) {
        layout->blockBoundingRect(m_nextBlock);
        m_nextBlock = m_nextBlock.next();
    }
    if (m_nextBlock.isValid())
        return false;
    // A scroll bar that appeared meanwhile narrows the page: lay it out again at that width.
    const qreal width = document->pageSize().width();
    m_view->settleHiddenGeometry(m_view->geometry());
    if (document->pageSize().width() != width && ++m_rounds < kMaxLayoutRounds) {
        m_nextBlock = document->begin();
        return false;
    }
    return true;
}

void TPagePreparer::finish()
{
    THtmlTextView* view = m_view;
    m_view.clear();
    const QByteArray target = m_target;
    if (m_hooks.wanted(target)) {
        m_hooks.keep(target, view);
        emit prepared(target);
    } else {
        view->deleteLater();
    }
    // Still resting: the other page, if any, follows at once.
    begin();
}

}  // namespace discbook
