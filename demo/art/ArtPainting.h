#pragma once
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QBrush;
class QImage;
class QPainter;

namespace discbook {

// The painting vocabulary of the demo book's skin: its colours, soft shadows, text with
// shadows, glass panels, the small signs on buttons and the bicycle.

// The colour scheme: petrol blues for the body, warm orange for what the reader can press.
inline const QColor kInk(0x14, 0x2A, 0x38);
inline const QColor kPetrolTop(0x2C, 0x5C, 0x77);
inline const QColor kPetrolBottom(0x12, 0x26, 0x35);
inline const QColor kPaper(0xF4, 0xF0, 0xE6);
inline const QColor kCream(0xFF, 0xE4, 0xBD);
inline const QColor kOrange(0xEE, 0x8B, 0x2B);
inline const QColor kOrangeLight(0xF8, 0xA9, 0x52);
inline const QColor kOrangeDark(0xC4, 0x60, 0x1A);
inline const QColor kSteelLight(0x4A, 0x84, 0xA0);
inline const QColor kSteel(0x2C, 0x59, 0x71);
inline const QColor kSteelDark(0x1D, 0x3F, 0x52);

enum class EGlyph {
    None, Minus, Cross, Book, Drop, Disc, Gear, Wheel, Power, Home, Left, Right, Printer, ArrowUp, List, Letters,
    PanelShown, PanelHidden, CopyPage, Star, StarPlus, StarMinus, Dots, FontA, ChapterPrev, ChapterNext, DropDown,
    Folder, Clock,
    Info, Unpack,
    // the media buttons (MediaArt)
    Note, Sliders, Film, Play, Pause, Stop, StepBack, StepForward
};

// The colours of one drawing of the bicycle.
struct RBicycleInk {
    QColor frame;
    QColor frameHighlight;
    QColor tyre;
    QColor metal;
    QColor spokes;
    qreal opacity;
};

// The colour with another alpha.
QColor WithAlpha(QColor color, int alpha);
// A rounded rectangle as a path.
QPainterPath RoundedPath(const QRectF& rect, qreal radius);
// Blurs a premultiplied ARGB32 image in place.
void BoxBlur(QImage& image, int radius);
// A blurred copy of shape, moved by offset, painted below what is drawn next.
void DrawSoftShadow(QPainter& painter, const QPainterPath& shape, const QPointF& offset, int blur, const QColor& color);
// DejaVu Sans and DejaVu Serif Bold at a pixel size.
QFont SansFont(qreal pixelSize, bool bold);
QFont SerifFont(qreal pixelSize);
// Text filled with a brush over its own soft shadow; origin is the start of the baseline.
void DrawShadowedText(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text, const QBrush& fill, int shadowAlpha);
// Text with extra space between the letters; origin is the start of the baseline.
void DrawSpacedText(QPainter& painter, const QPointF& origin, QFont font, qreal spacing, const QString& text, const QColor& color);
// A dark glassy panel with a shadow that groups elements on the body of a screen.
void DrawGlassPanel(QPainter& painter, const QRectF& rect, qreal radius);
// A sign drawn in a square of side size around centre.
void DrawGlyph(QPainter& painter, EGlyph glyph, const QPointF& centre, qreal size, const QColor& color);
// The bicycle's colours on the book's screens.
RBicycleInk BrightBicycle();
// A side view of a road bicycle; origin is the rear hub, scale 1 gives wheels of radius 62.
void DrawBicycle(QPainter& painter, const QPointF& origin, qreal scale, const RBicycleInk& ink);

}  // namespace discbook
