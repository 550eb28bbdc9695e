#include "TPopupLayout.h"

#include <algorithm>
#include <cstring>

#include "foundation/ConfigReaders.h"

namespace discbook {

namespace {

constexpr int kDefaultMargin = 5;
constexpr int kCaptionIndent = 7;  // on both sides of the caption
constexpr int kCaptionRaise = 3;   // a caption taller than its item starts this far above it
const QString kEllipsis = QStringLiteral("...");

void copyRow(const QImage& from, int fromRow, QImage& to, int toRow)
{
    if (fromRow < 0 || fromRow >= from.height() || toRow < 0 || toRow >= to.height())
        return;
    std::memcpy(to.scanLine(toRow), from.constScanLine(fromRow), size_t(std::min(from.bytesPerLine(), to.bytesPerLine())));
}

}  // namespace

int TPopupLayout::Margin(int itemTop)
{
    return itemTop == -1 ? kDefaultMargin : itemTop;
}

int TPopupLayout::ItemLeft(int itemLeft, int windowWidth, int itemWidth)
{
    // C++ division truncates toward zero, as the centring rule asks for an item wider than
    // its window.
    return itemLeft == -1 ? (windowWidth - itemWidth) / 2 : itemLeft;
}

QImage TPopupLayout::StretchBackground(const QImage& picture, int newHeight, int margin)
{
    // A window with nothing to show keeps its picture, so the next growth still has the
    // rows to repeat.
    const int oldHeight = picture.height();
    if (picture.isNull() || newHeight <= 0 || newHeight == oldHeight)
        return picture;

    QImage result(picture.width(), newHeight, picture.format());
    result.setColorTable(picture.colorTable());
    result.setDotsPerMeterX(picture.dotsPerMeterX());
    result.setDotsPerMeterY(picture.dotsPerMeterY());

    // The bottom strip: the margin rows of the old picture (all of it when the margin is
    // taller than the picture), moved to end at the new bottom.
    const int stripTop = std::clamp(oldHeight - margin, 0, oldHeight);
    const int stripHeight = oldHeight - stripTop;
    const int stripTarget = newHeight - stripHeight;

    const int keptRows = std::min(stripTop, stripTarget);
    for (int row = 0; row < keptRows; ++row)
        copyRow(picture, row, result, row);
    const int middle = oldHeight / 2;
    for (int row = keptRows; row < stripTarget; ++row)
        copyRow(picture, middle, result, row);
    for (int row = 0; row < stripHeight; ++row)
        copyRow(picture, stripTop + row, result, stripTarget + row);
    return result;
}

TPopupLayout::RCaptionBox TPopupLayout::CaptionBox(QSize text, QSize item)
{
    RCaptionBox result;
    int top = -kCaptionRaise;
    int bottom = item.height();
    if (text.height() < item.height()) {
        top = (item.height() - text.height()) / 2;
        bottom = top + text.height();
    }
    int right = item.width() - kCaptionIndent;
    if (text.width() + 2 * kCaptionIndent < item.width())
        right = text.width() + kCaptionIndent;
    else
        result.needsHint = true;
    result.box = QRect(kCaptionIndent, top, right - kCaptionIndent, bottom - top);
    return result;
}

QString TPopupLayout::ShortenCaption(const QString& caption, int boxWidth,
                                     const std::function<int(const QString&)>& width)
{
    if (boxWidth >= width(caption))
        return caption;
    for (qsizetype length = caption.size() - 1; length >= 1; --length) {
        QString candidate = caption.left(length) + kEllipsis;
        if (width(candidate) <= boxWidth)
            return candidate;
    }
    return caption;
}

QPoint TPopupLayout::KeepOnDesktop(QPoint topLeft, QSize size, const QRect& desktop)
{
    int x = topLeft.x();
    int y = topLeft.y();
    const int desktopRight = desktop.left() + desktop.width();
    const int desktopBottom = desktop.top() + desktop.height();
    if (y + size.height() > desktopBottom)
        y = desktopBottom - size.height();
    if (x + size.width() > desktopRight)
        x = desktopRight - size.width();
    // A window larger than the desktop shows its top-left part.
    x = std::max(x, desktop.left());
    y = std::max(y, desktop.top());
    return QPoint(x, y);
}

QPolygon TPopupLayout::Vertices(const QList<QByteArray>& items)
{
    QPolygon polygon;
    for (const QByteArray& item : items) {
        const qsizetype comma = item.indexOf(',');
        if (comma < 0)
            continue;
        bool okX = false;
        bool okY = false;
        const int x = item.left(comma).trimmed().toInt(&okX);
        const int y = item.mid(comma + 1).trimmed().toInt(&okY);
        if (okX && okY)
            polygon << QPoint(ClampCoordinate(x), ClampCoordinate(y));
    }
    return polygon;
}

QByteArray TPopupLayout::CommandPrefix(const QByteArray& command)
{
    const qsizetype equals = command.indexOf('=');
    return equals < 0 ? QByteArray() : command.left(equals);
}

}  // namespace discbook
