#pragma once
#include "TMediaBackend.h"

class QAudioOutput;
class QMediaPlayer;

namespace discbook {

// The playback engine on Qt Multimedia (GStreamer). An audio output is always attached:
// without one an audio-only file fails to load, and with no sound device the output still
// runs the pipeline's clock, so playback takes its real time.
class TQtMediaBackend : public TMediaBackend {
    Q_OBJECT
public:
    explicit TQtMediaBackend(QObject* parent = nullptr);
    ~TQtMediaBackend() override;
    Q_DISABLE_COPY(TQtMediaBackend)

    void load(const QString& nativeFile) override;
    void unload() override;
    void play() override;
    void pause() override;
    void setPosition(qint64 milliseconds) override;
    qint64 position() const override;
    qint64 duration() const override;
    bool hasVideo() const override;
    void setVideoSink(QVideoSink* sink) override;
    void setVolume(float volume) override;
    float volume() const override;

private:
    void onStatus(int status);
    void onError(int error, const QString& message);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    enum class EState { Empty, Loading, Ready } m_state = EState::Empty;
};

}  // namespace discbook
