// Printing speed: a 300-page document laid out through the progress window until the
// preview can show its first sheet (a page is recorded when it is first shown or printed),
// and, for comparison, with every page recorded as well; a sheet of the preview repainted
// at 100 % and 200 %; the 300 pages written to a PDF file (drawn from the kept layout); the
// whole preview path (laying out, showing the first sheet and printing) against Qt's own
// QTextDocument::print of the same document to a PDF file in the same run.
//
// Goals: formatting and recording under 1 s (3 s on two cores, e.g. under taskset -c 0,1), a sheet repaint under 16 ms,
// the PDF under 3 s, and the preview path within 1.5 times QTextDocument::print. Every run
// starts from a new printer operation and recorder, as a new preview does.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time of one run of a job, in milliseconds; setup runs before it, untimed.
double timeMs(const std::function<void()>& setup, const std::function<void()>& job)
{
    setup();
    QElapsedTimer clock;
    clock.start();
    job();
    return clock.nsecsElapsed() / 1e6;
}

// The median of kRuns timings of a job, in milliseconds; setup runs before each, untimed.
double medianMs(const std::function<void()>& setup, const std::function<void()>& job)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(timeMs(setup, job));
    return median(times);
}

void report(const char* what, double ms, double goalMs)
{
    std::printf("  %-62s %8.1f ms   goal < %5.0f ms   ratio to goal %.2f\n", what, ms, goalMs, ms / goalMs);
}

// A preview's printer operation and recorder, made anew for each timed run.
struct RPreview {
    std::unique_ptr<THtmlPrinter> printer;
    std::unique_ptr<TPageRecorder> recorder;

    void Renew(TPrintFrameViewer& viewer, const QString& pdf)
    {
        recorder.reset();
        printer = std::make_unique<THtmlPrinter>(viewer);
        recorder = std::make_unique<TPageRecorder>(TSystemPrinter::PdfFile(pdf), nullptr);
    }
    void Format()
    {
        TPrnStatusForm status;
        status.FormatPages(*printer, *recorder, 1.0f);
    }
    void RecordPages(int first, int last) const
    {
        for (int index = first; index <= last; ++index)
            recorder->Page(index);
    }
};

// Every figure for one kind of document grown to 300 printed pages.
void measure(const char* name, int tableEvery, const QTemporaryDir& out)
{
    TPrintFrameViewer viewer;
    viewer.setPrintHeader(&THtmlFrame::PageHeader);
    const QString pdf = out.filePath(QStringLiteral("preview.pdf"));
    RPreview preview;
    int sections = 100;
    int pages = 0;
    for (;;) {
        viewer.loadFromString(document(sections, tableEvery));
        preview.Renew(viewer, pdf);
        pages = preview.printer->CountPages(*preview.recorder, 1.0);
        if (pages >= kTargetPages)
            break;
        sections = sections * kTargetPages / qMax(1, pages) + 1;
    }
    // The formatting goal is 1 s, or 3 s when the bench runs on two cores or fewer.
    const int cores = QThread::idealThreadCount();
    const double formatGoalMs = cores <= 2 ? 3000 : 1000;
    std::printf("%s: %d sections, %d printed pages (A4, 300 dpi), %d cores\n", name, sections, pages, cores);
    const auto renew = [&] { preview.Renew(viewer, pdf); };
    const auto formatted = [&] {
        renew();
        preview.Format();
    };

    const double layout = medianMs(renew, [&] { preview.printer->CountPages(*preview.recorder, 1.0); });
    std::printf("  %-62s %8.1f ms\n", "copy and lay out (Qt's layout, no progress window)", layout);
    const double shown = medianMs(renew, [&] {
        preview.Format();
        preview.RecordPages(0, 0);
    });
    report("lay out with the progress window, record the first sheet", shown, formatGoalMs);
    const double all = medianMs(renew, [&] {
        preview.Format();
        preview.RecordPages(0, pages - 1);
    });
    report("lay out with the progress window, record every page", all, formatGoalMs);

    std::unique_ptr<TPreviewSheet> sheet;
    const auto sheetAt = [&](double zoom) {
        sheet = std::make_unique<TPreviewSheet>(*preview.recorder, nullptr);
        sheet->SetPage(0);
        const RPrinterGeometry& g = preview.recorder->RecordedGeometry();
        sheet->resize(int(96 * zoom * g.physicalWidth / g.dpiX), int(96 * zoom * g.physicalHeight / g.dpiY));
        return QImage(sheet->size(), QImage::Format_ARGB32_Premultiplied);
    };
    for (double zoom : {1.0, 2.0}) {
        formatted();
        QImage image = sheetAt(zoom);
        preview.RecordPages(0, 0);
        const double repaint = medianMs([] {}, [&] { sheet->render(&image); });
        report(zoom == 1.0 ? "repaint a whole sheet at 100 %" : "repaint a whole sheet at 200 %", repaint, 16);
    }
    QImage image;
    const double first = medianMs(
        [&] {
            formatted();
            image = sheetAt(2.0);
        },
        [&] { sheet->render(&image); });
    report("show a sheet not recorded yet at 200 % (record, then paint)", first, 16);
    sheet.reset();

    const double print = medianMs(formatted, [&] { preview.printer->Print(*preview.recorder, 1, pages, 1.0); });
    report("write the 300 pages to a PDF file", print, 3000);

    // The peer: the same document printed by Qt's own paginated printing, which copies and
    // lays it out for the printer itself. Peer and path take turns, so that both see the
    // same load on the machine; the ratio is the median of the runs' ratios.
    std::vector<double> peers, paths, ratios;
    for (int i = 0; i < kRuns; ++i) {
        const double peer = timeMs([] {}, [&] {
            QPrinter target(QPrinter::HighResolution);
            target.setOutputFormat(QPrinter::PdfFormat);
            target.setResolution(300);
            target.setOutputFileName(out.filePath(QStringLiteral("peer.pdf")));
            viewer.activeDocument()->print(&target);
        });
        const double path = timeMs(renew, [&] {
            preview.Format();
            preview.RecordPages(0, 0);
            preview.printer->Print(*preview.recorder, 1, pages, 1.0);
        });
        peers.push_back(peer);
        paths.push_back(path);
        ratios.push_back(path / peer);
    }
    std::printf("  %-62s %8.1f ms\n", "peer: QTextDocument::print to a PDF file", median(peers));
    std::printf("  %-62s %8.1f ms   ratio to the peer %.2f (goal <= 1.50)\n\n",
                "preview path: lay out, show the first sheet, print to a PDF", median(paths), median(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each figure shows as soon as it is measured, also when the output goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir out;
    measure("text with a table every fourth section", 4, out);
    // Beyond the goals: Qt's layout of paged tables dominates both paths here.
    measure("a table in every section", 1, out);
    return 0;
}
