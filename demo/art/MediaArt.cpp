/*
 * Draws and composes the demo book's media in memory: video clips, still pictures, two songs and
 * the signs of the media buttons. DrawMediaFiles runs the job: frame painters go through Clip,
 * which gathers their pictures for WriteMjpegAvi, while the songs become note or tone lists for
 * WriteMidi and SynthesizeSound. The scenes start from Backdrop and share Caption and DrawWheel.
 * Painters work from their arguments alone and keep no state between calls, so frames can be drawn
 * in any order. DrawMediaGlyph stands apart and paints with the caller's painter.
 */
#include "MediaArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

#include "ArtSound.h"
#include "MediaWriters.h"

namespace discbook {
namespace {

// A dark studio backdrop with a lit floor.
QImage Backdrop(QSize size)
{
    // The new image's pixels are uninitialised. The opaque wall fill covers them all, so it has to
    // come before the translucent light.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, size.height());
    wall.setColorAt(0, QColor(0x16, 0x2C, 0x3A));
    wall.setColorAt(0.7, QColor(0x23, 0x45, 0x58));
    wall.setColorAt(1, QColor(0x0E, 0x1C, 0x26));
    p.fillRect(image.rect(), wall);
    // The light fades to zero alpha at 45 percent of the width, and the last stop carries on
    // beyond that, leaving the wall unchanged there. For the 656 by 256 model view the centre is
    // (328, 204.8) and the radius 295.2.
    QRadialGradient spot(QPointF(size.width() / 2.0, size.height() * 0.8), size.width() * 0.45);
    spot.setColorAt(0, QColor(255, 200, 140, 70));
    spot.setColorAt(1, QColor(255, 200, 140, 0));
    p.fillRect(image.rect(), spot);
    return image;
}

// Draws the text twice: a translucent black shadow one pixel right and down, then the cream text
// on top. The painter's opacity applies to both passes, which lets StartClipFrame fade a caption
// in. The font and pen stay changed for the caller.
void Caption(QPainter& p, const QRectF& area, const QString& text, int pixelSize)
{
    p.setFont(SansFont(pixelSize, true));
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(area.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(kCream);
    p.drawText(area, Qt::AlignCenter, text);
}

// A wheel of radius r turned by angle (degrees).
void DrawWheel(QPainter& p, const QPointF& hub, qreal r, qreal angle)
{
    // The pen, brush and render hint are restored at the end, so a caller's own settings survive
    // the call.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x0C, 0x18, 0x21), r * 0.16));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(hub, r, r);
    p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 1.4));
    p.drawEllipse(hub, r * 0.88, r * 0.88);
    // Sixteen spokes 22.5 degrees apart fill the 360 degrees. Since y grows downwards, a growing
    // angle turns the wheel clockwise.
    for (int i = 0; i < 16; ++i) {
        const qreal a = qDegreesToRadians(angle + i * 22.5);
        p.drawLine(hub, hub + QPointF(std::cos(a), std::sin(a)) * r * 0.86);
    }
    // the valve shows that the wheel turns
    const qreal valve = qDegreesToRadians(angle);
    // The spokes look the same again after 22.5 degrees, but this dot only after a full turn. It
    // lies in line with spoke 0.
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(hub + QPointF(std::cos(valve), std::sin(valve)) * r * 0.9, r * 0.06, r * 0.06);
    p.setBrush(QColor(0xC9, 0xD4, 0xDA));
    p.drawEllipse(hub, r * 0.08, r * 0.08);
    p.restore();
}

// Everything is timed by t, which is 0 on the first frame and 1 on the last. The divisor is frames
// - 1, so at least two frames are needed.
QImage StartClipFrame(int frame, int frames)
{
    QImage image(kClipSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.drawImage(0, 0, Backdrop(kClipSize));
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = qreal(frame) / (frames - 1);
    // The wheel is drawn before the opacity is lowered, so it is solid from the first frame. At 12
    // degrees a frame and 10 frames a second it turns 120 degrees a second.
    DrawWheel(p, QPointF(160, 100), 62, frame * 12.0);
    p.setOpacity(qMin(1.0, t * 2));
    Caption(p, QRectF(0, 170, 320, 34), QString::fromUtf8("Велосипед"), 26);
    // The second line fades in later than the title: it is invisible up to t = 0.3 and full at t =
    // 0.8, while the title is full at t = 0.5. The bounds are needed because the formula runs from
    // -0.6 to 1.4.
    p.setOpacity(qBound(0.0, t * 2 - 0.6, 1.0));
    p.setFont(SansFont(14, false));
    p.setPen(kOrangeLight);
    p.drawText(QRectF(0, 204, 320, 24), Qt::AlignCenter, QString::fromUtf8("уход и ремонт"));
    return image;
}

// The bicycle turning about its upright axis: its width follows the cosine of the angle.
QImage ModelFrame(int frame, int frames, const QImage& backdrop)
{
    // Painting on a copy leaves the caller's backdrop clean for the next frame and for 3d_bg.bmp.
    QImage image = backdrop.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by frames, not frames - 1, keeps the last picture one step short of the first, so a
    // looping clip does not pause. With 36 frames each step is 10 degrees.
    const qreal angle = 2 * M_PI * frame / frames;
    // The sign matters: from a quarter to three quarters of the turn the cosine is negative, and
    // the scale below mirrors the bicycle to show its other side. The shadow uses the absolute
    // value, so its half-width goes from 180 down to about 30 and back.
    const qreal width = std::cos(angle);
    QPainterPath ground;
    ground.addEllipse(QPointF(328, 226), 30 + 150 * std::abs(width), 8);
    p.fillPath(ground, QColor(0, 0, 0, 110));
    // The origin moves to x = 328, the middle of the 656 pixel view, so that the scaling squeezes
    // the bicycle about that axis and not about the left edge.
    p.translate(328, 0);
    p.scale(width == 0 ? 0.01 : width, 1);
    DrawBicycle(p, QPointF(-95, 160), 1.0, BrightBicycle());
    // Without this reset the caption would be shifted, squeezed and mirrored along with the
    // bicycle.
    p.resetTransform();
    Caption(p, QRectF(0, 10, kModelSize.width(), 26),
            QString::fromUtf8("Модель: щёлкните, чтобы остановить или продолжить"), 13);
    return image;
}

// Draws one frame of the chosen lesson. The lesson must be 0 to 2, because it also indexes titles,
// and frames must be at least 2 for the division that gives t.
QImage LessonFrame(int lesson, int frame, int frames)
{
    QImage image(kClipSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.drawImage(0, 0, Backdrop(kClipSize));
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = qreal(frame) / (frames - 1);
    static const char* const titles[] = {"Снятие колеса", "Смазка цепи", "Регулировка тормоза"};
    if (lesson == 0) {
        // The wheel spins down, the lever opens, the wheel drops out.
        const qreal drop = t > 0.6 ? (t - 0.6) / 0.4 * 60 : 0;
        p.setPen(QPen(kOrange, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(160, 20), QPointF(160, 100));
        DrawWheel(p, QPointF(160, 110 + drop), 70, frame * 18.0 * (1 - t));
        p.setPen(QPen(kCream, 5, Qt::SolidLine, Qt::RoundCap));
        // Between t = 0.3 and 0.5 the lever swings from 0 to -90 degrees, which points up here; at
        // t = 0.4 it is at -45. It is therefore fully open before the drop begins at t = 0.6. Both
        // its ends include the drop, so it falls with the hub: 30 pixels at t = 0.8, 60 at the
        // end.
        const qreal lever = qDegreesToRadians(t > 0.3 ? -90.0 * qMin(1.0, (t - 0.3) / 0.2) : 0.0);
        p.drawLine(QPointF(160, 110 + drop), QPointF(160, 110 + drop) + QPointF(std::cos(lever), std::sin(lever)) * 34);
    } else if (lesson == 1) {
        // Two sprockets and the chain running between them; drops of oil on the links.
        const QPointF big(95, 110), small(235, 110);
        p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 3));
        p.setBrush(QColor(0x2C, 0x59, 0x71));
        p.drawEllipse(big, 48, 48);
        p.drawEllipse(small, 26, 26);
        QPen links(QColor(0x0C, 0x18, 0x21), 6, Qt::DotLine, Qt::RoundCap);
        // The dash offset counts in pen widths, so half a unit of the 6 pixel pen moves the dots 3
        // pixels a frame.
        links.setDashOffset(frame * 0.5);
        p.setPen(links);
        // The runs join the tops and the bottoms of the sprockets: 110 - 48 = 62 to 110 - 26 = 84,
        // and 158 to 136. A changed radius needs new numbers here.
        p.drawLine(QPointF(95, 62), QPointF(235, 84));
        p.drawLine(QPointF(95, 158), QPointF(235, 136));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF8, 0xC0, 0x40));
        for (int d = 0; d < 3; ++d) {
            // The drops fall a third of a cycle apart, three times each per clip. At t = 0 they
            // are at y = 20, 36 and 52, and at t = 1 they are back there, so the clip can loop.
            const qreal fall = std::fmod(t * 3 + d / 3.0, 1.0);
            p.drawEllipse(QPointF(140 + d * 30, 20 + fall * 48), 4, 6);
        }
    } else {
        // A rim between two pads that close on it.
        p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 12));
        p.drawLine(QPointF(160, 20), QPointF(160, 190));
        // The gap shrinks from 60 to 16 pixels by t = 0.625 and then holds. The 6 in the
        // rectangles below is half the rim's pen width, and the 16 is the pad's own width.
        const qreal gap = 60 - 44 * qMin(1.0, t * 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(160 - 6 - gap - 16, 80, 16, 50), 4, 4);
        p.drawRoundedRect(QRectF(160 + 6 + gap, 80, 16, 50), 4, 4);
    }
    // Drawn last so that the title stays readable over the lowered wheel.
    Caption(p, QRectF(0, 196, 320, 34), QString::fromUtf8(titles[lesson]), 18);
    return image;
}

