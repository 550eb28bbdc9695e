/*
 * Sets up a white panel of fixed size with a draggable bar on it, both hidden until a caller shows
 * them. The bar is a plain child widget, so the panel handles its mouse events through an event
 * filter. A drag goes through MoveSplitter and then emits splitterMoved, while a direct call to
 * MoveSplitter moves the bar without a signal.
 */
#include "TPanelBkgrd.h"

#include <QMouseEvent>

namespace discbook {

TPanelBkgrd::TPanelBkgrd(QWidget* window, QColor splitterColor) : QWidget(window)
{
    setGeometry(kLeft, kTop, kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_splitter = new QWidget(this);
    m_splitter->setAutoFillBackground(true);
    QPalette bar = m_splitter->palette();
    bar.setColor(QPalette::Window, splitterColor);
    m_splitter->setPalette(bar);
    m_splitter->setCursor(Qt::SplitHCursor);
    m_splitter->setGeometry(0, 0, kSplitterWidth, kHeight);
    m_splitter->installEventFilter(this);
    m_splitter->hide();
    hide();
}

void TPanelBkgrd::ShowSplitter(bool shown)
{
    m_splitter->setVisible(shown);
    if (shown)
        m_splitter->raise();
}

void TPanelBkgrd::MoveSplitter(int left)
{
    m_splitter->setGeometry(left, 0, kSplitterWidth, height());
}

bool TPanelBkgrd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_splitter)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragOffset = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            // Mouse positions are relative to the bar: at 200, grabbed 2 pixels in, a pointer now
            // at 12 gives 200 + 12 - 2 = 210. With a width of 673 the result stays within 30 to
            // 613.
            const int left = qBound(30, m_splitter->x() + mouse->position().toPoint().x() - m_dragOffset,
                                    width() - 60);
            MoveSplitter(left);
            emit splitterMoved(left);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace discbook
