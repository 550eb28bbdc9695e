// Container and resource stream timings: opening a large container and resolving many
// paths in it, and unpacking one large entry through the stream layer compared with a
// bare zlib call on the same bytes (the layer should add little on top of inflating).

#include "ResourceStreams.h"
#include "TContainerWriter.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>
#include <random>
#include <zlib.h>

namespace discbook {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A book of about 20 000 entries: one folder of 12 000 pages and 40 chapters of five
// sections of 40 pages each. Built once per run.
struct LargeBook {
    QTemporaryDir dir;
    QString container;
    std::vector<QByteArray> paths;  // 10 000 lookups, in the book's own spelling

    LargeBook()
    {
        const QString source = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(source + QStringLiteral("/RUN/PAGES"));
        for (int i = 0; i < 12000; ++i)
            writeFile(QStringLiteral("%1/RUN/PAGES/p%2.htm").arg(source).arg(i, 5, 10, QLatin1Char('0')), "<html/>");
        for (int c = 0; c < 40; ++c) {
            for (int s = 0; s < 5; ++s) {
                const QString folder = QStringLiteral("%1/RUN/ch%2/s%3").arg(source).arg(c).arg(s);
                QDir().mkpath(folder);
                for (int p = 0; p < 40; ++p)
                    writeFile(QStringLiteral("%1/f%2.htm").arg(folder).arg(p), "<html/>");
            }
        }
        container = dir.filePath(QStringLiteral("interface.dat"));
        QString error;
        if (!TContainerWriter::packFolder(source, container, &error))
            std::fprintf(stderr, "packing failed: %s\n", qPrintable(error));

        std::mt19937 random(1);
        for (int i = 0; i < 10000; ++i) {
            const std::uint32_t r = random();
            if (i % 2 == 0)
                paths.push_back(QStringLiteral("d:\\run\\pages\\p%1.htm").arg(r % 12500, 5, 10, QLatin1Char('0')).toLatin1());
            else
                paths.push_back(QStringLiteral("D:\\RUN\\CH%1\\S%2\\F%3.HTM").arg(r % 40).arg(r / 40 % 5).arg(r / 200 % 40).toLatin1());
        }
    }
};

LargeBook& largeBook()
{
    static LargeBook book;
    return book;
}

int lookUpAll(const TPackedContainer& c, const std::vector<QByteArray>& paths)
{
    int found = 0;
    for (const QByteArray& p : paths)
        found += c.findFile(p) >= 0;
    return found;
}

void BM_ContainerOpenAndLookup(benchmark::State& state)
{
    LargeBook& book = largeBook();
    int found = 0;
    for (auto _ : state) {
        TPackedContainer c;
        c.open(book.container);
        c.setBase("D:\\");
        found = lookUpAll(c, book.paths);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_ContainerOpenAndLookup)->Unit(benchmark::kMillisecond);

void BM_ContainerOpen(benchmark::State& state)
{
    LargeBook& book = largeBook();
    for (auto _ : state) {
        TPackedContainer c;
        c.open(book.container);
        benchmark::DoNotOptimize(c.entryCount());
    }
}
BENCHMARK(BM_ContainerOpen)->Unit(benchmark::kMillisecond);

void BM_ContainerLookup10k(benchmark::State& state)
{
    LargeBook& book = largeBook();
    TPackedContainer c;
    c.open(book.container);
    c.setBase("D:\\");
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUpAll(c, book.paths));
    state.counters["entries"] = c.entryCount();
}
BENCHMARK(BM_ContainerLookup10k)->Unit(benchmark::kMicrosecond);

// 4 MiB of page-like text packed as one entry, opened through the process-wide
// container as the book would open it.
struct BigEntry {
    QTemporaryDir dir;
    QByteArray raw;
    QByteArray packed;
    QByteArray dosPath = "D:\\RUN\\BIG.HTM";

