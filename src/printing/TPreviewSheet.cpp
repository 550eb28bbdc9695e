/*
 * Paints one recorded page scaled to the widget and passes mouse events on as signals, with
 * positions in the sheet's own pixels. The recorder is held by reference and read at each paint,
 * so it must outlive the painting of the sheet.
 */
#include "TPreviewSheet.h"

#include <QMouseEvent>
#include <QPainter>

#include "TPageRecorder.h"
#include "TPreviewGlyphs.h"

namespace discbook {

TPreviewSheet::TPreviewSheet(const TPageRecorder& recorder, QWidget* parent) : QWidget(parent), m_recorder(recorder)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TPreviewSheet::SetPage(int index)
{
    // The same index causes no repaint, so pages recorded anew under it need an update() from the
    // caller.
    if (index == m_page)
        return;
    m_page = index;
    update();
}

void TPreviewSheet::SetCursorNumber(int number)
{
    m_cursorNumber = number;
    setCursor(TPreviewGlyphs::Cursor(number));
}

void TPreviewSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const RPrinterGeometry& g = m_recorder.RecordedGeometry();
    // A blank sheet remains for -1 or a page past the end; the size checks keep the divisions
    // below from zero.
    if (m_page >= 0 && m_page < m_recorder.PageCount() && g.physicalWidth > 0 && g.physicalHeight > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scaleX = double(width()) / g.physicalWidth;
        const double scaleY = double(height()) / g.physicalHeight;
        // Recorded pages start at the printable area, not the paper's edge: at 850 pixels for 5100
        // device units, an offsetX of 150 moves the page 25 pixels right.
        painter.translate(g.offsetX * scaleX, g.offsetY * scaleY);
        m_recorder.PaintPage(painter, m_page, scaleX, scaleY);
        painter.resetTransform();
    }
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TPreviewSheet::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->position().toPoint());
}

void TPreviewSheet::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->buttons(), event->position().toPoint());
}

void TPreviewSheet::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button(), event->position().toPoint());
}

}  // namespace discbook
