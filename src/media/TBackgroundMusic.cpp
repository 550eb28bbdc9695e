/*
 * Plays a list of songs round and round through one private TMPlayer and keeps the song index and
 * position in the settings store from one run to the next. StartMusic and NextSong both load
 * through openSong, and a false result there switches the music off. Volume ramps run on the
 * ticker's thread, so StopMusic ends that thread before it stops the fade or closes the player.
 */
#include "TBackgroundMusic.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "TMPlayer.h"
#include "TVolumeFade.h"
#include "foundation/TSettingsStore.h"

namespace discbook {

TBackgroundMusic::TBackgroundMusic(QWidget* parent, QList<QByteArray> songs, QByteArray programDirectory,
                                   TSettingsStore& store, bool musicOn, std::unique_ptr<TMediaBackend> backend)
    : QObject(parent),
      m_songs(std::move(songs)),
      m_programDirectory(std::move(programDirectory)),
      m_store(store),
      m_player(std::make_unique<TMPlayer>(nullptr, std::move(backend))),
      m_musicOn(musicOn && !m_songs.isEmpty())
{
    // The two lambdas keep this raw pointer. It stays valid because m_fade is declared after
    // m_player and so is destroyed before it.
    TMediaBackend* engine = &m_player->Backend();
    RVolumeControl volume;
    volume.hasControl = [] { return true; };
    volume.read = [engine] {
        // The one level goes into both 16-bit halves: a volume of 0.5 becomes 32768 and is
        // returned as 0x80008000.
        const quint32 level = quint32(std::lround(qBound(0.0f, engine->volume(), 1.0f) * 65535.0f));
        return level | level << 16;
    };
    volume.write = [engine](quint32 packed) {
        // The player's output has one volume: the louder channel's.
        const quint32 louder = qMax(packed & 0xffff, packed >> 16);
        engine->setVolume(float(louder) / 65535.0f);
    };
    m_fade = std::make_unique<TVolumeFade>(volume);
    connect(m_player.get(), &TMPlayer::Notify, this, &TBackgroundMusic::NextSong);
}

TBackgroundMusic::~TBackgroundMusic()
{
    m_ticker.Stop();
}

void TBackgroundMusic::SetMusicOn(bool on)
{
    if (m_musicOn == on)
        return;
    m_musicOn = on;
    emit musicOnChanged(on);
}

bool TBackgroundMusic::openSong(bool fadeIn, qint32 position)
{
    try {
        // The description's list holds resolved paths; a bare name is the program's.
        const QByteArray song = m_songs.value(m_songIndex);
        // The two parts are joined as they are, so the separator has to be in one of them.
        m_player->SetFileName(song.contains(":\\") ? song : m_programDirectory + song);
        m_player->Open();
        // Seek leaves the player stopped, so it has to come before Play.
        if (position > 0)
            m_player->Seek(position);
        if (fadeIn)
            StartFade(true);
        m_player->Play();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TBackgroundMusic::StartMusic()
{
    // A missing song value leaves the position alone too.
    if (const auto song = m_store.readInteger(kSongValue)) {
        m_songIndex = *song;
        if (const auto position = m_store.readInteger(kPositionValue))
            m_songPosition = *position;
    }
    // A stored song the list no longer has starts the first song from its beginning.
    if (m_songIndex < 0 || m_songIndex >= m_songs.size()) {
        m_songIndex = 0;
        m_songPosition = 0;
    }
    if (m_songs.isEmpty() || !openSong(true, m_songPosition))
        SetMusicOn(false);
}

void TBackgroundMusic::StopMusic(bool fade)
{
    // Both values are taken before the fade, so the next start resumes where the fade began. After
    // Close, Position would give 0.
    m_store.writeInteger(kSongValue, m_songIndex);
    m_store.writeInteger(kPositionValue, m_player->Position());
    if (fade && m_player->Opened()) {
        // The program waits for silence, but not for ever, and takes no clicks meanwhile.
        QEventLoop loop;
        // Connected before the fade starts so that its end cannot be missed: a signal emitted on
        // the ticker's thread is queued here and delivered once exec runs.
        connect(m_fade.get(), &TVolumeFade::fadeOutDone, &loop, &QEventLoop::quit);
        StartFade(false);
        if (m_fade->Running()) {
            QTimer::singleShot(kFadeOutWaitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // After a timeout the ticker may still be stepping; joining it keeps it from writing the
        // volume during the lines below.
        m_ticker.Stop();
        m_fade->Stop();
        m_player->Close();
        m_fade->RestoreSavedVolume();
        return;
    }
    m_ticker.Stop();
    if (m_fade->Running()) {
        m_fade->Stop();
        m_fade->RestoreSavedVolume();
    }
    m_player->Close();
}

void TBackgroundMusic::NextSong()
{
    if (m_player->NotifyValue() != NotifyResult::Successful || m_songs.isEmpty())
        return;
    // With three songs index 2 is followed by 0, and a single song repeats.
    m_songIndex = (m_songIndex + 1) % int(m_songs.size());
    if (!openSong(false, 0))
        SetMusicOn(false);
}

void TBackgroundMusic::ToggleMusic()
{
    if (m_musicOn) {
        // Listeners hear of the change before the fade-out, which can take up to kFadeOutWaitMs.
        SetMusicOn(false);
        StopMusic(true);
    } else {
        if (m_beforeStart)
            m_beforeStart();
        SetMusicOn(true);
        StartMusic();
    }
    // Written last because StartMusic may have switched the music off again; the outcome is
    // stored, not the request.
    m_store.writeBool(kMusicOnValue, m_musicOn);
}

void TBackgroundMusic::StartFade(bool fadeIn)
{
    // One fade at a time: the running one hands its level over.
    m_ticker.Stop();
    m_fade->StartFade(fadeIn);
    if (m_fade->Running())
        m_ticker.Start(*m_fade);
}

}  // namespace discbook
