#pragma once
#include <QPoint>
#include <QSize>
#include <functional>

#include "RPrinterGeometry.h"

namespace discbook {

// Where the document goes on a printed sheet at a print scale: 2 cm margins in the scaled
// resolution, measured from the edges of the sheet.
struct RPrintArea {
    int scaledDpiX = 0;  // print scale × dpi, rounded
    int scaledDpiY = 0;
    int marginX = 0;     // device pixels
    int marginY = 0;
    int usableWidth = 0;   // device pixels between the margins
    int usableHeight = 0;
    QSize size;            // the same in pixels of the given screen resolution
};

// How a picture page is fitted to one sheet.
struct RImageFit {
    double scale = 1;
    bool landscape = false;
};

// The arithmetic of the printed page: the printable size at a print scale and the fitting
// of a picture page to one sheet.
class TPrintableArea {
public:
    // The area of the sheet the document may use at the print scale (PrintableSize).
    static RPrintArea Compute(const RPrinterGeometry& geometry, double scale, int screenPpi);
    // Orientation and print scale that fit a picture of width × height screen pixels on one
    // sheet (FitImageToPage); geometryFor gives the printer's geometry in an orientation.
    // The scale is not capped here.
    static RImageFit FitImage(QSize picture, bool landscape,
                              const std::function<RPrinterGeometry(bool landscape)>& geometryFor, int screenPpi);
    // The top left corner of the document inside the printable area, in device pixels.
    static QPoint DocumentOrigin(const RPrinterGeometry& geometry, const RPrintArea& area);
};

}  // namespace discbook
