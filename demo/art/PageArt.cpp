/*
 * Draws the pictures of the book's pages in code with QPainter and pairs each with a file name,
 * adding one synthesized bell sound. DrawPageFiles is the entry point; the helpers and drawings
 * above it sit in an unnamed namespace. A diagram makes its image with Sheet, opens a painter on
 * it, calls Begin once and then draws back to front in design units, with y growing downwards.
 * Sheet passes the design width to Begin as a text stored in the image, so the two work as a pair.
 * The helpers leave their pen, brush and font set on the painter, so the order of calls matters.
 * The check mark and the three background tiles are made at their exact pixel size without Sheet.
 */
#include "PageArt.h"

#include "ArtPainting.h"
#include "ArtSound.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace discbook {
namespace {

// Page pictures are technical drawings: dark ink on warm paper, steel for metal, orange for
// what the text points at.
const QColor kSheet(0xFB, 0xFA, 0xF6);
// The default colour of Label and CentredLabel and the pen of the leader lines, so a thin line
// drawn right after a plain Label matches its text.
const QColor kLine(0x2A, 0x33, 0x38);
const QColor kRubber(0x2B, 0x2B, 0x2B);
// Fill for metal parts; kMetalDark below is usually their outline, and the shade for bolts and
// spokes. Lighter and darker variants are derived from these two with lighter() and darker().
const QColor kMetal(0x9A, 0xA7, 0xAE);
const QColor kMetalDark(0x5E, 0x6B, 0x72);

// The widest picture that fits the page pane beside the contents tree without a horizontal
// scroll bar.
const int kPageWidth = 420;

// A picture drawn in design units of width × height; the image is made no wider than
// maxWidth and Begin scales the painter to it, so every drawing keeps its own numbers.
QImage Sheet(int width, int height, const QColor& fill = kSheet, int maxWidth = kPageWidth)
{
    // Only ever shrinks: a 460 unit sheet gets 420 / 460 = 0.913, while one of 320 with maxWidth
    // 420 would stay at 1. Drawings that must keep their full size, such as Wheel and
    // FrameGeometry, pass their own width as maxWidth.
    const double scale = qMin(1.0, double(maxWidth) / width);
    // Both sides are rounded to whole pixels, so 460 × 310 becomes 420 × 283.
    QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    // Begin reads this key back to find the scale. The painter has no other link to the design
    // size, so the key must be spelt the same in both places.
    image.setText(QStringLiteral("designWidth"), QString::number(width));
    return image;
}

// Call it once, right after the painter is opened and before any drawing: a second call would
// multiply the scale again, and shapes drawn earlier would miss both scale and smoothing.
void Begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cast is unchecked, so the painter must have been opened directly on a QImage, not on a
    // pixmap, printer or widget.
    const auto* image = static_cast<const QImage*>(p.device());
    const double designWidth = image->text(QStringLiteral("designWidth")).toDouble();
    // Both axes use the factor taken from the width, so circles stay round even though the height
    // was rounded separately. For a 460 unit sheet the factor is 420 / 460.
    if (designWidth > 0)
        p.scale(image->width() / designWidth, image->width() / designWidth);
}

// The origin is the left end of the text's baseline, not its top corner, so the letters rise above
// it. The font and a one unit pen of the given colour stay set on the painter afterwards, and some
// callers draw a leader line with that pen.
void Label(QPainter& p, const QPointF& origin, const QString& text, qreal size = 12, bool bold = false, const QColor& color = kLine)
{
    p.setFont(SansFont(size, bold));
    p.setPen(color);
    p.drawText(origin, text);
}

// Centres the text on a point whatever its width, by aligning it in a box built around that point.
// It changes font and pen just as Label does.
void CentredLabel(QPainter& p, const QPointF& centre, const QString& text, qreal size = 12, bool bold = false, const QColor& color = kLine)
{
    p.setFont(SansFont(size, bold));
    p.setPen(color);
    // The box is 300 wide and may reach beyond the sheet without harm, since only the text is
    // painted: around x = 58 it starts at -92, yet a short caption still lands centred on 58.
    const QRectF box(centre.x() - 150, centre.y() - size, 300, size * 2);
    p.drawText(box, Qt::AlignCenter, text);
}

// A numbered orange disc with a leader line to the part it names.
void Callout(QPainter& p, const QPointF& bubble, const QPointF& target, int number)
{
    // The line runs from centre to centre and is drawn first, so that the disc painted later hides
    // its inner end and the number stays readable.
    p.setPen(QPen(kLine, 1));
    p.drawLine(bubble, target);
    p.setBrush(kLine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(target, 2.4, 2.4);
    p.setBrush(kOrange);
    p.setPen(QPen(kOrangeDark, 1));
    p.drawEllipse(bubble, 11, 11);
    p.setFont(SansFont(12, true));
    p.setPen(Qt::white);
    // The text box is the square around the disc of radius 11, which centres one and two digit
    // numbers alike.
    p.drawText(QRectF(bubble.x() - 11, bubble.y() - 11, 22, 22), Qt::AlignCenter, QString::number(number));
}

// A dimension line with arrow heads at both ends and its text beside the middle.
void Dimension(QPainter& p, const QPointF& a, const QPointF& b, const QString& text, const QPointF& textOffset)
{
    // The end points must differ, because the direction is divided by their distance. Many callers
    // put the wording beside the line themselves with Label or a tag.
    p.setPen(QPen(kOrangeDark, 1.4));
    p.drawLine(a, b);
    // The unit vector d points from a to b and n is d turned by a quarter, so the heads come out
    // right for lines at any angle.
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    // The direction is reversed at b so that both heads lie inside the line. From (0, 0) to (100,
    // 0), the head at a has its base corners at (8, ±3.5) and the one at b at (92, ±3.5).
    for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
        QPolygonF head;
        head << tip << tip + dir * 8 + n * 3.5 << tip + dir * 8 - n * 3.5;
        p.setBrush(kOrangeDark);
        p.drawPolygon(head);
    }
    // The offset is counted from the midpoint of the line to the start of the text's baseline.
    Label(p, (a + b) / 2 + textOffset, text, 12, true, kOrangeDark);
}

// The daylight colours of the bicycle, shared by BikeParts and FrameGeometry so that both diagrams
// look alike. NightLights fills the same structure with its own dark set, so a change to the
// fields or their order must be made in both places.
RBicycleInk DiagramInk()
{
    return {kSteel, kSteelLight.lighter(130), kRubber, kMetal, QColor(0x8E, 0x9A, 0xA1), 1.0};
}

// ---------------------------------------------------------------------------------------

