#include "THtmlPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "EPrintError.h"
#include "TPageRecorder.h"
#include "TPrintableArea.h"
#include "content/THtmlTextView.h"
#include "content/THtmlViewer.h"

namespace discbook {

namespace {

constexpr int kLayoutPpi = THtmlPrinter::kLayoutPpi;

bool clearBackground(QTextFormat& format)
{
    if (!format.hasProperty(QTextFormat::BackgroundBrush) && !format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    format.clearProperty(QTextFormat::BackgroundBrush);
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

void clearFrameBackgrounds(QTextFrame* frame)
{
    QTextFrameFormat frameFormat = frame->frameFormat();
    if (clearBackground(frameFormat))
        frame->setFrameFormat(frameFormat);
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;  // a spanned cell, met at its own corner
                QTextCharFormat cellFormat = cell.format();
                if (clearBackground(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children)
        clearFrameBackgrounds(child);
}

// The page, its tables and cells, paragraphs and marked text print without their
// background colours and pictures.
void stripBackgrounds(QTextDocument& document)
{
    clearFrameBackgrounds(document.rootFrame());
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (clearBackground(blockFormat)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(blockFormat);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat charFormat = fragment.charFormat();
            if (!clearBackground(charFormat))
                continue;
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(charFormat);
        }
    }
}

}  // namespace

struct THtmlPrinter::RPrintLayout {
    RPrinterGeometry geometry;
    RPrintArea area;
    QPoint origin;
    std::unique_ptr<QTextDocument> document;
};

THtmlPrinter::THtmlPrinter(THtmlViewer& viewer) : m_viewer(viewer) {}

THtmlPrinter::RPrintLayout THtmlPrinter::Prepare(TPageRecorder& recorder, double scale) const
{
    const std::optional<RPrinterGeometry> geometry = recorder.QueryGeometry();
    if (!geometry)
        throw EPrintError("the printer cannot be asked for its page");
    THtmlTextView* view = m_viewer.activeView();
    if (!view)
        throw EPrintError("no document to print");
    RPrintLayout layout;
    layout.geometry = *geometry;
    layout.area = TPrintableArea::Compute(*geometry, scale, kLayoutPpi);
    if (layout.area.size.width() <= 0 || layout.area.size.height() <= 0)
        throw EPrintError("the page leaves no room between its margins");
    layout.origin = TPrintableArea::DocumentOrigin(*geometry, layout.area);
    // A copy parented to the view, so its pictures are read as the view reads them.
    layout.document.reset(view->document()->clone(view));
    if (!m_viewer.printBackground())
        stripBackgrounds(*layout.document);
    layout.document->setPageSize(QSizeF(layout.area.size));
    return layout;
}

bool THtmlPrinter::Report(int pageNumber)
{
    QCoreApplication::processEvents();
    bool abort = false;
    if (m_progress)
        m_progress(pageNumber, abort);
    return !abort;
}

int THtmlPrinter::CountPages(TPageRecorder& recorder, double scale)
{
    return Prepare(recorder, scale).document->pageCount();
}

int THtmlPrinter::PrintPreview(TPageRecorder& recorder, double scale)
{
    RPrintLayout layout = Prepare(recorder, scale);
    if (!Report(0))
        return -1;
    QTextDocument& document = *layout.document;
    const QSizeF page = document.pageSize();
    const RPrinterGeometry& g = layout.geometry;
    const QRect printable(0, 0, g.printableWidth, g.printableHeight);
    const THtmlViewer::PrintHeader& header = m_viewer.printHeader();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = m_viewer.activeView()->palette();

    const int count = document.pageCount();
    QList<QPicture> pages;
    pages.reserve(count);
    for (int index = 0; index < count; ++index) {
        QPicture picture;
        QPainter painter(&picture);
        // From here on, device pixels of the printer.
        painter.scale(double(kLayoutPpi) / g.dpiX, double(kLayoutPpi) / g.dpiY);
        painter.setClipRect(printable);
        painter.save();
        painter.translate(layout.origin);
        painter.scale(double(layout.area.scaledDpiX) / kLayoutPpi, double(layout.area.scaledDpiY) / kLayoutPpi);
        painter.translate(0, -index * page.height());
        context.clip = QRectF(0, index * page.height(), page.width(), page.height());
        painter.setClipRect(context.clip, Qt::IntersectClip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        if (header && recorder.PrintPageNumbers())
            header(painter, index + 1, printable);
        painter.end();
        pages.append(picture);
        if (!Report(index + 1))
            return -1;
    }
    recorder.SetPages(std::move(pages), g);
    return count;
}

float THtmlPrinter::ShrinkToOnePage(TPageRecorder& recorder, float scale)
{
    const float start = scale;
    // Only counted on the way down; the pages are recorded once, at the end.
    while (scale > 0.05f && CountPages(recorder, scale) > 1)
        scale -= 0.005f;
    if (scale != start)
        PrintPreview(recorder, scale);
    return scale;
}

bool THtmlPrinter::Print(TPageRecorder& recorder, int first, int last, double scale)
{
    const std::optional<RPrinterGeometry> geometry = recorder.QueryGeometry();
    if (!geometry)
        throw EPrintError("the printer cannot be asked for its page");
    if (*geometry != recorder.RecordedGeometry() && PrintPreview(recorder, scale) < 0)
        return false;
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
    const double scaleX = double(paper.width()) / g.physicalWidth;
    const double scaleY = double(paper.height()) / g.physicalHeight;
    if (!Report(0)) {
        device.abort();
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            throw EPrintError("the printer cannot start a new page");
        recorder.PaintPage(painter, page - 1, scaleX, scaleY);
        if (!Report(page)) {
            device.abort();
            return false;
        }
    }
    if (!painter.end() || device.printerState() == QPrinter::Error)
        throw EPrintError("the printer failed");
    return true;
}

}  // namespace discbook