// The index must be 0 to 4, since it also picks the caption; the default branch serves index 4. A
// new slide needs a case, a caption and a higher loop limit in DrawMediaFiles.
QImage Slide(int index)
{
    QImage image(kSlideSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.drawImage(0, 0, Backdrop(kSlideSize));
    p.setRenderHint(QPainter::Antialiasing);
    static const char* const captions[] = {"Дорожный велосипед", "Колесо", "Передача", "Тормоз", "Седло"};
    switch (index) {
    case 0:
        DrawBicycle(p, QPointF(67, 132), 0.72, BrightBicycle());
        break;
    case 1:
        DrawWheel(p, QPointF(151, 88), 64, 10);
        break;
    case 2:
        p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 3));
        p.setBrush(QColor(0x2C, 0x59, 0x71));
        p.drawEllipse(QPointF(110, 90), 50, 50);
        p.drawEllipse(QPointF(220, 96), 24, 24);
        p.setPen(QPen(QColor(0x0C, 0x18, 0x21), 6, Qt::DotLine, Qt::RoundCap));
        p.drawLine(QPointF(110, 40), QPointF(220, 72));
        p.drawLine(QPointF(110, 140), QPointF(220, 120));
        break;
    case 3:
        p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 12));
        p.drawLine(QPointF(151, 20), QPointF(151, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        // The pads stand 16 pixels from the rim on both sides, the same gap at which the brake
        // lesson ends.
        p.drawRoundedRect(QRectF(113, 65, 16, 48), 4, 4);
        p.drawRoundedRect(QRectF(173, 65, 16, 48), 4, 4);
        break;
    default: {
        QPainterPath saddle;
        saddle.moveTo(70, 80);
        saddle.cubicTo(120, 50, 200, 58, 240, 76);
        // The second curve returns to the starting point, which closes the outline for filling.
        saddle.cubicTo(200, 100, 120, 104, 70, 80);
        p.fillPath(saddle, QColor(0x0C, 0x18, 0x21));
        p.setPen(QPen(QColor(0xC9, 0xD4, 0xDA), 5));
        p.drawLine(QPointF(150, 96), QPointF(150, 160));
        break;
    }
    }
    Caption(p, QRectF(0, 160, kSlideSize.width(), 30), QString::fromUtf8(captions[index]), 15);
    return image;
}

