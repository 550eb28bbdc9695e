#pragma once
#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "MyTypes.h"
#include "TCommandTable.h"
#include "media/TStartClip.h"

namespace discbook {

class TBackgroundMusic;
class TMainForm;
class TMyAviPlayer;
class TOptionsForm;
class TSlideImage;
class TSound;

// The main window's media and options: the Options dialog, the background music, the
// sound and clip player with its clip windows, the slide pictures, the model view and the
// start clip. It takes its part of start-up, of every screen switch, of the pointer logic
// and of teardown, and carries out the media commands.
class TMainMedia : public QObject {
    Q_OBJECT
public:
    explicit TMainMedia(TMainForm& form);
    ~TMainMedia() override;
    Q_DISABLE_COPY(TMainMedia)

    // The loader's part before the first frame: the slide pictures.
    void Create();
    // After the first frame: the Options dialog (with the codec check and its enabling
    // step), the music player and the clip windows, unless something needed them before.
    void PrepareAfterFirstFrame();
    // The first view: the start clip when the book has one and the options want it, then
    // (or at once) showWindow, then the music.
    void ShowFirstView(std::function<void()> showWindow, bool startClipAllowed);

    // A screen switch, in its order: the switch begins (the 3D timer stops, the model view
    // freezes away from the first screen), the components learn the screen, the skin is built.
    void ScreenSwitching(int index);
    void ScreenChanged(int index);
    void ScreenBuilt(int index);

    // Carries out a media command row; false when the row is not a media one.
    bool Execute(CommandRow row, const QByteArray& command, ElementKind elementKind);
    // The "exit" command: a playing model view keeps its frame.
    void BeforeExit();
    // A sound from a page link or a dropped file.
    void PlaySound(const QByteArray& path);

    // The pointer logic's questions about the model view.
    bool ModelViewCovers(QPoint point) const;
    bool ModelViewTakesPress(QPoint point);
    void FreezePlayingModelView();

    // Teardown: the start clip, the 3D timer, the music (stored, faded out), the players.
    void Teardown();

    // Made on first use (see PrepareAfterFirstFrame); null after Teardown.
    TOptionsForm* Options();
    TBackgroundMusic* Music();
    TSound* Sound();
    TSlideImage* Slides() const { return m_slides; }
    TMyAviPlayer* ModelView() const { return m_modelView.get(); }
    TStartClip* StartClip() const { return m_startClip.data(); }
    const QTimer& ThreeDStartTimer() const { return m_threeDTimer; }

private:
    void afterShown();
    void threeDCommand();
    void onThreeDTick();
    bool modelViewShownHere() const;
    void connectOptions();
    void ensurePlayers();

    TMainForm& m_form;
    TOptionsForm* m_options = nullptr;
    TBackgroundMusic* m_music = nullptr;
    TSound* m_sound = nullptr;
    TSlideImage* m_slides = nullptr;
    std::unique_ptr<TMyAviPlayer> m_modelView;
    QPointer<TStartClip> m_startClip;
    QTimer m_threeDTimer;
    bool m_playersMade = false;
};

}  // namespace discbook
