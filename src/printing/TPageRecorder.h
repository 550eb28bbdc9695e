#pragma once
#include <QPicture>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

#include "RPrinterGeometry.h"
#include "TPrinterPort.h"

namespace discbook {

// The printed pages of a document, each recorded as a picture in the printable area of
// the printer it was recorded for, with the printer's orientation and the page-number
// flag. Created once per preview; owns the printer it records for.
class TPageRecorder {
public:
    // Shows a printer message: dialog index 2 (no printer) or 3 (the default printer is
    // unavailable), with the plain text for when the dialog cannot show.
    using Messages = std::function<void(int dialogIndex, const QString& text)>;

    // Refreshes the printer list; a missing or failing printer is reported and leaves the
    // orientation portrait, otherwise the printer's orientation is taken.
    TPageRecorder(std::unique_ptr<TPrinterPort> printer, const Messages& messages);
    TPageRecorder(const TPageRecorder&) = delete;
    TPageRecorder& operator=(const TPageRecorder&) = delete;

    // The printer's geometry, after setting it to this recorder's orientation; empty when
    // the printer cannot be asked.
    std::optional<RPrinterGeometry> QueryGeometry();

    bool Landscape() const { return m_landscape; }
    // Sets the orientation and reads back what the printer took; a printer that fails
    // keeps the requested value.
    void SetLandscape(bool landscape);

    // Fits a picture page of width × height screen pixels to one sheet: chooses the
    // orientation (and sets it) and returns the print scale, at most 1.
    double FitPicture(QSize picture, int screenPpi);
    // Takes the orientation the printer has now (after the print dialog changed it).
    void TakePrinterOrientation() { m_landscape = m_printer->Landscape(); }

    // Whether the page header with the page number goes on every page (on at creation).
    bool PrintPageNumbers() const { return m_pageNumbers; }
    void SetPrintPageNumbers(bool on) { m_pageNumbers = on; }

    // Draws page index with the painter in device pixels of the printable area.
    using PageSource = std::function<void(QPainter& painter, int index)>;

    int PageCount() const { return int(m_pages.size()); }
    // Page index from 0, recorded in device pixels of RecordedGeometry's printable area
    // when it is first asked for and kept from then on.
    const QPicture& Page(int index) const;
    // The geometry the pages were recorded for.
    const RPrinterGeometry& RecordedGeometry() const { return m_recordedFor; }
    // Draws page index from its picture with the corner of its printable area at the
    // painter's origin, one device pixel of the recording taking scaleX × scaleY painter
    // units (the preview's sheets).
    void PaintPage(QPainter& painter, int index, double scaleX, double scaleY) const;
    // Draws page index as PaintPage does, straight from the source its picture is recorded
    // from: the same drawing, without keeping or playing a picture (the printer).
    void DrawPage(QPainter& painter, int index, double scaleX, double scaleY) const;
    // Replaces every page at once: count pages for the geometry, each drawn by source,
    // and recorded as a picture when it is first needed.
    void SetPages(int count, const RPrinterGeometry& recordedFor, PageSource source);

    TPrinterPort& Printer() { return *m_printer; }

private:
    std::unique_ptr<TPrinterPort> m_printer;
    bool m_landscape = false;
    bool m_pageNumbers = true;
    mutable std::vector<std::optional<QPicture>> m_pages;
    PageSource m_source;
    RPrinterGeometry m_recordedFor;
};

}  // namespace discbook
