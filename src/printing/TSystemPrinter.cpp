/*
 * Keeps one QPrinter ready for use, either the system's default printer or a PDF printer laid out
 * to the fallback geometry. The constructor sets up the PDF one, so m_printer is not null from
 * then on, and Refresh() swaps in the default printer when it is valid. Orientation and geometry
 * are read from the live printer, since the print dialog may edit it through Device(). While that
 * printer still has the layout remembered in m_fallbackLayout, Geometry() answers with the
 * fallback numbers instead of measuring.
 */
#include "TSystemPrinter.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace discbook {

namespace {

constexpr int kFallbackDpi = 300;

// Page layouts are set in points, 72 to the inch: 150 pixels at 300 dpi give 36.
double pixelsToPoints(int pixels)
{
    return pixels * 72.0 / kFallbackDpi;
}

}  // namespace

TSystemPrinter::TSystemPrinter()
{
    UsePdfFallback();
}

TSystemPrinter::~TSystemPrinter() = default;

std::unique_ptr<TSystemPrinter> TSystemPrinter::PdfFile(const QString& fileName)
{
    auto printer = std::make_unique<TSystemPrinter>();
    printer->m_pdfOnly = true;
    printer->m_printer->setOutputFileName(fileName);
    return printer;
}

TPrinterPort::EState TSystemPrinter::Refresh()
{
    // Leaving here keeps the printer made by PdfFile(); a new QPrinter would lose its output file
    // name.
    if (m_pdfOnly)
        return EState::Ready;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        UsePdfFallback();
        return EState::NoPrinter;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer->isValid()) {
            // The old QPrinter is destroyed here, as it is in UsePdfFallback(), so a reference
            // taken from Device() before Refresh() must not be used after it.
            m_printer = std::move(printer);
            m_fallbackActive = false;
            return EState::Ready;
        }
    }
    UsePdfFallback();
    return EState::DefaultUnavailable;
}

bool TSystemPrinter::Landscape() const
{
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape;
}

bool TSystemPrinter::SetLandscape(bool landscape)
{
    // Turning the page alone would keep margins meant for the other orientation and no longer
    // match m_fallbackLayout, so the whole layout is built again. The format is checked too,
    // because the dialog may have moved the output to a real printer.
    if (m_fallbackActive && m_printer->outputFormat() == QPrinter::PdfFormat) {
        ApplyFallbackLayout(landscape);
        return true;
    }
    return m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::optional<RPrinterGeometry> TSystemPrinter::Geometry() const
{
    // Unchanged since it was set up (the print dialog may change the paper or the
    // printer), the PDF file keeps the fallback geometry exactly.
    if (m_fallbackActive && m_printer->outputFormat() == QPrinter::PdfFormat
        && m_printer->resolution() == kFallbackDpi && m_printer->pageLayout() == m_fallbackLayout)
        return RPrinterGeometry::Fallback(Landscape());
    if (!m_printer->isValid())
        return std::nullopt;
    const int dpi = m_printer->resolution();
    const QPageLayout layout = m_printer->pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QMargins margins = layout.marginsPixels(dpi);
    if (full.isEmpty())
        return std::nullopt;
    // The printable size is the sheet less both margins: 2480 pixels with 60 on each side leave
    // 2360. QPrinter has a single resolution, so it serves both axes.
    return RPrinterGeometry{dpi,
                            dpi,
                            full.width(),
                            full.height(),
                            margins.left(),
                            margins.top(),
                            full.width() - margins.left() - margins.right(),
                            full.height() - margins.top() - margins.bottom()};
}

void TSystemPrinter::UsePdfFallback()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(kFallbackDpi);
    m_fallbackActive = true;
    // The PDF starts in portrait; the orientation of the printer it replaces is not carried over.
    ApplyFallbackLayout(false);
}

// A4 with the margins that put the printable area where the fallback geometry has it.
void TSystemPrinter::ApplyFallbackLayout(bool landscape)
{
    const RPrinterGeometry g = RPrinterGeometry::Fallback(landscape);
    const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF(), QPageLayout::Point);
    const QRect full = layout.fullRectPixels(kFallbackDpi);
    // The right and bottom margins are what remains of the sheet after the offset and the
    // printable extent.
    const QMarginsF margins(pixelsToPoints(g.offsetX), pixelsToPoints(g.offsetY),
                            pixelsToPoints(full.width() - g.offsetX - g.printableWidth),
                            pixelsToPoints(full.height() - g.offsetY - g.printableHeight));
    layout.setMargins(margins);
    m_printer->setPageLayout(layout);
    // Read back from the printer, not copied from layout, so that Geometry() compares with what
    // the printer really took.
    m_fallbackLayout = m_printer->pageLayout();
}

}  // namespace discbook
