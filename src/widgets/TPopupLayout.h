#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace discbook {

// The arithmetic of the popup menus, kept apart from the widgets so every rule can be
// checked exactly: margins, item placement, the stretched background, the caption box and
// its shortening and the place on the desktop.
class TPopupLayout {
public:
    // Where a caption is drawn on its item picture, and whether the item needs the full
    // caption as its hint because the text may not show whole.
    struct RCaptionBox {
        QRect box;
        bool needsHint = false;
    };

    // The margin above the first and below the last item: ybtn, 5 when it is −1.
    static int Margin(int itemTop);
    // The left edge of an item: xbtn, or the item centred in the window when xbtn is −1.
    static int ItemLeft(int itemLeft, int windowWidth, int itemWidth);

    // The background of a window whose height goes to newHeight: growing repeats the row
    // at the old middle between the kept top and the moved bottom strip of margin rows;
    // shrinking moves the bottom strip up and cuts. The width never changes.
    static QImage StretchBackground(const QImage& picture, int newHeight, int margin);

    // The box of a caption of the given text size on an item of the given size.
    static RCaptionBox CaptionBox(QSize text, QSize item);
    // The caption as it fits boxWidth: whole when it fits, else its longest leading part
    // followed by "..." that fits, else whole again. width measures a text in pixels.
    static QString ShortenCaption(const QString& caption, int boxWidth,
                                  const std::function<int(const QString&)>& width);

    // The top-left corner that keeps a window of the given size on the desktop: bottom and
    // right edges first, then never left of or above the desktop.
    static QPoint KeepOnDesktop(QPoint topLeft, QSize size, const QRect& desktop);

    // The outline points of "x,y" items; an item that is not two numbers is left out.
    static QPolygon Vertices(const QList<QByteArray>& items);

    // The part of an item command before its first "=", empty without one.
    static QByteArray CommandPrefix(const QByteArray& command);
};

}  // namespace discbook
