#include "TMyControl.h"

#include <QMouseEvent>

#include "TMainForm.h"

namespace discbook {

TMyControl::TMyControl(TMainForm* form, const QRect& rect, const QString& hint)
    : QWidget(form), m_form(form)
{
    setGeometry(rect);
    setToolTip(hint);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TMyControl::paintEvent(QPaintEvent*)
{
    // Nothing of its own: the window draws the element underneath.
}

void TMyControl::mouseMoveEvent(QMouseEvent* event)
{
    m_form->FormMouseMove(event->position().toPoint() + pos(), event->modifiers());
}

void TMyControl::mousePressEvent(QMouseEvent* event)
{
    m_form->FormMouseDown(event->button(), event->position().toPoint() + pos(), event->modifiers());
}

void TMyControl::mouseReleaseEvent(QMouseEvent* event)
{
    m_form->FormMouseUp(event->button(), event->position().toPoint() + pos(), event->modifiers());
}

void TMyControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press for the skin.
    mousePressEvent(event);
}

}  // namespace discbook