QImage BikeParts()
{
    QImage image = Sheet(460, 310);
    QPainter p(&image);
    Begin(p);
    // The origin and scale given to DrawBicycle are also those used by at(), so parts and callout
    // targets expressed in the bicycle's own coordinates land on it. Moving or resizing the
    // bicycle needs a change of these two values, plus new bubble positions and a new ground
    // shadow, which are in sheet units.
    const QPointF origin(110, 200);
    const qreal k = 1.25;
    // For example at(190, -60) is (110 + 237.5, 200 - 75) = (347.5, 125); a negative y lies above
    // the origin.
    auto at = [&](qreal x, qreal y) { return QPointF(origin.x() + x * k, origin.y() + y * k); };
    QPainterPath ground;
    ground.addEllipse(QPointF(228, 280), 200, 6);
    // The shadow goes down before the bicycle so that the wheels cover it.
    DrawSoftShadow(p, ground, QPointF(0, 0), 4, QColor(0, 0, 0, 60));
    DrawBicycle(p, origin, k, DiagramInk());
    // the rim brake on the front wheel and the rear derailleur, which the side view leaves out
    p.setPen(QPen(kMetalDark, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(183, -62), at(197, -62));
    p.setBrush(kRubber);
    p.setPen(Qt::NoPen);
    // Only the corner passes through at(); the 9 × 5 size, like the pen widths and radii here, is
    // in sheet units and does not follow k.
    p.drawRoundedRect(QRectF(at(182, -60), QSizeF(9, 5)), 1.5, 1.5);
    p.setPen(QPen(kMetalDark, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(2, 6), at(6, 26));
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, 1));
    p.drawEllipse(at(6, 26), 5, 5);
    p.drawEllipse(at(2, 14), 4, 4);

    // The callouts come last so that nothing covers them. Each has its bubble in sheet units, out
    // in the free margin, and its target in bicycle coordinates through at(). The numbers run from
    // 1 to 10, and a text that refers to them depends on this order.
    Callout(p, QPointF(262, 40), at(110, -81), 1);
    Callout(p, QPointF(420, 150), at(176, -32), 2);
    Callout(p, QPointF(372, 30), at(184, -92), 3);
    Callout(p, QPointF(150, 28), at(52, -108), 4);
    Callout(p, QPointF(150, 292), at(39, 17), 5);
    Callout(p, QPointF(262, 292), at(98, 38), 6);
    Callout(p, QPointF(70, 292), at(6, 26), 7);
    Callout(p, QPointF(440, 80), at(190, -60), 8);
    Callout(p, QPointF(24, 120), at(-38, -22), 9);
    Callout(p, QPointF(446, 246), at(251, 8), 10);
    return image;
}

// One run of chain: rollers at a pitch, joined by inner and outer plates.
void DrawChainRun(QPainter& p, qreal x0, qreal y, qreal pitch, int links)
{
    // Plates go first and rollers in a second pass, because neighbouring plates overlap and would
    // otherwise cover the rollers at the joints.
    for (int i = 0; i < links; ++i) {
        const qreal a = x0 + i * pitch;
        const qreal b = a + pitch;
        QPainterPath plate;
        // Even links are taller and lighter, odd ones lower and darker, which tells outer from
        // inner plates. The height is 2 × 7 + 4 = 18 or 2 × 5.5 + 4 = 15.
        const qreal waist = i % 2 ? 5.5 : 7.0;
        // A plate reaches 9 units past the roller at either end: with x0 = 40 and pitch 30 the
        // first spans 31 to 79. The corner radius is half the height, so the ends are full half
        // circles.
        plate.addRoundedRect(QRectF(a - 9, y - waist - 2, b - a + 18, 2 * waist + 4), waist + 2, waist + 2);
        p.setPen(QPen(kMetalDark, 1));
        p.setBrush(i % 2 ? kMetal : kMetal.lighter(112));
        p.drawPath(plate);
    }
    // One roller more than links, since both ends of the run have one. The outline is the pen left
    // by the last plate.
    for (int i = 0; i <= links; ++i) {
        const QPointF c(x0 + i * pitch, y);
        p.setBrush(kMetalDark);
        p.drawEllipse(c, 6, 6);
        p.setBrush(kMetal.lighter(130));
        p.drawEllipse(c, 2.5, 2.5);
    }
}

// Shows wear by comparison: two runs of 12 links start at the same x under one ruler, and only the
// pitch differs. The small error of each link adds up, so it is plainest at the last roller.
QImage ChainWear()
{
    QImage image = Sheet(460, 200);
    QPainter p(&image);
    Begin(p);
    const qreal x0 = 40;
    const qreal pitch = 30;
    // the ruler: one mark per half inch of a new chain
    p.setPen(QPen(kLine, 1));
    p.setBrush(QColor(0xF3, 0xE2, 0xB8));
    // Twelve pitches of 30 from x = 40 end at 400; the ruler extends 14 units beyond the first and
    // last marks.
    p.drawRect(QRectF(x0 - 14, 24, 12 * pitch + 28, 22));
    for (int i = 0; i <= 12; ++i) {
        const qreal x = x0 + i * pitch;
        // Even marks are long and odd ones short, so a long mark stands at every full inch.
        p.drawLine(QPointF(x, 24), QPointF(x, i % 2 ? 34 : 40));
    }
    Label(p, QPointF(x0 - 12, 18), QString::fromUtf8("шаг 12,7 мм"), 11);
    DrawChainRun(p, x0, 78, pitch, 12);
    Label(p, QPointF(x0 - 12, 108), QString::fromUtf8("Новая цепь: ролики стоят точно на рисках"), 12, true);
    // The pitch becomes 31.35, which puts the last roller at 40 + 12 × 31.35 = 416.2, that is 16.2
    // units past its mark. A stretch of 1 % would give only 3.6 units, hence the note on the
    // drawing that it is exaggerated.
    DrawChainRun(p, x0, 146, pitch * 1.045, 12);
    p.setPen(QPen(kOrangeDark, 1.2, Qt::DashLine));
    // The line stands at the last mark, x = 400, and crosses both chains: it meets the last roller
    // of the new one and misses that of the worn one.
    p.drawLine(QPointF(x0 + 12 * pitch, 60), QPointF(x0 + 12 * pitch, 160));
    Label(p, QPointF(x0 - 12, 176), QString::fromUtf8("Изношенная: последний ролик ушёл за риску"), 12, true, kOrangeDark);
    Label(p, QPointF(x0 - 12, 192), QString::fromUtf8("(удлинение на рисунке преувеличено)"), 11, false, kOrangeDark);
    return image;
}

