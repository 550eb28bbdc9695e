#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

namespace discbook {

class TPictureCache;

// A link of a page: the address and the target as written (Windows-1251). The target is
// the link's own, else the one of the page's <base target>.
struct RPageLink {
    QByteArray href;
    QByteArray target;
};

// One form control of a document. Drop-down lists carry their items and the selected one.
struct RFormControl {
    enum Kind { DropDownList, ListBox };
    Kind kind = DropDownList;
    QByteArray name;
    QStringList items;
    int selectedIndex = -1;
};

// One clickable area of a client-side image map, in the picture's own pixels.
struct RMapArea {
    enum Shape { Rect, Circle, Polygon, Default };
    Shape shape = Rect;
    QList<int> coords;
    int link = -1;  // index in the page's links; -1 for nohref or no address
    QString alt;
    QString title;
};

// A <map> of a page: its areas in document order.
struct RImageMap {
    QString name;
    QList<RMapArea> areas;
};

// The picture under a point: its source as a DOS path (or the raw address for anything
// not in the book), its alternative text (an image map area's own when the point is in
// one), and where it sits in its document, which tells two pictures of the same source
// apart.
struct RPictureInfo {
    bool found = false;
    QByteArray source;
    QString altText;
    int position = -1;
    int area = -1;  // the image map area under the point
    const void* view = nullptr;

    bool samePicture(const RPictureInfo& other) const
    {
        return found && other.found && view == other.view && position == other.position && area == other.area;
    }
};

// One page of the viewer's history. Frame documents reached by links into named frames
// are kept as overrides, so going back restores the frames too.
struct RHistoryEntry {
    QByteArray path;    // DOS path of the document, without the anchor
    QByteArray anchor;  // without '#'
    QString title;
    int position = 0;   // vertical position when the page was left
    QList<QPair<QByteArray, QByteArray>> frames;  // frame name -> DOS path
};

// How a viewer shows its documents; read by its views at every load.
struct RViewerSettings {
    QString fontName = QStringLiteral("Arial");
    int fontSize = 8;  // points
    QColor fontColor = Qt::black;
    QColor background = Qt::white;
    QColor hotSpotColor = QColor(102, 51, 0);
    QColor visitedColor = QColor(128, 0, 128);
    QColor hoverColor;  // invalid: links keep their colour under the pointer
    bool underlineLinks = true;
    bool showPictures = true;
    bool borderless = true;
    TPictureCache* pictureCache = nullptr;  // null: every picture decoded anew
};

}  // namespace discbook
