/*
 * Finds the rectangle of a picture in a laid-out QTextDocument in two ways. For a picture in the
 * text it combines the block, the line and the character format at its position; for a floating
 * one it probes the layout's hit test outwards from a point known to be on it. Both answer with an
 * empty rectangle when there is nothing to measure.
 */
#include "TPicturePlace.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <cmath>

namespace discbook {

namespace {

// The last x (or y) where inside() still holds, going one way along an axis from a point
// where it does: steps out by doubling, then halves back to the edge.
template <typename Inside>
qreal edgeOf(qreal from, qreal direction, Inside inside)
{
    // Bounds the doubling, so that a test which keeps holding cannot loop for ever.
    constexpr qreal kFarthest = 1 << 15;
    qreal in = 0;
    qreal step = 1;
    while (step < kFarthest && inside(from + direction * step)) {
        in = step;
        step *= 2;
    }
    qreal out = step;
    // in is an offset known to hold, out the one it stops before. If offsets up to 10 hold,
    // doubling ends with in 8 and out 16; the middles 12, 10 and 11 then leave in at 10. This
    // relies on the area having no gaps along the axis, as doubling would step over one.
    while (out - in > 1) {
        const qreal middle = std::floor((in + out) / 2);
        if (inside(from + direction * middle))
            in = middle;
        else
            out = middle;
    }
    return from + direction * in;
}

}  // namespace

QRectF TPicturePlace::inLine(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    QTextLayout* textLayout = block.layout();
    const int inBlock = position - block.position();
    // An invalid block has no layout, and a block not laid out yet has no line; both end in the
    // empty result below.
    const QTextLine line = textLayout ? textLayout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return QRectF();
    const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
    const qreal left = blockRect.x() + line.cursorToX(inBlock);
    // The picture is one character in the text, so its shown width is the distance between the
    // cursor before it and after it. A floating picture takes no such room and is turned away by
    // the next check.
    const qreal width = blockRect.x() + line.cursorToX(inBlock + 1) - left;
    if (width < 1)
        return QRectF();
    QTextImageFormat format;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position)) {
            format = it.fragment().charFormat().toImageFormat();
            break;
        }
    }
    const QSizeF natural = naturalSize(document, format.name());
    qreal height = natural.height();
    // A height set in the format wins. With only a width set the proportions are kept: a 200 x 100
    // picture shown 50 wide is 25 high.
    if (format.height() > 0)
        height = format.height();
    else if (format.width() > 0 && natural.width() > 0)
        height = natural.height() * width / natural.width();
    // Qt's own rules for an inline object: on the base line unless told otherwise.
    const qreal lineTop = blockRect.y() + line.y();
    qreal top = lineTop + line.ascent() - height;
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignTop:
        top = lineTop;
        break;
    case QTextCharFormat::AlignBottom:
        top = lineTop + line.height() - height;
        break;
    case QTextCharFormat::AlignMiddle:
        // Centres the picture a quarter of the x-height above the base line. With ascent 30,
        // height 20 and x-height 8 the top is 30 - (20 + 4) / 2 = 18 below the line's top.
        top = lineTop + line.ascent() - (height + QFontMetricsF(format.font()).xHeight() / 2) / 2;
        break;
    default:
        break;
    }
    return QRectF(left, top, width, height);
}

QRectF TPicturePlace::floating(const QTextDocument& document, const QPointF& point)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QString source = layout->imageAt(point);
    if (source.isEmpty())
        return QRectF();
    auto atX = [&](qreal x) { return layout->imageAt(QPointF(x, point.y())) == source; };
    auto atY = [&](qreal y) { return layout->imageAt(QPointF(point.x(), y)) == source; };
    const qreal x0 = edgeOf(point.x(), -1, atX);
    const qreal x1 = edgeOf(point.x(), 1, atX);
    const qreal y0 = edgeOf(point.y(), -1, atY);
    const qreal y1 = edgeOf(point.y(), 1, atY);
    // Both edges are points still on the picture, hence the 1 added: from 20 to 119 is 100 wide.
    return QRectF(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

QSizeF TPicturePlace::naturalSize(const QTextDocument& document, const QString& source)
{
    // QTextDocument::resource may load the picture if it is not held yet. Anything but a pixmap or
    // an image gives an invalid size, which counts as empty.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(source));
    switch (resource.metaType().id()) {
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().size();
    case QMetaType::QImage:
        return resource.value<QImage>().size();
    default:
        return QSizeF();
    }
}

}  // namespace discbook
