// Timing harness of the media: the music's fade (its length and the longest gap between
// two volume steps, also with every core busy), the clip command up to its first video frame, an open up to a failure the
// engine reports, and a slide step of a 1024 x 768 JPEG. Each line prints the figure and its
// ratio to the goal. Runs on the offscreen platform with Qt Multimedia on GStreamer; no
// sound device is needed.
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "../demo/art/MediaWriters.h"
#include "foundation/TDosPathSpace.h"
#include "media/TFadeTicker.h"
#include "media/TMPlayer.h"
#include "media/TQtMediaBackend.h"
#include "media/TSlideImage.h"
#include "media/TVideoView.h"
#include "media/TVolumeFade.h"

using namespace discbook;

namespace {

// The goals only feed the printed ratios. No figure is checked against them, and the exit status
// stays 0 when one is missed.
constexpr double kFadeGoalMs = 2500;
constexpr double kGapLimitMs = 20;
constexpr double kFirstFrameGoalMs = 100;
constexpr double kFailureGoalMs = 200;
constexpr double kSlideGoalMs = 30;

// Tests the condition before handling events, so an already true condition returns at once. A
// timeout is not reported: the caller simply carries on.
void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Keeps every core busy while it lives.
class TLoad {
public:
    // The threads hold this object's address, so it must stay in place; the atomic member already
    // rules out copying and moving.
    TLoad()
    {
        // hardware_concurrency may return 0 when the count is unknown, and one thread is started
        // then.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            m_threads.emplace_back([this] {
                // The volatile counter keeps the compiler from dropping the spinning as work
                // without effect.
                volatile unsigned long spin = 0;
                // Relaxed order is enough, as the flag publishes no other data.
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~TLoad()
    {
        // The flag must be set before the joins, or the first join would wait forever on a
        // spinning thread.
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    unsigned threads() const { return unsigned(m_threads.size()); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

void fade(const char* condition)
{
    QElapsedTimer clock;
    std::vector<qint64> writes;
    RVolumeControl control;
    control.hasControl = [] { return true; };
    control.read = [] { return 0xffffffffu; };
    control.write = [&](quint32) { writes.push_back(clock.nsecsElapsed()); };
    TVolumeFade ramp(control);
    TFadeTicker ticker;
    bool done = false;
    double total = 0;
    // With qApp as the context the lambda runs in the application's thread, so waitUntil can read
    // the plain bool.
    QObject::connect(&ramp, &TVolumeFade::fadeInDone, qApp, [&] {
        total = clock.nsecsElapsed() / 1e6;
        done = true;
    });
    // Started before the ramp, so that any write, however early, is measured from a valid start
    // time.
    clock.start();
    ramp.StartFade(true);
    ticker.Start(ramp);
    waitUntil([&] { return done; }, 10000);
    // The ticker stops before the recorded times are read, so the list no longer grows under the
    // loop.
    ticker.Stop();
    double gap = 0;
    // Writes at 4, 9 and 31 ms give gaps of 5 and 22 ms, so the longest is 22 and its ratio to the
    // limit 1.10. The wait before the first write is not counted, and fewer than two writes leave
    // 0.
    for (size_t i = 1; i < writes.size(); ++i)
        gap = std::max(gap, (writes[i] - writes[i - 1]) / 1e6);
    std::printf("fade of 2489 steps (%s, %s ticker): %.0f ms, goal %.0f ms +-10 %%: ratio %.3f; longest gap %.1f ms, "
                "limit %.0f ms: ratio %.2f; %zu volume writes\n",
                condition, ticker.Realtime() ? "real-time" : "ordinary", total, kFadeGoalMs, total / kFadeGoalMs, gap,
                kGapLimitMs, gap / kGapLimitMs, writes.size());
}

// The file is closed on return, so the caller can open it at once. The DOS form of the path is
// returned even if the file could not be opened.
QByteArray writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return TDosPathSpace::fromNative(path);
}

void firstFrame(const QTemporaryDir& dir)
{
    QList<QImage> frames;
    for (int i = 0; i < 20; ++i) {
        QImage frame(320, 240, QImage::Format_RGB32);
        // The hue runs from 0 to 19 * 17 = 323, so the frames differ in colour and stay below the
        // limit of 360.
        frame.fill(QColor::fromHsv(i * 17, 200, 220));
        frames << frame;
    }
    const QByteArray clip = writeFile(dir.filePath(QStringLiteral("clip.avi")), WriteMjpegAvi(frames, 10));
    QWidget window;
    window.resize(340, 255);
    window.show();
    std::vector<double> times;
    // Each run builds a new player, but building it and setting its file happen before the clock
    // starts. The figure covers Open, Play and the wait.
    for (int run = 0; run < 7; ++run) {
        TMPlayer player(&window, std::make_unique<TQtMediaBackend>());
        player.SetDisplay(&window);
        player.SetFileName(clip);
        QElapsedTimer clock;
        clock.start();
        player.Open();
        player.Play();
        // The view pointer is tested first because it can be null. A run without a frame ends
        // after about 3000 ms and enters the list with that time.
        waitUntil([&] { return player.VideoView() && player.VideoView()->frameCount() > 0; }, 3000);
        times.push_back(clock.nsecsElapsed() / 1e6);
        player.Close();
    }
    std::sort(times.begin(), times.end());
    // With seven runs this is index 3, the fourth smallest, so one slow first run does not shift
    // it much.
    const double median = times[times.size() / 2];
    std::printf("clip command to first video frame: median %.1f ms, slowest %.1f ms (of %zu), goal %.0f ms: ratio %.2f\n",
                median, times.back(), times.size(), kFirstFrameGoalMs, median / kFirstFrameGoalMs);
}

void knownFailure(const QTemporaryDir& dir)
{
    QByteArray oddClip = WriteMjpegAvi({QImage(16, 16, QImage::Format_RGB32)}, 10);
    // The replacement has the same length, so the sizes and offsets inside the AVI still hold and
    // only the codec tag becomes unknown.
    oddClip.replace("MJPG", "ZZZZ");
    struct Case {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"an AVI no decoder takes (the engine fails)", writeFile(dir.filePath(QStringLiteral("odd.avi")), oddClip)},
        {"a file of no known kind (296)", writeFile(dir.filePath(QStringLiteral("text.mpg")), "plain text")},
        {"a missing file (275)", TDosPathSpace::fromNative(dir.filePath(QStringLiteral("absent.avi")))},
    };
    QWidget owner;
    // A new player for each case keeps the code printed from LastError apart from the case before.
    for (const Case& c : cases) {
        TMPlayer player(&owner, std::make_unique<TQtMediaBackend>());
        player.SetFileName(c.file);
        QElapsedTimer clock;
        clock.start();
        // The exception is an expected outcome here. It is swallowed so that the time and code are
        // still printed and the next case runs.
        try {
            player.Open();
        } catch (const EMCIDeviceError&) {
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("open to known failure, %s: %.1f ms (code %u), goal %.0f ms: ratio %.3f\n", c.what, ms,
                    player.LastError(), kFailureGoalMs, ms / kFailureGoalMs);
    }
}

void slideStep(const QTemporaryDir& dir)
{
    // QImage::save does not create folders, so this one must exist first.
    QDir(dir.path()).mkpath(QStringLiteral("slides"));
    for (int i = 0; i < 6; ++i) {
        // Photographic detail, so the decoder has real work.
        QImage picture(1024, 768, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 1024, 768);
        gradient.setColorAt(0, QColor::fromHsv(i * 50, 180, 230));
        gradient.setColorAt(1, QColor::fromHsv(i * 50 + 120, 200, 60));
        painter.fillRect(picture.rect(), gradient);
        // Fixed seeds give the same pictures on every run of the bench, yet a different one for
        // each file, so figures can be compared.
        QRandomGenerator random(quint32(i + 1));
        for (int line = 0; line < 3000; ++line) {
            painter.setPen(QColor::fromRgb(random.generate()));
            painter.drawLine(random.bounded(1024), random.bounded(768), random.bounded(1024), random.bounded(768));
        }
        painter.end();
        picture.save(dir.filePath(QStringLiteral("slides/%1.jpg").arg(i)), "JPG", 85);
    }
    QWidget window;
    window.resize(1100, 800);
    RImage element;
    element.right = 1024;
    element.bottom = 768;
    element.folder = TDosPathSpace::fromNative(dir.filePath(QStringLiteral("slides"))) + "\\";
    TSlideImage slides(&window, {element}, RSlideOptions());
    // The first showing happens before the timed loop, so its cost is in none of the figures.
    slides.ShowSlides(0);
    std::vector<double> times;
    for (int step = 0; step < 36; ++step) {
        QElapsedTimer clock;
        clock.start();
        // No events are handled between steps, so the figure is the time of this call alone,
        // without any repaint queued for later.
        slides.NextPicture();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 36 values this is index 18, the upper of the two middle ones.
    const double median = times[times.size() / 2];
    std::printf("slide step of a 1024x768 JPEG: median %.1f ms, slowest %.1f ms (of %zu), goal %.0f ms: ratio %.2f\n",
                median, times.back(), times.size(), kSlideGoalMs, median / kSlideGoalMs);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    fade("idle machine");
    {
        // The block ends the load: its destructor joins the threads, so the later measurements run
        // without them.
        TLoad load;
        std::printf("(%u busy threads)\n", load.threads());
        fade("every core busy");
    }
    firstFrame(dir);
    knownFailure(dir);
    slideStep(dir);
    return 0;
}
