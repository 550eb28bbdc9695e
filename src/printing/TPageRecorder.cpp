/*
 * Holds a job's pages as a drawing function plus a picture for each page, made when first asked
 * for. SetPages installs the function and the geometry it draws in; PaintPage plays the recorded
 * picture, while DrawPage calls the function directly. The orientation is kept here and put on the
 * printer before its geometry is read.
 */
#include "TPageRecorder.h"

#include <QPaintDevice>
#include <QPainter>

#include "TPrintableArea.h"

namespace discbook {

TPageRecorder::TPageRecorder(std::unique_ptr<TPrinterPort> printer, const Messages& messages)
    : m_printer(std::move(printer))
{
    const TPrinterPort::EState state = m_printer->Refresh();
    if (state == TPrinterPort::EState::Ready) {
        m_landscape = m_printer->Landscape();
        return;
    }
    if (messages) {
        if (state == TPrinterPort::EState::NoPrinter)
            messages(2, QStringLiteral("Не найдено установленных принтеров!"));
        else
            messages(3, QStringLiteral("Принтер, установленный по умолчанию, сейчас не доступен!"));
    }
    // Without a ready printer the job starts as portrait, and the recorder can still be used.
    SetLandscape(false);
}

std::optional<RPrinterGeometry> TPageRecorder::QueryGeometry()
{
    // The printer's orientation may have changed since it was last set here, so it is brought back
    // in line before measuring.
    if (m_printer->Landscape() != m_landscape)
        m_printer->SetLandscape(m_landscape);
    return m_printer->Geometry();
}

void TPageRecorder::SetLandscape(bool landscape)
{
    m_landscape = landscape;
    // When the printer accepts the change, the orientation it really has is read back; otherwise
    // the requested one is kept.
    if (m_printer->SetLandscape(landscape))
        m_landscape = m_printer->Landscape();
}

double TPageRecorder::FitPicture(QSize picture, int screenPpi)
{
    const bool start = m_landscape;
    // Trying an orientation really switches the printer, so the chosen one has to be set again
    // after the fit.
    auto geometryFor = [this, start](bool landscape) {
        SetLandscape(landscape);
        return QueryGeometry().value_or(RPrinterGeometry::Fallback(landscape));
    };
    const RImageFit fit = TPrintableArea::FitImage(picture, start, geometryFor, screenPpi);
    SetLandscape(fit.landscape);
    // A small picture is not enlarged: a fit of 1.7 gives 1.0, while 0.6 stays 0.6.
    return qMin(1.0, fit.scale);
}

void TPageRecorder::PaintPage(QPainter& painter, int index, double scaleX, double scaleY) const
{
    if (index < 0 || index >= PageCount())
        return;
    // A picture maps its own 96 dpi to the resolution of the device it is played on.
    const QPaintDevice* device = painter.device();
    const double deviceDpiX = device ? device->logicalDpiX() : 96;
    const double deviceDpiY = device ? device->logicalDpiY() : 96;
    painter.save();
    // Undoes both the 96 dpi recording scale and the device scaling at playback. For 300 dpi pages
    // on a device of D dpi, 96/300 × D/96 × 300/D = 1, so one layout pixel covers scaleX device
    // pixels.
    painter.scale(scaleX * m_recordedFor.dpiX / deviceDpiX, scaleY * m_recordedFor.dpiY / deviceDpiY);
    painter.drawPicture(0, 0, Page(index));
    painter.restore();
}

void TPageRecorder::DrawPage(QPainter& painter, int index, double scaleX, double scaleY) const
{
    if (index < 0 || index >= PageCount())
        return;
    painter.save();
    painter.scale(scaleX, scaleY);
    m_source(painter, index);
    painter.restore();
}

const QPicture& TPageRecorder::Page(int index) const
{
    // at() throws for an index outside the page list; PaintPage checks the range before it calls
    // here.
    std::optional<QPicture>& page = m_pages.at(size_t(index));
    if (!page) {
        QPicture picture;
        QPainter painter(&picture);
        // A picture's units are pixels of 1/96 inch.
        painter.scale(96.0 / m_recordedFor.dpiX, 96.0 / m_recordedFor.dpiY);
        m_source(painter, index);
        // The recording must be ended before the picture is moved into the list.
        painter.end();
        page = std::move(picture);
    }
    return *page;
}

void TPageRecorder::SetPages(int count, const RPrinterGeometry& recordedFor, PageSource source)
{
    // Drops the pictures of the previous pages, so references obtained from Page() are no longer
    // valid after this.
    m_pages.assign(size_t(qMax(0, count)), std::nullopt);
    m_source = std::move(source);
    m_recordedFor = recordedFor;
}

}  // namespace discbook
