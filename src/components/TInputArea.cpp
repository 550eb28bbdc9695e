/*
 * Turns mouse events over one rectangle of the owner into callbacks, adding the widget's own
 * position to each point; the callbacks are fixed at construction.
 */
#include "TInputArea.h"

#include <QMouseEvent>

namespace discbook {

TInputArea::TInputArea(QWidget* owner, const QRect& rect, const QString& hint, RSink sink)
    : QWidget(owner), m_sink(std::move(sink))
{
    setGeometry(rect);
    setToolTip(hint);
    // Without tracking, Qt sends move events only while a button is held, so plain hovering would
    // not reach the sink.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TInputArea::paintEvent(QPaintEvent*)
{
    // Nothing of its own: the owner draws the element underneath.
}

void TInputArea::mouseMoveEvent(QMouseEvent* event)
{
    // Calling an empty std::function throws, hence the test. In an area at (40, 10), a local point
    // (3, 5) is reported as (43, 15).
    if (m_sink.move)
        m_sink.move(event->position().toPoint() + pos(), event->modifiers());
}

void TInputArea::mousePressEvent(QMouseEvent* event)
{
    if (m_sink.press)
        m_sink.press(event->button(), event->position().toPoint() + pos(), event->modifiers());
}

void TInputArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sink.release)
        m_sink.release(event->button(), event->position().toPoint() + pos(), event->modifiers());
}

void TInputArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

}  // namespace discbook
