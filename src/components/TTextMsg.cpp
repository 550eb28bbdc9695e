/*
 * Turns the skin's text records into slots that hold a ready font, colour and Unicode text, so
 * painting needs no conversion. SetText changes the stored text and at most invalidates areas of a
 * canvas; the new pixels appear when the host's paint handler calls PaintTexts. Both sides size a
 * text with measuredRect, so the area asked for follows the same rule as the area drawn. A slot's
 * top left corner stays as the constructor set it, while each paint renews its size.
 */
#include "TTextMsg.h"

#include "TBookColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "foundation/TCodePage.h"

namespace discbook {

namespace {


// Where a text is drawn: from the element's corner, one line, as wide and high as it measures.
QRect measuredRect(const QFontMetrics& metrics, QPoint corner, const QString& text)
{
    return QRect(corner, QSize(metrics.horizontalAdvance(text), metrics.height()));
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

}  // namespace

TTextMsg::TTextMsg(const std::vector<RText>& texts, QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    m_slots.reserve(texts.size());
    for (const RText& element : texts) {
        Slot slot;
        slot.font = FontFor(element);
        slot.color = TBookColor::toColor(element.color);
        // Right is the vw edge and bottom 0: an empty area until the text is first drawn.
        slot.rect = QRect(QPoint(element.left, element.top), QPoint(element.right - 1, -1));
        slot.text = TCodePage::toUnicode(element.value);
        slot.screen = element.screenIndex;
        slot.number = element.number;
        slot.ident = element.ident;
        m_slots.push_back(std::move(slot));
    }
}

TTextMsg::~TTextMsg() = default;

QFont TTextMsg::FontFor(const RText& element)
{
    QFont font(TCodePage::toUnicode(element.fontName));
    // QFont takes only point sizes above zero, so for other values the font keeps its default
    // size.
    if (element.fontSize > 0)
        font.setPointSize(element.fontSize);
    // The style words are matched as written, in lower case only.
    font.setBold(element.style.contains("bold"));
    font.setItalic(element.style.contains("italic"));
    font.setUnderline(element.style.contains("underline"));
    font.setStrikeOut(element.style.contains("strikeout"));
    return font;
}

void TTextMsg::SetDialog(QWidget* dialog)
{
    m_dialog = dialog;
}

bool TTextMsg::IsStatusLine(int i) const
{
    return TCodePage::equalsNoCase(m_slots[size_t(i)].ident, "statusline");
}

QWidget* TTextMsg::CanvasOf(const Slot& slot) const
{
    // Either pointer turns null once its widget is destroyed, so callers must check the result.
    return slot.number == kDialogNumber ? m_dialog.data() : m_window.data();
}

void TTextMsg::PaintTexts(QPainter& painter, int screenIndex, Canvas canvas)
{
    const bool dialog = canvas == Canvas::Dialog;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    for (Slot& slot : m_slots) {
        if (slot.screen != screenIndex || (slot.number == kDialogNumber) != dialog)
            continue;
        painter.setFont(slot.font);
        painter.setPen(slot.color);
        // The metrics belong to the font set just above, so the order matters. The stored
        // rectangle tells SetSlotText which area to clear later.
        slot.rect = measuredRect(painter.fontMetrics(), slot.rect.topLeft(), slot.text);
        painter.drawText(slot.rect, kTextFlags, slot.text);
    }
    painter.restore();
}

void TTextMsg::SetText(const QString& text, int index, bool redraw)
{
    if (index >= 0) {
        for (Slot& slot : m_slots) {
            if (slot.number == index) {
                SetSlotText(slot, text, redraw);
                return;
            }
        }
        return;
    }
    // Negative indexes other than −1 change nothing.
    if (index != kStatusLineIndex)
        return;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (IsStatusLine(int(i)))
            SetSlotText(m_slots[i], text, redraw);
    }
}

void TTextMsg::SetSlotText(Slot& slot, const QString& text, bool redraw)
{
    if (slot.text == text)
        return;
    // Stored even without redraw, so the next paint for any reason shows it. The rectangle stays
    // that of the last paint, which is still what is on the screen.
    slot.text = text;
    if (!redraw)
        return;
    QWidget* canvas = CanvasOf(slot);
    if (!canvas)
        return;
    // The new text may reach past the old one, so both areas are repainted.
    const QFontMetrics metrics(slot.font, canvas);
    const QRect next = measuredRect(metrics, slot.rect.topLeft(), text);
    // Before the first paint, a top of 20 with bottom −1 gives height −20, so there is no old area
    // to clear.
    if (slot.rect.isValid())
        canvas->update(slot.rect);
    // An empty text has width 0, so only the old area is repainted.
    if (next.isValid())
        canvas->update(next);
}

}  // namespace discbook
