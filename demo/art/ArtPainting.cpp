/*
 * Paints the skin's vector art with QPainter, from blurred shadows and lettering up to button
 * signs and a whole bicycle. Shadowed elements turn their outline into a path, which
 * DrawSoftShadow renders to an off-screen image, blurs with BoxBlur and paints before the element
 * itself, so the order of calls decides what lies on top. The painter is the only state the
 * functions share. DrawGlyph and DrawBicycle save and restore it, while DrawSpacedText and
 * DrawGlassPanel leave their pen behind, and the wheel and tube helpers rely on DrawBicycle to
 * undo theirs.
 */
#include "ArtPainting.h"

#include <QBrush>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <cmath>

#include "MediaArt.h"
#include <vector>

namespace discbook {
namespace {

// Every radius is a fraction of r, so the wheel keeps its proportions at any size. With r = 62 the
// tyre pen is 9.3 wide and covers radii 57.35 to 66.65, so the wheel reaches slightly beyond r.
// Parts are painted from the tyre inward, and the hub comes last to hide the inner ends of the
// spokes.
void DrawWheel(QPainter& painter, const QPointF& hub, qreal r, const RBicycleInk& ink)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink.tyre, r * 0.15));
    painter.drawEllipse(hub, r, r);
    painter.setPen(QPen(WithAlpha(Qt::white, 40), r * 0.03));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so this
    // shine runs from 100 to 170 degrees at the upper left. Its radius of 1.03 r lies inside the
    // tyre's stroke.
    painter.drawArc(QRectF(hub.x() - r * 1.03, hub.y() - r * 1.03, r * 2.06, r * 2.06), 100 * 16, 70 * 16);
    painter.setPen(QPen(ink.metal, r * 0.045));
    painter.drawEllipse(hub, r * 0.88, r * 0.88);
    // The floor of 0.8 keeps the spokes of small wheels visible. It takes over below a radius of
    // about 57; at 62 the width is 0.87.
    painter.setPen(QPen(ink.spokes, qMax(0.8, r * 0.014)));
    for (int i = 0; i < 18; ++i) {
        // crossed lacing: each spoke leaves the hub flange at a tangent
        const qreal a = qDegreesToRadians(20.0 * i);
        // Odd and even spokes lean opposite ways, which makes neighbours cross. Spoke 1 goes from
        // 20 degrees at the hub to 44 at the rim, and spoke 2 from 40 to 16.
        const qreal b = a + qDegreesToRadians(i % 2 ? 24.0 : -24.0);
        painter.drawLine(QPointF(hub.x() + std::cos(a) * r * 0.08, hub.y() + std::sin(a) * r * 0.08),
                         QPointF(hub.x() + std::cos(b) * r * 0.86, hub.y() + std::sin(b) * r * 0.86));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.metal);
    painter.drawEllipse(hub, r * 0.09, r * 0.09);
}

// A five-pointed star around c with outer radius r.
QPainterPath StarPath(const QPointF& c, qreal r)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Starting at -90 degrees puts the first tip straight up, because y grows downward. Steps
        // of 36 degrees then alternate between outer tips and inner notches at 0.45 r.
        const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
        const qreal radius = i % 2 ? r * 0.45 : r;
        const QPointF p(c.x() + std::cos(a) * radius, c.y() + std::sin(a) * radius);
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

