/*
 * Draws the colour cells and lets the reader choose one with the mouse or keyboard. Two indices
 * are kept apart: the selection, which the arrow keys move, and the foreground, which changes only
 * in Choose. A left click does both, selecting the cell and then choosing it. CellRect and CellAt
 * work from the current widget size, so no layout is stored.
 */
#include "TColorGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "TColorNames.h"
#include "TPageDisplay.h"

namespace discbook {

// A cell's index is used directly as an index into the colour table, so the two counts must agree.
static_assert(TColorGrid::kCellCount == TColorNames::kStandardCount);

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

quint32 TColorGrid::CellColor(int index)
{
    return TColorNames::Table()[size_t(qBound(0, index, kCellCount - 1))].value;
}

void TColorGrid::SetSelection(int index)
{
    // An index outside the grid is ignored instead of clamped, so m_selection stays a valid cell
    // for painting and for the key arithmetic.
    if (index < 0 || index >= kCellCount || index == m_selection)
        return;
    m_selection = index;
    update();
}

void TColorGrid::SetForegroundEnabled(bool on)
{
    if (on == m_foregroundEnabled)
        return;
    m_foregroundEnabled = on;
    update();
}

QRect TColorGrid::CellRect(int index) const
{
    const int column = index % kColumns;
    const int row = index / kColumns;
    // Multiplying before dividing spreads the remainder, and each cell ends one pixel before the
    // next begins: at width 90, column 1 covers 22 to 44 and column 2 starts at 45.
    const int left = width() * column / kColumns;
    const int top = height() * row / kRows;
    return QRect(QPoint(left, top),
                 QPoint(width() * (column + 1) / kColumns - 1, height() * (row + 1) / kRows - 1));
}

int TColorGrid::CellAt(const QPoint& point) const
{
    if (!rect().contains(point))
        return -1;
    const int column = qMin(kColumns - 1, point.x() * kColumns / qMax(1, width()));
    const int row = qMin(kRows - 1, point.y() * kRows / qMax(1, height()));
    return row * kColumns + column;
}

QSize TColorGrid::sizeHint() const
{
    return QSize(kColumns * 20, kRows * 12);
}

void TColorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < kCellCount; ++i) {
        const QRect cell = CellRect(i);
        painter.fillRect(cell, TPageDisplay::ToColor(CellColor(i)));
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, hence
        // the smaller rectangle.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (m_foregroundEnabled) {
        // The marker in the colour's complement, so it shows on every cell.
        const QRect cell = CellRect(m_foreground);
        const QColor colour = TPageDisplay::ToColor(CellColor(m_foreground));
        painter.setPen(QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
        painter.drawText(cell, Qt::AlignCenter, QStringLiteral("FG"));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(CellRect(m_selection).adjusted(1, 1, -1, -1));
    }
}

void TColorGrid::mousePressEvent(QMouseEvent* event)
{
    const int cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || cell < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    SetSelection(cell);
    Choose(cell);
}

void TColorGrid::keyPressEvent(QKeyEvent* event)
{
    // Moves stop at the edges instead of wrapping: Right on cell 3 gives 0 * 4 + min(3, 4) = 3,
    // which SetSelection ignores as unchanged.
    const int column = m_selection % kColumns;
    const int row = m_selection / kColumns;
    switch (event->key()) {
    case Qt::Key_Left:
        SetSelection(row * kColumns + qMax(0, column - 1));
        break;
    case Qt::Key_Right:
        SetSelection(row * kColumns + qMin(kColumns - 1, column + 1));
        break;
    case Qt::Key_Up:
        SetSelection(qMax(0, row - 1) * kColumns + column);
        break;
    case Qt::Key_Down:
        SetSelection(qMin(kRows - 1, row + 1) * kColumns + column);
        break;
    case Qt::Key_Space:
        Choose(m_selection);
        break;
    default:
        // The base class leaves the key unaccepted, so Enter goes on to the parent dialog.
        QWidget::keyPressEvent(event);
    }
}

// Sets the foreground before emitting changed, so a slot already reads the new ForegroundColor.
// The signal is sent even when the same cell is chosen again.
void TColorGrid::Choose(int index)
{
    m_foreground = index;
    m_foregroundEnabled = true;
    update();
    emit changed();
}

}  // namespace discbook
