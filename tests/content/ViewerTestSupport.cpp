/*
 * Prepares page documents and drives a text view the way a user would. The lookups share one
 * search over the document's fragments, then turn the positions they find into caret rectangles,
 * and so into points for the mouse helpers. Those points are in viewport coordinates, so a click
 * on them has to go to the view's viewport. Events are sent synchronously; click alone settles
 * afterwards, and after a mouse move or a key the caller does so if it needs to.
 */
#include "ViewerTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include "THtmlPrePass.h"
#include "THtmlPresentation.h"
#include "THtmlTextView.h"

namespace discbook::test {

namespace {

template <typename Match>
QTextFragment findFragment(THtmlTextView* view, Match match)
{
    // Blocks run in document order and fragments in order within them, so the first match wins. A
    // change of format starts a new fragment, so a text that crosses one is not matched.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (match(it.fragment()))
                return it.fragment();
    // An invalid fragment stands for "not found"; callers test isValid before they use its
    // position.
    return QTextFragment();
}

QPoint middleOf(THtmlTextView* view, int from, int to)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(from);
    const QRect first = view->cursorRect(cursor);
    cursor.setPosition(to);
    const QRect last = view->cursorRect(cursor);
    // Meant for a range on one line: carets at x 10 and 50 give x 30, at the height of the first.
    return QPoint((first.left() + last.left()) / 2, first.center().y());
}

}  // namespace

namespace {

// A document that draws rules the way the view does.
class TRuleDocument : public QTextDocument {
protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource && THtmlPresentation::isRuleSource(name.toString()))
            return THtmlPresentation::rulePicture(name.toString());
        return QTextDocument::loadResource(type, name);
    }
};

}  // namespace

std::unique_ptr<QTextDocument> preparedDocument(const QString& html, double fontPoints)
{
    std::unique_ptr<QTextDocument> document = std::make_unique<TRuleDocument>();
    // Qt's default margin would shift everything laid out; without it positions start at 0.
    document->setDocumentMargin(0);
    document->setHtml(THtmlPrePass::run(html, "D:\\RUN\\pages\\a.htm", {}, fontPoints).html);
    return document;
}

QStringList blocksOf(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text().trimmed();
        // A block holding only a picture passes this test, since the object replacement character
        // is not white space.
        if (text.isEmpty())
            continue;
        text.replace(QChar::ObjectReplacementCharacter, QLatin1String("[img]"));
        const QTextBlockFormat format = block.blockFormat();
        // The centring mark goes in first, so a block both centred and indented reads ">^text".
        if (format.alignment() & Qt::AlignHCenter)
            text.prepend(QLatin1Char('^'));
        if (format.leftMargin() > 0 || format.indent() > 0)
            text.prepend(QLatin1Char('>'));
        blocks.append(text);
    }
    return blocks;
}

QRect colourArea(const QImage& image, QRgb colour)
{
    // Uniting a null rectangle with a pixel gives that pixel, so the first hit starts the box, and
    // no hit leaves it null. The comparison covers the alpha byte too, so an opaque image needs a
    // colour with alpha 255.
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

QPoint linkPoint(THtmlTextView* view, int linkIndex)
{
    const QString href = QStringLiteral("lnk:%1").arg(linkIndex);
    const QTextFragment fragment = findFragment(view, [&](const QTextFragment& f) { return f.charFormat().anchorHref() == href; });
    if (!fragment.isValid())
        return QPoint(-1, -1);
    return middleOf(view, fragment.position(), fragment.position() + fragment.length());
}

QPoint picturePoint(THtmlTextView* view, const QString& sourcePart)
{
    const QTextFragment fragment = findFragment(view, [&](const QTextFragment& f) {
        return f.charFormat().isImageFormat() && f.charFormat().toImageFormat().name().contains(sourcePart);
    });
    if (!fragment.isValid())
        return QPoint(-1, -1);
    QTextCursor cursor(view->document());
    cursor.setPosition(fragment.position());
    const QRect before = view->cursorRect(cursor);
    // A picture takes one character. Neighbouring pictures of equal format can share a fragment,
    // so its length would reach past the first.
    cursor.setPosition(fragment.position() + 1);
    const QRect after = view->cursorRect(cursor);
    // The picture spans from the caret before it to the caret after it, above the base line.
    return QPoint((before.left() + after.left()) / 2, before.bottom() - 4);
}

QColor colourOfText(THtmlTextView* view, const QString& text)
{
    const QTextFragment fragment = findFragment(view, [&](const QTextFragment& f) { return f.text().contains(text); });
    return fragment.isValid() ? fragment.charFormat().foreground().color() : QColor();
}

bool underlinedText(THtmlTextView* view, const QString& text)
{
    const QTextFragment fragment = findFragment(view, [&](const QTextFragment& f) { return f.text().contains(text); });
    return fragment.isValid() && fragment.charFormat().fontUnderline();
}

void click(QWidget* widget, const QPoint& point)
{
    const QPointF global = widget->mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // Qt reports the buttons still held after the event, hence none on release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    settle();
}

void moveMouse(QWidget* widget, const QPoint& point)
{
    const QPointF global = widget->mapToGlobal(QPointF(point));
    QMouseEvent move(QEvent::MouseMove, QPointF(point), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

void settle()
{
    // Outside a running event loop processEvents leaves deferred deletions queued, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace discbook::test
