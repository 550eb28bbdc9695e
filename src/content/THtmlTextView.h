#pragma once
#include <QByteArray>
#include <QCursor>
#include <QHash>
#include <QRectF>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <functional>

#include "ViewerRecords.h"

namespace discbook {

struct RPrePassResult;

// One document view of the viewer: the whole page, or one frame of a frame set. Reads
// every picture and style sheet through the book's file layer, lays real list controls
// over their placeholders, and colours visited and hovered links.
class THtmlTextView : public QTextBrowser {
    Q_OBJECT
public:
    THtmlTextView(const RViewerSettings& settings, QWidget* parent = nullptr);
    ~THtmlTextView() override;
    THtmlTextView(const THtmlTextView&) = delete;
    THtmlTextView& operator=(const THtmlTextView&) = delete;

    // Shows a page from its decoded text; its references are taken from documentPath.
    void showHtml(const QString& html, const QByteArray& documentPath);
    // Shows a picture file as a page of its own.
    void showPicture(const QByteArray& documentPath);
    // Shows plain text as it is, in a fixed-pitch font.
    void showText(const QString& text, const QByteArray& documentPath);
    // An empty page.
    void showNothing(const QByteArray& documentPath = {});

    // DOS path of the document shown, without an anchor.
    const QByteArray& documentPath() const { return m_documentPath; }
    const QString& documentTitle() const { return m_title; }

    // The frame this view stands for in a frame set; empty for the main view.
    const QByteArray& frameName() const { return m_frameName; }
    void setFrameName(const QByteArray& name) { m_frameName = name; }
    // Frame options of <frame>: no scroll bars, margins in pixels (-1 keeps the default).
    void setFrameOptions(bool scrolling, int marginWidth, int marginHeight);

    // The links of the page, by the index in their lnk:N address.
    const QList<RPageLink>& links() const { return m_links; }
    // The link a URL of anchorClicked/highlighted stands for, or -1.
    static int linkIndexOf(const QUrl& url);

    // The form controls with their current state.
    QList<RFormControl> formControls() const;
    // The widget laid over control index (a QComboBox or QListWidget), or null.
    QWidget* controlWidget(int index) const;
    // Moves the controls onto their placeholders (after a relayout).
    void placeControls();

    // Gives each link the colour it should have now: visited ones the visited colour, the
    // hovered one (index, or -1) the hover colour, every other one its own.
    void colourLinks(const std::function<bool(int)>& isVisited, int hoveredLink);
    // The hover colour is applied to this link at the next colouring.
    int hoveredLink() const { return m_hoveredLink; }

    // Puts a page kept laid out back into the state a fresh load leaves: no selection, the
    // caret (where finding starts) at the top, scrolled to the top left, no link or map area
    // under the pointer, every list showing the choice the page wrote.
    void resetForRevisit();
    // Gives a view that is not shown its geometry as if it were: the view and its viewport
    // take their sizes now, and the page is laid out again only where the width it was laid
    // out at differs from the viewport's. Showing the view later then lays out nothing.
    void settleHiddenGeometry(const QRect& geometry);
    // About how many bytes the laid-out page and its pictures take.
    qint64 memoryEstimate() const;

    // The picture at a point of the viewport; over an image map area, the area's
    // alternative text and number.
    RPictureInfo pictureAt(const QPoint& viewportPoint) const;
    // The image map area at a point of the viewport (its number in *index), or null.
    const RMapArea* mapAreaAt(const QPoint& viewportPoint, int* index = nullptr) const;
    // Size of the picture read last, as the print preview fits picture pages by it.
    QSize lastPictureSize() const { return m_lastPictureSize; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RLinkFragment {
        int position;
        int length;
        int link;
        QTextCharFormat format;  // as the page wrote it
        int shown;               // 0 own colour, 1 visited, 2 hovered
    };

    void prepareDocument(const QByteArray& documentPath, const QColor& pageLinkColor);
    void setPage(const QString& html);
    void adopt(RPrePassResult& page);
    void indexDocument();
    QSize makeControl(const RFormControl& control);
    QRectF mappedPictureRect(int picture, const QPointF& documentPoint) const;
    int areaLinkAt(const QPoint& viewportPoint) const;
    void hoverArea(int link, const QPoint& viewportPoint);
    QVariant picture(const QByteArray& dosPath);
    QVariant styleSheet(const QByteArray& dosPath);
    static QVariant placeholder();

    const RViewerSettings& m_settings;
    QByteArray m_documentPath;
    QByteArray m_frameName;
    QString m_title;
    QList<RPageLink> m_links;
    QList<RFormControl> m_controls;
    QList<QPointer<QWidget>> m_controlWidgets;
    QList<QPointer<QWidget>> m_pendingWidgets;
    QList<int> m_controlPositions;
    QList<RLinkFragment> m_linkFragments;
    QList<RImageMap> m_maps;
    QList<int> m_pictureMaps;       // mapped picture -> index in m_maps, or -1
    QList<int> m_picturePositions;  // mapped picture -> its position in the document
    mutable QHash<int, QRectF> m_floatingPictures;  // mapped picture -> where it floats
    int m_hoveredAreaLink = -1;
    int m_pressedAreaLink = -1;
    QCursor m_cursorOutsideArea;
    QColor m_pageVisitedColor;
    int m_hoveredLink = -1;
    QSize m_lastPictureSize;
    qint64 m_pictureBytes = 0;
};

}  // namespace discbook
