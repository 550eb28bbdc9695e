#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "TMediaBackend.h"

namespace discbook {

class TMPlayer;

// The clip played once before the main window appears: in a framed window in the middle of
// the screen, or centred on a black screen. Escape ends it; so does its end, a failure to
// open it, or a device that never starts playing. Either way finished() follows once.
class TStartClip : public QWidget {
    Q_OBJECT
public:
    // The bevel around a framed clip.
    static constexpr int kBevel = 10;
    // How long past the clip's length the end is waited for at most.
    static constexpr int kEndGraceMs = 5000;
    static constexpr int kMaxReplays = 10;

    // clipFile: the book path of the clip; blackScreen: the description's background key
    // asks for the black full screen.
    TStartClip(const QByteArray& clipFile, bool blackScreen,
               std::unique_ptr<TMediaBackend> backend = CreateMediaBackend());
    ~TStartClip() override;
    Q_DISABLE_COPY(TStartClip)

    // Where the window and the picture go for a picture of the given size on a screen:
    // the window's bounds, and the picture's rectangle inside the window.
    struct RLayout {
        QRect window;
        QRect picture;
    };
    static RLayout Layout(QSize picture, const QRect& screen, bool blackScreen);

    TMPlayer* ClipPlayer() const { return m_player.get(); }
    int ReplayCount() const { return m_replayCount; }
    bool Finished() const { return m_finished; }

    // The timers' handlers.
    void StartPlayback();
    void WaitForStart();
    void WaitForEnd();

signals:
    // The clip is over (played, skipped or failed); the main window may show.
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool openClip();
    void finish();

    const QByteArray m_clipFile;
    const bool m_blackScreen;
    std::unique_ptr<TMediaBackend> m_backend;
    std::unique_ptr<TMPlayer> m_player;
    QTimer m_startTimer;
    QTimer m_waitStartTimer;
    QTimer m_waitEndTimer;
    QElapsedTimer m_playing;
    int m_replayCount = 0;
    bool m_finished = false;
};

}  // namespace discbook