// A tube is a wide round-capped stroke with a thin highlight on top. For a width of 7 the
// highlight is 1.96 wide and sits 1.54 higher, which keeps it within the tube's half width of 3.5.
// The shift is straight up and not perpendicular to the tube.
void DrawTube(QPainter& painter, const QPointF& a, const QPointF& b, qreal width, const RBicycleInk& ink)
{
    painter.setPen(QPen(ink.frame, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
    painter.setPen(QPen(ink.frameHighlight, width * 0.28, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a + QPointF(0, -width * 0.22), b + QPointF(0, -width * 0.22));
}

}  // namespace

// The colour arrives by value, so changing its alpha leaves the caller's colour as it was.
QColor WithAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QPainterPath RoundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Three box passes approximate a gaussian; premultiplied pixels blur without dark fringes.
void BoxBlur(QImage& image, int radius)
{
    // A radius of 0 would average each pixel with itself alone, so returning early leaves the same
    // image.
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // One buffer serves both directions, so it is sized for the longer side.
    std::vector<quint32> line(size_t(qMax(w, h)));
    // Blurs every row or every column in place. Blurring along x and then along y gives the same
    // kind of result as a square window, at a cost per pixel that does not grow with the radius.
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto pixel = [&](int i) -> quint32& {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                // The cast treats a pixel as one 32-bit word, so the image must use a 32-bit
                // format.
                return reinterpret_cast<quint32*>(image.scanLine(y))[x];
            };
            // The line is copied first because results are written back into the image. Without
            // the copy the window would later subtract blurred values where it had added original
            // ones.
            for (int i = 0; i < inner; ++i)
                line[size_t(i)] = pixel(i);
            int sum[4] = {0, 0, 0, 0};
            // Positions outside the line add nothing and so count as transparent, while the
            // divisor stays the full span. Colour near the image border therefore fades out.
            auto add = [&](int i, int sign) {
                if (i < 0 || i >= inner)
                    return;
                const quint32 v = line[size_t(i)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * int((v >> (8 * c)) & 0xFF);
            };
            // This fills the window one position short of complete, as the loop below adds the
            // right-hand pixel before it writes. With radius 2 it covers -2 to 1; at i = 0 pixel 2
            // joins, the sum is divided by 5, and position -2 drops out.
            for (int i = -radius; i < radius; ++i)
                add(i, 1);
            const int span = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                add(i + radius, 1);
                quint32 v = 0;
                // Each byte has its own sum, and an average of bytes never exceeds 255, so nothing
                // spills into the next channel. The same window and divisor for all four keep
                // colour at or below alpha, as premultiplied pixels require.
                for (int c = 0; c < 4; ++c)
                    v |= quint32(sum[c] / span) << (8 * c);
                pixel(i) = v;
                add(i - radius, -1);
            }
        }
    };
    // Each round spreads colour by up to radius pixels along both axes, so three rounds reach 3 *
    // radius. DrawSoftShadow sizes its margin by this count.
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

// A soft shadow of a shape, drawn below whatever is painted next.
void DrawSoftShadow(QPainter& painter, const QPainterPath& shape, const QPointF& offset, int blur, const QColor& color)
{
    // The margin gives the blur room to fade out before the edge of the mask. A blur of 2 adds 6
    // pixels on each side. Rounding outward to whole pixels keeps the shape's fractional edges
    // inside.
    const QRect box = shape.boundingRect().toAlignedRect().adjusted(-3 * blur, -3 * blur, 3 * blur, 3 * blur);
    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner scope ends this painter before BoxBlur touches the pixels directly.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // Shifting by the box's corner maps the shape's own coordinates onto the mask, whose
        // pixels start at 0, 0. The drawImage call below adds the corner back together with the
        // offset.
        p.translate(-box.topLeft());
        p.fillPath(shape, color);
    }
    BoxBlur(mask, blur);
    painter.drawImage(QPointF(box.topLeft()) + offset, mask);
}

QFont SansFont(qreal pixelSize, bool bold)
{
    // Qt substitutes another family when this one is not installed, and text widths then change.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are whole numbers in QFont, so a request for 11.6 gives 12.
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    // Without hinting the letters keep their designed outlines instead of being fitted to the
    // pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont SerifFont(qreal pixelSize)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(qRound(pixelSize));
    font.setBold(true);
    return font;
}

// Text with a soft drop shadow; the baseline starts at origin.
void DrawShadowedText(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text, const QBrush& fill, int shadowAlpha)
{
    // As an outline, the text gives the shadow and the fill exactly the same shape, and the fill
    // can be any brush, such as a gradient. The painter's own font and pen are neither used nor
    // changed.
    QPainterPath path;
    path.addText(origin, font, text);
    DrawSoftShadow(painter, path, QPointF(1.5, 2.5), 2, QColor(0, 0, 0, shadowAlpha));
    painter.fillPath(path, fill);
}

