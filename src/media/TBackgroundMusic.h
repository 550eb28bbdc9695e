#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "TFadeTicker.h"
#include "TMediaBackend.h"

class QWidget;

namespace discbook {

class TMPlayer;
class TSettingsStore;
class TVolumeFade;

// The book's background music: its songs (the description's default play list), played
// one after the other around the list, faded in at the start and out at the end on the
// music player's own volume. The song and position are kept in the book's store when the
// music stops and taken up again when it starts; the on/off switch is the BGSound option.
class TBackgroundMusic : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSongValue = "BGSoundSong";
    static constexpr const char* kPositionValue = "BGSoundPos";
    static constexpr const char* kMusicOnValue = "BGSound";
    // The longest the music's fade-out holds the program.
    static constexpr int kFadeOutWaitMs = 10000;

    // songs: paths relative to programDirectory; musicOn: the BGSound option (an empty list
    // switches it off).
    TBackgroundMusic(QWidget* parent, QList<QByteArray> songs, QByteArray programDirectory, TSettingsStore& store,
                     bool musicOn, std::unique_ptr<TMediaBackend> backend = CreateMediaBackend());
    ~TBackgroundMusic() override;
    Q_DISABLE_COPY(TBackgroundMusic)

    const QList<QByteArray>& SongList() const { return m_songs; }
    int SongIndex() const { return m_songIndex; }
    qint32 SongPosition() const { return m_songPosition; }
    bool MusicOn() const { return m_musicOn; }
    // Sets the switch in memory (the store is written by ToggleMusic only).
    void SetMusicOn(bool on);
    TMPlayer& MusicPlayer() { return *m_player; }
    TVolumeFade& Fade() { return *m_fade; }

    // Takes up the stored song and position and plays with a fade-in; a failure switches
    // the music off.
    void StartMusic();
    // Stores song and position and closes the player, after a fade-out when fade is true.
    void StopMusic(bool fade);
    // The player's notices: after a song's successful end the next one plays.
    void NextSong();
    // The "bgsound" command: off with a fade-out, or on (closing the clip and sound player
    // first); the new state is stored.
    void ToggleMusic();
    void StartFade(bool fadeIn);
    // What ToggleMusic does before it starts the music.
    void SetBeforeMusicStarts(std::function<void()> hook) { m_beforeStart = std::move(hook); }

signals:
    void musicOnChanged(bool on);

private:
    bool openSong(bool fadeIn, qint32 position);

    QList<QByteArray> m_songs;
    const QByteArray m_programDirectory;
    TSettingsStore& m_store;
    std::unique_ptr<TMPlayer> m_player;
    std::unique_ptr<TVolumeFade> m_fade;
    TFadeTicker m_ticker;  // declared after the fade it steps, so it stops first
    std::function<void()> m_beforeStart;
    int m_songIndex = 0;
    qint32 m_songPosition = 0;
    bool m_musicOn = false;
};

}  // namespace discbook
