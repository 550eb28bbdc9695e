#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QTextDocument;

namespace discbook {

// Where Qt's layout has put a picture of a document, in document coordinates: worked out
// from its line for a picture in the text, looked for with the layout's own hit test for
// a floating one, which takes no room in its line.
class TPicturePlace {
public:
    // The picture at a document position, as Qt lays an inline object of its shown size
    // on its line; empty when it floats or is not laid out.
    static QRectF inLine(const QTextDocument& document, int position);
    // A floating picture, given a document point on it.
    static QRectF floating(const QTextDocument& document, const QPointF& point);
    // The size of a picture the document has loaded, in its own pixels; empty if none.
    static QSizeF naturalSize(const QTextDocument& document, const QString& source);
};

}  // namespace discbook
