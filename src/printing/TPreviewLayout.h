#pragma once
#include <QPoint>
#include <QSize>

#include "RPrinterGeometry.h"

namespace discbook {

// The zoom rows of the preview's zoom box.
enum EZoomRow { zrWholePage = 0, zrPageWidth = 1, zrManual = 2, zrFirstPercent = 3, zrLastPercent = 11 };

// What the preview's layout starts from.
struct RPreviewLayoutInput {
    RPrinterGeometry geometry;
    int zoomRow = zrWholePage;
    double manualZoom = 1;   // the view zoom of row "Вручную"
    bool twoPages = false;
    QSize client;            // the scroll box's client area
    int ppi = 96;            // the preview window's pixels per inch
};

// Where the sheets go.
struct RPreviewLayout {
    double zoom = 1;
    bool onePageForced = false;  // the fit rows show one sheet only
    QSize sheet;
    QSize panel;                 // the panel holding the sheets
    QPoint firstSheet;
    QPoint secondSheet;
};

// The arithmetic of the preview's sheets: the view zoom of a zoom row and where the
// sheets sit in the scroll box.
class TPreviewLayout {
public:
    // The view zoom a zoom row gives (the fit rows from the client area).
    static double ZoomForRow(const RPreviewLayoutInput& input);
    // The whole layout (FormResize), the second sheet included only in two-sheet mode.
    static RPreviewLayout Compute(const RPreviewLayoutInput& input);
    // The view zoom of the percentage rows 3..11; 1 for any other row.
    static double PercentZoom(int row);
};

}  // namespace discbook
