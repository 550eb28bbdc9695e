/*
 * Drags a window by the mouse, leaving a left-button drag to the window system if it accepts.
 * Otherwise Start records the grab offset, and Follow moves the window at each call until the
 * button is up or End is called for it.
 */
#include "TWindowDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace discbook {

void TWindowDrag::Start(QWidget& window, Qt::MouseButton button)
{
    QWindow* handle = window.windowHandle();
    if (button == Qt::LeftButton && handle && handle->startSystemMove())
        return;
    m_manual = true;
    m_button = button;
    // Pointer 510,320 on a frame at 500,300 gives 10,20, which Follow subtracts again.
    m_offset = QCursor::pos() - window.frameGeometry().topLeft();
}

bool TWindowDrag::Follow(QWidget& window)
{
    if (!m_manual)
        return false;
    if (QGuiApplication::mouseButtons() & m_button) {
        window.move(QCursor::pos() - m_offset);
        return true;
    }
    m_manual = false;
    return false;
}

bool TWindowDrag::End(Qt::MouseButton button)
{
    if (!m_manual)
        return false;
    if (button == m_button)
        m_manual = false;
    return true;
}

}  // namespace discbook
