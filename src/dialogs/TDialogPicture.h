#pragma once
#include <QImage>
#include <QString>

#include "model/MyTypes.h"

namespace discbook {

// The background of a message dialog with its text line drawn in.
struct RComposedPicture {
    QImage picture;
    int widening = 0;  // columns added in the middle for a text wider than its area
};

// Composes the picture of a message dialog: a text that fits its area (vx..vw) is centred
// in it; a longer one widens the picture in the middle by the difference (the columns of
// the right half move right, the gap repeats the middle column) and starts at vx.
class TDialogPicture {
public:
    // text: the dialog's message line, or nullptr when it has none. maxWidth bounds the
    // widened picture (the screen); a text that would need more is elided in its middle.
    static RComposedPicture Compose(const QImage& picture, const RText* text, const QString& message,
                                    int maxWidth);
    // The picture widened by columns in its middle.
    static QImage Widen(const QImage& picture, int columns);

    TDialogPicture() = delete;
};

}  // namespace discbook
