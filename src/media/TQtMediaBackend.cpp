/*
 * Drives a QMediaPlayer and turns its status and error signals into the loaded, failed, ended and
 * playbackFailed reports of the engine interface. A small state decides what gets through: load
 * enters Loading, the first loaded status makes it Ready, and a failed load or an unload returns
 * it to Empty, where nothing is reported. Playback commands and queries pass straight to the
 * player, volume to the audio output.
 */
#include "TQtMediaBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace discbook {

namespace {

// Qt Multimedia picks its backend once, when the first player is made, from this variable;
// discbook plays through GStreamer unless the environment says otherwise.
QMediaPlayer* makePlayer(QObject* parent)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new QMediaPlayer(parent);
}

}  // namespace

TQtMediaBackend::TQtMediaBackend(QObject* parent)
    : TMediaBackend(parent), m_player(makePlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { onStatus(int(status)); });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error error, const QString& message) { onError(int(error), message); });
}

TQtMediaBackend::~TQtMediaBackend()
{
    // The player is a child object and outlives this destructor body, so it is cut off first;
    // otherwise stopping it could call back into an object being destroyed.
    m_player->disconnect(this);
    m_player->stop();
}

void TQtMediaBackend::load(const QString& nativeFile)
{
    // Set before the source, since the player may report a status from within setSource.
    m_state = EState::Loading;
    m_player->setSource(QUrl::fromLocalFile(nativeFile));
}

void TQtMediaBackend::unload()
{
    // Empty comes first, so that whatever stop and the cleared source report is dropped.
    m_state = EState::Empty;
    m_player->stop();
    m_player->setSource(QUrl());
}

void TQtMediaBackend::play()
{
    m_player->play();
}

void TQtMediaBackend::pause()
{
    m_player->pause();
}

void TQtMediaBackend::setPosition(qint64 milliseconds)
{
    m_player->setPosition(milliseconds);
}

qint64 TQtMediaBackend::position() const
{
    return m_player->position();
}

qint64 TQtMediaBackend::duration() const
{
    return m_player->duration();
}

bool TQtMediaBackend::hasVideo() const
{
    return m_player->hasVideo();
}

void TQtMediaBackend::setVideoSink(QVideoSink* sink)
{
    m_player->setVideoSink(sink);
}

void TQtMediaBackend::setVolume(float volume)
{
    m_output->setVolume(volume);
}

float TQtMediaBackend::volume() const
{
    return m_output->volume();
}

void TQtMediaBackend::onStatus(int status)
{
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
        // Seeking after the end reloads the medium: only the first load counts.
        if (m_state == EState::Loading) {
            m_state = EState::Ready;
            emit loaded();
        }
        break;
    case QMediaPlayer::EndOfMedia:
        if (m_state == EState::Ready)
            emit ended();
        break;
    case QMediaPlayer::InvalidMedia:
        if (m_state == EState::Loading) {
            // InvalidMedia and errorOccurred can both arrive for one bad file; whichever comes
            // first leaves Loading, so failed goes out once.
            m_state = EState::Empty;
            emit failed(m_player->errorString());
        }
        break;
    default:
        break;
    }
}

void TQtMediaBackend::onError(int error, const QString& message)
{
    if (QMediaPlayer::Error(error) == QMediaPlayer::NoError)
        return;
    if (m_state == EState::Loading) {
        m_state = EState::Empty;
        emit failed(message);
    } else if (m_state == EState::Ready) {
        emit playbackFailed(message);
    }
}

}  // namespace discbook
