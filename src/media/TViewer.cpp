/*
 * Shows one picture in a panel below the host window's toolbar and lets a large one be dragged.
 * ShowPicture loads the file, sizes the host to the picture or to the work area, and sets
 * m_draggable. The event filter on the picture label then turns presses, moves and releases into
 * calls of place(), which shifts the label inside the panel. The panel clips what lies outside it.
 */
#include "TViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "foundation/ResourceStreams.h"

namespace discbook {

TViewer::TViewer(QWidget* host, int toolbarHeight)
    : QObject(host), m_host(host), m_toolbarHeight(toolbarHeight)
{
    // The host owns the panel and the panel owns the label, so Qt deletes them with the window.
    m_panel = new QWidget(host);
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(palette);
    m_picture = new QLabel(m_panel);
    m_picture->setScaledContents(true);
    m_picture->installEventFilter(this);
    // Dragging needs moves only while a button is held.
    m_picture->setMouseTracking(false);
}

TViewer::~TViewer() = default;

QWidget* TViewer::Panel() const
{
    return m_panel;
}

QRect TViewer::workArea() const
{
    // A default QRect is not valid, so the screen is used until SetWorkArea gives a real area.
    if (m_workArea.isValid())
        return m_workArea;
    const QScreen* screen = m_host->screen() ? m_host->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool TViewer::ShowPicture(const QByteArray& dosPath)
{
    QImage image;
    try {
        const auto stream = OpenResourceStream(dosPath);
        // Loading comes before any change to the window or the members, so a failure leaves the
        // old picture in place.
        if (!image.loadFromData(stream->bytes()))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    m_draggable = false;
    m_pictureSize = image.size();
    const QRect area = workArea();
    QRect frame = m_host->geometry();
    // Width and height are judged apart. With a 1000 x 700 area, a 40-pixel toolbar and a 1200 x
    // 500 picture, the window is 1000 wide at the area's left edge and 540 high, and the picture
    // can be dragged sideways.
    if (image.width() > area.width()) {
        frame.moveLeft(area.left());
        frame.setWidth(area.width());
        m_draggable = true;
    } else {
        frame.moveLeft(area.left() + 30);
        frame.setWidth(image.width());
    }
    if (image.height() > area.height()) {
        frame.moveTop(area.top());
        frame.setHeight(area.height());
        m_draggable = true;
    } else {
        frame.moveTop(area.top() + 40);
        frame.setHeight(image.height() + m_toolbarHeight);
    }
    m_host->setGeometry(frame);
    m_panel->setGeometry(0, m_toolbarHeight, frame.width(), frame.height() - m_toolbarHeight);
    m_picture->setPixmap(QPixmap::fromImage(image));
    // The label keeps the picture's full size even when the panel is smaller; dragging moves it
    // behind the panel's edges.
    m_picture->setGeometry(0, 0, image.width(), image.height());
    m_picture->setCursor(m_draggable ? Qt::OpenHandCursor : Qt::ArrowCursor);
    m_panel->show();
    m_picture->show();
    // The new size and picture are painted before the return. Other waiting events are handled
    // here too.
    QCoreApplication::processEvents();
    return true;
}

void TViewer::place(QPoint pointer)
{
    const QPoint origin = m_picture->pos();
    // The pointer is measured from the label, which moves along, so its position is added. With
    // the label at -50, a press at 200 and the pointer now at 180, the new left is -70.
    const int left = pointer.x() + origin.x() - m_dragStart.x();
    const int top = pointer.y() + origin.y() - m_dragStart.y();
    // Each axis is checked alone, and a step too far is dropped, not cut to the edge. An axis
    // where the picture just fills the panel accepts only 0.
    QPoint next = origin;
    // The picture never uncovers the panel: its right and bottom edges stay beyond it.
    if (left <= 0 && left + m_picture->width() >= m_panel->width())
        next.setX(left);
    if (top <= 0 && top + m_picture->height() >= m_panel->height())
        next.setY(top);
    m_picture->move(next);
}

bool TViewer::eventFilter(QObject* watched, QEvent* event)
{
    // A picture that fits lets its mouse events pass through untouched.
    if (watched != m_picture || !m_draggable)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The override cursor is a stack in Qt: each one set here must be restored once, which the
        // release does.
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        m_dragStart = mouse->position().toPoint();
        m_dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            break;
        m_picture->setCursor(Qt::ClosedHandCursor);
        place(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release without a press seen here must not restore a cursor that was not set.
        if (!m_dragging || mouse->button() != Qt::LeftButton)
            break;
        m_dragging = false;
        QGuiApplication::restoreOverrideCursor();
        m_picture->setCursor(Qt::OpenHandCursor);
        place(mouse->position().toPoint());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace discbook