// A calm tune of about twenty seconds in C major: a melody over a walking bass, 120 beats a minute.
QByteArray SongOne()
{
    static const int melody[][2] = {
        {64, 2}, {67, 2}, {72, 4}, {71, 2}, {69, 2}, {67, 4}, {65, 2}, {64, 2}, {62, 2}, {64, 2}, {67, 8},
        {64, 2}, {67, 2}, {72, 4}, {74, 2}, {72, 2}, {71, 4}, {69, 2}, {67, 2}, {65, 2}, {62, 2}, {60, 8},
        {64, 2}, {65, 2}, {67, 4}, {69, 4}, {67, 4}, {64, 4}, {62, 4}, {60, 8},
    };
    static const int bass[] = {48, 43, 45, 41, 48, 43, 41, 43, 48, 45, 43, 48};
    std::vector<RMidiNote> notes;
    int tick = 0;
    for (const auto& note : melody) {
        // Each note ends 6 ticks before the next starts, so repeated keys sound apart. An entry of
        // 2 starts the next note 96 ticks later but sounds for 90.
        notes.push_back({tick, note[1] * 48 - 6, note[0], 92, 0});
        tick += note[1] * 48;  // eighths: 48 ticks
    }
    for (int bar = 0; bar < 12; ++bar)
        notes.push_back({bar * 192, 180, bass[bar], 80, 1});
    return WriteMidi(notes, {0, 32}, 500000);
}

