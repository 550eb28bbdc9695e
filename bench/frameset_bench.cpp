// Building a frame set: a page of N frames (each showing a small page) up to its first
// painted frame, flat (argument 1: 0) or as two columns of rows (1). The builder must be
// linear in the frames: the last line sets the time per frame of the largest set against
// that of the smallest one (goal: a ratio near 1; a quadratic builder doubles it with
// every doubling of N). The page of 5 000 frames that once kept the reader busy for
// minutes is measured as well: the viewer builds at most the frames a page may have.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include "TDosPathSpace.h"
#include "THtmlViewer.h"
#include "TPackedContainer.h"

using namespace discbook;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray frameSet(int frames, bool nested)
{
    QByteArray html = "<html><head><title>Frames</title></head>";
    if (nested) {
        // Two columns of rows: the builder meets sets inside sets.
        const int half = frames / 2;
        html += "<frameset cols=\"50%,*\">";
        for (int column = 0; column < 2; ++column) {
            html += "<frameset rows=\"" + QByteArray("*,").repeated(half - 1) + "*\">";
            for (int i = 0; i < half; ++i)
                html += "<frame name=\"f" + QByteArray::number(column * half + i) + "\" src=\"leaf.htm\">";
            html += "</frameset>";
        }
        html += "</frameset>";
    } else {
        html += "<frameset rows=\"" + QByteArray("*,").repeated(frames - 1) + "*\">";
        for (int i = 0; i < frames; ++i)
            html += "<frame name=\"f" + QByteArray::number(i) + "\" src=\"leaf.htm\">";
        html += "</frameset>";
    }
    return html + "</html>";
}

class Book {
public:
    Book()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("RUN"));
        m_ok = writeFile(m_dir.filePath(QStringLiteral("RUN/leaf.htm")), "<html><body><p>Frame</p></body></html>");
        TDosPathSpace::setDiscFolder(m_dir.path());
        Container().close();
    }

    // The DOS path of a frame set page of that many frames, written on first use.
    QByteArray page(int frames, bool nested)
    {
        const QString name = QStringLiteral("set%1%2.htm").arg(frames).arg(nested ? "n" : "");
        if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("RUN/") + name)))
            m_ok = writeFile(m_dir.filePath(QStringLiteral("RUN/") + name), frameSet(frames, nested)) && m_ok;
        return "D:\\RUN\\" + name.toLatin1();
    }

    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

Book& book()
{
    static Book instance;
    return instance;
}

std::map<int, double>& perFrameNs()
{
    static std::map<int, double> figures;
    return figures;
}

void BM_FrameSet(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const bool nested = state.range(1) != 0;
    const QByteArray path = book().page(frames, nested);
    if (!book().ok()) {
        state.SkipWithError("cannot write the book");
        return;
    }
    THtmlViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QApplication::processEvents();
    int views = 0;
    for (auto _ : state) {
        viewer.loadFromFile(path);
        const QPixmap frame = viewer.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        views = int(viewer.views().size());
        viewer.loadFromString(QString());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["views"] = double(views);
}

BENCHMARK(BM_FrameSet)
    ->ArgsProduct({{12, 25, 50, 100}, {0, 1}})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

// Prints per-frame figures and the ratio of the largest built set to the smallest.
class TLinearityReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto views = run.counters.find("views");
            if (views == run.counters.end() || views->second.value <= 0)
                continue;
            const double perFrame = run.GetAdjustedRealTime() * 1e6 / views->second.value;  // ms -> ns
            perFrameNs()[int(views->second.value)] = perFrame;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (perFrameNs().size() < 2)
            return;
        const auto smallest = perFrameNs().begin();
        const auto largest = perFrameNs().rbegin();
        std::printf("time per frame: %.0f us at %d views, %.0f us at %d views; ratio %.2f (goal: near 1)\n",
                    smallest->second / 1000, smallest->first, largest->second / 1000, largest->first,
                    largest->second / smallest->second);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TLinearityReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