// Every part is placed relative to c on the wheel's centre line, and the two sides mirror each
// other. The captions and the outer ends of their leader lines have fixed positions and must be
// moved by hand if c changes.
QImage BrakeRim()
{
    QImage image = Sheet(440, 270);
    QPainter p(&image);
    Begin(p);
    const QPointF c(220, 150);
    // the tyre above the rim, seen end on
    p.setBrush(kRubber);
    p.setPen(Qt::NoPen);
    // Drawn before the rim, whose top edges at y = 110 then cover the sides of the tyre, which
    // reaches down to 126. This makes the tyre look seated between the walls.
    p.drawEllipse(QPointF(c.x(), c.y() - 58), 30, 34);
    // the rim profile: two braking walls and a well
    QPainterPath rim;
    // The outline runs down the outer left wall, round the bottom, up the outer right wall and
    // back along the inside. The outer faces are 24 from the centre and the inner ones 16, so each
    // wall is 8 thick.
    rim.moveTo(c.x() - 24, c.y() - 40);
    rim.lineTo(c.x() - 24, c.y() + 10);
    rim.quadTo(c.x() - 20, c.y() + 34, c.x(), c.y() + 40);
    rim.quadTo(c.x() + 20, c.y() + 34, c.x() + 24, c.y() + 10);
    rim.lineTo(c.x() + 24, c.y() - 40);
    rim.lineTo(c.x() + 16, c.y() - 40);
    rim.lineTo(c.x() + 16, c.y() + 4);
    rim.quadTo(c.x(), c.y() + 22, c.x() - 16, c.y() + 4);
    rim.lineTo(c.x() - 16, c.y() - 40);
    rim.closeSubpath();
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, 1.2));
    p.drawPath(rim);
    // spoke
    p.setPen(QPen(kMetalDark, 2));
    p.drawLine(QPointF(c.x(), c.y() + 40), QPointF(c.x(), 262));
    // pads and arms
    for (int side = -1; side <= 1; side += 2) {
        const qreal wall = c.x() + side * 24;
        const qreal padInner = wall + side * 6;  // a gap of about 1.5 mm at this scale
        // A rectangle is given by its left edge, so the left pad has to subtract its width while
        // the right one starts at the inner face. The pads cover x 176 to 190 and 250 to 264,
        // against walls at 196 and 244.
        const QRectF pad = side < 0 ? QRectF(padInner - 14, c.y() - 30, 14, 34) : QRectF(padInner, c.y() - 30, 14, 34);
        p.setBrush(kRubber);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(pad, 3, 3);
        const qreal armX = c.x() + side * 62;
        p.setPen(QPen(kSteel, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(armX, c.y() + 70), QPointF(armX, c.y() - 110));
        p.setPen(QPen(kMetalDark, 4, Qt::SolidLine, Qt::RoundCap));
        // Starts at the pad's outer face, half of its 14 units from the centre, and ends on the
        // arm, so the holder does not cover the rubber.
        p.drawLine(QPointF(pad.center().x() + side * 7, pad.center().y()), QPointF(armX, pad.center().y()));
        p.setBrush(kMetal);
        p.setPen(QPen(kMetalDark, 1));
        p.drawEllipse(QPointF(armX, c.y() + 70), 6, 6);
    }
    // the cable and the noodle at the top
    p.setPen(QPen(kLine, 1.6));
    // drawPath fills even an open path with the current brush, so without this the curved noodle
    // would show as a filled shape in the metal colour of the pivots.
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(c.x() - 62, c.y() - 110);
    cable.lineTo(c.x() + 62, c.y() - 110);
    p.drawPath(cable);
    QPainterPath noodle;
    noodle.moveTo(c.x() - 62, c.y() - 110);
    noodle.cubicTo(c.x() - 90, c.y() - 110, c.x() - 96, c.y() - 135, c.x() - 70, c.y() - 138);
    p.setPen(QPen(kMetalDark, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(noodle);
    // Spans the gap on the right, from the wall at 244 to the pad at 250. It lies at y = 166,
    // below the pad's lower edge at 154, where the space is free.
    Dimension(p, QPointF(c.x() + 24, c.y() + 16), QPointF(c.x() + 30, c.y() + 16), QString(), QPointF());
    Label(p, QPointF(c.x() + 36, c.y() + 30), QString::fromUtf8("зазор 1–2 мм"), 12, true, kOrangeDark);
    Label(p, QPointF(12, 24), QString::fromUtf8("Ободной тормоз, вид спереди"), 13, true);
    Label(p, QPointF(12, 58), QString::fromUtf8("колодка"), 11);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(60, 62), QPointF(c.x() - 38, c.y() - 20));
    Label(p, QPointF(318, 58), QString::fromUtf8("рычаг"), 11);
    // Uses the pen that the Label above has just set, which is the thin default line colour. The
    // leader of the cable further down does the same.
    p.drawLine(QPointF(330, 62), QPointF(c.x() + 64, c.y() - 60));
    Label(p, QPointF(318, 30), QString::fromUtf8("трос"), 11);
    p.drawLine(QPointF(316, 27), QPointF(c.x() + 40, c.y() - 110));
    return image;
}

// Built up from the back: ring, holes, spider, hub, bolts, axle hole and finally the caliper, each
// covering the edges of what lies beneath.
QImage BrakeDisc()
{
    QImage image = Sheet(440, 270);
    QPainter p(&image);
    Begin(p);
    const QPointF c(170, 145);
    const qreal r = 105;
    QRadialGradient steel(c, r);
    steel.setColorAt(0.6, QColor(0xC8, 0xD0, 0xD4));
    steel.setColorAt(1, QColor(0xA4, 0xAF, 0xB5));
    QPainterPath ring;
    ring.addEllipse(c, r, r);
    ring.addEllipse(c, r * 0.72, r * 0.72);
    // With the odd-even rule the area inside the inner circle, of radius 0.72 × 105 = 75.6, counts
    // as outside, so the disc becomes a ring with the paper showing through.
    ring.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kMetalDark, 1.2));
    p.setBrush(steel);
    p.drawPath(ring);
    // cooling holes in the braking track
    p.setBrush(kSheet);
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(15.0 * i);
        // Holes alternate between radii 94.5 and 84, which keeps both rows, 3.2 in radius, inside
        // the track from 75.6 to 105.
        const qreal rr = i % 2 ? r * 0.8 : r * 0.9;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr), 3.2, 3.2);
    }
    // the spider with its six bolts
    p.setBrush(QColor(0xB7, 0xC0, 0xC5));
    for (int i = 0; i < 6; ++i) {
        // The arms are shifted by 30 degrees and the bolts below are not, so each bolt sits midway
        // between two arms.
        const qreal a = qDegreesToRadians(60.0 * i + 30);
        QPainterPath arm;
        // The tip at 0.74 r = 77.7 goes slightly past the ring's inner edge at 75.6, so no gap
        // shows between arm and ring.
        const QPointF tip(c.x() + std::cos(a) * r * 0.74, c.y() + std::sin(a) * r * 0.74);
        // A vector of length 9 at right angles to the arm; the arm is 18 wide at the tip and,
        // through the factor 1.4, 25.2 at the centre.
        const QPointF side(-std::sin(a) * 9, std::cos(a) * 9);
        arm.moveTo(c + side * 1.4);
        arm.lineTo(tip + side);
        arm.lineTo(tip - side);
        arm.lineTo(c - side * 1.4);
        arm.closeSubpath();
        p.drawPath(arm);
    }
    // Covers the inner ends of the arms, which all meet at the centre.
    p.drawEllipse(c, 30, 30);
    p.setBrush(kMetalDark);
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(60.0 * i);
        p.drawEllipse(QPointF(c.x() + std::cos(a) * 21, c.y() + std::sin(a) * 21), 3.5, 3.5);
    }
    p.setBrush(kSheet);
    p.drawEllipse(c, 11, 11);
    // the caliper astride the rotor's edge, upper right
    p.save();
    // With the origin on the disc's centre and a turn of 40 degrees clockwise, the caliper can be
    // drawn as if it stood straight above the centre. Its place on the edge, (0, -105), comes out
    // at about (237, 65) on the sheet.
    p.translate(c);
    p.rotate(40);
    QLinearGradient body(QPointF(0, -r - 18), QPointF(0, -r + 26));
    body.setColorAt(0, kSteelLight);
    body.setColorAt(1, kSteelDark);
    p.setBrush(body);
    p.setPen(QPen(kInk, 1.2));
    // Reaches from y = -125 to -79 in the turned frame, so it covers the disc's edge at -105 on
    // both sides. The gradient above is given in the same frame and turns with it.
    p.drawRoundedRect(QRectF(-42, -r - 20, 84, 46), 10, 10);
    p.setBrush(kRubber);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(-30, -r - 3, 60, 10), 3, 3);
    p.setBrush(kMetal);
    p.drawEllipse(QPointF(-28, -r - 10), 4, 4);
    p.drawEllipse(QPointF(28, -r - 10), 4, 4);
    // Needed before the captions, which would otherwise be moved and turned with the caliper.
    p.restore();
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(320, 60), QPointF(c.x() + 92, c.y() - 86));
    Label(p, QPointF(326, 64), QString::fromUtf8("суппорт"), 12, true);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(320, 120), QPointF(c.x() + 62, c.y() - 72));
    Label(p, QPointF(326, 124), QString::fromUtf8("колодки"), 12, true);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(320, 200), QPointF(c.x() + 90, c.y() + 30));
    Label(p, QPointF(326, 204), QString::fromUtf8("ротор"), 12, true);
    Label(p, QPointF(326, 222), QString::fromUtf8("толщина ≥ 1,5 мм"), 11, false, kOrangeDark);
    return image;
}

