// The search's speed goals, measured side by side in one run:
//  1. discbook-tool find on a 200 000-key word index (index.idx about 12 MB, one key listing
//     5 000 pages), from the disk and from interface.dat, against grep -n -x -F of the key
//     over keywords.idx alone (the peer; goal: find within 1.0 x grep);
//  2. the index search's page scan over a 1 000-page book of 20 KB pages without pictures
//     (goal: at least 300 pages/s) and how soon a stop takes effect (goal: 100 ms);
//  3. discbook-tool index over that book (goal: under 5 s).
// A timing harness: each figure is the median of several runs, printed with its goal and
// the ratio to it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "TCodePage.h"
#include "TContainerWriter.h"
#include "TFindTxtHtml.h"
#include "TPackedContainer.h"
#include "TProcessPaths.h"

using namespace discbook;

namespace {

constexpr int kKeys = 200000;
constexpr int kListedPages = 5000;
constexpr int kFilePages = 6000;
constexpr int kScanPages = 1000;
constexpr int kPageBytes = 20 * 1024;
constexpr int kRuns = 15;

const QString kTool = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook-tool");

QByteArray cyrillicWord(QRandomGenerator& random, int length)
{
    QByteArray word;
    for (int i = 0; i < length; ++i)
        word += char(0xE0 + random.bounded(32));  // а..я in Windows-1251
    return word;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The word index of the first goal; returns the key that lists kListedPages pages (the
// last line: the whole of both files is read for it).
QByteArray writeLargeIndex(const QString& folder)
{
    QRandomGenerator random(20240611);
    QByteArray keywords, index, files;
    QByteArray key;
    QSet<QByteArray> seen;
    for (int k = 0; k < kKeys; ++k) {
        do
            key = cyrillicWord(random, 4 + random.bounded(11));
        while (seen.contains(key));
        seen.insert(key);
        keywords += key + "\r\n";
        QByteArray pages;
        const int count = k == kKeys - 1 ? kListedPages : 10 + random.bounded(8);
        for (int p = 0; p < count; ++p) {
            if (!pages.isEmpty())
                pages += ':';
            pages += QByteArray::number(k == kKeys - 1 ? p + 1 : 1 + random.bounded(kFilePages));
        }
        index += pages + "\r\n";
    }
    for (int p = 1; p <= kFilePages; ++p)
        files += "pages\\p" + QByteArray::number(p) + ".htm#:#" + TCodePage::fromUnicode(QStringLiteral("Страница ")) +
                 QByteArray::number(p) + "\r\n";
    write(folder + QStringLiteral("/keywords.idx"), keywords);
    write(folder + QStringLiteral("/index.idx"), index);
    write(folder + QStringLiteral("/files.idx"), files);
    std::printf("index: %d keys, index.idx %.1f MB, keywords.idx %.1f MB\n", kKeys, index.size() / 1048576.0,
                keywords.size() / 1048576.0);
    return key;
}

// Milliseconds of the median of runs of program with arguments (output thrown away).
double medianRunMs(const QString& program, const QStringList& arguments, int expectedExit)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        process.waitForFinished(60000);
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (process.exitCode() != expectedExit) {
            std::printf("  %s exited with %d\n", qPrintable(program), process.exitCode());
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void findAgainstGrep()
{
    QTemporaryDir disc;
    const QString disk = disc.filePath(QStringLiteral("disk/RUN"));
    const QByteArray key = writeLargeIndex(disk);
    // The same files only in the container of a second book.
    const QString packed = disc.filePath(QStringLiteral("packed/RUN"));
    QDir().mkpath(packed);
    QDir().mkpath(disc.filePath(QStringLiteral("stage/RUN")));
    for (const char* name : {"keywords.idx", "index.idx", "files.idx"})
        QFile::copy(disk + QLatin1Char('/') + QLatin1String(name),
                    disc.filePath(QStringLiteral("stage/RUN/")) + QLatin1String(name));
    QString error;
    TContainerWriter::packFolder(disc.filePath(QStringLiteral("stage")), packed + QStringLiteral("/interface.dat"), &error);

    const QString text = TCodePage::toUnicode(key);
    const QString keyFile = disc.filePath(QStringLiteral("key"));
    // grep is given the key as bytes, exactly as its line stands in the file (CR included).
    write(keyFile, key + "\r");
    const QStringList grep = {QStringLiteral("-c"), QStringLiteral("grep -n -x -F -f \"$0\" \"$1\""), keyFile,
                              disk + QStringLiteral("/keywords.idx")};
    for (const char* locale : {"", "C"}) {
        QStringList withLocale = grep;
        if (*locale)
            withLocale[1] = QStringLiteral("LC_ALL=C ") + withLocale[1];
        const double peer = medianRunMs(QStringLiteral("/bin/sh"), withLocale, 0);
        const double onDisk = medianRunMs(kTool, {QStringLiteral("find"), disk, text}, 0);
        const double inContainer = medianRunMs(kTool, {QStringLiteral("find"), packed, text}, 0);
        std::printf("find vs grep%s: grep %.1f ms; find on disk %.1f ms (ratio %.2f), find from interface.dat %.1f ms "
                    "(ratio %.2f); goal: ratio at most 1.00\n",
                    *locale ? " (LC_ALL=C)" : " (the environment's locale)", peer, onDisk, onDisk / peer, inContainer,
                    inContainer / peer);
    }
}

// A 1 000-page book of 20 KB pages of text like a book's: words of a 30 000-word vocabulary,
// the frequent ones often (rank r drawn with weight 1/r); the word "редкослово" stands on
// every 100th page.
QString writeScanBook(QTemporaryDir& disc)
{
    const QString book = disc.filePath(QStringLiteral("scan/RUN"));
    QRandomGenerator random(7);
    constexpr int kVocabulary = 30000;
    std::vector<QByteArray> vocabulary;
    std::vector<double> cumulative;
    double total = 0;
    for (int r = 1; r <= kVocabulary; ++r) {
        vocabulary.push_back(cyrillicWord(random, 3 + random.bounded(10)));
        total += 1.0 / r;
        cumulative.push_back(total);
    }
    auto word = [&] {
        const double at = random.generateDouble() * total;
        return vocabulary[size_t(std::lower_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin())];
    };
    for (int p = 0; p < kScanPages; ++p) {
        QByteArray body = "<html><head><title>" + TCodePage::fromUnicode(QStringLiteral("Страница ")) + QByteArray::number(p) +
                          "</title></head><body>";
        while (body.size() < kPageBytes) {
            body += "<p>";
            for (int w = 0; w < 12; ++w)
                body += word() + ' ';
            if (p % 100 == 50 && body.size() > kPageBytes / 2 && !body.contains("rare"))
                body += TCodePage::fromUnicode(QStringLiteral("редкослово ")) + "<!--rare-->";
            body += "</p>\n";
        }
        body += "</body></html>";
        write(book + QStringLiteral("/pages/p%1.htm").arg(p, 4, 10, QLatin1Char('0')), body);
    }
    return book;
}

void useBook(const QString& book)
{
    TProcessPaths paths = TProcessPaths::forBook(book);
    OpenContainer(book + QStringLiteral("/interface.dat"));
    SetContainerBase(paths.baseDirectory);
    SetProcessPaths(paths);
}

void scanAndStop(const QString& book)
{
    useBook(book);
    RFindTxt record;
    record.right = 200;
    record.bottom = 20;
    record.number = 1;
    RFindHost host;
    RFoundPages shown;
    host.showFoundPages = [&shown](const RFoundPages& pages) { shown = pages; };
    host.warning = [](const QString&) {};  // the book has no word index: its message is expected
    TFindTxtHtml find({record}, host);
    find.Box(0)->setText(QStringLiteral("редкослово"));
    find.SetIndexMode();
    QElapsedTimer clock;
    clock.start();
    find.FindNext(1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double pagesPerSecond = kScanPages / seconds;
    std::printf("index scan: %d pages in %.2f s = %.0f pages/s, %d found (goal: at least 300 pages/s, ratio %.2f)\n",
                kScanPages, seconds, pagesPerSecond, int(shown.size()), pagesPerSecond / 300);

    std::vector<double> latencies;
    for (int run = 0; run < 5; ++run) {
        find.Box(0)->setText(QStringLiteral("редкослово") + QString::number(run));
        qint64 asked = 0;
        QTimer::singleShot(150 + 37 * run, [&] {
            asked = clock.nsecsElapsed();
            find.SetIdle(true);
        });
        clock.restart();
        find.FindNext(1);
        latencies.push_back((clock.nsecsElapsed() - asked) / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    // A stop (a click, Esc) is handled where the scan lets events through, before each page:
    // it waits at most for the page being searched.
    const double perPage = 1000.0 / pagesPerSecond;
    const double worst = latencies.back() + perPage;
    std::printf("stop: the scan returns %.1f ms after the stop is handled (worst %.1f ms), plus at most one page "
                "(%.1f ms): %.1f ms (goal: 100 ms, ratio %.2f)\n",
                latencies[latencies.size() / 2], latencies.back(), perPage, worst, worst / 100);
}

void buildIndex(const QString& book)
{
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    tool.start(kTool, {QStringLiteral("index"), book});
    tool.waitForFinished(120000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("index build: %d pages in %.2f s (%s; goal: under 5 s, ratio %.2f)\n", kScanPages, seconds,
                tool.readAllStandardOutput().trimmed().constData(), seconds / 5);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A part may be named to run it alone: find, scan or index.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("find"))
        findAgainstGrep();
    if (only == QLatin1String("find"))
        return 0;
    QTemporaryDir disc;
    const QString book = writeScanBook(disc);
    if (only != QLatin1String("index"))
        scanAndStop(book);
    if (only != QLatin1String("scan"))
        buildIndex(book);
    return 0;
}
