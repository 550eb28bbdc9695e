/*
 * Draws the preview's tool bar icons and zoom cursors on a grid of 16 × 16 units. Icon and Cursor
 * pass a drawing function to render, which scales the grid to the pixmap's size, so the helpers
 * take their coordinates in grid units. paint combines those helpers with strokes of its own for
 * one glyph. The helpers leave their pen and brush set in the painter, so a step that follows one
 * has to set what it needs, and later shapes cover earlier ones.
 */
#include "TPreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace discbook {

namespace {

const QColor kInk(40, 48, 64);
const QColor kPaper(250, 250, 246);
const QColor kAccent(36, 110, 200);

// Text lines start 3 units below the top edge and stop short of 1.5 above the bottom: the portrait
// sheet, from 1.5 to 14.5, gets them at 4.5, 7, 9.5 and 12, while the 4-unit sheet of the print
// glyph gets none.
void sheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 156, 170), 1));
    for (double y = r.top() + 3; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// The arrow points from baseX towards tipX: 11.5 and 4.5 point right, 4.5 and 11.5 left. It spans
// 3 to 13 like bar, so the two line up in the first and last page glyphs.
void triangle(QPainter& p, double tipX, double baseX)
{
    QPainterPath path;
    path.moveTo(tipX, 8);
    path.lineTo(baseX, 3);
    path.lineTo(baseX, 13);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(path);
}

void bar(QPainter& p, double x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRect(QRectF(x, 3, 2, 10));
}

// A plus is the minus stroke crossed by an upright one, so the first test takes both marks; an
// empty mark leaves the glass plain. The lens is centred on (6, 6), and the hot spot in Cursor
// depends on that.
void magnifier(QPainter& p, const QColor& glass, const QString& mark = {})
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(glass);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(kInk, 1.4));
    if (mark == QLatin1String("+") || mark == QLatin1String("-"))
        p.drawLine(QPointF(4, 6), QPointF(8, 6));
    if (mark == QLatin1String("+"))
        p.drawLine(QPointF(6, 4), QPointF(6, 8));
}

void hand(QPainter& p, bool closed)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 236, 210));
    QPainterPath palm;
    palm.addRoundedRect(QRectF(3.5, 7, 9, 7.5), 2.5, 2.5);
    p.drawPath(palm);
    // Each finger is 9 - top high, so it always reaches past the palm's upper edge at 7: the inner
    // ones run from 1.5 to 9 when open and from 5.5 to 9 when closed. The outer two sit 1.5 lower.
    const double top = closed ? 5.5 : 1.5;
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(4 + i * 2.1, top + (i == 0 || i == 3 ? 1.5 : 0), 2, 8 - top + 1), 1, 1);
    if (!closed)
        p.drawRoundedRect(QRectF(11.5, 7.5, 3, 2.2), 1, 1);
}

void paint(QPainter& p, TPreviewGlyphs::EGlyph glyph)
{
    using G = TPreviewGlyphs;
    switch (glyph) {
    case G::gPrint:
        sheet(p, QRectF(4.5, 1.5, 7, 5));
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(190, 196, 206));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        // Drawn after the body, which reaches down to 12.5, so that the sheet coming out at 10.5
        // lies over it.
        sheet(p, QRectF(4.5, 10.5, 7, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 170, 90));
        p.drawRect(QRectF(11.5, 8, 1.5, 1.5));
        break;
    case G::gPortrait:
        sheet(p, QRectF(3.5, 1.5, 9, 13));
        break;
    case G::gLandscape:
        sheet(p, QRectF(1.5, 3.5, 13, 9));
        break;
    case G::gFirst:
        bar(p, 3);
        triangle(p, 5.5, 12.5);
        break;
    case G::gPrevious:
        triangle(p, 4.5, 11.5);
        break;
    case G::gNext:
        triangle(p, 11.5, 4.5);
        break;
    case G::gLast:
        triangle(p, 10.5, 3.5);
        bar(p, 11);
        break;
    case G::gGoTo:
        sheet(p, QRectF(1.5, 1.5, 9, 12));
        p.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7, 10), QPointF(14, 10));
        p.drawLine(QPointF(11.5, 7.5), QPointF(14, 10));
        p.drawLine(QPointF(11.5, 12.5), QPointF(14, 10));
        break;
    case G::gFitPage:
        sheet(p, QRectF(4.5, 2.5, 7, 11));
        p.setPen(QPen(kAccent, 1));
        // The paper brush is still set from sheet; without this the larger frame would be filled
        // and hide the sheet.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 0.5, 11, 15));
        break;
    case G::gFitWidth:
        sheet(p, QRectF(3.5, 3.5, 9, 11));
        p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5));
        p.drawLine(QPointF(0.5, 0), QPointF(0.5, 3));
        p.drawLine(QPointF(15.5, 0), QPointF(15.5, 3));
        break;
    case G::gRestoreScale:
        sheet(p, QRectF(5.5, 4.5, 9, 10));
        p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, anticlockwise from three o'clock: the arc starts
        // at the top, (5, 1), where the arrowhead's strokes meet, and runs three quarters of the
        // way round.
        p.drawArc(QRectF(1, 1, 8, 8), 90 * 16, 270 * 16);
        p.drawLine(QPointF(5, 1), QPointF(7.5, 0));
        p.drawLine(QPointF(5, 1), QPointF(7, 3));
        break;
    case G::gPrintZoom:
        sheet(p, QRectF(6.5, 0.5, 9, 11));
        magnifier(p, QColor(200, 225, 255, 200));
        break;
    case G::gViewZoom:
        magnifier(p, QColor(200, 225, 255), QStringLiteral("+"));
        break;
    case G::gHand:
        hand(p, false);
        break;
    case G::gOnePage:
        sheet(p, QRectF(4.5, 1.5, 7, 13));
        break;
    case G::gTwoPages:
        sheet(p, QRectF(0.5, 2.5, 6, 11));
        sheet(p, QRectF(8.5, 2.5, 6, 11));
        break;
    case G::gHelp: {
        p.setPen(QPen(kAccent.darker(120), 1));
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case G::gClose:
        p.setPen(QPen(QColor(190, 50, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
}

QPixmap render(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

}  // namespace

QIcon TPreviewGlyphs::Icon(EGlyph glyph)
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(render(size, [glyph](QPainter& p) { paint(p, glyph); }));
    return icon;
}

QCursor TPreviewGlyphs::Cursor(int number)
{
    switch (number) {
    case cZoom:
    case cZoomIn:
    case cZoomOut: {
        const QString mark = number == cZoomIn ? QStringLiteral("+") : number == cZoomOut ? QStringLiteral("-") : QString();
        const QPixmap pixmap = render(32, [&](QPainter& p) { magnifier(p, QColor(255, 255, 255, 220), mark); });
        // The hot spot is the lens centre: 6 grid units at a scale of 32 / 16 give 12 pixels.
        return QCursor(pixmap, 12, 12);
    }
    case cHandOpen:
        return QCursor(Qt::OpenHandCursor);
    case cHandClosed:
        return QCursor(Qt::ClosedHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace discbook
