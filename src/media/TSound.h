#pragma once
#include <QByteArray>
#include <functional>
#include <vector>

#include "MyTypes.h"
#include "TMPlayer.h"

class QWidget;

namespace discbook {

class TBackgroundMusic;
class TColorWinControl;

// The one player of single sounds and clips: a sound linked from a page or dropped on the
// window, the "play" command, and the clips of the "clip" command, which play in the clip
// windows of the current screen while a page pane shows their page. The background music
// stops while it plays and comes back after a sound.
class TSound : public TMPlayer {
    Q_OBJECT
public:
    // What a medium's end leads to.
    enum EEndAction { eaNothing = 0, eaReset = 3, eaClose = 4, eaMusicBack = 5 };
    // The kinds of PlayMedia.
    enum EKind { kindPlay = 0, kindSound = 3, kindClip = 4 };

    // The window's links the player needs.
    struct RHost {
        std::function<int()> currentScreen;
        // Shows a page in the HTML pane of a number; an empty page: the pane's own page.
        std::function<void(int pane, const QByteArray& page)> showPageInPane;
    };

    // window: the parent of the clip windows (the main window). music may be null.
    TSound(QWidget* window, const std::vector<RClip>& clips, TBackgroundMusic* music, RHost host,
           std::unique_ptr<TMediaBackend> backend = CreateMediaBackend());
    Q_DISABLE_COPY(TSound)

    // Plays a sound file (kind 3), a clip with its page (kind 4), or, without a name (kind
    // 0), ends what plays. Every failure is silent.
    void PlayMedia(const QByteArray& name, const QByteArray& page, int kind);
    // The notices: what the end of the medium leads to.
    void MediaEnded();
    // Ten seconds on or back, then play.
    void StepForward();
    void StepBack();
    // The clip windows of the current screen appear, those of the screen before go.
    void ShowForScreen(int currentScreen);

    int EndAction() const { return m_endAction; }
    const std::vector<TColorWinControl*>& ClipWindows() const { return m_clipWindows; }
    const std::vector<int>& ClipScreens() const { return m_clipScreens; }
    const std::vector<int>& ClipPanes() const { return m_clipPanes; }
    int PrevScreen() const { return m_prevScreen; }

signals:
    // The pointer is over a clip window: the skin's hover states end.
    void pointerOverClip();

private:
    bool isClip(const QByteArray& name) const;
    void musicOffFor(int kind);
    void startClip(const QByteArray& page);
    void bringMusicBack();

    TBackgroundMusic* const m_music;
    const RHost m_host;
    std::vector<TColorWinControl*> m_clipWindows;
    std::vector<int> m_clipScreens;
    std::vector<int> m_clipPanes;
    int m_prevScreen = -1;
    int m_endAction = eaNothing;
};

}  // namespace discbook
