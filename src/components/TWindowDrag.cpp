#include "TWindowDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace discbook {

void TWindowDrag::Start(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_manual = true;
    m_offset = QCursor::pos() - window.frameGeometry().topLeft();
}

bool TWindowDrag::Follow(QWidget& window)
{
    if (!m_manual)
        return false;
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
        window.move(QCursor::pos() - m_offset);
        return true;
    }
    m_manual = false;
    return false;
}

bool TWindowDrag::End()
{
    const bool wasManual = m_manual;
    m_manual = false;
    return wasManual;
}

}  // namespace discbook
