#pragma once
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>

class QImage;
class QTextDocument;
class QWidget;

namespace discbook {
class THtmlTextView;
}

namespace discbook::test {

// A page as the viewer prepares it (read from D:\RUN\pages\a.htm), laid into a document.
std::unique_ptr<QTextDocument> preparedDocument(const QString& html, double fontPoints = 0);
// The document's blocks that hold something, in order: their text with "[img]" for a
// picture, after ">" when the block is indented and "^" when it is centred.
QStringList blocksOf(const QTextDocument& document);

// The bounding box of the pixels of exactly this colour.
QRect colourArea(const QImage& image, QRgb colour);

// Where link N of a view sits, in viewport coordinates.
QPoint linkPoint(THtmlTextView* view, int linkIndex);
// A point on the first picture whose source contains the text, in viewport coordinates.
QPoint picturePoint(THtmlTextView* view, const QString& sourcePart);
// The colour the document gives the first text fragment containing the text.
QColor colourOfText(THtmlTextView* view, const QString& text);
// Whether that fragment is underlined.
bool underlinedText(THtmlTextView* view, const QString& text);
// A left click as the user makes it: press and release.
void click(QWidget* widget, const QPoint& point);
void moveMouse(QWidget* widget, const QPoint& point);
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Lets deferred deletions and pending layout run.
void settle();

}  // namespace discbook::test
