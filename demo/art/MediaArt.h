#pragma once
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <vector>

#include "ArtPainting.h"

class QPainter;

namespace discbook {

// A medium of the demo book, relative to the book folder ("media/song1.mid").
struct RMediaFile {
    QString name;
    QByteArray bytes;  // written as they are
    QImage image;      // when bytes is empty: a BMP or JPEG by the name's extension
};

// The book's media: the start clip, the model clip and its backdrop, the lesson clips, the
// two songs (one of them MIDI) and the slide pictures. Drawn and composed from fixed
// numbers, so two runs give the same bytes.
std::vector<RMediaFile> DrawMediaFiles();

// The signs of the media buttons (note, sliders, film, play, pause, stop, steps).
void DrawMediaGlyph(QPainter& painter, EGlyph glyph, const QPointF& centre, qreal size, const QColor& color);

// The size of the slide pictures and of the model view's rectangle.
inline constexpr QSize kSlideSize(302, 196);
inline constexpr QSize kModelSize(656, 256);
inline constexpr QSize kClipSize(320, 240);

}  // namespace discbook
