/*
 * Fills an initially hidden, focusless widget with one colour and reports mouse moves.
 */
#include "TColorWinControl.h"

#include <QPaintEvent>
#include <QPainter>

namespace discbook {

TColorWinControl::TColorWinControl(QWidget* parent, const QRect& bounds, const QColor& color)
    : QWidget(parent), m_color(color)
{
    setGeometry(bounds);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    hide();
}

void TColorWinControl::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), m_color);
}

void TColorWinControl::mouseMoveEvent(QMouseEvent*)
{
    emit pointerMoved();
}

}  // namespace discbook
