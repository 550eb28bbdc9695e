/*
 * Paints a message line onto a dialog background. Compose measures the message in its own font,
 * centres it when it fits, and otherwise has Widen stretch the picture, eliding the message once
 * the allowed width runs out. The source picture is left unchanged.
 */
#include "TDialogPicture.h"

#include <QFontMetrics>
#include <QPainter>

#include "components/TBookColor.h"
#include "components/TTextMsg.h"

namespace discbook {

QImage TDialogPicture::Widen(const QImage& picture, int columns)
{
    if (columns <= 0 || picture.isNull())
        return picture.copy();
    const int width = picture.width();
    const int height = picture.height();
    const int middle = width / 2;
    QImage wide(width + columns, height, picture.format());
    QPainter painter(&wide);
    // The new image starts uninitialised, so pixels are copied with their alpha, not blended onto
    // what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture, QRect(0, 0, middle, height));
    painter.drawImage(QPoint(middle + columns, 0), picture, QRect(middle, 0, width - middle, height));
    // With width 5 and 3 columns, middle is 2: source column 2 fills 2 to 4 and the right half
    // starts at 5.
    const QImage column = picture.copy(middle, 0, 1, height);
    for (int x = middle; x < middle + columns; ++x)
        painter.drawImage(QPoint(x, 0), column);
    return wide;
}

RComposedPicture TDialogPicture::Compose(const QImage& picture, const RText* text, const QString& message,
                                         int maxWidth)
{
    RComposedPicture result;
    if (!text) {
        result.picture = picture.copy();
        return result;
    }
    const QFont font = TTextMsg::FontFor(*text);
    const QFontMetrics metrics(font, &picture);
    QString shown = message;
    const int area = text->right - text->left;
    int width = metrics.horizontalAdvance(shown);
    const int height = metrics.height();
    int x = text->left;
    if (width <= area) {
        x += (area - width) / 2;
        result.picture = picture.copy();
    } else {
        int widening = width - area;
        const int room = qMax(0, maxWidth - picture.width());
        // An area of 300, a text of 350 and room for 20 give a widening of 20 and a text elided to
        // 320.
        if (widening > room) {
            widening = room;
            shown = metrics.elidedText(message, Qt::ElideMiddle, area + widening);
        }
        result.widening = widening;
        result.picture = Widen(picture, widening);
    }
    const QRect clip(QPoint(text->left, text->top), QPoint(text->right + result.widening - 1, text->top + height - 1));
    QPainter painter(&result.picture);
    painter.setClipRect(clip);
    painter.setFont(font);
    painter.setPen(TBookColor::toColor(text->color));
    // drawText takes the baseline, so the ascent is added to the top.
    painter.drawText(QPoint(x, text->top + metrics.ascent()), shown);
    return result;
}

}  // namespace discbook
