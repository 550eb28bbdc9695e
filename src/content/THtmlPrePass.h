#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

#include "ViewerRecords.h"

namespace discbook {

// What the pre-pass made of a page.
struct RPrePassResult {
    QString html;
    QString title;
    QList<RPageLink> links;         // link N is written as href="lnk:N"
    QList<RFormControl> controls;   // control N is written as <img src="ctl:N">
    QList<RImageMap> maps;          // the page's <map>s in document order
    QList<int> pictureMaps;         // picture N (its source ends in "#map-N") -> index in maps, or -1
    QColor linkColor;               // <body link>, invalid when absent
    QColor visitedColor;            // <body vlink>
};

// Rewrites a page so that Qt's rich text shows what it otherwise loses: link targets
// (hrefs become lnk:N with a side table), backslashed and drive-less references (made
// absolute book URLs), linked style sheets (given type="text/css", without which they
// are never requested), drop-down lists (replaced by a placeholder picture the size of
// the real control, which the view lays over it), and the legacy layout of the pages'
// time: inline content between blocks in blocks of its own, rules, font sizes, cell
// backgrounds, image maps (areas collected, mapped pictures marked). Scripts are dropped,
// and so is the <noframes> content of a page that is no frame set.
class THtmlPrePass {
public:
    // Size of the real widget for a control, so that the placeholder reserves its room.
    using ControlSizer = std::function<QSize(const RFormControl&)>;

    // fontPoints is the page's default font size, which <font size="3"> stands for; 0
    // leaves font sizes as Qt reads them.
    static RPrePassResult run(const QString& html, const QByteArray& documentPath, const ControlSizer& sizer,
                              double fontPoints = 0);

    // The URL text for a reference written in a page: an absolute book URL, or the text
    // unchanged when it names another scheme.
    static QString resourceUrl(const QString& written, const QByteArray& basePath);
    // "lnk:N" back to N, or -1.
    static int linkIndex(const QString& href);
    // "ctl:N" back to N, or -1.
    static int controlIndex(const QString& source);
    // The N of a picture source marked "#map-N", or -1.
    static int mappedPicture(const QString& source);
};

}  // namespace discbook
