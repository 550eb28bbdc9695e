// Archive timings, each printed as the figure, the peer's figure where there is one (taken
// in the same run), and the ratio to the goal:
//   - listing an archive of 10 000 entries and writing its pages, as the reader does when a
//     page links the archive: goal under 1 s;
//   - unpacking a 50 MB stored archive into a fresh folder: goal within 1.3 × the time of
//     `bsdtar -xf` on the same archive, the two taken in turn.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TRar4Writer.h"
#include "archive/TArchiveExtractor.h"
#include "components/TUnRar.h"
#include "foundation/TConfinedFolder.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {
namespace {

// A short write counts as a failure, just like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 100 folders of 100 files, every other folder with an entry of its own, Cyrillic names.
QByteArray tenThousandEntries()
{
    QList<TRar4Writer::REntry> entries;
    const quint32 time = TRar4Writer::DosTime(2020, 5, 17, 10, 30);
    for (int f = 0; f < 100; ++f) {
        // Ten chapters share a section: f = 37 gives chapter 37 in section 3.
        const QString folder = QStringLiteral("Раздел %1\\Глава %2").arg(f / 10).arg(f);
        if (f % 2 == 0) {
            TRar4Writer::REntry entry;
            entry.name = folder;
            entry.folder = true;
            entry.dosTime = time;
            entries.append(entry);
        }
        // A folder's own entry takes the place of one file, so each folder adds exactly 100
        // entries and the total stays 10 000. Odd folders are known only from the paths of their
        // files.
        for (int i = 0; i < 100 - (f % 2 == 0 ? 1 : 0); ++i) {
            TRar4Writer::REntry entry;
            entry.name = QStringLiteral("%1\\страница %2.htm").arg(folder).arg(i);
            entry.data = QByteArray(16 + i, 'x');
            entry.dosTime = time;
            // Mixes both kinds of name in one archive: files 0, 3, 6 and so on set the flag.
            entry.unicodeName = i % 3 == 0;
            entries.append(entry);
        }
    }
    return TRar4Writer::Archive(entries);
}

// 50 MB: forty files of 1 MiB and one of 8 MiB and some, in three folders.
QByteArray fiftyMegabytes()
{
    QList<TRar4Writer::REntry> entries;
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 7919) >> 3);
    for (int i = 0; i < 40; ++i) {
        TRar4Writer::REntry entry;
        entry.name = QStringLiteral("data%1\\part%2.bin").arg(i % 3).arg(i);
        entry.data = block;
        // The first byte runs from 0 to 39, so no two of these files are identical.
        entry.data[0] = char(i);
        entries.append(entry);
    }
    TRar4Writer::REntry large;
    large.name = QStringLiteral("large.bin");
    large.data = block.repeated(8) + QByteArray(50000000 - 48 * (1 << 20), 'z');
    entries.append(large);
    return TRar4Writer::Archive(entries);
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with the
// odd round counts used here the middle element is the exact median, index 2 of 5 or 3 of 7.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int listingBench(const QTemporaryDir& dir)
{
    const QString archive = dir.filePath(QStringLiteral("big-listing.rar"));
    if (!writeFile(archive, tenThousandEntries()))
        return 1;
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        // A new folder each round, so pages from an earlier round can neither speed up this one
        // nor spoil the count below.
        const QString temp = dir.filePath(QStringLiteral("temp%1").arg(round));
        QDir().mkpath(temp);
        int shown = 0;
        RUnRarHost host;
        host.openPage = [&shown](const QByteArray&) { ++shown; };
        QElapsedTimer clock;
        clock.start();
        {
            // Constructed after the clock starts, so its set-up is part of the figure.
            TUnRar unrar(host, temp, TDosPathSpace::fromNative(temp) + '\\');
            unrar.OpenArchiveListing(TDosPathSpace::fromNative(archive), QByteArray());
            // Read before the folder is listed, which keeps the check out of the measured time.
            times.push_back(clock.nsecsElapsed() / 1e9);
            const int pages = int(QDir(TDosPathSpace::toNative(unrar.ListingDir())).entryList(QDir::Files).size());
            // Guards against timing a run that did less than the full work: one page opened and
            // 113 files written. The 100 and the 10 match the numbers of chapter and section
            // folders.
            if (shown != 1 || pages != 2 + 1 + 100 + 10) {
                std::fprintf(stderr, "listing: shown %d, %d pages\n", shown, pages);
                return 1;
            }
        }
    }
    const double figure = median(times);
    std::printf("listing 10 000 entries + pages: %.3f s (median of %zu), goal 1.000 s, ratio %.2f\n", figure,
                times.size(), figure / 1.0);
    // Pushes the line out now, so that it is not held in the buffer while a child process may be
    // writing to the same output.
    std::fflush(stdout);
    return 0;
}

int unpackBench(const QTemporaryDir& dir)
{
    const QString archive = dir.filePath(QStringLiteral("fifty.rar"));
    if (!writeFile(archive, fiftyMegabytes()))
        return 1;
    // Looked up before any round, since without the peer there is no ratio to report and the run
    // fails.
    const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    if (bsdtar.isEmpty()) {
        std::fprintf(stderr, "bsdtar is not installed (Debian: libarchive-tools)\n");
        return 1;
    }
    std::vector<double> ours, peer;
    // Taking turns exposes both programs to the same changes in machine load.
    for (int round = 0; round < 7; ++round) {
        const QString mine = dir.filePath(QStringLiteral("ours%1").arg(round));
        const QString theirs = dir.filePath(QStringLiteral("bsdtar%1").arg(round));
        // bsdtar needs the folder given to -C to exist already. Our own target is not made here
        // but left to the calls under the clock.
        QDir().mkpath(theirs);

        QElapsedTimer clock;
        clock.start();
        QString error;
        const TConfinedFolder root = TConfinedFolder::openRoot(mine, &error);
        const TArchiveExtractor::RReport report = TArchiveExtractor::Extract(archive, root, {});
        ours.push_back(clock.nsecsElapsed() / 1e9);
        // 41 is the forty parts plus large.bin; the reader must also have stopped at the archive's
        // end mark, or the time is worthless.
        if (report.written != 41 || report.read.endResult != rrEndArchive) {
            std::fprintf(stderr, "unpacking: %d written, end %d\n", report.written, report.read.endResult);
            return 1;
        }

        clock.restart();
        // Waits for the process to finish, so the peer's time includes starting it. A failed start
        // or a crash gives a negative status and ends the benchmark as well.
        const int status = QProcess::execute(bsdtar, {QStringLiteral("-xf"), archive, QStringLiteral("-C"), theirs});
        peer.push_back(clock.nsecsElapsed() / 1e9);
        if (status != 0)
            return 1;
        // Removed outside both timings; otherwise the rounds would pile up 14 unpacked copies.
        QDir(mine).removeRecursively();
        QDir(theirs).removeRecursively();
    }
    const double figure = median(ours), peerFigure = median(peer);
    std::printf("unpacking 50 MB stored: %.3f s, bsdtar -xf %.3f s (medians of %zu), ratio %.2f, goal 1.30\n", figure,
                peerFigure, ours.size(), figure / peerFigure);
    // The ratio is only printed: missing the goal does not change the exit code.
    return 0;
}

}  // namespace
}  // namespace discbook

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The bitwise | runs both benchmarks even if one fails, where || would skip the second after a
    // failure. The exit code is 0 only if both succeed.
    return discbook::listingBench(dir) | discbook::unpackBench(dir);
}
