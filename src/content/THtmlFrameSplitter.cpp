/*
 * Shares its area among the child frames by the stored lengths, recomputed at every resize, so
 * sizes set by dragging a handle last only until the next one.
 */
#include "THtmlFrameSplitter.h"

#include <QResizeEvent>

namespace discbook {

THtmlFrameSplitter::THtmlFrameSplitter(const RFrameNode& set, int border, QWidget* parent)
    : QSplitter(set.vertical ? Qt::Vertical : Qt::Horizontal, parent), m_lengths(set.lengths)
{
    setChildrenCollapsible(false);
    setMinimumSize(1, 1);
    setOpaqueResize(true);
    if (border == 0)
        setHandleWidth(0);
    else if (border > 0)
        setHandleWidth(qMin(border, 12));
}

void THtmlFrameSplitter::applyLengths()
{
    const int n = count();
    if (n == 0)
        return;
    QList<RFrameLength> lengths = m_lengths.mid(0, n);
    while (lengths.size() < n)
        lengths.append(RFrameLength());
    const int extent = orientation() == Qt::Vertical ? height() : width();
    // The handles' room comes off first: 600 pixels, three frames and 6-pixel handles leave 588 to
    // share.
    const int total = qMax(0, extent - handleWidth() * (n - 1));
    setSizes(THtmlFrameSet::distribute(lengths, total));
}

void THtmlFrameSplitter::resizeEvent(QResizeEvent* event)
{
    // The base class lays out first, so its sizes are then replaced.
    QSplitter::resizeEvent(event);
    applyLengths();
}

}  // namespace discbook
