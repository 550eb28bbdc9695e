/*
 * Arranges items in rows for a given width. Measuring and placing share one routine, arrange, so
 * the height promised by heightForWidth matches what setGeometry later does with the same width.
 * The layout owns the items in its list until takeAt hands one over.
 */
#include "TFlowLayout.h"

#include <QWidget>

namespace discbook {

TFlowLayout::TFlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(2, 2, 2, 2);
}

TFlowLayout::~TFlowLayout()
{
    // The base class does not delete the items, so they are taken out and deleted here while the
    // list still exists.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int TFlowLayout::heightForWidth(int width) const
{
    // A dry run: the rectangle's height of 0 does no harm, as arrange wraps by width alone.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    QSize size;
    // The narrowest usable width is that of the widest item, since each item can stand on a row of
    // its own.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // The preferred size is that of a single row without wrapping.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + spacing();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is the last pixel inside, hence the + 1: an item ending exactly at the
        // edge still fits. The rowHeight test keeps an item wider than the area from leaving an
        // empty row above it.
        if (x + hint.width() > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        rowHeight = qMax(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so only the bottom one is added: one row 20 high with
    // margins of 2 gives 2 + 20 + 2 = 24.
    return y + rowHeight - rect.y() + margins.bottom();
}

}  // namespace discbook