// A toothed pulley of the derailleur cage.
void Pulley(QPainter& p, const QPointF& c, qreal r)
{
    // The 44 points alternate between r - 3 and r, which gives 22 teeth. The count must stay even:
    // with an odd one the first and last points would both be at r - 3 and leave a flat spot where
    // the outline closes.
    QPainterPath teeth;
    for (int i = 0; i < 44; ++i) {
        const qreal a = qDegreesToRadians(360.0 * i / 44);
        const qreal rr = i % 2 ? r : r - 3;
        const QPointF q(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
        if (i == 0)
            teeth.moveTo(q);
        else
            teeth.lineTo(q);
    }
    teeth.closeSubpath();
    p.setBrush(kRubber);
    p.setPen(Qt::NoPen);
    p.drawPath(teeth);
    p.setBrush(kMetal);
    p.drawEllipse(c, r * 0.35, r * 0.35);
}

// Combines a cassette, the derailleur body and its cage in one view. The body hangs on pivot and
// moves with it, while the cassette, the pulleys and the captions have positions of their own, so
// shifting one group means checking the chain and leader lines that join them.
QImage Derailleur()
{
    QImage image = Sheet(460, 280);
    QPainter p(&image);
    Begin(p);
    // the cassette seen from behind: the largest sprocket next to the spokes
    const int cogs = 9;
    for (int i = 0; i < cogs; ++i) {
        // Sprockets are 9 wide at steps of 13 and lose 12 in height each, all centred on the axle
        // at y = 110. The first stands at x = 70 with height 150, the ninth at x = 174 with height
        // 54.
        const qreal x = 70 + i * 13;
        const qreal h = 150 - i * 12;
        QLinearGradient fill(QPointF(x, 0), QPointF(x + 9, 0));
        fill.setColorAt(0, kMetal.lighter(115));
        fill.setColorAt(1, kMetalDark);
        p.setBrush(fill);
        p.setPen(QPen(kMetalDark, 1));
        p.drawRoundedRect(QRectF(x, 110 - h / 2, 9, h), 3, 3);
    }
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(40, 110), QPointF(200, 110));
    Label(p, QPointF(36, 208), QString::fromUtf8("кассета (вид сзади)"), 11);
    // the derailleur body hanging from the dropout, its cage under the smallest sprocket
    const QPointF pivot(215, 120);
    p.setPen(QPen(kInk, 1.2));
    // Runs from the pivot across nearly the full width of the body, 58 units, in the sheet's
    // coordinates.
    QLinearGradient body(pivot, pivot + QPointF(60, 0));
    body.setColorAt(0, kSteelLight);
    body.setColorAt(1, kSteelDark);
    p.setBrush(body);
    QPainterPath parallelogram;
    parallelogram.moveTo(pivot);
    parallelogram.lineTo(pivot + QPointF(58, -18));
    parallelogram.lineTo(pivot + QPointF(58, 26));
    parallelogram.lineTo(pivot + QPointF(0, 44));
    parallelogram.closeSubpath();
    p.drawPath(parallelogram);
    // limit screws
    for (int i = 0; i < 2; ++i) {
        // The screws lie at 6 above and 14 below the pivot's height; the letters H and L that
        // follow are placed in the same order, so H marks the upper one.
        const QPointF s = pivot + QPointF(40, -6 + i * 20);
        p.setBrush(kMetal);
        p.drawEllipse(s, 6, 6);
        p.drawLine(s - QPointF(4, 0), s + QPointF(4, 0));
    }
    Label(p, pivot + QPointF(66, -2), QStringLiteral("H"), 14, true, kOrangeDark);
    Label(p, pivot + QPointF(66, 20), QStringLiteral("L"), 14, true, kOrangeDark);
    // the cage with its two pulleys
    const QPointF upper(170, 180);
    const QPointF lower(190, 240);
    p.setPen(QPen(kSteelDark, 10, Qt::SolidLine, Qt::RoundCap));
    // The cage is drawn before the pulleys so that their teeth and hubs show on top of it.
    p.drawLine(upper, lower);
    p.setPen(QPen(kSteelDark, 3));
    p.drawLine(pivot + QPointF(20, 40), upper);
    Pulley(p, upper, 13);
    Pulley(p, lower, 13);
    // the chain from the sprocket over both pulleys
    p.setPen(QPen(kLine, 2.4, Qt::DotLine));
    // Three straight pieces form the S shape of the chain: down to the right side of the upper
    // pulley, from its left side to the left side of the lower one, then away from the bottom of
    // the latter. The offsets of 13 are the radius given to Pulley and must change with it.
    p.drawLine(QPointF(174, 96), QPointF(upper.x() + 13, upper.y() - 4));
    p.drawLine(QPointF(upper.x() - 13, upper.y() + 4), QPointF(lower.x() - 13, lower.y()));
    p.drawLine(QPointF(lower.x(), lower.y() + 13), QPointF(440, lower.y() + 13));
    // the barrel adjuster and the cable
    const QPointF barrel = pivot + QPointF(58, -24);
    p.setPen(QPen(kMetalDark, 1));
    p.setBrush(kMetal);
    p.drawRoundedRect(QRectF(barrel.x(), barrel.y() - 8, 26, 16), 4, 4);
    p.setPen(QPen(kLine, 1.6));
    p.drawLine(barrel + QPointF(26, 0), QPointF(450, barrel.y() - 40));
    Label(p, QPointF(300, 52), QString::fromUtf8("регулировочный барабан"), 11);
    Label(p, QPointF(300, 170), QString::fromUtf8("винты упоров H и L"), 11);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(298, 166), pivot + QPointF(80, 14));
    Label(p, QPointF(230, 266), QString::fromUtf8("ролики лапки"), 11);
    return image;
}

