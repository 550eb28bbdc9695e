/*
 * Shows a picture's alternative text in a small tool-tip window, driven by a repeating timer.
 * PointerMoved only starts the timer; each Tick then asks the viewer again what lies under the
 * pointer and shows, keeps or ends the hint. m_hinted outlives Stop, so a hint that has run out
 * does not return until the pointer leaves the picture or another one is hinted.
 */
#include "TPictureHint.h"

#include <QCursor>
#include <QLabel>
#include <QTimer>

#include "THtmlViewer.h"

namespace discbook {

TPictureHint::TPictureHint(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this)), m_window(new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint))
{
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TPictureHint::Tick);
    m_window->setMaximumWidth(kMaxWidth);
    m_window->setWordWrap(true);
    m_window->setMargin(2);
    m_window->setAutoFillBackground(true);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor(225, 255, 255));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_window->setPalette(palette);
    m_window->setFrameStyle(QFrame::Box | QFrame::Plain);
}

TPictureHint::~TPictureHint()
{
    // The label has no parent widget, so nothing else deletes it; the timer goes with its parent,
    // this object.
    delete m_window;
}

void TPictureHint::SetPointerSource(std::function<QPoint()> globalPosition)
{
    m_pointer = std::move(globalPosition);
}

bool TPictureHint::TimerActive() const
{
    return m_timer->isActive();
}

bool TPictureHint::HintShown() const
{
    return m_window->isVisible();
}

QString TPictureHint::HintText() const
{
    return m_window->text();
}

QPoint TPictureHint::HintPosition() const
{
    return m_window->pos();
}

void TPictureHint::PointerMoved(THtmlViewer* viewer, const QPoint& position)
{
    if (!viewer)
        return;
    const RPictureInfo picture = viewer->pictureAt(position);
    if (!picture.found) {
        // Forgetting the picture lets its hint start anew when the pointer comes back. A running
        // timer is left to notice the change at its next tick.
        m_hinted = RPictureInfo();
        return;
    }
    if (!picture.samePicture(m_hinted) && !m_timer->isActive() && !picture.altText.isEmpty()) {
        m_viewer = viewer;
        m_ticks = 0;
        m_timer->start();
    }
}

void TPictureHint::Tick()
{
    ++m_ticks;
    // m_viewer is a QPointer and turns null if the viewer is destroyed while the timer runs.
    if (!m_viewer) {
        Stop();
        return;
    }
    const QPoint global = m_pointer ? m_pointer() : QCursor::pos();
    const RPictureInfo picture = m_viewer->pictureAt(m_viewer->mapFromGlobal(global));
    if (!picture.found || m_ticks >= kLastTick || picture.altText.isEmpty()) {
        Stop();
        return;
    }
    // The first tick only waits; a hint already up for this picture stays as it is.
    if (m_ticks < 2 || (HintShown() && picture.samePicture(m_hinted)))
        return;
    m_window->setText(picture.altText);
    m_window->adjustSize();
    m_window->move(global + QPoint(0, kOffsetY));
    m_window->show();
    // A new picture restarts the showing time at tick 2, past the waiting. From there tick 21 ends
    // it: 19 ticks of 200 ms, or 3.8 s. Moving straight to another picture thus changes the hint
    // without a new delay.
    if (!picture.samePicture(m_hinted)) {
        m_hinted = picture;
        m_ticks = 2;
    }
}

void TPictureHint::Stop()
{
    m_timer->stop();
    m_window->hide();
}

}  // namespace discbook
