#pragma once
// Small media files written into a temporary folder, and the book paths that name them.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "../components/TestSupport.h"
#include "../../demo/art/ArtSound.h"
#include "../../demo/art/MediaWriters.h"
#include "foundation/TDosPathSpace.h"

namespace discbook::test {

class MediaFolder {
public:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QByteArray dosPath(const QString& name) const { return TDosPathSpace::fromNative(path(name)); }

    // Writes bytes as a file; returns its book path.
    QByteArray write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return dosPath(name);
    }
    // A tone of the given length.
    QByteArray wave(const QString& name, double lengthMs) const
    {
        return write(name, SynthesizeSound(lengthMs, {{0, 440, lengthMs, 0.3}}, 0));
    }
    // Frames of changing colour, each with its number in a corner.
    QByteArray avi(const QString& name, QSize size, int frames, int fps) const
    {
        QList<QImage> pictures;
        for (int i = 0; i < frames; ++i) {
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(QColor::fromHsv((i * 37) % 360, 220, 230));
            pictures << frame;
        }
        return write(name, WriteMjpegAvi(pictures, fps));
    }
    QByteArray folder(const QString& name) const
    {
        QDir(m_dir.path()).mkpath(name);
        return dosPath(name);
    }

private:
    QTemporaryDir m_dir;
};

// Delivers what is queued (the devices' notices are queued events).
inline void DrainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

}  // namespace discbook::test
