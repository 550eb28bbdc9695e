// The cross-fade must keep up with 1 ms ticks: one blend of a button-sized picture per tick,
// at a new level each time. blends_per_ms shows how many fit in one tick.
#include <QImage>
#include <benchmark/benchmark.h>
#include <random>

#include "components/TBlend.h"

namespace {

QImage RandomPicture(QSize size, QImage::Format format, unsigned seed) {
    QImage image(size, format);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            image.scanLine(y)[i] = uchar(random());
    return image;
}

void BlendPerLevel(benchmark::State& state, QSize size, QImage::Format format) {
    const QImage from = RandomPicture(size, format, 1);
    const QImage to = RandomPicture(size, format, 2);
    QImage result(size, format);
    int level = 0;
    for (auto _ : state) {
        discbook::TBlend::blend(from, to, result, level);
        benchmark::DoNotOptimize(result.constBits());
        level = (level + 1) & 255;
    }
    state.SetBytesProcessed(state.iterations() * from.sizeInBytes());
    state.counters["blends_per_ms"] =
        benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}

void Button32(benchmark::State& state) {
    BlendPerLevel(state, QSize(200, 60), QImage::Format_RGB32);
}
void Button24(benchmark::State& state) {
    BlendPerLevel(state, QSize(200, 60), QImage::Format_RGB888);
}
void Button8(benchmark::State& state) {
    BlendPerLevel(state, QSize(200, 60), QImage::Format_Grayscale8);
}
// A dialog fading in over the desktop, one blend of the whole window per tick.
void Dialog32(benchmark::State& state) {
    BlendPerLevel(state, QSize(640, 480), QImage::Format_RGB32);
}

}  // namespace

BENCHMARK(Button32);
BENCHMARK(Button24);
BENCHMARK(Button8);
BENCHMARK(Dialog32);

BENCHMARK_MAIN();
