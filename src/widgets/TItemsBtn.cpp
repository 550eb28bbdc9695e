/*
 * Prepares the three state pictures of a popup item with its caption painted into them, and picks
 * the one to show. The popup definition passes through RItemLook::ForIndex into the item's look,
 * from which SetCaption loads the pictures and makes the fonts. The text becomes part of the
 * pixels, so a new text needs freshly loaded pictures. Picture then chooses by the pressed and
 * hover marks alone, without drawing anything.
 */
#include "TItemsBtn.h"

#include "components/TBookColor.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include "TPopupLayout.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

QByteArray entryOf(const QList<QByteArray>& list, int index)
{
    // An empty list has no first entry to fall back on, so it is handled before the index.
    if (list.isEmpty())
        return {};
    // With two pictures, index 3 gives entry 0, not the last one.
    return index >= 0 && index < list.size() ? list[index] : list.first();
}

QImage loadPicture(const QByteArray& dosPath)
{
    if (dosPath.isEmpty())
        return {};
    try {
        const auto stream = OpenResourceStream(dosPath, fmShareDenyNone);
        QImage picture;
        // The conversion gives DrawCaption a format QPainter can draw on; it cannot paint on
        // indexed images, which picture files may decode to. Data that does not decode ends in the
        // empty picture below.
        if (picture.loadFromData(stream->bytes()))
            return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } catch (...) {
        // A missing item picture leaves the item empty; nothing is reported.
    }
    return {};
}


QSize textSize(const QFontMetrics& metrics, const QString& text)
{
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

}  // namespace

RItemLook RItemLook::ForIndex(const RPopupData& definition, int index)
{
    RItemLook look;
    look.fileUp = entryOf(definition.buttonUp, index);
    look.fileMove = entryOf(definition.buttonMove, index);
    look.fileDown = entryOf(definition.buttonDown, index);
    look.fontUp = definition.fontUp;
    look.fontMove = definition.fontMove;
    look.sizeUp = definition.sizeUp;
    look.sizeMove = definition.sizeMove;
    look.styleUp = definition.styleUp;
    look.styleMove = definition.styleMove;
    look.colorUp = definition.colorUp;
    look.colorMove = definition.colorMove;
    return look;
}

QFont TItemsBtn::CaptionFont(const QByteArray& name, int size, const QByteArray& style)
{
    // Size 12 becomes 16 pixels and size 10 becomes 13, as the division drops the fraction. A size
    // of 0 or less leaves the font's default size.
    QFont font(TCodePage::toUnicode(name));
    // Description files give points at 96 dpi, like their pictures.
    if (size > 0)
        font.setPixelSize(qMax(1, size * 96 / 72));
    font.setBold(style.contains("bold"));
    font.setItalic(style.contains("italic"));
    font.setUnderline(style.contains("underline"));
    font.setStrikeOut(style.contains("strikeout"));
    return font;
}

bool TItemsBtn::SetShown(bool shown)
{
    if (shown == m_shown)
        return false;
    m_shown = shown;
    if (!shown) {
        m_laidOut = false;
        m_hover = false;
        m_pressed = false;
    }
    return true;
}

bool TItemsBtn::StrictlyContains(QPoint point) const
{
    // With left 10 and width 20, x must lie from 11 to 29. The sum is used because QRect::right()
    // is left + width - 1, here 29, which would shift the limit by one.
    return point.x() > m_bounds.left() && point.x() < m_bounds.left() + m_bounds.width() &&
           point.y() > m_bounds.top() && point.y() < m_bounds.top() + m_bounds.height();
}

void TItemsBtn::LoadItemSkin()
{
    m_up = loadPicture(m_look.fileUp);
    m_move = loadPicture(m_look.fileMove);
    m_down = loadPicture(m_look.fileDown);
    if (!m_up.isNull())
        m_bounds.setSize(m_up.size());
}

bool TItemsBtn::SetCaption(const QByteArray& caption)
{
    // A new item has an empty caption, so setting an empty text returns here and loads no
    // pictures.
    if (caption == m_caption)
        return false;
    // Loading comes first for two reasons: it removes the old text from the pictures, and the up
    // picture sets the size from which the caption boxes are computed.
    LoadItemSkin();
    m_caption = caption;

    const QString text = TCodePage::toUnicode(caption);
    const QSize itemSize = m_bounds.size();

    const QFont upFont = CaptionFont(m_look.fontUp, m_look.sizeUp, m_look.styleUp);
    const QFontMetrics upMetrics(upFont);
    // The box is computed from the full text; the text is then shortened to the box's width,
    // measured in the up font. The other two pictures get this same shortened text.
    const TPopupLayout::RCaptionBox upBox = TPopupLayout::CaptionBox(textSize(upMetrics, text), itemSize);
    const QString shown = TPopupLayout::ShortenCaption(
        text, upBox.box.width(), [&upMetrics](const QString& s) { return upMetrics.horizontalAdvance(s); });
    m_shownCaption = shown;
    DrawCaption(m_up, shown, upBox.box, upFont, m_look.colorUp);

    // The hover and pressed pictures share the hover font; their box decides the hint.
    const QFont moveFont = CaptionFont(m_look.fontMove, m_look.sizeMove, m_look.styleMove);
    const TPopupLayout::RCaptionBox moveBox = TPopupLayout::CaptionBox(textSize(QFontMetrics(moveFont), text), itemSize);
    DrawCaption(m_move, shown, moveBox.box, moveFont, m_look.colorMove);
    DrawCaption(m_down, shown, moveBox.box, moveFont, m_look.colorMove);
    m_hint = moveBox.needsHint ? caption : QByteArray();
    return true;
}

void TItemsBtn::TakeOver(const TItemsBtn& next)
{
    // The hover and shown marks and the position are not copied: they stay with this place in the
    // popup while the entry moves into it.
    m_command = next.m_command;
    m_look = next.m_look;
    m_pressed = next.m_pressed;
    m_laidOut = false;
    SetCaption(next.m_caption);
}

const QImage& TItemsBtn::Picture() const
{
    if (m_pressed)
        return m_down;
    if (m_hover)
        return m_move;
    return m_up;
}

void TItemsBtn::DrawCaption(QImage& picture, const QString& text, const QRect& box, const QFont& font, quint32 color)
{
    // A picture that failed to load is null, and QPainter cannot begin on a null image.
    if (picture.isNull() || text.isEmpty())
        return;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(TBookColor::toColor(color));
    // The text was shortened by the up font, so in a wider hover font it may exceed its box; the
    // clip cuts it there.
    painter.setClipRect(box);
    // drawText takes the baseline at a point, so the ascent is added to put the top of the line at
    // the top of the box.
    painter.drawText(QPoint(box.left(), box.top() + QFontMetrics(font).ascent()), text);
}

}  // namespace discbook
