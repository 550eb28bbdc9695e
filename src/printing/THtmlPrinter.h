#pragma once
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "TPrintDocument.h"

namespace discbook {

class THtmlTextView;
class THtmlViewer;
class TPageRecorder;

// The viewer's print operations: lays its active document out into the printer's pages
// at a print scale and hands them to the recorder (PrintPreview), and prints them (Print).
// The preview records a page as a picture from the layout the first time it shows it; the
// printer gets the same drawing straight from that layout. Between pages pending window
// messages run and the progress callback may abort the job.
class THtmlPrinter {
public:
    // Called before the first page with 0 and after each page with its number; setting
    // abort stops the job.
    using Progress = std::function<void(int pageNumber, bool& abort)>;
    // Documents are laid out, and pictures recorded, in pixels of 1/96 inch.
    static constexpr int kLayoutPpi = TPrintDocument::kLayoutPpi;

    explicit THtmlPrinter(THtmlViewer& viewer);
    THtmlPrinter(const THtmlPrinter&) = delete;
    THtmlPrinter& operator=(const THtmlPrinter&) = delete;

    THtmlViewer& Viewer() const { return m_viewer; }
    // The progress callback of the following jobs; an empty one removes it.
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Lays the pages out for the recorder at the print scale, reporting each page as the
    // layout passes it; the page count, or -1 when aborted (the recorder then keeps its
    // previous pages). Throws EPrintError when the printer cannot be asked or the viewer
    // shows no document.
    int PrintPreview(TPageRecorder& recorder, double scale);
    // The number of pages the document takes at the print scale, nothing recorded.
    int CountPages(TPageRecorder& recorder, double scale);
    // Lowers the print scale by 0.005 at a time, while the document takes more than one
    // page and the scale is above 0.05, and hands the pages at the scale reached to the
    // recorder; returns that scale (a picture page that would spill onto a second sheet).
    float ShrinkToOnePage(TPageRecorder& recorder, float scale);
    // Prints the recorder's pages first..last (counted from 1, clamped to the pages there
    // are) on its printer. When that printer's geometry is no longer the one the pages
    // were laid out for, they are laid out for it again first. False when aborted. Throws
    // EPrintError when nothing could be printed.
    bool Print(TPageRecorder& recorder, int first, int last, double scale);

private:
    // The viewer's document laid out for the recorder's printer at the scale: the last one
    // made when it still matches, else a new one.
    std::shared_ptr<TPrintDocument> Prepare(TPageRecorder& recorder, double scale);
    THtmlTextView& ActiveView() const;
    bool Report(int pageNumber);

    // Pending window messages run about once a frame, not after every page.
    static constexpr int kEventsEveryMs = 16;

    THtmlViewer& m_viewer;
    Progress m_progress;
    QElapsedTimer m_sinceEvents;
    // Kept for the following jobs: new page numbers, the count before the recording, or
    // the shrink loop's last count need no new layout.
    std::shared_ptr<TPrintDocument> m_document;
};

}  // namespace discbook