// Twenty seconds of gentle arpeggios, synthesized.
QByteArray SongTwo()
{
    static const double chords[][3] = {
        {261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66},
    };
    std::vector<RTone> tones;
    for (int step = 0; step < 78; ++step) {
        // The chord changes every 8 steps, while the figure repeats every 6: three notes up, then
        // the same three an octave higher. So chords start at different places in the figure. Step
        // 11 takes the second chord's third note doubled, 659.26.
        const auto& chord = chords[(step / 8) % 4];
        const double f = chord[step % 3] * (step % 6 >= 3 ? 2 : 1);
        const double at = step * 250.0;
        tones.push_back({at, f, 420, 0.16});
        // A quieter, shorter tone an octave above brightens the start of each note. The last step
        // begins at 19250 and its longer tone ends at 19670, inside the 20000 asked for.
        tones.push_back({at, f * 2, 160, 0.04});
    }
    return SynthesizeSound(20000, tones, 0.0);
}

// Calls draw(i, frames) for each frame in order and encodes them afterwards. All the pictures are
// held in memory until then: about 24 MB for the 36 model frames.
template <typename Draw>
QByteArray Clip(int frames, int fps, Draw draw)
{
    QList<QImage> pictures;
    for (int i = 0; i < frames; ++i)
        pictures << draw(i, frames);
    return WriteMjpegAvi(pictures, fps, 75);
}

}  // namespace

