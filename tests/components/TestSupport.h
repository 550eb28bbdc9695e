#pragma once
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <functional>

namespace discbook::test {

// Runs the event loop until done() holds or the timeout passes; returns done(). A short
// wake-up timer keeps the loop from blocking when nothing else arrives.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the event loop run for a while, for checks that nothing more happens.
inline void RunEventLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

inline QImage Solid(QSize size, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(QColor::fromRgb(colour));
    return image;
}

// One channel of the cross-fade formula.
inline int BlendByte(int from, int to, int level) {
    return from + ((level * (to - from)) >> 8);
}

// The level at which a blend of solid from → to gives pixel, or -1 if none does.
inline int LevelShown(QRgb pixel, QRgb from, QRgb to) {
    int found = -1;
    for (int level = 0; level < 256; ++level) {
        if (BlendByte(qRed(from), qRed(to), level) == qRed(pixel)
            && BlendByte(qGreen(from), qGreen(to), level) == qGreen(pixel)
            && BlendByte(qBlue(from), qBlue(to), level) == qBlue(pixel)) {
            if (found != -1)
                return -1;  // ambiguous
            found = level;
        }
    }
    return found;
}

}  // namespace discbook::test
