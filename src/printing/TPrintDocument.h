#pragma once
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "RPrinterGeometry.h"
#include "TPrintableArea.h"

class QPainter;
class QRect;
class QTextDocument;
class QUrl;

namespace discbook {

class THtmlTextView;

// A copy of a view's document laid out into the pages of one printer at one print scale,
// kept so that any of its pages can be recorded when it is first needed. The copy takes
// its pictures from the view's document, so they are not read and decoded again.
class TPrintDocument : public QObject {
    Q_OBJECT
public:
    // Writes the page header (the page number) on a recorded page.
    using PageHeader = std::function<void(QPainter& painter, int pageNumber, const QRect& pageRect)>;
    // Told each page number as the layout passes it; false stops the layout.
    using PageLaidOut = std::function<bool(int pageNumber)>;
    // Documents are laid out, and pictures recorded, in pixels of 1/96 inch.
    static constexpr int kLayoutPpi = 96;

    // Copies the view's document, without its background colours and pictures unless
    // backgrounds is set, for the printer's geometry at the print scale. Throws EPrintError
    // when the page leaves no room between its margins.
    TPrintDocument(const THtmlTextView& view, const RPrinterGeometry& geometry, double scale, bool backgrounds);
    ~TPrintDocument() override;
    TPrintDocument(const TPrintDocument&) = delete;
    TPrintDocument& operator=(const TPrintDocument&) = delete;

    // Lays the copy out again at another print scale.
    void SetScale(double scale);
    // Lays the copy out, telling each page as it is passed (1, 2, ... the last page); false
    // when told to stop. Laying out a laid-out copy only tells its pages again.
    bool LayOut(const PageLaidOut& pageLaidOut);
    // The number of pages, laying the copy out first when needed.
    int PageCount() const;
    // Draws page index (from 0) with the painter in device pixels of the printable area:
    // the document's part of the page, then the header when one is given.
    void DrawPage(QPainter& painter, int index, const PageHeader& header) const;

    // Whether this is an up-to-date copy of the view's document made for this printer
    // geometry, print scale, background setting and palette.
    bool Matches(const THtmlTextView& view, const RPrinterGeometry& geometry, double scale, bool backgrounds) const;
    const RPrinterGeometry& Geometry() const { return m_geometry; }
    double Scale() const { return m_scale; }

    // The copy's pictures and style sheets: those of the view's document.
    Q_INVOKABLE QVariant loadResource(int type, const QUrl& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTextDocument> m_source;
    bool m_sourceChanged = false;
    QTextDocument* m_copy;
    QPalette m_palette;
    RPrinterGeometry m_geometry;
    bool m_backgrounds;
    double m_scale = 0;
    RPrintArea m_area;
    QPoint m_origin;
};

}  // namespace discbook