// A wheel seen from the side at any size: tyre with tread, rim, 32 crossed spokes, hub, valve.
QImage Wheel(int size)
{
    // Passing size as both width and maxWidth keeps the scale at 1, even above kPageWidth, so the
    // image has exactly size pixels a side.
    QImage image = Sheet(size, size, kSheet, size);
    QPainter p(&image);
    Begin(p);
    const qreal k = size / 240.0;
    const QPointF c(size / 2.0, size / 2.0);
    const qreal r = 104 * k;
    // A pen of 16 centred on the radius 104 paints a tyre from 96 to 112, which leaves a margin of
    // 8 to the edge of the picture (all times k).
    p.setPen(QPen(kRubber, 16 * k));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0x45, 0x45, 0x45), 2 * k));
    for (int i = 0; i < 96; ++i) {
        const qreal a = qDegreesToRadians(3.75 * i);
        // The 96 tread marks, 3.75 degrees apart, end at 7.5 k beyond r, just inside the tyre's
        // outer edge at 8 k.
        p.drawLine(QPointF(c.x() + std::cos(a) * (r + 3 * k), c.y() + std::sin(a) * (r + 3 * k)),
                   QPointF(c.x() + std::cos(a) * (r + 7.5 * k), c.y() + std::sin(a) * (r + 7.5 * k)));
    }
    p.setPen(QPen(kMetal, 7 * k));
    p.drawEllipse(c, r - 10 * k, r - 10 * k);
    p.setPen(QPen(kMetalDark, 1 * k));
    p.drawEllipse(c, r - 13.5 * k, r - 13.5 * k);
    // spokes: 16 per flange, each leaving the hub at a tangent and crossing three others
    const qreal hub = 11 * k;
    // The lower limit keeps the spokes at least one pixel wide in small pictures: size 200 gives
    // 1.2 × 0.833 = 1, and size 900 gives 4.5.
    p.setPen(QPen(QColor(0x6F, 0x7B, 0x82), qMax(1.0, 1.2 * k)));
    for (int i = 0; i < 32; ++i) {
        const qreal a = qDegreesToRadians(360.0 * i / 32);
        // Even spokes lean back by 34 degrees and odd ones forward. As 34 is close to three steps
        // of 11.25, the ends stay almost evenly spread on the rim: spoke 6 ends at 33.5, spoke 1
        // at 45.25 and spoke 8 at 56 degrees.
        const qreal b = a + qDegreesToRadians(i % 2 ? 34.0 : -34.0);
        p.drawLine(QPointF(c.x() + std::cos(a) * hub, c.y() + std::sin(a) * hub),
                   QPointF(c.x() + std::cos(b) * (r - 13 * k), c.y() + std::sin(b) * (r - 13 * k)));
    }
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, k));
    // Three units larger than the circle where the spokes begin, so it hides their inner ends.
    p.drawEllipse(c, hub + 3 * k, hub + 3 * k);
    p.setBrush(kMetalDark);
    p.drawEllipse(c, 4 * k, 4 * k);
    // valve at the bottom
    p.setPen(Qt::NoPen);
    p.setBrush(kMetalDark);
    p.drawRect(QRectF(c.x() - 2.5 * k, c.y() + r - 22 * k, 5 * k, 12 * k));
    return image;
}

