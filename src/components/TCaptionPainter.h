#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>

#include "model/MyTypes.h"

namespace discbook {

// Draws element captions onto their pictures, one character at a time from the caption
// rectangle's left edge, top-left aligned, without wrapping.
class TCaptionPainter {
public:
    struct Style {
        QByteArray fontName;
        int fontSize = 0;  // points
        FontStyleSet style = 0;
        quint32 color = 0;  // red + 256·green + 65536·blue
    };

    // Draws caption (Windows-1251) into picture at rect's top-left. An empty caption or a
    // null picture draws nothing.
    static void draw(QImage& picture, const QByteArray& caption, QRect rect, const Style& style);

    // DrawCaption for each element kind and state name: button "up", "mv", "dn"; switch
    // "up", "mvup", "mvdn", "dn".
    static void drawButton(QImage& picture, const RBtn& button, const QByteArray& state);
    static void drawSwitchOne(QImage& picture, const RSwthOne& sw, const QByteArray& state);
    static void drawSwitchGroup(QImage& picture, const RSwthGrp& sw, const QByteArray& state);

    // The caption style of a switch picture state: "up", "mvup", "mvdn" or "dn".
    static Style switchOneStyle(const RSwthOne& sw, const QByteArray& state);
    static Style switchGroupStyle(const RSwthGrp& sw, const QByteArray& state);

    // The caption a group switch shows: "2d" and "3d" (any case) become "2D" and "3D".
    static QByteArray groupCaption(const QByteArray& caption);
};

}  // namespace discbook
