#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QVideoSink;

namespace discbook {

// What the media device needs of a playback engine: load one file, play, pause, seek, tell
// position and length, draw video into a sink, set its volume. It reports back through
// signals on the main thread. The device keeps its own modes and notifications on top, so
// tests drive it with a scripted engine; the real one is Qt Multimedia.
class TMediaBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TMediaBackend() override = default;

    // Starts loading a native file; loaded() or failed() follows.
    virtual void load(const QString& nativeFile) = 0;
    // Drops the file; nothing is reported for it afterwards.
    virtual void unload() = 0;
    virtual void play() = 0;
    // Holds the position; also what the device's stop does.
    virtual void pause() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 position() const = 0;
    // 0 until known.
    virtual qint64 duration() const = 0;
    virtual bool hasVideo() const = 0;
    // Where the frames go; null for none.
    virtual void setVideoSink(QVideoSink* sink) = 0;
    // Linear volume 0…1 of the engine's own output. The music's fade sets it from its ticker
    // thread, while nothing else reads or writes it.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;

signals:
    void loaded();
    void failed(const QString& message);
    // Playback reached the end of the medium.
    void ended();
    // Playback stopped on an error after loading.
    void playbackFailed(const QString& message);
};

// Makes the engine of a new device; tests install their own.
using TMediaBackendFactory = std::function<std::unique_ptr<TMediaBackend>()>;

// The engine every new device gets: the installed factory, else Qt Multimedia.
std::unique_ptr<TMediaBackend> CreateMediaBackend();
// Installs a factory (an empty one restores Qt Multimedia).
void SetMediaBackendFactory(TMediaBackendFactory factory);

}  // namespace discbook
