// Opening a large page from the container up to its first painted frame, and the same
// for a second page that shows the same pictures, served from the picture cache.
//
// The book: a 200 KB Windows-1251 page with 50 JPEG photos (no width or height written,
// so every picture is decoded for the layout), packed into interface.dat; the disc
// folder is empty, so every byte comes from the container.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

#include "TCodePage.h"
#include "TContainerWriter.h"
#include "TDosPathSpace.h"
#include "THtmlViewer.h"
#include "TPackedContainer.h"
#include "TPictureCache.h"

using namespace discbook;

namespace {

constexpr int kPictures = 50;
constexpr int kPageBytes = 200 * 1024;

QImage photo(int seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 240);
    gradient.setColorAt(0, QColor::fromHsv(seed * 7 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv(seed * 13 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromRgb(random.generate()));
        painter.drawLine(random.bounded(320), random.bounded(240), random.bounded(320), random.bounded(240));
    }
    return image;
}

QByteArray page(const char* heading)
{
    const QString paragraph = QString::fromUtf8(
        "<p>Перед снятием двигателя отсоедините провод от минусовой клеммы аккумуляторной батареи, "
        "слейте охлаждающую жидкость и масло. <a href=\"chapter%1.htm\">Подробнее</a> о порядке работ.</p>\n");
    QString html = QString::fromUtf8("<html><head><title>%1</title></head><body><h1>%1</h1>\n").arg(QString::fromUtf8(heading));
    int picture = 0;
    int n = 0;
    while (html.size() < kPageBytes) {
        html += paragraph.arg(n++);
        if (n % 8 == 0 && picture < kPictures) {
            html += QStringLiteral("<p><img src=\"..\\pics\\p%1.jpg\" alt=\"Рисунок %1\"></p>\n").arg(picture);
            ++picture;
        }
        if (n % 40 == 0)
            html += QStringLiteral("<table border=1><tr><td>Момент</td><td>25 Н·м</td></tr><tr><td>Зазор</td><td>0,2 мм</td></tr></table>\n");
    }
    while (picture < kPictures)
        html += QStringLiteral("<p><img src=\"..\\pics\\p%1.jpg\"></p>\n").arg(picture++);
    html += QStringLiteral("</body></html>\n");
    return TCodePage::fromUnicode(html);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The packed book, made once for all benchmarks.
class Book {
public:
    Book()
    {
        const QString source = m_dir.filePath(QStringLiteral("source"));
        QDir().mkpath(source + QStringLiteral("/RUN/pages"));
        QDir().mkpath(source + QStringLiteral("/RUN/pics"));
        for (int i = 0; i < kPictures; ++i)
            photo(i).save(source + QStringLiteral("/RUN/pics/p%1.jpg").arg(i), "JPG", 85);
        writeFile(source + QStringLiteral("/RUN/pages/first.htm"), page("Снятие двигателя"));
        writeFile(source + QStringLiteral("/RUN/pages/second.htm"), page("Установка двигателя"));
        const QString container = m_dir.filePath(QStringLiteral("interface.dat"));
        QString error;
        m_ok = TContainerWriter::packFolder(source, container, &error);
        QDir().mkpath(m_dir.filePath(QStringLiteral("disc")));
        TDosPathSpace::setDiscFolder(m_dir.filePath(QStringLiteral("disc")));
        OpenContainer(container);
        SetContainerBase("D:\\");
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

std::unique_ptr<THtmlViewer> shownViewer(TPictureCache* cache)
{
    auto viewer = std::make_unique<THtmlViewer>();
    viewer->setPictureCache(cache);
    // Every open parses and lays out: no page is kept laid out (see page_bench for those).
    viewer->setKeptPagesLimits(0, 0);
    viewer->resize(800, 600);
    viewer->show();
    QApplication::processEvents();
    return viewer;
}

enum class Until { FirstPaint, FullLayout };

// Qt lays a long page out lazily: the first frame needs only the top of it. The full
// layout (every picture decoded) is what scrolling to the end or printing waits for.
void openAndPaint(THtmlViewer& viewer, const char* path, Until until = Until::FirstPaint)
{
    viewer.loadFromFile(path);
    const QPixmap frame = viewer.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
    if (until == Until::FullLayout)
        benchmark::DoNotOptimize(viewer.activeDocument()->documentLayout()->documentSize());
}

// A page whose pictures are all decoded anew.
void BM_FirstPageColdCache(benchmark::State& state)
{
    if (!book().ok()) {
        state.SkipWithError("cannot pack the book");
        return;
    }
    TPictureCache cache;
    auto viewer = shownViewer(&cache);
    for (auto _ : state) {
        state.PauseTiming();
        cache.clear();
        viewer->loadFromString(QString());
        state.ResumeTiming();
        openAndPaint(*viewer, "D:\\RUN\\pages\\first.htm", Until(state.range(0)));
    }
    state.counters["pictures_decoded"] = double(cache.count());
}

// The next page with the same pictures, after the first one filled the cache.
void BM_SecondPageWarmCache(benchmark::State& state)
{
    if (!book().ok()) {
        state.SkipWithError("cannot pack the book");
        return;
    }
    TPictureCache cache;
    auto viewer = shownViewer(&cache);
    for (auto _ : state) {
        state.PauseTiming();
        cache.clear();
        openAndPaint(*viewer, "D:\\RUN\\pages\\first.htm", Until(state.range(0)));
        cache.resetCounters();
        state.ResumeTiming();
        openAndPaint(*viewer, "D:\\RUN\\pages\\second.htm", Until(state.range(0)));
    }
    state.counters["cache_hits"] = double(cache.hits());
    state.counters["cache_misses"] = double(cache.misses());
}

// The same second page without the cache, for the saving.
void BM_SecondPageNoCache(benchmark::State& state)
{
    if (!book().ok()) {
        state.SkipWithError("cannot pack the book");
        return;
    }
    auto viewer = shownViewer(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        openAndPaint(*viewer, "D:\\RUN\\pages\\first.htm", Until(state.range(0)));
        state.ResumeTiming();
        openAndPaint(*viewer, "D:\\RUN\\pages\\second.htm", Until(state.range(0)));
    }
}

// Argument 0: up to the first painted frame; 1: up to the full layout.
BENCHMARK(BM_FirstPageColdCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SecondPageWarmCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SecondPageNoCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    book();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
