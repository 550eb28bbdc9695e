// The description-file readers over a large Struct.txt-like file.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include "foundation/ConfigReaders.h"
#include "foundation/TComprStream.h"

using namespace discbook;

namespace {

// About 1 MiB of element lines ending in CR LF, the way the book's files are written.
QByteArray descriptionFile()
{
    // Built on the first call and kept for the rest of the run, so the three benchmarks read
    // identical bytes and the text is generated outside their timed loops.
    static const QByteArray bytes = [] {
        QByteArray out;
        out.reserve(1 << 20);
        // The size is tested before a line is added, so the text ends with a whole line and may
        // pass 1 MiB by part of one.
        for (int i = 0; out.size() < (1 << 20); ++i) {
            out += "btn x=" + QByteArray::number(i % 800) + " y=" + QByteArray::number(i % 600) +
                   " vx=" + QByteArray::number(i % 800 + 40) + " vy=" + QByteArray::number(i % 600 + 20) +
                   " fn1=pics\\Up" + QByteArray::number(i) + ".bmp; fn2=pics\\move.bmp; color=255,128,0;"
                   " cmd=html=pages\\p" + QByteArray::number(i) + ".htm=_blank; hint=\xCF\xF0\xE8\xEC\xE5\xF0\r\n";
        }
        return out;
    }();
    return bytes;
}

void BM_ReadConfigLine(benchmark::State& state)
{
    TComprStream stream;
    stream.setBytes(descriptionFile());
    QByteArray line;
    for (auto _ : state) {
        // Counting leaves the stream at its end; without the rewind, iterations after the first
        // would find no lines.
        stream.seek(0);
        qint64 lines = 0;
        while (ReadConfigLine(stream, line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    // One iteration reads the whole stream, so this yields bytes per second.
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_ReadConfigLine)->Unit(benchmark::kMillisecond);

void BM_ReadConfigLinesLowered(benchmark::State& state)
{
    TComprStream stream;
    stream.setBytes(descriptionFile());
    for (auto _ : state) {
        stream.seek(0);
        benchmark::DoNotOptimize(ReadConfigLines(stream, true));
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_ReadConfigLinesLowered)->Unit(benchmark::kMillisecond);

// A parser's work per line: keys found by substring, then numbers, values and a colour.
void BM_ReadKeysPerLine(benchmark::State& state)
{
    TComprStream stream;
    stream.setBytes(descriptionFile());
    // Splitting is done before the timed loop, so only the key searches and the value parsing are
    // measured.
    const QList<QByteArray> lines = ReadConfigLines(stream, true);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QByteArray& line : lines) {
            // The space belongs to the key: " x=" cannot match inside " vx=".
            sum += ReadIntAt(line, KeyPos(line, " x="));
            sum += ReadIntAt(line, KeyPos(line, " vy="));
            // The 4 is the length of "fn1=", the key with its equals sign.
            sum += ReadValueAt(line, KeyPos(line, "fn1") + 4).size();
            sum += ReadColorAt(line, KeyPos(line, "color="));
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one line with its four lookups, so the rate is in lines per second.
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ReadKeysPerLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