void DrawSpacedText(QPainter& painter, const QPointF& origin, QFont font, qreal spacing, const QString& text, const QColor& color)
{
    // The spacing is an absolute distance added after each letter, and it is set on this
    // function's own copy of the font. The painter keeps that font and the pen colour afterwards.
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(origin, text);
}

// A dark glassy panel that groups elements on the body of a screen.
void DrawGlassPanel(QPainter& painter, const QRectF& rect, qreal radius)
{
    const QPainterPath shape = RoundedPath(rect, radius);
    // The fill is translucent, so the shadow painted here also shows through the panel and darkens
    // it.
    DrawSoftShadow(painter, shape, QPointF(0, 4), 6, QColor(0, 0, 0, 110));
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(10, 26, 38, 150));
    fill.setColorAt(1, QColor(6, 16, 24, 175));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 34), 1));
    // The half-unit inset centres the one-unit line on pixels when the rectangle has whole
    // coordinates: a left edge at 10 gives a line covering 10 to 11, inside the panel. The path
    // call also fills with the painter's current brush, so the gradient stays as painted only when
    // no brush is set.
    painter.drawPath(RoundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}

// Every sign starts from the same state: round-ended pen, no brush, antialiasing. Coordinates are
// multiples of h, half the side, measured from c, so a new sign should stay within about -0.9 h to
// 0.9 h. Each case must leave by break, because a return would skip the restore at the end and
// unbalance the painter's state stack.
void DrawGlyph(QPainter& painter, EGlyph glyph, const QPointF& c, qreal s, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke scales with the sign but not below 1.6. A side of 32 gives 3.52, while sides
    // under about 14.5 use the minimum.
    QPen pen(color, qMax(1.6, s * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal h = s / 2;
    // All enumerators are listed and there is no default, which lets a compiler warn when a new
    // sign has no case.
    switch (glyph) {
    case EGlyph::None:
        break;
    case EGlyph::Note:
    case EGlyph::Sliders:
    case EGlyph::Film:
    case EGlyph::Play:
    case EGlyph::Pause:
    case EGlyph::Stop:
    case EGlyph::StepBack:
    case EGlyph::StepForward:
        // The common pen and brush are already set here, and the restore below also covers painter
        // state changed by this call.
        DrawMediaGlyph(painter, glyph, c, s, color);
        break;
    case EGlyph::Minus:
        painter.drawLine(QPointF(c.x() - h * 0.55, c.y()), QPointF(c.x() + h * 0.55, c.y()));
        break;
    case EGlyph::Cross:
        painter.drawLine(QPointF(c.x() - h * 0.45, c.y() - h * 0.45), QPointF(c.x() + h * 0.45, c.y() + h * 0.45));
        painter.drawLine(QPointF(c.x() + h * 0.45, c.y() - h * 0.45), QPointF(c.x() - h * 0.45, c.y() + h * 0.45));
        break;
    // The right page repeats the left one with the x offsets negated. Both start and end on the
    // centre line, where the spine joins them.
    case EGlyph::Book: {
        QPainterPath left;
        left.moveTo(c.x(), c.y() - h * 0.45);
        left.cubicTo(c.x() - h * 0.3, c.y() - h * 0.7, c.x() - h * 0.7, c.y() - h * 0.6, c.x() - h * 0.8, c.y() - h * 0.5);
        left.lineTo(c.x() - h * 0.8, c.y() + h * 0.6);
        left.cubicTo(c.x() - h * 0.6, c.y() + h * 0.45, c.x() - h * 0.3, c.y() + h * 0.45, c.x(), c.y() + h * 0.7);
        QPainterPath right;
        right.moveTo(c.x(), c.y() - h * 0.45);
        right.cubicTo(c.x() + h * 0.3, c.y() - h * 0.7, c.x() + h * 0.7, c.y() - h * 0.6, c.x() + h * 0.8, c.y() - h * 0.5);
        right.lineTo(c.x() + h * 0.8, c.y() + h * 0.6);
        right.cubicTo(c.x() + h * 0.6, c.y() + h * 0.45, c.x() + h * 0.3, c.y() + h * 0.45, c.x(), c.y() + h * 0.7);
        painter.drawPath(left);
        painter.drawPath(right);
        painter.drawLine(QPointF(c.x(), c.y() - h * 0.45), QPointF(c.x(), c.y() + h * 0.7));
        break;
    }
    case EGlyph::Drop: {
        QPainterPath drop;
        drop.moveTo(c.x(), c.y() - h * 0.8);
        // The outline runs clockwise from the tip. The next two curves round the bottom, and the
        // last returns to the start, so no explicit close is needed.
        drop.cubicTo(c.x() + h * 0.25, c.y() - h * 0.35, c.x() + h * 0.62, c.y(), c.x() + h * 0.62, c.y() + h * 0.3);
        drop.cubicTo(c.x() + h * 0.62, c.y() + h * 0.68, c.x() + h * 0.32, c.y() + h * 0.85, c.x(), c.y() + h * 0.85);
        drop.cubicTo(c.x() - h * 0.32, c.y() + h * 0.85, c.x() - h * 0.62, c.y() + h * 0.68, c.x() - h * 0.62, c.y() + h * 0.3);
        drop.cubicTo(c.x() - h * 0.62, c.y(), c.x() - h * 0.25, c.y() - h * 0.35, c.x(), c.y() - h * 0.8);
        painter.setBrush(color);
        painter.drawPath(drop);
        break;
    }
    case EGlyph::Disc: {
        painter.drawEllipse(c, h * 0.75, h * 0.75);
        painter.drawEllipse(c, h * 0.22, h * 0.22);
        painter.setBrush(color);
        // With the pen off, the holes and the caliper keep their exact size; a stroke would nearly
        // fill the space between the small holes.
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            const qreal a = qDegreesToRadians(30.0 + 60.0 * i);
            painter.drawEllipse(QPointF(c.x() + std::cos(a) * h * 0.5, c.y() + std::sin(a) * h * 0.5), h * 0.08, h * 0.08);
        }
        // the caliper gripping the disc
        painter.drawRoundedRect(QRectF(c.x() + h * 0.45, c.y() - h * 0.62, h * 0.42, h * 0.5), h * 0.1, h * 0.1);
        break;
    }
    case EGlyph::Gear: {
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            const qreal a = qDegreesToRadians(360.0 * i / (teeth * 4) - 90.0);
            // Four points make one tooth: two on the outer radius and two at the root. With 8
            // teeth there are 32 points, 11.25 degrees apart.
            const qreal r = (i % 4 == 1 || i % 4 == 2) ? h * 0.82 : h * 0.6;
            const QPointF p(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
            if (i == 0)
                gear.moveTo(p);
            else
                gear.lineTo(p);
        }
        gear.closeSubpath();
        gear.addEllipse(c, h * 0.26, h * 0.26);
        // The odd-even rule turns the inner circle into a hole, so the background shows through
        // the gear's centre.
        gear.setFillRule(Qt::OddEvenFill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(gear);
        break;
    }
    case EGlyph::Wheel:
        painter.drawEllipse(c, h * 0.78, h * 0.78);
        // The inner rim and spokes get a thinner pen so they do not merge. At a side of 32 the
        // width falls from 3.52 to 1.6.
        pen.setWidthF(qMax(1.0, s * 0.05));
        painter.setPen(pen);
        painter.drawEllipse(c, h * 0.62, h * 0.62);
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(22.5 * 2 * i);
            painter.drawLine(c, QPointF(c.x() + std::cos(a) * h * 0.62, c.y() + std::sin(a) * h * 0.62));
        }
        painter.setBrush(color);
        painter.drawEllipse(c, h * 0.12, h * 0.12);
        break;
    case EGlyph::Power:
        painter.drawArc(QRectF(c.x() - h * 0.68, c.y() - h * 0.6, h * 1.36, h * 1.36), 125 * 16, -250 * 16);
        painter.drawLine(QPointF(c.x(), c.y() - h * 0.8), QPointF(c.x(), c.y() - h * 0.1));
        break;
    case EGlyph::Home: {
        QPainterPath roof;
        roof.moveTo(c.x() - h * 0.8, c.y() - h * 0.05);
        roof.lineTo(c.x(), c.y() - h * 0.8);
        roof.lineTo(c.x() + h * 0.8, c.y() - h * 0.05);
        painter.drawPath(roof);
        painter.drawRect(QRectF(c.x() - h * 0.5, c.y() - h * 0.2, h, h * 0.9));
        break;
    }
    case EGlyph::Left:
    case EGlyph::Right: {
        // The sign d mirrors one arrow: for Left the tip is at -0.75 h and the base at 0.35 h, for
        // Right the reverse.
        const qreal d = glyph == EGlyph::Left ? -1 : 1;
        QPainterPath arrow;
        arrow.moveTo(c.x() + d * h * 0.75, c.y());
        arrow.lineTo(c.x() - d * h * 0.35, c.y() - h * 0.7);
        arrow.lineTo(c.x() - d * h * 0.35, c.y() + h * 0.7);
        arrow.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(arrow);
        break;
    }
    case EGlyph::Printer:
        painter.drawRect(QRectF(c.x() - h * 0.45, c.y() - h * 0.8, h * 0.9, h * 0.55));
        // Painting order builds the depth here: the body covers the lower edge of the paper behind
        // it, and the printed sheet then covers the front of the body.
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(c.x() - h * 0.85, c.y() - h * 0.25, h * 1.7, h * 0.75), h * 0.15, h * 0.15);
        painter.setBrush(WithAlpha(Qt::white, 235));
        painter.drawRect(QRectF(c.x() - h * 0.45, c.y() + h * 0.2, h * 0.9, h * 0.62));
        break;
    case EGlyph::ArrowUp: {
        painter.drawLine(QPointF(c.x(), c.y() + h * 0.75), QPointF(c.x(), c.y() - h * 0.55));
        QPainterPath head;
        head.moveTo(c.x() - h * 0.55, c.y() - h * 0.05);
        head.lineTo(c.x(), c.y() - h * 0.7);
        head.lineTo(c.x() + h * 0.55, c.y() - h * 0.05);
        painter.drawPath(head);
        painter.drawLine(QPointF(c.x() - h * 0.7, c.y() - h * 0.92), QPointF(c.x() + h * 0.7, c.y() - h * 0.92));
        break;
    }
    case EGlyph::List:
        for (int i = -1; i <= 1; ++i) {
            const qreal y = c.y() + i * h * 0.55;
            // A single point drawn with the round-capped pen becomes a dot as wide as the stroke,
            // which serves as the bullet.
            painter.drawPoint(QPointF(c.x() - h * 0.7, y));
            painter.drawLine(QPointF(c.x() - h * 0.3, y), QPointF(c.x() + h * 0.8, y));
        }
        break;
    case EGlyph::Letters: {
        // a magnifier over an index card
        painter.drawEllipse(QPointF(c.x() - h * 0.15, c.y() - h * 0.15), h * 0.5, h * 0.5);
        painter.drawLine(QPointF(c.x() + h * 0.22, c.y() + h * 0.22), QPointF(c.x() + h * 0.75, c.y() + h * 0.75));
        break;
    }
    case EGlyph::CopyPage: {
        // two sheets, the front one with lines of text
        painter.drawRoundedRect(QRectF(c.x() - h * 0.75, c.y() - h * 0.8, h * 1.0, h * 1.2), h * 0.1, h * 0.1);
        const QRectF front(c.x() - h * 0.3, c.y() - h * 0.4, h * 1.05, h * 1.25);
        // The front sheet's fill is translucent, so the edges of the sheet behind remain visible
        // through it.
        painter.setBrush(WithAlpha(color, 60));
        painter.drawRoundedRect(front, h * 0.1, h * 0.1);
        QPen thin = pen;
        thin.setWidthF(qMax(1.0, s * 0.07));
        painter.setPen(thin);
        for (int i = 1; i <= 3; ++i) {
            // Dividing by 4.5 and adding a small shift puts the three lines at about 30, 52 and 75
            // percent of the sheet's height.
            const qreal y = front.top() + front.height() * i / 4.5 + h * 0.1;
            painter.drawLine(QPointF(front.left() + h * 0.2, y), QPointF(front.right() - h * 0.2, y));
        }
        break;
    }
    case EGlyph::Star:
        painter.setBrush(color);
        painter.drawPath(StarPath(c, h * 0.85));
        break;
    case EGlyph::StarPlus:
    case EGlyph::StarMinus: {
        // a star with a bold plus or minus at its lower right
        painter.drawPath(StarPath(QPointF(c.x() - h * 0.22, c.y() - h * 0.18), h * 0.66));
        const QPointF mark(c.x() + h * 0.58, c.y() + h * 0.58);
        QPen sign(color, qMax(1.8, s * 0.13), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(sign);
        painter.drawLine(QPointF(mark.x() - h * 0.32, mark.y()), QPointF(mark.x() + h * 0.32, mark.y()));
        // Both signs share the horizontal stroke, and the plus only adds the vertical one.
        if (glyph == EGlyph::StarPlus)
            painter.drawLine(QPointF(mark.x(), mark.y() - h * 0.32), QPointF(mark.x(), mark.y() + h * 0.32));
        break;
    }
    case EGlyph::Dots:
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(c.x(), c.y() + i * h * 0.6), h * 0.16, h * 0.16);
        break;
    case EGlyph::FontA: {
        // a letter A with a small arrow into a tray: fonts to be installed
        painter.drawLine(QPointF(c.x() - h * 0.7, c.y() + h * 0.45), QPointF(c.x() - h * 0.2, c.y() - h * 0.8));
        painter.drawLine(QPointF(c.x() - h * 0.2, c.y() - h * 0.8), QPointF(c.x() + h * 0.3, c.y() + h * 0.45));
        painter.drawLine(QPointF(c.x() - h * 0.5, c.y() - h * 0.05), QPointF(c.x() + h * 0.1, c.y() - h * 0.05));
        painter.drawLine(QPointF(c.x() + h * 0.65, c.y() - h * 0.5), QPointF(c.x() + h * 0.65, c.y() + h * 0.35));
        QPainterPath head;
        head.moveTo(c.x() + h * 0.4, c.y() + h * 0.1);
        head.lineTo(c.x() + h * 0.65, c.y() + h * 0.38);
        head.lineTo(c.x() + h * 0.9, c.y() + h * 0.1);
        painter.drawPath(head);
        painter.drawLine(QPointF(c.x() - h * 0.8, c.y() + h * 0.78), QPointF(c.x() + h * 0.9, c.y() + h * 0.78));
        break;
    }
    case EGlyph::ChapterPrev:
    case EGlyph::ChapterNext: {
        // As with the plain arrows, d mirrors the shape; the bar at 0.72 h stands beyond the tip
        // at 0.45 h.
        const qreal d = glyph == EGlyph::ChapterPrev ? -1 : 1;
        QPainterPath arrow;
        arrow.moveTo(c.x() + d * h * 0.45, c.y());
        arrow.lineTo(c.x() - d * h * 0.5, c.y() - h * 0.65);
        arrow.lineTo(c.x() - d * h * 0.5, c.y() + h * 0.65);
        arrow.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(arrow);
        painter.drawLine(QPointF(c.x() + d * h * 0.72, c.y() - h * 0.65), QPointF(c.x() + d * h * 0.72, c.y() + h * 0.65));
        break;
    }
    case EGlyph::DropDown: {
        QPainterPath arrow;
        arrow.moveTo(c.x() - h * 0.6, c.y() - h * 0.3);
        arrow.lineTo(c.x() + h * 0.6, c.y() - h * 0.3);
        arrow.lineTo(c.x(), c.y() + h * 0.4);
        arrow.closeSubpath();
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawPath(arrow);
        break;
    }
    case EGlyph::Folder: {
        QPainterPath folder;
        folder.moveTo(c.x() - h * 0.85, c.y() + h * 0.6);
        folder.lineTo(c.x() - h * 0.85, c.y() - h * 0.6);
        folder.lineTo(c.x() - h * 0.3, c.y() - h * 0.6);
        folder.lineTo(c.x() - h * 0.15, c.y() - h * 0.4);
        folder.lineTo(c.x() + h * 0.85, c.y() - h * 0.4);
        folder.lineTo(c.x() + h * 0.85, c.y() + h * 0.6);
        folder.closeSubpath();
        painter.setBrush(WithAlpha(color, 70));
        painter.drawPath(folder);
        painter.drawLine(QPointF(c.x() - h * 0.85, c.y() - h * 0.15), QPointF(c.x() + h * 0.85, c.y() - h * 0.15));
        break;
    }
    case EGlyph::Info:
        painter.drawEllipse(c, h * 0.82, h * 0.82);
        painter.drawLine(QPointF(c.x(), c.y() - h * 0.05), QPointF(c.x(), c.y() + h * 0.45));
        painter.setBrush(color);
        painter.drawEllipse(QPointF(c.x(), c.y() - h * 0.38), h * 0.06, h * 0.06);
        break;
    case EGlyph::Unpack: {
        // an open box with an arrow coming out of it
        QPainterPath box;
        // The path is left open at the top. Filling closes it implicitly, but the pen draws no
        // line there, so the box has no lid.
        box.moveTo(c.x() - h * 0.8, c.y() - h * 0.05);
        box.lineTo(c.x() - h * 0.8, c.y() + h * 0.75);
        box.lineTo(c.x() + h * 0.8, c.y() + h * 0.75);
        box.lineTo(c.x() + h * 0.8, c.y() - h * 0.05);
        painter.setBrush(WithAlpha(color, 60));
        painter.drawPath(box);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(c.x(), c.y() + h * 0.35), QPointF(c.x(), c.y() - h * 0.85));
        painter.drawLine(QPointF(c.x() - h * 0.35, c.y() - h * 0.5), QPointF(c.x(), c.y() - h * 0.85));
        painter.drawLine(QPointF(c.x() + h * 0.35, c.y() - h * 0.5), QPointF(c.x(), c.y() - h * 0.85));
        break;
    }
    case EGlyph::Clock:
        painter.drawEllipse(c, h * 0.78, h * 0.78);
        painter.drawLine(c, QPointF(c.x(), c.y() - h * 0.5));
        painter.drawLine(c, QPointF(c.x() + h * 0.38, c.y() + h * 0.2));
        break;
    case EGlyph::PanelShown:
    case EGlyph::PanelHidden: {
        const QRectF frame(c.x() - h * 0.85, c.y() - h * 0.65, h * 1.7, h * 1.3);
        painter.drawRoundedRect(frame, h * 0.12, h * 0.12);
        if (glyph == EGlyph::PanelShown) {
            painter.setBrush(color);
            // The filled strip and the dividing line of the hidden state both use 36 percent of
            // the width, so the edge stays put when the two signs are swapped.
            painter.drawRect(QRectF(frame.left(), frame.top(), frame.width() * 0.36, frame.height()));
        } else {
            painter.drawLine(QPointF(frame.left() + frame.width() * 0.36, frame.top()), QPointF(frame.left() + frame.width() * 0.36, frame.bottom()));
        }
        break;
    }
    }
    painter.restore();
}

