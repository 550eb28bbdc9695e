// What laying old pages out like the browsers of their time costs.
//
// The page: 200 KB in the manner of the year 2000 — pictures between paragraphs, layout
// tables with text after them, <font size> everywhere, rules of every kind and a
// clickable drawing every few screens. The pre-pass that prepares it is set beside Qt's
// own parse of the prepared text, the work it adds to. The pointer test is what every
// pointer move over a mapped picture costs, for a picture in a line and a floating one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "TDosPathSpace.h"
#include "THtmlPrePass.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"

using namespace discbook;

namespace {

constexpr int kPageBytes = 200 * 1024;

QString legacyPage()
{
    const QString chunk = QString::fromUtf8(
        "<font face=\"Arial\" size=\"2\"><p>Перед снятием двигателя отсоедините провод от минусовой клеммы "
        "аккумуляторной батареи и слейте охлаждающую жидкость.</p></font>\n"
        "<img src=\"pics/p%1.jpg\" width=\"320\" height=\"240\"> <font size=\"-1\">Рис. %1</font>\n"
        "<table border=\"1\" width=\"100%\"><tr><td valign=\"top\"><font size=\"+1\">Момент</font></td>"
        "<td>25 Н·м</td></tr></table>\nТекст сразу после таблицы.<br>\n"
        "<hr size=\"1\" noshade><hr width=\"50%\" color=\"#808080\">\n"
        "<center><p>Абзац</p><a href=\"c%1.htm\"><img src=\"pics/n%1.gif\" border=\"0\"></a></center>\n");
    const QString map = QStringLiteral(
        "<img src=\"pics/m%1.gif\" usemap=\"#m%1\"><map name=\"m%1\"><area shape=\"rect\" coords=\"0,0,50,50\" "
        "href=\"a.htm\"><area shape=\"circle\" coords=\"80,40,20\" href=\"b.htm\"><area shape=\"poly\" "
        "coords=\"100,0,140,0,120,40\" href=\"c.htm\"></map>\n");
    QString html = QStringLiteral("<html><head><title>Двигатель</title></head><body><basefont size=\"3\">\n");
    for (int n = 0; html.size() < kPageBytes; ++n) {
        html += chunk.arg(n);
        if (n % 10 == 0)
            html += map.arg(n);
    }
    return html + QStringLiteral("</body></html>\n");
}

const QString& page()
{
    static const QString html = legacyPage();
    return html;
}

double qtParseMilliseconds(const QString& prepared)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    document.setHtml(prepared);
    return timer.nsecsElapsed() / 1e6;
}

void BM_PrePassOfALegacyPage(benchmark::State& state)
{
    QString prepared;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        RPrePassResult result = THtmlPrePass::run(page(), "D:\\RUN\\pages\\engine.htm", {}, 8);
        prepared = std::move(result.html);
        benchmark::DoNotOptimize(prepared.size());
    }
    const double prePass = timer.nsecsElapsed() / 1e6 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    // The parse Qt does of the prepared page anyway, from the same run.
    const double qt = qtParseMilliseconds(prepared);
    state.counters["qt_parse_ms"] = qt;
    state.counters["ratio_to_qt_parse"] = qt > 0 ? prePass / qt : 0;
    state.counters["page_kb"] = page().size() / 1024.0;
    state.SetLabel("the figure is the pre-pass; qt_parse_ms the parse it adds to, ratio the share it adds");
}

// A picture with a map shown at twice its size, in a line of text or floating at the left.
void BM_AreaUnderThePointer(benchmark::State& state)
{
    const bool floating = state.range(0) == 1;
    QTemporaryDir disc;
    QDir().mkpath(disc.filePath(QStringLiteral("RUN/pages")));
    QImage drawing(150, 60, QImage::Format_RGB32);
    drawing.fill(Qt::red);
    drawing.save(disc.filePath(QStringLiteral("RUN/pages/drawing.png")));
    TDosPathSpace::setDiscFolder(disc.path());
    THtmlViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < 300; ++i)
        html += QStringLiteral("<p>Строка текста перед рисунком, номер %1.</p>").arg(i);
    html += QStringLiteral("<p>text <img src=\"drawing.png\" width=\"300\" height=\"120\" usemap=\"#m\"%1> text</p>")
                .arg(floating ? QStringLiteral(" align=\"left\"") : QString());
    html += QStringLiteral("<map name=\"m\"><area shape=\"poly\" coords=\"100,0,140,0,120,40\" href=\"c.htm\">"
                           "<area shape=\"circle\" coords=\"80,40,20\" href=\"b.htm\"></map></body></html>");
    viewer.loadFromString(html, "D:\\RUN\\pages\\drawing.htm");
    THtmlTextView* view = viewer.activeView();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    QPoint corner(-1, -1);
    for (int y = 0; y < shot.height() && corner.x() < 0; ++y)
        for (int x = 0; x < shot.width() && corner.x() < 0; ++x)
            if (shot.pixel(x, y) == qRgb(255, 0, 0))
                corner = QPoint(x, y);
    if (corner.x() < 0) {
        state.SkipWithError("the picture is not on screen");
        return;
    }
    int hits = 0;
    int step = 0;
    for (auto _ : state) {
        const QPoint at = corner + QPoint(step % 300, (step / 7) % 120);
        hits += view->mapAreaAt(at) != nullptr;
        ++step;
    }
    state.counters["in_an_area"] = double(hits) / std::max(1, step);
}

BENCHMARK(BM_PrePassOfALegacyPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Argument 0: a picture in a line; 1: a floating picture.
BENCHMARK(BM_AreaUnderThePointer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
