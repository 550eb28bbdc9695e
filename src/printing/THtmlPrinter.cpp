/*
 * Connects the viewer's active document, its paged layout and the recorder that shows or prints
 * the pages. Prepare supplies a layout for the current printer geometry and scale, PrintPreview
 * completes it and gives the recorder a function that draws from it, and Print sends those pages
 * to the device. Report runs between pages; it lets window messages through and carries the abort
 * request back. A lost printer or an absent document ends a job with EPrintError, while an abort
 * is an ordinary return value.
 */
#include "THtmlPrinter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include "EPrintError.h"
#include "TPageRecorder.h"
#include "content/THtmlTextView.h"
#include "content/THtmlViewer.h"

namespace discbook {

THtmlPrinter::THtmlPrinter(THtmlViewer& viewer) : m_viewer(viewer) {}

namespace {

RPrinterGeometry askGeometry(TPageRecorder& recorder)
{
    const std::optional<RPrinterGeometry> geometry = recorder.QueryGeometry();
    if (!geometry)
        throw EPrintError("the printer cannot be asked for its page");
    return *geometry;
}

}  // namespace

THtmlTextView& THtmlPrinter::ActiveView() const
{
    THtmlTextView* view = m_viewer.activeView();
    if (!view)
        throw EPrintError("no document to print");
    return *view;
}

std::shared_ptr<TPrintDocument> THtmlPrinter::Prepare(TPageRecorder& recorder, double scale)
{
    const RPrinterGeometry geometry = askGeometry(recorder);
    THtmlTextView& view = ActiveView();
    const bool backgrounds = m_viewer.printBackground();
    // The cached layout serves again only while view, geometry, scale and background setting all
    // match.
    if (!m_document || !m_document->Matches(view, geometry, scale, backgrounds))
        m_document = std::make_shared<TPrintDocument>(view, geometry, scale, backgrounds);
    return m_document;
}

bool THtmlPrinter::Report(int pageNumber)
{
    // Page 0 starts a job, so it handles events at once and restarts the clock. The callback below
    // is not throttled: it runs for each page reported.
    if (pageNumber == 0 || !m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
    bool abort = false;
    if (m_progress)
        m_progress(pageNumber, abort);
    return !abort;
}

int THtmlPrinter::CountPages(TPageRecorder& recorder, double scale)
{
    return Prepare(recorder, scale)->PageCount();
}

int THtmlPrinter::PrintPreview(TPageRecorder& recorder, double scale)
{
    // The local pointer keeps the document alive even if a message handled inside Report starts
    // another job that replaces m_document.
    std::shared_ptr<TPrintDocument> document = Prepare(recorder, scale);
    if (!Report(0) || !document->LayOut([this](int page) { return Report(page); })) {
        // A copy left half laid out would go on laying itself out in idle time.
        m_document.reset();
        return -1;
    }
    TPrintDocument::PageHeader header;
    if (recorder.PrintPageNumbers())
        header = m_viewer.printHeader();
    const int count = document->PageCount();
    // The lambda shares ownership of the layout, because the recorder may ask for a page long
    // after m_document has moved on to another one. The header is captured by value and stays as
    // it was at this moment.
    recorder.SetPages(count, document->Geometry(), [document, header](QPainter& painter, int index) {
        document->DrawPage(painter, index, header);
    });
    return count;
}

float THtmlPrinter::ShrinkToOnePage(TPageRecorder& recorder, float scale)
{
    const float start = scale;
    // A copy of its own, laid out again at each scale on the way down (the recorder's
    // pages may come from the last one); the pages of its last layout are handed over.
    const auto document = std::make_shared<TPrintDocument>(ActiveView(), askGeometry(recorder), scale,
                                                           m_viewer.printBackground());
    m_document = document;
    // PageCount is asked again after each step: from 1.0 the scales tried are 0.995, 0.99 and so
    // on, until one page is enough or the limit is reached.
    while (scale > 0.05f && document->PageCount() > 1) {
        scale -= 0.005f;
        document->SetScale(scale);
    }
    // If no step was taken, the recorder's pages are left as they are.
    if (scale != start)
        PrintPreview(recorder, scale);
    return scale;
}

bool THtmlPrinter::Print(TPageRecorder& recorder, int first, int last, double scale)
{
    // Asking for the geometry also puts the recorder's orientation on the printer. This comes
    // before the range is clamped, because a new layout can change the page count.
    if (askGeometry(recorder) != recorder.RecordedGeometry() && PrintPreview(recorder, scale) < 0)
        return false;
    // A range of 0..99 over 5 pages becomes 1..5; with no pages recorded, last is 0 and the job is
    // refused.
    first = qMax(1, first);
    last = qMin(last, recorder.PageCount());
    if (first > last)
        throw EPrintError("no pages to print");

    QPrinter& device = recorder.Printer().Device();
    const RPrinterGeometry& g = recorder.RecordedGeometry();
    QPainter painter;
    if (!painter.begin(&device))
        throw EPrintError("the printer cannot start");
    const QRect paper = device.pageLayout().fullRectPixels(device.resolution());
    // Layout pixels are stretched to the device's own resolution: a sheet laid out 2479 pixels
    // wide and printed on 4958 gets a factor of 2.
    const double scaleX = double(paper.width()) / g.physicalWidth;
    const double scaleY = double(paper.height()) / g.physicalHeight;
    if (!Report(0)) {
        device.abort();
        return false;
    }
    for (int page = first; page <= last; ++page) {
        // begin has already opened the first sheet, so a new one is needed only from the second
        // page on.
        if (page > first && !device.newPage())
            throw EPrintError("the printer cannot start a new page");
        recorder.DrawPage(painter, page - 1, scaleX, scaleY);
        if (!Report(page)) {
            device.abort();
            return false;
        }
    }
    // Some failures show only when the job is finished, so both the end of painting and the
    // printer's state are checked.
    if (!painter.end() || device.printerState() == QPrinter::Error)
        throw EPrintError("the printer failed");
    return true;
}

}  // namespace discbook