std::vector<RMediaFile> DrawMediaFiles()
{
    std::vector<RMediaFile> files;
    // Drawn once and used twice, so the still backdrop and the model clip show the same scene.
    const QImage modelBackdrop = Backdrop(kModelSize);
    files.push_back({QStringLiteral("intro.avi"), Clip(40, 10, StartClipFrame), QImage()});
    files.push_back({QStringLiteral("car.avi"),
                     Clip(36, 12, [&](int i, int n) { return ModelFrame(i, n, modelBackdrop); }), QImage()});
    files.push_back({QStringLiteral("3d_bg.bmp"), QByteArray(), modelBackdrop});
    // The order must match the lesson numbers in LessonFrame, or a file would get another lesson's
    // clip.
    static const char* const lessons[] = {"wheel", "chain", "brake"};
    for (int lesson = 0; lesson < 3; ++lesson) {
        files.push_back({QStringLiteral("media/lessons/%1.avi").arg(QLatin1String(lessons[lesson])),
                         Clip(40, 10, [lesson](int i, int n) { return LessonFrame(lesson, i, n); }), QImage()});
    }
    files.push_back({QStringLiteral("media/song1.mid"), SongOne(), QImage()});
    files.push_back({QStringLiteral("media/song2.wav"), SongTwo(), QImage()});
    // The number is padded to two digits, giving 01.jpg to 05.jpg for indexes 0 to 4.
    for (int i = 0; i < 5; ++i)
        files.push_back({QStringLiteral("media/slides/%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')), QByteArray(), Slide(i)});
    return files;
}

// Proportions are taken from h, half the size, so a sign scales about its centre. The colour goes
// only to the brush; outlines and lines use the pen the caller has set.
void DrawMediaGlyph(QPainter& p, EGlyph glyph, const QPointF& c, qreal s, const QColor& color)
{
    const qreal h = s / 2;
    // Takes the x of the upright edge and the x of the tip, both relative to the centre. A tip
    // smaller than the edge makes the triangle point left, as in StepBack.
    auto triangle = [&](qreal left, qreal right) {
        QPolygonF shape;
        shape << QPointF(c.x() + left, c.y() - h * 0.55) << QPointF(c.x() + right, c.y()) << QPointF(c.x() + left, c.y() + h * 0.55);
        p.drawPolygon(shape);
    };
    p.save();
    p.setBrush(color);
    switch (glyph) {
    case EGlyph::Note:
        p.drawEllipse(QPointF(c.x() - h * 0.25, c.y() + h * 0.45), h * 0.24, h * 0.18);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(c.x() - h * 0.03, c.y() + h * 0.42), QPointF(c.x() - h * 0.03, c.y() - h * 0.6));
        p.drawLine(QPointF(c.x() - h * 0.03, c.y() - h * 0.6), QPointF(c.x() + h * 0.42, c.y() - h * 0.32));
        break;
    case EGlyph::Sliders:
        // One index moves both the row and its knob, so the knobs lie on a diagonal: with h = 10
        // they sit at (-3, -4.5), (0, 0) and (3, 4.5).
        for (int i = -1; i <= 1; ++i) {
            const qreal y = c.y() + i * h * 0.45;
            p.drawLine(QPointF(c.x() - h * 0.6, y), QPointF(c.x() + h * 0.6, y));
            p.drawEllipse(QPointF(c.x() + i * h * 0.3, y), h * 0.13, h * 0.13);
        }
        break;
    case EGlyph::Film:
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - h * 0.65, c.y() - h * 0.48, h * 1.3, h * 0.96), h * 0.12, h * 0.12);
        p.setBrush(color);
        triangle(-h * 0.2, h * 0.32);
        break;
    case EGlyph::Play:
        triangle(-h * 0.35, h * 0.45);
        break;
    case EGlyph::Pause:
        p.drawRect(QRectF(c.x() - h * 0.4, c.y() - h * 0.5, h * 0.26, h));
        p.drawRect(QRectF(c.x() + h * 0.14, c.y() - h * 0.5, h * 0.26, h));
        break;
    case EGlyph::Stop:
        p.drawRect(QRectF(c.x() - h * 0.42, c.y() - h * 0.42, h * 0.84, h * 0.84));
        break;
    case EGlyph::StepBack:
        triangle(h * 0.05, -h * 0.55);
        triangle(h * 0.6, 0);
        break;
    case EGlyph::StepForward:
        triangle(-h * 0.05, h * 0.55);
        triangle(-h * 0.6, 0);
        break;
    // Other glyphs draw nothing, and the painter is still restored.
    default:
        break;
    }
    p.restore();
}

}  // namespace discbook
