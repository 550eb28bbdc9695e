// Printing speed: a 300-page document recorded through the progress window, a sheet of the
// preview repainted at 100 % and 200 %, and the 300 pages written to a PDF file; the whole
// preview path (recording and printing) against Qt's own QTextDocument::print of the same
// document to a PDF file in the same run.
//
// Goals: recording under 1 s (3 s on two cores), a sheet repaint under 16 ms, the PDF under
// 3 s, and the preview path within 1.5 times QTextDocument::print.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "THtmlFrame.h"
#include "THtmlPrinter.h"
#include "TPageRecorder.h"
#include "TPreviewSheet.h"
#include "TPrintFrameViewer.h"
#include "TPrnStatusForm.h"
#include "TSystemPrinter.h"

using namespace discbook;

namespace {

constexpr int kRuns = 5;
constexpr int kTargetPages = 300;

// A manual's chapter: headings and paragraphs, with a table of coloured rows after every
// fourth section. With tableEvery 1 every section has its table: the table-heavy case,
// where Qt's own layout of paged tables takes most of the time.
QString document(int sections, int tableEvery)
{
    QString html = QStringLiteral("<html><body><h1>Уход и ремонт</h1>");
    for (int s = 0; s < sections; ++s) {
        html += QStringLiteral("<h2>Раздел %1</h2>").arg(s + 1);
        for (int p = 0; p < 5; ++p)
            html += QStringLiteral("<p>Перед снятием колеса ослабьте тормоз, снимите цепь со звёздочки, отверните "
                                   "гайки оси и проверьте подшипники на люфт. Запись %1.%2 журнала.</p>")
                        .arg(s)
                        .arg(p);
        if (s % tableEvery != 0)
            continue;
        html += QStringLiteral("<table border=1 width=\"100%\">");
        for (int r = 0; r < 8; ++r)
            html += QStringLiteral("<tr bgcolor=\"%1\"><td>%2</td><td>Смазка цепи</td><td>смазка, 5 мл</td><td>сделано</td></tr>")
                        .arg(r % 2 ? QStringLiteral("#EAF4E4") : QStringLiteral("#FFF4E4"))
                        .arg(s * 10 + r);
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

// The median of kRuns timings of a job, in milliseconds.
double medianMs(const std::function<void()>& job)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        job();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, double goalMs)
{
    std::printf("  %-56s %8.1f ms   goal < %5.0f ms   ratio to goal %.2f\n", what, ms, goalMs, ms / goalMs);
}

// Every figure for one kind of document grown to 300 printed pages.
void measure(const char* name, int tableEvery, const QTemporaryDir& out)
{
    TPrintFrameViewer viewer;
    viewer.setPrintHeader(&THtmlFrame::PageHeader);
    TPageRecorder recorder(TSystemPrinter::PdfFile(out.filePath(QStringLiteral("preview.pdf"))), nullptr);
    THtmlPrinter printer(viewer);
    int sections = 100;
    for (;;) {
        viewer.loadFromString(document(sections, tableEvery));
        const int pages = printer.CountPages(recorder, 1.0);
        if (pages >= kTargetPages)
            break;
        sections = sections * kTargetPages / qMax(1, pages) + 1;
    }
    const int pages = printer.PrintPreview(recorder, 1.0);
    std::printf("%s: %d sections, %d printed pages (A4, 300 dpi)\n", name, sections, pages);

    const double record = medianMs([&] {
        TPrnStatusForm status;
        status.FormatPages(printer, recorder, 1.0f);
    });
    report("lay out and record, progress window repainted per page", record, 1000);

    TPreviewSheet sheet(recorder, nullptr);
    sheet.SetPage(0);
    const RPrinterGeometry& g = recorder.RecordedGeometry();
    for (double zoom : {1.0, 2.0}) {
        sheet.resize(int(96 * zoom * g.physicalWidth / g.dpiX), int(96 * zoom * g.physicalHeight / g.dpiY));
        QImage image(sheet.size(), QImage::Format_ARGB32_Premultiplied);
        const double repaint = medianMs([&] { sheet.render(&image); });
        report(zoom == 1.0 ? "repaint a whole sheet at 100 %" : "repaint a whole sheet at 200 %", repaint, 16);
    }

    const double print = medianMs([&] { printer.Print(recorder, 1, pages, 1.0); });
    report("write the pages to a PDF file", print, 3000);

    // The peer: the same document printed by Qt's own paginated printing.
    const double peer = medianMs([&] {
        QPrinter target(QPrinter::HighResolution);
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setResolution(300);
        target.setOutputFileName(out.filePath(QStringLiteral("peer.pdf")));
        std::unique_ptr<QTextDocument> copy(viewer.activeDocument()->clone());
        copy->print(&target);
    });
    const double path = record + print;
    std::printf("  %-56s %8.1f ms\n", "peer: QTextDocument::print to a PDF file", peer);
    std::printf("  %-56s %8.1f ms   ratio to the peer %.2f (goal <= 1.50)\n\n",
                "preview path: record, then print to a PDF file", path, path / peer);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir out;
    measure("text with a table every fourth section", 4, out);
    // Beyond the goals: Qt's layout of paged tables dominates both paths here.
    measure("a table in every section", 1, out);
    return 0;
}
