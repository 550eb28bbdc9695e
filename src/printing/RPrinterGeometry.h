#pragma once

namespace discbook {

// What a printer tells of its sheet, in its own device pixels.
struct RPrinterGeometry {
    int dpiX = 300;
    int dpiY = 300;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;  // left edge of the printable area on the sheet
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;

    // The geometry used when no printer can be asked: A4 at 300 dpi.
    static RPrinterGeometry Fallback(bool landscape)
    {
        if (landscape)
            return {300, 300, 3508, 2479, 95, 75, 3321, 2333};
        return {300, 300, 2479, 3508, 75, 91, 2333, 3321};
    }

    bool operator==(const RPrinterGeometry& other) const
    {
        return dpiX == other.dpiX && dpiY == other.dpiY && physicalWidth == other.physicalWidth
               && physicalHeight == other.physicalHeight && offsetX == other.offsetX && offsetY == other.offsetY
               && printableWidth == other.printableWidth && printableHeight == other.printableHeight;
    }
    bool operator!=(const RPrinterGeometry& other) const { return !(*this == other); }
};

}  // namespace discbook