    BigEntry()
    {
        static const char* const words[] = {"<p>", "engine ", "brake ", "the ", "of ", "\r\n", "wheel ",
                                            "</p>", "oil ", "check ", "12 ", "mm ", "<b>", "</b>"};
        std::mt19937 random(3);
        raw.reserve(4 << 20);
        while (raw.size() < (4 << 20))
            raw.append(words[random() % std::size(words)]);
        raw.truncate(4 << 20);
        uLongf size = compressBound(uLong(raw.size()));
        packed.resize(qsizetype(size));
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
        packed.resize(qsizetype(size));

        const QString source = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(source + QStringLiteral("/RUN"));
        writeFile(source + QStringLiteral("/RUN/big.htm"), raw);
        const QString container = dir.filePath(QStringLiteral("interface.dat"));
        QString error;
        if (!TContainerWriter::packFolder(source, container, &error))
            std::fprintf(stderr, "packing failed: %s\n", qPrintable(error));
        TDosPathSpace::setDiscFolder(dir.filePath(QStringLiteral("nothing-on-disk")));
        OpenContainer(container);
        SetContainerBase("D:\\");
    }
};

BigEntry& bigEntry()
{
    static BigEntry entry;
    return entry;
}

QByteArray bareUncompress(const BigEntry& e)
{
    QByteArray out(e.raw.size(), Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(e.packed.constData()),
               uLong(e.packed.size()));
    return out;
}

void BM_StreamOpenPacked4MiB(benchmark::State& state)
{
    BigEntry& e = bigEntry();
    for (auto _ : state) {
        auto stream = OpenResourceStream(e.dosPath);
        benchmark::DoNotOptimize(stream->bytes().constData());
    }
    state.SetBytesProcessed(state.iterations() * e.raw.size());
}
BENCHMARK(BM_StreamOpenPacked4MiB)->Unit(benchmark::kMillisecond);

void BM_StreamBareUncompress4MiB(benchmark::State& state)
{
    BigEntry& e = bigEntry();
    for (auto _ : state) {
        const QByteArray out = bareUncompress(e);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * e.raw.size());
}
BENCHMARK(BM_StreamBareUncompress4MiB)->Unit(benchmark::kMillisecond);

// Both in turn in one loop, so that the ratio is taken under the same conditions; the
// "ratio" counter is stream time over bare time and should stay within 1.2.
void BM_StreamOpenVsBareRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BigEntry& e = bigEntry();
    Clock::duration streamTime{}, bareTime{};
    bool same = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto stream = OpenResourceStream(e.dosPath);
        const auto t1 = Clock::now();
        const QByteArray out = bareUncompress(e);
        const auto t2 = Clock::now();
        streamTime += t1 - t0;
        bareTime += t2 - t1;
        same = same && stream->size() == out.size();
    }
    const double ratio = double(streamTime.count()) / double(std::max<Clock::rep>(1, bareTime.count()));
    state.counters["ratio"] = ratio;
    state.counters["same_size"] = same;
}
BENCHMARK(BM_StreamOpenVsBareRatio)->Unit(benchmark::kMillisecond);

// The existence test of pages that lie on disk under names of another case, as a book
// copied from a disc made elsewhere is read: every call translates the path.
void BM_StreamExistsOnDisk(benchmark::State& state)
{
    static QTemporaryDir dir;
    static std::vector<QByteArray> paths;
    if (paths.empty()) {
        QDir().mkpath(dir.filePath(QStringLiteral("RUN/Pages")));
        for (int i = 0; i < 2000; ++i) {
            writeFile(dir.filePath(QStringLiteral("RUN/Pages/page%1.htm").arg(i)), "<html/>");
            paths.push_back(QStringLiteral("D:\\run\\PAGES\\PAGE%1.HTM").arg(i * 7 % 2200).toLatin1());
        }
        // A disc's folders were written long ago; a folder changed a moment ago is
        // listed again on every miss, which is not what this measures.
        const timespec dayAgo[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
        for (const char* folder : {"RUN/Pages", "RUN", ""})
            utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(QString::fromLatin1(folder))).constData(), dayAgo, 0);
    }
    TDosPathSpace::setDiscFolder(dir.path());
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const QByteArray& p : paths)
            found += ResourceExists(p);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * qint64(paths.size()));
}
BENCHMARK(BM_StreamExistsOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discbook

BENCHMARK_MAIN();
