/*
 * Keeps a private clone of a view's document, laid out at 96 pixels per inch, and draws single
 * pages of it scaled to the printer. The constructor strips backgrounds if asked and then calls
 * SetScale, which fixes the page size; LayOut goes through the pages in steps so that progress can
 * be shown and cancelled, and DrawPage paints any one of them. A change in the source document
 * only marks the copy as out of date, which Matches then reports.
 */
#include "TPrintDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include "EPrintError.h"
#include "content/THtmlTextView.h"

namespace discbook {

namespace {

// How far the layout goes between two looks at the pages it has passed: about a page of
// text, about as far as the layout itself goes at a time.
constexpr int kLayoutStepCharacters = 4096;

// Returns whether anything was removed, so that callers write back only the formats that changed.
// They work on copies of the formats, and a change has no effect until it is set again.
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
    // Nested tables and frames are child frames, so the recursion from the root frame reaches them
    // at any depth.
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
            // setCharFormat replaces the whole format, so the selection covers exactly one
            // fragment; a wider one would give its neighbours this fragment's font and colour.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(charFormat);
        }
    }
}

}  // namespace

TPrintDocument::TPrintDocument(const THtmlTextView& view, const RPrinterGeometry& geometry, double scale,
                               bool backgrounds)
    : m_source(view.document()),
      m_copy(view.document()->clone(this)),
      m_palette(view.palette()),
      m_geometry(geometry),
      m_backgrounds(backgrounds)
{
    connect(m_source, &QTextDocument::contentsChanged, this, [this] { m_sourceChanged = true; });
    if (!backgrounds)
        stripBackgrounds(*m_copy);
    // Each line is shaped once, when it is laid out, and drawn from the glyphs kept then.
    for (QTextBlock block = m_copy->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    SetScale(scale);
}

TPrintDocument::~TPrintDocument() = default;

void TPrintDocument::SetScale(double scale)
{
    const RPrintArea area = TPrintableArea::Compute(m_geometry, scale, kLayoutPpi);
    // Checked before any member is assigned, so a throw leaves the previous scale and page size in
    // force.
    if (area.size.width() <= 0 || area.size.height() <= 0)
        throw EPrintError("the page leaves no room between its margins");
    m_scale = scale;
    m_area = area;
    m_origin = TPrintableArea::DocumentOrigin(m_geometry, m_area);
    m_copy->setPageSize(QSizeF(m_area.size));
}

bool TPrintDocument::LayOut(const PageLaidOut& pageLaidOut)
{
    QAbstractTextDocumentLayout* layout = m_copy->documentLayout();
    // The layout would go on by itself on a timer, in ever larger steps, whenever pending
    // window messages run between two steps taken here.
    layout->installEventFilter(this);
    // Takes the filter off on every way out: the end, a stop by the callback or an exception from
    // it.
    struct TFilterScope {
        QObject* layout;
        QObject* filter;
        ~TFilterScope() { layout->removeEventFilter(filter); }
    } scope{layout, this};

    const qreal pageHeight = m_copy->pageSize().height();
    const int length = m_copy->characterCount();
    int told = 0;
    for (int position = kLayoutStepCharacters; position < length; position += kLayoutStepCharacters) {
        // Asking for a block's rectangle makes the layout go as far as that block.
        const QRectF reached = layout->blockBoundingRect(m_copy->findBlock(position));
        // Only pages wholly passed are told: a bottom at 2500 with pages 1000 high tells 1 and 2,
        // and page 3 waits. As told only grows, each number comes once and in order.
        for (const int passed = int(reached.bottom() / pageHeight); told < passed;) {
            if (!pageLaidOut(++told))
                return false;
        }
    }
    // pageCount() finishes the layout, then the remaining pages are told. A document of up to 4096
    // characters skips the loop above and is told here alone.
    for (const int count = m_copy->pageCount(); told < count;) {
        if (!pageLaidOut(++told))
            return false;
    }
    return true;
}

int TPrintDocument::PageCount() const
{
    return m_copy->pageCount();
}

void TPrintDocument::DrawPage(QPainter& painter, int index, const PageHeader& header) const
{
    const QSizeF page = m_copy->pageSize();
    const QRect printable(0, 0, m_geometry.printableWidth, m_geometry.printableHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = m_palette;
    context.clip = QRectF(0, index * page.height(), page.width(), page.height());

    painter.save();
    painter.setClipRect(printable, Qt::IntersectClip);
    painter.save();
    // The document's place in the printable area is in device pixels, so this comes before the
    // scaling. With a scaledDpiX of 600 the factor is 600 / 96 = 6.25; the last translate then
    // brings the top of page index to the origin.
    painter.translate(m_origin);
    painter.scale(double(m_area.scaledDpiX) / kLayoutPpi, double(m_area.scaledDpiY) / kLayoutPpi);
    painter.translate(0, -index * page.height());
    // Keeps parts of the neighbouring pages out of the margins, as the copy is one tall strip of
    // pages.
    painter.setClipRect(context.clip, Qt::IntersectClip);
    m_copy->documentLayout()->draw(&painter, context);
    // Back to unscaled device pixels for the header, still clipped to the printable area.
    painter.restore();
    if (header)
        header(painter, index + 1, printable);
    painter.restore();
}

bool TPrintDocument::Matches(const THtmlTextView& view, const RPrinterGeometry& geometry, double scale,
                             bool backgrounds) const
{
    // m_sourceChanged is never reset, so after an edit of the source this copy stops matching for
    // good and a new one is needed. A deleted source leaves m_source null.
    return m_source == view.document() && !m_sourceChanged && m_geometry == geometry && m_scale == scale
           && m_backgrounds == backgrounds && m_palette == view.palette();
}

// QTextDocument finds this method in its parent by name and signature, so renaming it or dropping
// Q_INVOKABLE would cut the copy off from its pictures without a compile error.
QVariant TPrintDocument::loadResource(int type, const QUrl& name)
{
    return m_source ? m_source->resource(type, name) : QVariant();
}

bool TPrintDocument::eventFilter(QObject* watched, QEvent* event)
{
    // Swallows the layout's timer events; the filter is installed only while LayOut runs.
    return event->type() == QEvent::Timer || QObject::eventFilter(watched, event);
}

}  // namespace discbook
