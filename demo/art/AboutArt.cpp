/*
 * Paints the About box background and the two states of its close button. The background is
 * rendered once and handed to the button painter, which cuts its own patch out of it, so the
 * button pictures match what lies beneath them. The outline given to callers also shapes the
 * painted background, so a change to the size or the corner cut moves both together.
 */
#include "AboutArt.h"

#include "ArtPainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace discbook {
namespace {

const QSize kAboutSize(440, 270);
const int kCut = 18;
// Ends at x = 428, 12 pixels short of the right edge, and its top right corner stays inside the
// cut that runs from (422, 0) to (440, 18).
const QRect kCloseButton(402, 14, 26, 26);

QImage Background()
{
    QImage image(kAboutSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kInk);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addPolygon(QPolygonF(AboutOutline()));
    // Adding a polygon leaves the path open; without closing it the stroke would miss the edge
    // from (0, 18) back to (18, 0).
    shape.closeSubpath();
    QLinearGradient body(0, 0, 0, kAboutSize.height());
    body.setColorAt(0, kPetrolTop);
    body.setColorAt(1, kPetrolBottom);
    p.fillPath(shape, body);
    p.setPen(QPen(kOrange, 2));
    p.drawPath(shape);
    // a rule under the title and a bicycle riding along the bottom
    QLinearGradient rule(30, 0, 410, 0);
    rule.setColorAt(0, WithAlpha(kOrange, 230));
    rule.setColorAt(1, WithAlpha(kOrange, 0));
    p.fillRect(QRectF(30, 64, 380, 2), rule);
    RBicycleInk ink = {WithAlpha(kOrange, 150), WithAlpha(kCream, 120), QColor(0, 0, 0, 120), WithAlpha(kSteelLight, 160),
                       QColor(255, 255, 255, 40), 1.0};
    DrawBicycle(p, QPointF(318, 232), 0.42, ink);
    return image;
}

QImage CloseButton(const QImage& background, bool hover)
{
    // The copied patch shows around the round button, and from here on coordinates start at the
    // patch's own corner.
    QImage image = background.copy(kCloseButton);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1 pixel inset leaves a 24 pixel disc with room for its outline inside the 26 pixel
    // picture.
    const QRectF disc(1, 1, kCloseButton.width() - 2, kCloseButton.height() - 2);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, hover ? QColor(0xF0, 0x6A, 0x55) : kSteelLight);
    fill.setColorAt(1, hover ? QColor(0xD0, 0x45, 0x35) : kSteel);
    p.setBrush(fill);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.drawEllipse(disc);
    DrawGlyph(p, EGlyph::Cross, disc.center(), disc.width() * 0.62, kCream);
    return image;
}

}  // namespace

QPolygon AboutOutline()
{
    const int w = kAboutSize.width(), h = kAboutSize.height();
    return QPolygon({QPoint(kCut, 0), QPoint(w - kCut, 0), QPoint(w, kCut), QPoint(w, h - kCut), QPoint(w - kCut, h),
                     QPoint(kCut, h), QPoint(0, h - kCut), QPoint(0, kCut)});
}

std::vector<RAboutPicture> DrawAboutPictures()
{
    const QImage background = Background();
    return {
        {QStringLiteral("pics\\about.bmp"), background},
        {QStringLiteral("pics\\about_close_up.bmp"), CloseButton(background, false)},
        {QStringLiteral("pics\\about_close_hv.bmp"), CloseButton(background, true)},
    };
}

}  // namespace discbook
