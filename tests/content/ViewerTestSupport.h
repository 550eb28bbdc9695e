#pragma once
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>

class QWidget;

namespace discbook {
class THtmlTextView;
}

namespace discbook::test {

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
