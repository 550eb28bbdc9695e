/*
 * Keeps the last video frame as an image and paints it, stretched or fitted. showFrame stores a
 * frame and asks for a repaint, and paintEvent draws whatever is stored.
 */
#include "TVideoView.h"

#include <QPainter>
#include <QVideoFrame>

namespace discbook {

TVideoView::TVideoView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TVideoView::setStretched(bool stretched)
{
    m_stretched = stretched;
    update();
}

void TVideoView::clear()
{
    m_frame = QImage();
    m_frames = 0;
    update();
}

void TVideoView::showFrame(const QVideoFrame& frame)
{
    // A frame that is invalid or cannot be converted leaves the last picture and the count alone.
    if (!frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_frame = image;
    ++m_frames;
    update();
    emit frameShown();
}

void TVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inside a window the parent shows around the picture; on its own the view is black.
    if (isWindow())
        painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target = rect();
    if (!m_stretched) {
        // A 640 x 480 frame in an 800 x 400 widget becomes 533 x 400, drawn from x = 133.
        const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        target = QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    painter.drawImage(target, m_frame);
}

}  // namespace discbook