// Two views side by side explain the two numbers of the size marking: the section gives the width,
// the small wheel the diameter. The figures 37 and 622 are typed into several labels, so a
// different example size means changing all of them.
QImage TyreSection()
{
    QImage image = Sheet(440, 260);
    QPainter p(&image);
    Begin(p);
    const QPointF c(150, 110);
    // the casing: an open ring whose ends hook into the rim
    QPainterPath casing;
    // Two mirrored curves from one lower end over the top to the other. The path stays open and is
    // stroked without a brush, which leaves the room inside for the tube.
    casing.moveTo(c.x() - 44, c.y() + 50);
    casing.cubicTo(c.x() - 74, c.y() + 10, c.x() - 58, c.y() - 66, c.x(), c.y() - 68);
    casing.cubicTo(c.x() + 58, c.y() - 66, c.x() + 74, c.y() + 10, c.x() + 44, c.y() + 50);
    p.setPen(QPen(kRubber, 11, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(casing);
    // the tube inside
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    p.setBrush(QColor(0x70, 0x70, 0x70, 60));
    p.drawEllipse(QPointF(c.x(), c.y() - 10), 46, 50);
    // the rim with its hooks
    QPainterPath rim;
    rim.moveTo(c.x() - 50, c.y() + 40);
    rim.lineTo(c.x() - 50, c.y() + 74);
    rim.quadTo(c.x(), c.y() + 96, c.x() + 50, c.y() + 74);
    rim.lineTo(c.x() + 50, c.y() + 40);
    rim.lineTo(c.x() + 42, c.y() + 40);
    rim.lineTo(c.x() + 42, c.y() + 64);
    rim.quadTo(c.x(), c.y() + 76, c.x() - 42, c.y() + 64);
    rim.lineTo(c.x() - 42, c.y() + 40);
    rim.closeSubpath();
    // Painted after the casing, so the walls cover its lower ends and the tyre looks hooked into
    // the rim.
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, 1.2));
    p.drawPath(rim);
    // The arrows reach 66 to either side, just beyond the casing, whose stroke bulges out to about
    // 64.
    Dimension(p, QPointF(c.x() - 66, c.y() - 84), QPointF(c.x() + 66, c.y() - 84), QString(), QPointF());
    Label(p, QPointF(c.x() - 60, c.y() - 92), QString::fromUtf8("ширина: 37 мм"), 12, true, kOrangeDark);
    Label(p, QPointF(c.x() - 62, c.y() + 112), QString::fromUtf8("обод, камера, покрышка"), 11);
    // the bead seat diameter on a small wheel at the right
    const QPointF w(348, 120);
    p.setPen(QPen(kRubber, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(w, 70, 70);
    p.setPen(QPen(kMetal, 3));
    p.drawEllipse(w, 64, 64);
    // Ends at 62 from the centre, about the inner edge of the rim circle, whose 3 unit pen covers
    // 62.5 to 65.5.
    Dimension(p, QPointF(w.x() - 62, w.y()), QPointF(w.x() + 62, w.y()), QString(), QPointF());
    Label(p, QPointF(w.x() - 40, w.y() - 8), QString::fromUtf8("622 мм"), 12, true, kOrangeDark);
    Label(p, QPointF(w.x() - 76, w.y() + 96), QString::fromUtf8("посадочный диаметр"), 11);
    Label(p, QPointF(16, 250), QString::fromUtf8("ETRTO 37-622: ширина 37 мм, посадочный диаметр 622 мм"), 12, true);
    return image;
}

// Four panels of one repair in order. The loop draws what they share, the switch what differs; the
// number of captions, the loop limit and the cases must agree, and the last step is handled by
// default.
QImage PatchSteps()
{
    QImage image = Sheet(440, 150);
    QPainter p(&image);
    Begin(p);
    const QStringList captions = {QString::fromUtf8("найти прокол"), QString::fromUtf8("зачистить"), QString::fromUtf8("нанести клей"),
                                  QString::fromUtf8("прижать заплату")};
    for (int i = 0; i < 4; ++i) {
        // Panels are 100 wide at steps of 108, so the last ends at 8 + 3 × 108 + 100 = 432 and
        // leaves the same margin of 8 as on the left.
        const QRectF box(8 + i * 108, 8, 100, 134);
        p.setPen(QPen(QColor(0xCF, 0xC7, 0xB5), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 8, 8);
        p.setBrush(kOrange);
        p.setPen(Qt::NoPen);
        p.drawEllipse(box.topLeft() + QPointF(14, 14), 9, 9);
        p.setFont(SansFont(11, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(box.left() + 5, box.top() + 5, 18, 18), Qt::AlignCenter, QString::number(i + 1));
        // a length of inner tube across every panel
        const QRectF tube(box.left() + 10, box.top() + 58, 80, 26);
        p.setBrush(QColor(0x3C, 0x3C, 0x3C));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(tube, 12, 12);
        // The common point for all four steps: water, sandpaper, glue and patch are placed from
        // it, so they stay on the same spot of the tube in each panel.
        const QPointF hole(tube.center().x(), tube.top() + 8);
        switch (i) {
        case 0:
            // water over the tube and bubbles rising from the hole
            p.setBrush(QColor(0x7F, 0xB8, 0xD6, 120));
            // The water is translucent and painted over the tube, which remains visible through
            // it.
            p.drawRect(QRectF(box.left() + 6, box.top() + 40, 88, 56));
            p.setBrush(Qt::white);
            p.setPen(QPen(QColor(0x5A, 0x90, 0xB0), 1));
            for (int b = 0; b < 4; ++b)
                p.drawEllipse(QPointF(hole.x() + (b % 2 ? 4 : -3), hole.y() - 6 - b * 7), 2.5 + b * 0.5, 2.5 + b * 0.5);
            break;
        case 1:
            p.setBrush(QColor(0xC9, 0xA2, 0x6B));
            p.setPen(QPen(QColor(0x8A, 0x6A, 0x3A), 1));
            p.drawRoundedRect(QRectF(hole.x() - 16, hole.y() - 30, 32, 18), 3, 3);
            p.setPen(QPen(kOrangeDark, 1.4));
            p.drawLine(QPointF(hole.x() - 26, hole.y() - 20), QPointF(hole.x() - 18, hole.y() - 20));
            p.drawLine(QPointF(hole.x() + 18, hole.y() - 20), QPointF(hole.x() + 26, hole.y() - 20));
            break;
        case 2: {
            p.setBrush(QColor(0xD8, 0xC2, 0x40, 180));
            p.setPen(Qt::NoPen);
            // A flat, partly transparent ellipse over the hole; the glue tube is then drawn above
            // it, tilted by 35 degrees around its own origin.
            p.drawEllipse(hole, 16, 7);
            p.setBrush(kSteel);
            p.setPen(QPen(kSteelDark, 1));
            p.save();
            p.translate(hole + QPointF(10, -26));
            p.rotate(35);
            p.drawRoundedRect(QRectF(-6, -16, 12, 30), 3, 3);
            // Without this the caption below would be drawn in the tilted frame of the glue tube.
            p.restore();
            break;
        }
        default:
            p.setBrush(kOrange);
            p.setPen(QPen(kOrangeDark, 1));
            p.drawRoundedRect(QRectF(hole.x() - 17, hole.y() - 8, 34, 18), 5, 5);
            p.setPen(QPen(kLine, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(hole.x(), hole.y() - 30), QPointF(hole.x(), hole.y() - 14));
            p.drawLine(QPointF(hole.x() - 5, hole.y() - 19), QPointF(hole.x(), hole.y() - 13));
            p.drawLine(QPointF(hole.x() + 5, hole.y() - 19), QPointF(hole.x(), hole.y() - 13));
            break;
        }
        // Font and pen are set again here because the number and the steps have changed them.
        p.setFont(SansFont(11, false));
        p.setPen(kLine);
        p.drawText(QRectF(box.left(), box.bottom() - 34, box.width(), 28), Qt::AlignCenter, captions[i]);
    }
    return image;
}

// A side view in which the joints are fixed points and the limbs, tubes and dimensions are lines
// between them. The sheet is limited to 220 pixels, so 320 × 300 units shrink by 0.6875 to 220 ×
// 206.
QImage SaddleHeight()
{
    QImage image = Sheet(320, 300, kSheet, 220);
    QPainter p(&image);
    Begin(p);
    const QPointF bracket(150, 230);
    // The seat tube goes 30 across for 130 down, so the crank continues it with about 10 for 44; 8
    // is close enough to look straight.
    const QPointF pedal(bracket.x() + 8, bracket.y() + 44);  // the crank along the seat tube
    const QPointF seatTop(112, 62);
    // frame: seat tube and chain stay
    p.setPen(QPen(kSteel, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bracket, QPointF(120, 100));
    p.drawLine(bracket, QPointF(20, 240));
    p.setPen(QPen(kMetal, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(120, 100), seatTop + QPointF(0, 8));
    QPainterPath saddle;
    saddle.moveTo(seatTop + QPointF(-40, 2));
    saddle.cubicTo(seatTop + QPointF(-30, -10), seatTop + QPointF(20, -10), seatTop + QPointF(48, 0));
    saddle.cubicTo(seatTop + QPointF(20, 8), seatTop + QPointF(-20, 10), seatTop + QPointF(-40, 2));
    p.setPen(QPen(kRubber, 2));
    p.setBrush(kRubber);
    p.drawPath(saddle);
    // crank and pedal at the bottom
    p.setPen(QPen(kMetalDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bracket, pedal);
    p.setPen(QPen(kRubber, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pedal + QPointF(-12, 2), pedal + QPointF(12, 2));
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, 1));
    p.drawEllipse(bracket, 16, 16);
    // the leg: hip over the saddle, knee ahead, foot on the pedal
    const QPointF hip(108, 46);
    const QPointF knee(172, 148);
    const QPointF ankle(pedal + QPointF(-2, -10));
    // The colour is translucent, so the frame shows through the leg. Thigh and shin are stroked as
    // one path, because two separate lines would overlap at the knee and make a darker spot.
    p.setPen(QPen(QColor(0x2C, 0x5C, 0x77, 170), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath leg;
    leg.moveTo(hip);
    leg.lineTo(knee);
    leg.lineTo(ankle);
    // Without this the open path would also be filled, as a triangle from hip to knee to ankle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(leg);
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ankle, ankle + QPointF(22, 6));
    // the knee angle from the straight line of the thigh
    p.setPen(QPen(kOrangeDark, 1.2, Qt::DashLine));
    const QPointF thigh = knee - hip;
    // Extends the thigh beyond the knee by 0.55 of its length, giving the line from which the bend
    // of the knee is read.
    p.drawLine(knee, knee + thigh * 0.55);
    p.setPen(QPen(kOrangeDark, 1.6));
    // drawArc counts in sixteenths of a degree, from three o'clock and counterclockwise. The
    // thigh's extension (64, 102) points to about -58 degrees and the shin (-16, 116) to about
    // -98, so the arc starts at -57 and sweeps 40 clockwise. The numbers are fixed, so moving hip,
    // knee or ankle calls for new ones.
    p.drawArc(QRectF(knee.x() - 34, knee.y() - 34, 68, 68), -57 * 16, -40 * 16);
    Label(p, knee + QPointF(22, 40), QString::fromUtf8("25–35°"), 13, true, kOrangeDark);
    // Measured vertically, from the bracket's height to the saddle's; the dotted lines below carry
    // both heights over to the arrows.
    Dimension(p, QPointF(250, bracket.y()), QPointF(250, seatTop.y()), QString(), QPointF());
    p.setPen(QPen(kLine, 1, Qt::DotLine));
    p.drawLine(bracket, QPointF(258, bracket.y()));
    p.drawLine(seatTop + QPointF(40, 0), QPointF(258, seatTop.y()));
    Label(p, QPointF(258, 150), QString::fromUtf8("высота"), 11);
    Label(p, QPointF(258, 165), QString::fromUtf8("седла"), 11);
    return image;
}

// A night scene on a dark sheet, painted from the road and the beam up to the bicycle and its
// lamps. The lamps are placed in sheet units and not derived from the call of DrawBicycle, so a
// new position or scale there means moving them too.
QImage NightLights()
{
    QImage image = Sheet(460, 180, QColor(0x14, 0x1E, 0x2A));
    QPainter p(&image);
    Begin(p);
    // the road
    p.fillRect(QRectF(0, 150, 460, 30), QColor(0x22, 0x2C, 0x36));
    p.setPen(QPen(QColor(0xE0, 0xD8, 0xB0, 120), 3, Qt::DashLine));
    p.drawLine(QPointF(0, 168), QPointF(460, 168));
    // the beam of the front lamp
    QPolygonF beam;
    // The beam is 8 high at the lamp and 95 at the right edge. Its gradient runs over the same x
    // range, 230 to 460, and drops from alpha 200 to 10, so the light fades out instead of ending
    // in a hard edge.
    beam << QPointF(230, 44) << QPointF(460, 70) << QPointF(460, 165) << QPointF(230, 52);
    QLinearGradient light(QPointF(230, 0), QPointF(460, 0));
    light.setColorAt(0, QColor(255, 252, 230, 200));
    light.setColorAt(1, QColor(255, 252, 230, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPolygon(beam);
    // the bicycle as a dark shape with its lamps and reflectors lit
    const RBicycleInk dark = {QColor(0x3A, 0x4A, 0x58), QColor(0x4E, 0x60, 0x70), QColor(0x0A, 0x0E, 0x12), QColor(0x50, 0x5E, 0x6A),
                              QColor(0x3A, 0x46, 0x50), 1.0};
    DrawBicycle(p, QPointF(90, 120), 0.8, dark);
    // the rear lamp on the seat post, the front one on the handlebar
    const QPointF rearLamp(134, 58);
    // The glow has the same radius as the ellipse that it fills and reaches alpha 0 there, so no
    // rim is seen around the lamp.
    QRadialGradient rear(rearLamp, 26);
    rear.setColorAt(0, QColor(255, 40, 30, 220));
    rear.setColorAt(1, QColor(255, 40, 30, 0));
    p.setBrush(rear);
    p.drawEllipse(rearLamp, 26, 26);
    p.setBrush(QColor(255, 200, 190));
    p.drawEllipse(rearLamp, 3, 3);
    p.setBrush(QColor(255, 250, 220));
    // Centred on the near end of the beam, which spans y 44 to 52.
    p.drawEllipse(QPointF(230, 48), 4.5, 4.5);
    p.setBrush(kOrangeLight);
    for (const QPointF& spot : {QPointF(90 + 40, 120), QPointF(90 + 152 - 40, 120), QPointF(90 + 190 * 0.8 - 40 * 0.8 + 30, 120)})
        p.drawEllipse(spot, 3, 3);
    Label(p, QPointF(14, 24), QString::fromUtf8("красный фонарь сзади"), 12, true, QColor(255, 150, 140));
    Label(p, QPointF(300, 24), QString::fromUtf8("белый свет спереди"), 12, true, QColor(255, 250, 220));
    Label(p, QPointF(150, 145), QString::fromUtf8("катафоты в спицах"), 11, false, kOrangeLight);
    return image;
}

// Five groups from left to right, each with its caption centred below on the common line y = 184.
// Positions are fixed in sheet units, so a wider tool pushes into its neighbour unless that is
// moved too.
QImage ToolSet()
{
    QImage image = Sheet(460, 210);
    QPainter p(&image);
    Begin(p);
    // hex keys: a fan of L shapes
    for (int i = 0; i < 5; ++i) {
        // Each key is thicker, 9 units further right and 6 shorter at the top than the one before:
        // widths go from 4 to 9.2. Later keys lie over earlier ones, and their growing darkness
        // keeps them apart.
        const qreal w = 4 + i * 1.3;
        QPainterPath key;
        key.moveTo(30 + i * 9, 40 + i * 6);
        key.lineTo(30 + i * 9, 140);
        key.quadTo(30 + i * 9, 148, 38 + i * 9, 148);
        key.lineTo(60 + i * 9, 148);
        p.setPen(QPen(kMetalDark.darker(110 + i * 8), w, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(key);
    }
    CentredLabel(p, QPointF(58, 184), QString::fromUtf8("шестигранники"), 11);
    // tyre levers
    for (int i = 0; i < 2; ++i) {
        QPainterPath lever;
        const qreal x = 120 + i * 24;
        lever.moveTo(x, 40);
        lever.cubicTo(x + 10, 42, x + 12, 50, x + 8, 56);
        lever.lineTo(x + 10, 150);
        lever.quadTo(x + 5, 158, x, 150);
        lever.lineTo(x - 2, 56);
        lever.closeSubpath();
        p.setPen(QPen(kOrangeDark, 1));
        p.setBrush(i ? kOrangeLight : kOrange);
        p.drawPath(lever);
    }
    CentredLabel(p, QPointF(138, 184), QString::fromUtf8("монтажки"), 11);
    // the pump
    QLinearGradient barrel(QPointF(200, 0), QPointF(232, 0));
    barrel.setColorAt(0, kSteelLight);
    barrel.setColorAt(1, kSteelDark);
    p.setBrush(barrel);
    p.setPen(QPen(kInk, 1));
    p.drawRoundedRect(QRectF(200, 60, 32, 96), 6, 6);
    p.setBrush(kMetal);
    p.drawRect(QRectF(212, 30, 8, 30));
    p.setBrush(kRubber);
    p.drawRoundedRect(QRectF(196, 22, 40, 12), 5, 5);
    p.drawRoundedRect(QRectF(206, 156, 20, 10), 3, 3);
    CentredLabel(p, QPointF(216, 184), QString::fromUtf8("насос"), 11);
    // chain tool: a body, a threaded pin and a handle
    p.setBrush(kMetal);
    p.setPen(QPen(kMetalDark, 1));
    p.drawRoundedRect(QRectF(272, 86, 56, 40), 6, 6);
    p.setBrush(kSheet);
    p.drawEllipse(QPointF(300, 106), 7, 7);
    p.setPen(QPen(kMetalDark, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(328, 106), QPointF(352, 106));
    p.setPen(QPen(kRubber, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(352, 80), QPointF(352, 132));
    CentredLabel(p, QPointF(310, 184), QString::fromUtf8("выжимка цепи"), 11);
    // spoke key: a disc with slots
    QPainterPath key;
    key.addEllipse(QPointF(412, 104), 30, 30);
    key.addEllipse(QPointF(412, 104), 8, 8);
    // Turns the small circle into a real hole in the disc; the four slots below are patches in the
    // paper colour instead.
    key.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kSteelDark, 1));
    p.setBrush(kSteel);
    p.drawPath(key);
    p.setBrush(kSheet);
    for (int i = 0; i < 4; ++i) {
        const qreal a = qDegreesToRadians(90.0 * i);
        // Each 8 × 8 square is centred 27 from the middle and reaches from 23 to 31, past the edge
        // at 30, so it reads as a notch open to the outside.
        p.drawRect(QRectF(412 + std::cos(a) * 27 - 4, 104 + std::sin(a) * 27 - 4, 8, 8));
    }
    CentredLabel(p, QPointF(412, 184), QString::fromUtf8("спицной ключ"), 11);
    return image;
}

// A wide sheet: the frame's geometry with its dimensions and a table of the sizes, meant to
// be printed on a landscape sheet.
QImage FrameGeometry()
{
    QImage image = Sheet(1200, 600, kSheet, 1200);
    QPainter p(&image);
    Begin(p);
    Label(p, QPointF(24, 36), QStringLiteral("Геометрия рамы, размер M"), 22, true, kSteel);
    Label(p, QPointF(24, 60), QStringLiteral("Размеры в миллиметрах, по осям труб"), 13, false, kMetalDark);
    // As in BikeParts, origin and scale go both to DrawBicycle and to at(). The ground ellipse and
    // the base line's y are in sheet units; the ellipse's centre, 477, is the middle between 230
    // and 230 + 190 × 2.6 = 724.
    const QPointF origin(230, 385);
    const qreal k = 2.6;
    auto at = [&](qreal x, qreal y) { return QPointF(origin.x() + x * k, origin.y() + y * k); };
    QPainterPath ground;
    ground.addEllipse(QPointF(477, 550), 370, 7);
    DrawSoftShadow(p, ground, QPointF(0, 0), 4, QColor(0, 0, 0, 50));
    DrawBicycle(p, origin, k, DiagramInk());
    // A dimension's text on a patch of paper, so that spokes never cross it.
    auto tag = [&](const QPointF& baseline, const QString& text) {
        // The font must be set before it is measured and match the one passed to Label, or the
        // patch would not fit the text.
        p.setFont(SansFont(14, true));
        // boundingRect is relative to a baseline starting at (0, 0), so moving it by baseline puts
        // it round the text; 4 units at the sides and 2 above and below are added as a border.
        const QRectF box = QFontMetricsF(p.font()).boundingRect(text).translated(baseline).adjusted(-4, -2, 4, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(WithAlpha(kSheet, 230));
        p.drawRoundedRect(box, 3, 3);
        Label(p, baseline, text, 14, true, kOrangeDark);
    };
    // The two ends share x with at(0, 0) and at(190, 0) but lie at y = 575, under the wheels. The
    // figures in the tags are typed and not computed from the drawing.
    Dimension(p, QPointF(origin.x(), 575), QPointF(at(190, 0).x(), 575), QString(), QPointF());
    // Tags come after the lines they belong to, because their patch has to cover whatever runs
    // behind the text.
    tag(QPointF(430, 570), QStringLiteral("база 1020"));
    Dimension(p, at(62, -120), at(158, -120), QString(), QPointF());
    tag(at(86, -124), QStringLiteral("верхняя 565"));
    Callout(p, QPointF(120, 150), at(68, -40), 1);
    tag(QPointF(30, 120), QStringLiteral("подседельная 540, угол 73,5°"));
    Callout(p, QPointF(700, 150), at(161, -72), 2);
    tag(QPointF(730, 130), QStringLiteral("рулевая 150, угол 71°"));
    Callout(p, QPointF(330, 470), at(40, 5), 3);
    tag(QPointF(355, 500), QStringLiteral("перья 425"));

    const QRectF table(1000, 110, 180, 300);
    p.setPen(QPen(kLine, 1));
    p.setBrush(QColor(0xF2, 0xF0, 0xE8));
    p.drawRect(table);
    // Headings and values alternate, and the loop below tells them apart by even and odd index, so
    // rows are added in pairs. The M column repeats the figures 1020, 565 and 425 of the drawing,
    // which have to be changed together.
    const QStringList rows = {QStringLiteral("Размер"),   QStringLiteral("S      M      L"),
                              QStringLiteral("Рост, см"), QStringLiteral("160   172   184"),
                              QStringLiteral("База"),     QStringLiteral("1005  1020  1038"),
                              QStringLiteral("Верхняя"),  QStringLiteral("540   565   590"),
                              QStringLiteral("Перья"),    QStringLiteral("425   425   430")};
    // Baselines run from 140 to 383 in steps of 27, inside a table that ends at 410; another pair
    // would reach 437 and needs a taller table.
    for (int i = 0; i < rows.size(); ++i)
        Label(p, QPointF(table.left() + 14, table.top() + 30 + i * 27), rows[i], 13, i % 2 == 0, i % 2 ? kLine : kSteel);
    return image;
}

QImage CheckMark()
{
    // Made without Sheet, so the image has no designWidth and Begin leaves the scale at 1: the
    // coordinates are pixels of the 20 × 20 picture.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(kOrangeDark, 1.4));
    p.setBrush(QColor(0xFF, 0xF4, 0xE4));
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
    p.setPen(QPen(kOrangeDark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(6, 10);
    tick.lineTo(9, 13.5);
    tick.lineTo(15, 5);
    // The box's fill is still set, and with it the open tick would be filled as a triangle.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return image;
}

// The tiles behind the page about old pages: paper with faint fibres for the page, squared
// paper for a table and small dots for one of its cells.
QImage PaperTile()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xF7, 0xEE));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xF1, 0xE9, 0xD8), 1));
    // Fibres from fixed numbers, each drawn again one tile away so that the edges meet.
    const int fibres[][4] = {{5, 9, 21, 13}, {30, 4, 44, 1}, {50, 20, 62, 29}, {12, 38, 26, 35},
                             {38, 44, 55, 50}, {3, 56, 15, 61}, {41, 27, 47, 38}, {22, 22, 31, 27}};
    // The shift must equal the tile's side of 64. The copies matter for a fibre that crosses an
    // edge: one running to x = 70 would be cut at 64, and its copy at -64 continues it up to x = 6
    // on the opposite side.
    for (const auto& f : fibres)
        for (int dx : {-64, 0, 64})
            for (int dy : {-64, 0, 64})
                p.drawLine(QPointF(f[0] + dx, f[1] + dy), QPointF(f[2] + dx, f[3] + dy));
    return image;
}

QImage GridTile()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter p(&image);
    p.setPen(QColor(0xD8, 0xE6, 0xEF));
    // Only the top and left edges are drawn; the next tiles supply the right and bottom ones.
    // Drawing all four would make every line two pixels wide once tiled. Smoothing is left off, so
    // lines stay one sharp pixel.
    p.drawLine(0, 0, 15, 0);
    p.drawLine(0, 0, 0, 15);
    return image;
}

QImage DotsTile()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0xF4, 0xE4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEC, 0xCB, 0x9E));
    // The dot sits in the middle and, with a radius of 1.6, stays clear of the edges, so repeated
    // tiles show evenly spaced dots 12 pixels apart without seams.
    p.drawEllipse(QPointF(6, 6), 1.6, 1.6);
    return image;
}

}  // namespace

// Draws everything anew at each call and returns it in the order listed. An entry holds either a
// picture with an empty byte array or, for the bell, a null image with finished bytes, so a user
// has to look at which one is filled. Pictures are only paired with names here, not encoded. The
// bell's rows come in two groups, those beginning with 0 and with 170, which repeat the tones
// 2350, 5480 and 8210; these are no whole multiples of each other, which gives the metallic sound.
std::vector<RPageFile> DrawPageFiles()
{
    std::vector<RPageFile> files;
    // Gives pictures the same empty third field, so the list below needs only name and drawing.
    // The names are relative paths with forward slashes, and whatever refers to a file must use
    // the same spelling.
    auto image = [&](const char* name, const QImage& picture) { files.push_back({QLatin1String(name), picture, QByteArray()}); };
    image("img/bike_parts.png", BikeParts());
    image("img/chain_wear.png", ChainWear());
    image("img/brake_rim.png", BrakeRim());
    image("img/brake_disc.jpg", BrakeDisc());
    image("img/derailleur.png", Derailleur());
    image("img/wheel_small.jpg", Wheel(200));
    image("img/wheel_big.jpg", Wheel(900));
    image("img/tyre_section.png", TyreSection());
    image("img/patch.bmp", PatchSteps());
    image("img/saddle.png", SaddleHeight());
    image("img/lights.png", NightLights());
    image("img/tools.png", ToolSet());
    image("img/frame_geometry.jpg", FrameGeometry());
    image("checklist.files/check.png", CheckMark());
    image("img/paper.png", PaperTile());
    image("img/grid.png", GridTile());
    image("img/dots.png", DotsTile());
    // a bicycle bell: two strikes of a bright, slightly inharmonic metal tone
    files.push_back({QStringLiteral("files/bell.wav"), QImage(),
                     SynthesizeSound(900, {{0, 2350, 260, 0.30}, {0, 5480, 120, 0.12}, {0, 8210, 60, 0.05}, {170, 2350, 300, 0.30},
                                          {170, 5480, 140, 0.12}, {170, 8210, 70, 0.05}},
                                     0.05)});
    return files;
}

}  // namespace discbook
