/*
 * Draws the captions of buttons and switches onto their pictures. Each element method picks the
 * caption, rectangle and style for a state name and passes them to draw, which decodes the text
 * and places it character by character. An unrecognised state name gets the "up" look. The picture
 * passed in is changed in place, so a second call paints over the first caption.
 */
#include "TCaptionPainter.h"

#include "components/TBookColor.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "foundation/TCodePage.h"

namespace discbook {

namespace {


// Whole-number arithmetic rounds down: 10 points become 10 · 96 / 72 = 13 pixels. A size of zero
// or less leaves the font's default size.
QFont fontOf(const TCaptionPainter::Style& style)
{
    QFont font(TCodePage::toUnicode(style.fontName));
    // Description files give points at 96 dpi, like the pictures.
    if (style.fontSize > 0)
        font.setPixelSize(qMax(1, style.fontSize * 96 / 72));
    font.setBold(style.style & fsBold);
    font.setItalic(style.style & fsItalic);
    font.setUnderline(style.style & fsUnderline);
    font.setStrikeOut(style.style & fsStrikeOut);
    return font;
}

}  // namespace

void TCaptionPainter::draw(QImage& picture, const QByteArray& caption, QRect rect, const Style& style)
{
    if (picture.isNull() || caption.isEmpty())
        return;
    const QString text = TCodePage::toUnicode(caption);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = fontOf(style);
    painter.setFont(font);
    painter.setPen(TBookColor::toColor(style.color));
    // Measured for the picture itself, so that the advances agree with what the painter draws on
    // it.
    const QFontMetrics metrics(font, &picture);
    int left = rect.left();
    // drawText takes the baseline, not the top, so the ascent is added to put the top of the text
    // line at the rectangle's top.
    const int baseline = rect.top() + metrics.ascent();
    // Each character moves the pen by its own width, without kerning between pairs. The
    // rectangle's right and bottom edges are not consulted, so a long caption runs on past them.
    for (const QChar ch : text) {
        painter.drawText(QPoint(left, baseline), QString(ch));
        left += metrics.horizontalAdvance(ch);
    }
}

void TCaptionPainter::drawButton(QImage& picture, const RBtn& b, const QByteArray& state)
{
    // Font name and size serve all states; only the style flags and the colour are replaced below.
    Style style{b.fontName, b.fontSize, b.styleUp, b.colorUp};
    if (state == "mv") {
        style.style = b.styleMove;
        style.color = b.colorMove;
    } else if (state == "dn") {
        style.style = b.styleDown;
        style.color = b.colorDown;
    }
    draw(picture, b.caption, QRect(QPoint(b.textLeft, b.textTop), QPoint(b.textRight, b.textBottom)), style);
}

namespace {

// One body serves both switch records because their font, style and colour fields have the same
// names.
template <typename Switch>
TCaptionPainter::Style switchStyle(const Switch& s, const QByteArray& state)
{
    TCaptionPainter::Style style{s.fontName, s.fontSize, s.styleUp, s.colorUp};
    if (state == "mvup") {
        style.style = s.styleMoveUp;
        style.color = s.colorMoveUp;
    } else if (state == "mvdn") {
        style.style = s.styleMoveDown;
        style.color = s.colorMoveDown;
    } else if (state == "dn") {
        style.style = s.styleDown;
        style.color = s.colorDown;
    }
    return style;
}

// Chooses between the two captions of a switch: "mvdn" and "dn" take the down one, any other name
// the up one.
bool isDownHalf(const QByteArray& state)
{
    return state == "mvdn" || state == "dn";
}

}  // namespace

void TCaptionPainter::drawSwitchOne(QImage& picture, const RSwthOne& s, const QByteArray& state)
{
    const Style style = switchOneStyle(s, state);
    if (isDownHalf(state))
        draw(picture, s.captionDown,
             QRect(QPoint(s.textLeftDown, s.textTopDown), QPoint(s.textRightDown, s.textBottomDown)), style);
    else
        draw(picture, s.captionUp,
             QRect(QPoint(s.textLeftUp, s.textTopUp), QPoint(s.textRightUp, s.textBottomUp)), style);
}

void TCaptionPainter::drawSwitchGroup(QImage& picture, const RSwthGrp& s, const QByteArray& state)
{
    const QRect rect(QPoint(s.textLeft, s.textTop), QPoint(s.textRight, s.textBottom));
    // Unlike the single switch, both captions share one rectangle here, and the text is normalised
    // before it is drawn.
    draw(picture, groupCaption(isDownHalf(state) ? s.captionDown : s.captionUp), rect, switchGroupStyle(s, state));
}

TCaptionPainter::Style TCaptionPainter::switchOneStyle(const RSwthOne& sw, const QByteArray& state)
{
    return switchStyle(sw, state);
}

TCaptionPainter::Style TCaptionPainter::switchGroupStyle(const RSwthGrp& sw, const QByteArray& state)
{
    return switchStyle(sw, state);
}

QByteArray TCaptionPainter::groupCaption(const QByteArray& caption)
{
    if (TCodePage::equalsAsciiNoCase(caption, "2d"))
        return "2D";
    if (TCodePage::equalsAsciiNoCase(caption, "3d"))
        return "3D";
    return caption;
}

}  // namespace discbook