void DrawBicycle(QPainter& painter, const QPointF& origin, qreal scale, const RBicycleInk& ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // This replaces the painter's opacity until the restore. It applies to each drawing call
    // separately, so below 1 overlapping parts show through one another.
    painter.setOpacity(ink.opacity);
    // Moving before scaling keeps origin in the caller's units. Everything after this uses the
    // bicycle's own units, with the rear hub at 0, 0 and negative y above it.
    painter.translate(origin);
    painter.scale(scale, scale);
    // These joints are shared by several parts, so moving one reshapes the whole frame. Saddle,
    // seat post top and handlebar use fixed coordinates instead and have to be moved by hand.
    const QPointF rear(0, 0);
    const QPointF front(190, 0);
    const QPointF bracket(78, 10);
    const QPointF seatJoint(62, -78);
    const QPointF headTop(158, -84);
    const QPointF headBottom(165, -60);
    DrawWheel(painter, rear, 62, ink);
    DrawWheel(painter, front, 62, ink);

    // chain and chainring
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink.metal, 1.6));
    // The chain narrows from 17 units off the bracket to 8 at the rear hub, which matches the
    // chainring's root radius and the sprocket disc painted below.
    painter.drawLine(QPointF(0, -8), QPointF(bracket.x(), bracket.y() - 17));
    painter.drawLine(QPointF(0, 8), QPointF(bracket.x(), bracket.y() + 17));
    QPainterPath ring;
    for (int i = 0; i < 64; ++i) {
        const qreal a = qDegreesToRadians(360.0 * i / 64);
        // Alternating the radius over 64 points gives 32 pointed teeth. The circle of radius 11
        // added later is cut out by the odd-even rule.
        const qreal r = (i % 2) ? 19.5 : 17.0;
        const QPointF p(bracket.x() + std::cos(a) * r, bracket.y() + std::sin(a) * r);
        if (i == 0)
            ring.moveTo(p);
        else
            ring.lineTo(p);
    }
    ring.closeSubpath();
    ring.addEllipse(bracket, 11, 11);
    ring.setFillRule(Qt::OddEvenFill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.metal);
    painter.drawPath(ring);
    painter.setBrush(ink.metal);
    // The sprocket, with radius 8, covers the wheel's own hub disc, whose radius is about 5.6.
    painter.drawEllipse(rear, 8, 8);

    DrawTube(painter, rear, bracket, 5, ink);          // chain stay
    DrawTube(painter, rear, seatJoint, 5, ink);        // seat stay
    // The seat tube continues past the joint to (59, -92), and the seat post below starts at
    // exactly that point.
    DrawTube(painter, bracket, seatJoint + QPointF(-3, -14), 7, ink);  // seat tube
    DrawTube(painter, seatJoint, headTop + QPointF(0, 6), 7, ink);      // top tube
    DrawTube(painter, bracket, headBottom, 8, ink);    // down tube
    DrawTube(painter, headTop, headBottom, 9, ink);    // head tube

    // fork, bending forward to the front hub
    QPainterPath fork;
    fork.moveTo(headBottom);
    fork.cubicTo(headBottom + QPointF(8, 24), front + QPointF(-8, -20), front);
    // The brush still holds the metal colour from the sprocket. Left in place, it would fill the
    // area between the curved fork and its chord.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink.frame, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(fork);

    // seat post and saddle
    painter.setPen(QPen(ink.metal, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(seatJoint + QPointF(-3, -14), QPointF(56, -104));
    QPainterPath saddle;
    saddle.moveTo(30, -106);
    saddle.cubicTo(40, -114, 64, -112, 80, -108);
    // The second curve ends where the first began, so the saddle is a closed shape for the brush.
    saddle.cubicTo(70, -102, 50, -100, 30, -106);
    painter.setPen(QPen(ink.tyre, 2));
    painter.setBrush(ink.tyre);
    painter.drawPath(saddle);

    // stem and drop handlebar
    painter.setPen(QPen(ink.metal, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(headTop, QPointF(154, -100));
    painter.drawLine(QPointF(154, -100), QPointF(172, -102));
    QPainterPath bar;
    bar.moveTo(172, -102);
    bar.cubicTo(188, -102, 190, -80, 176, -76);
    // The saddle's brush has to go, or the handlebar's bend would be filled in.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink.tyre, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(bar);

    // crank and pedal
    painter.setPen(QPen(ink.metal, 4, Qt::SolidLine, Qt::RoundCap));
    // The crank ends at (92, 36), well outside the chainring's 19.5 units, and the pedal lies just
    // below that end.
    painter.drawLine(bracket, bracket + QPointF(14, 26));
    painter.setPen(QPen(ink.tyre, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(bracket + QPointF(6, 28), bracket + QPointF(24, 28));
    painter.restore();
}

RBicycleInk BrightBicycle()
{
    // The values follow the field order of RBicycleInk. The first five are all colours, so
    // reordering those fields would still compile but swap the paint.
    return {kOrange, kCream, QColor(0x0C, 0x18, 0x21), QColor(0xC9, 0xD4, 0xDA), QColor(0xE8, 0xEE, 0xF1, 170), 1.0};
}

}  // namespace discbook
