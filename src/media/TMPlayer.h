#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <stdexcept>

#include "TMediaBackend.h"
#include "TVideoView.h"

class QVideoFrame;
class QVideoSink;
class QWidget;

namespace discbook {


enum TMPDeviceTypes {
    dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther, dtOverlay,
    dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio,
};

// The device's mode as Mode reports it.
enum class MediaMode : quint8 { NotReady, Stopped, Playing, Recording, Seeking, Paused, MediaOpen };

// The outcome a completion notice carries.
enum class NotifyResult { Successful, Superseded, Aborted, Failure };

// The device component's error: no device open, or an open that failed.
class EMCIDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one media device of the book: opens a file, plays, pauses, stops, seeks, tells
// position and length, shows video in a given window, and reports the end of a play
// request as a queued completion notice (Notify). It keeps the device semantics on top of
// its playback engine: stop keeps the position, play at the end reports success and does
// nothing, a pause keeps the pending notice, a notice from an earlier open is dropped, and
// an open waits at most kOpenTimeoutMs. Positions are milliseconds.
class TMPlayer : public QObject {
    Q_OBJECT
public:
    // Result codes (LastError).
    static constexpr quint32 kNoError = 0;
    static constexpr quint32 kInvalidDevice = 257;      // no device is open
    static constexpr quint32 kCannotLoadDriver = 266;   // no decoder here takes the medium
    static constexpr quint32 kFileNotFound = 275;
    static constexpr quint32 kNotReady = 276;           // the open did not finish in time
    static constexpr quint32 kNotApplicable = 278;      // e.g. resume of a device not paused
    static constexpr quint32 kInvalidFile = 296;        // a header no known container has
    static constexpr quint32 kFileRead = 348;
    static constexpr int kOpenTimeoutMs = 3000;
    // Time formats.
    static constexpr int kTimeFormatMilliseconds = 0;
    static constexpr int kTimeFormatTmsf = 10;

    // backend: the device's playback engine.
    explicit TMPlayer(QObject* parent, std::unique_ptr<TMediaBackend> backend = CreateMediaBackend());
    ~TMPlayer() override;
    Q_DISABLE_COPY(TMPlayer)

    // ---- properties
    bool AutoRewind() const { return m_autoRewind; }
    void SetAutoRewind(bool on) { m_autoRewind = on; }
    TMPDeviceTypes DeviceType() const { return m_deviceType; }
    void SetDeviceType(TMPDeviceTypes type) { m_deviceType = type; }
    // The medium to open: a path of the book's path space (Windows-1251).
    QByteArray FileName() const { return m_fileName; }
    void SetFileName(const QByteArray& dosPath) { m_fileName = dosPath; }
    bool Shareable() const { return m_shareable; }
    void SetShareable(bool on) { m_shareable = on; }
    QWidget* Display() const { return m_display; }

    // ---- state
    bool Opened() const { return m_opened; }
    bool HasVideo() const { return m_hasVideo; }
    bool CanPlay() const { return m_canPlay; }
    bool CanStep() const { return m_canStep; }
    bool CanEject() const { return false; }
    bool CanRecord() const { return false; }
    // Bit 0 step, 1 eject, 2 play, 3 record, 4 video.
    quint8 Capabilities() const;
    quint16 DeviceId() const { return m_deviceId; }
    qint32 StepFrames() const { return m_stepFrames; }
    quint32 LastError() const { return m_lastError; }
    NotifyResult NotifyValue() const { return m_notifyValue; }
    qint32 NaturalWidth() const { return m_natural.width(); }
    qint32 NaturalHeight() const { return m_natural.height(); }
    int TimeFormat() const { return m_timeFormat; }

    // ---- operations
    // Closes what is open, then opens FileName; throws EMCIDeviceError (LastError says why)
    // and stays closed on failure.
    void Open();
    // Closes the open device; a pending notice reports Aborted. Nothing when closed.
    void Close();
    // Plays from the position; the end is reported when notification is on (the default).
    quint32 Play();
    // Stops and keeps the position; a pending notice reports Aborted.
    quint32 Stop();
    // Pauses; a pending notice stays pending.
    quint32 PauseOnly();
    // Continues a paused device; else plays.
    quint32 Resume();
    // Playing → paused, paused → playing, else nothing.
    quint32 Pause();
    // Moves to a position (stopped there); a pending notice reports Aborted.
    quint32 Seek(qint32 position);
    quint32 Rewind();
    // The next command requests a notice (true) or none (false), once.
    void SetNotify(bool notify);
    void SetTimeFormat(int format);
    qint32 Length();
    // 0 when nothing is open.
    qint32 Position();
    // NotReady when nothing is open.
    MediaMode Mode();
    // The window the video draws in; none: a window of the device's own.
    void SetDisplay(QWidget* control);
    // (x, y, width, height) of the picture in the display; empty without video.
    QRect GetDisplayRect() const;
    // Places the picture; a width and height of 0 mean its natural size at (x, y).
    void SetDisplayRect(const QRect& rect);
    // The text of LastError.
    QString ErrorMessage() const;
    static QString ErrorText(quint32 code);

    // The engine, for tests and for the fade of the music's volume.
    TMediaBackend& Backend() { return *m_backend; }
    // The widget the picture draws in; null before any video was opened.
    TVideoView* VideoView() const { return m_view; }

signals:
    // A completion notice arrived; NotifyValue says how the request ended.
    void Notify();

private:
    void requireOpen() const;
    // The flag rules: a waiting command asks for a notice only when armed, a notifying one
    // unless the armed value is false. Both disarm.
    bool waitNotifyFlag();
    bool defaultNotifyFlag();
    // A command done: LastError 0.
    quint32 succeed();
    void post(NotifyResult result);
    void deliver(NotifyResult result, quint32 openTag);
    void supersedePending(NotifyResult result);
    void onEnded();
    void onPlaybackFailed();
    bool atEnd();
    void readCapabilities(bool headerHasVideo, QSize headerSize);
    quint32 checkFile(QString* native, bool* hasVideo, QSize* size);
    void ensureView();
    void placeView();
    void onDisplayDestroyed();

    std::unique_ptr<TMediaBackend> m_backend;
    QVideoSink* m_sink = nullptr;
    QPointer<TVideoView> m_view;
    QPointer<QWidget> m_display;

    bool m_autoRewind = false;
    TMPDeviceTypes m_deviceType = dtAutoSelect;
    QByteArray m_fileName;
    bool m_shareable = false;

    bool m_opened = false;
    bool m_hasVideo = false;
    bool m_canPlay = false;
    bool m_canStep = false;
    bool m_notify = false;
    bool m_useNotify = false;
    quint16 m_deviceId = 0;
    qint32 m_stepFrames = 0;
    quint32 m_lastError = kNoError;
    NotifyResult m_notifyValue = NotifyResult::Successful;
    QSize m_natural;
    int m_timeFormat = kTimeFormatMilliseconds;

    MediaMode m_mode = MediaMode::NotReady;
    bool m_ended = false;         // the medium played to its end and has not moved since
    bool m_pending = false;       // a play request waits for its completion notice
    quint32 m_openTag = 0;        // counts opens; notices carry the tag of theirs
    QRect m_destination;          // empty: the picture fills the display
};

}  // namespace discbook
