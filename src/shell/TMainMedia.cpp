/*
 * Builds the window's media components in stages and forwards screen switches, commands and
 * pointer questions to them. Create makes the slide pictures, ensurePlayers makes the dialog,
 * music and sound players as one group, and the first 3d command makes the model view. The getters
 * Options, Music and Sound trigger ensurePlayers, so code that must not start the media engine
 * reads the member pointers instead. A switch passes through ScreenSwitching, ScreenChanged and
 * ScreenBuilt in that order. Teardown blocks further creation and then takes the components down,
 * which is why callers test the pointers they get.
 */
#include "TMainMedia.h"


#include "TMainForm.h"
#include "content/THtmlFrame.h"
#include "dialogs/TOptionsForm.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TProcessPaths.h"
#include "media/TBackgroundMusic.h"
#include "media/TBusyCursor.h"
#include "media/TCodecDiagnosis.h"
#include "media/TMyAviPlayer.h"
#include "media/TSlideImage.h"
#include "media/TSound.h"
#include "media/TStartClip.h"

namespace discbook {

namespace {

// Only an empty value or exactly "no" counts as absent; the comparison is case-sensitive, so "No"
// would be taken as a name.
bool named(const QByteArray& value)
{
    return !value.isEmpty() && value != "no";
}

bool anyButtonSound(const RInterface& ui)
{
    for (const RScreen& screen : ui.screens)
        for (const RBtn& button : screen.buttons)
            if (named(button.sound))
                return true;
    return false;
}


}  // namespace

TMainMedia::TMainMedia(TMainForm& form) : QObject(&form), m_form(form)
{
    // The timer repeats every 100 ms until onThreeDTick or a screen switch stops it; that
    // repetition is how a tick waits for a running effect.
    m_threeDTimer.setInterval(100);
    connect(&m_threeDTimer, &QTimer::timeout, this, &TMainMedia::onThreeDTick);
}

// Defaulted here because the header only forward declares TMyAviPlayer, and destroying the
// unique_ptr needs the complete type.
TMainMedia::~TMainMedia() = default;

void TMainMedia::Create()
{
    const RInterface& ui = m_form.Interface();
    TOptionValues& options = m_form.Options();
    // The slide pictures may show on the first screen; everything else waits (ensurePlayers).
    if (!ui.images.empty()) {
        RSlideOptions slideOptions;
        slideOptions.runSlideShow = options.runSlideShow;
        slideOptions.slideShowTime = options.slideShowTime;
        slideOptions.imageSequence = options.imageSequence;
        m_slides = new TSlideImage(&m_form, ui.images, slideOptions);
        // The pointer's real position is not passed on: (-1, -1) lies outside the window, so the
        // form gets a move that is over none of its area.
        connect(m_slides, &TSlideImage::pointerOverPicture, this,
                [this] { m_form.FormMouseMove(QPoint(-1, -1), Qt::NoModifier); });
    }
    // This normally reaches only the slides, as the sound player does not exist yet; ensurePlayers
    // gives it the current screen later.
    ScreenChanged(m_form.currentScreen());
}

void TMainMedia::PrepareAfterFirstFrame()
{
    ensurePlayers();
}

// The Options dialog, the codec check, the music player and the sound and clip player: no
// part of them shows in the window's first frame, and making them starts the media engine,
// which takes longer than all the rest of start-up. They are made after the first frame,
// or before it when something needs them.
void TMainMedia::ensurePlayers()
{
    if (m_playersMade)
        return;
    // Set before anything is built, so a call that comes back here during construction returns at
    // once instead of making a second set.
    m_playersMade = true;
    const RInterface& ui = m_form.Interface();
    const QByteArray& programDirectory = ProcessPaths().programDirectory;
    TOptionValues& options = m_form.Options();

    // The dialog comes first because the music handler below uses m_options without a test.
    m_options = new TOptionsForm(&m_form, options, *m_form.Store(), 0, int(ui.images.size()));
    connectOptions();
    // Nothing is installed here: the check says what is missing when debugging.
    TCodecDiagnosis::CheckDeclaredCodecs(ui.header.codec, options.clip);

    m_music = new TBackgroundMusic(&m_form, ui.header.bgSoundDefault, programDirectory, *m_form.Store(),
                                   options.bgSound);
    // A change of the music state, wherever it comes from, updates both the option value and the
    // dialog's box.
    connect(m_music, &TBackgroundMusic::musicOnChanged, this, [this](bool on) {
        m_form.Options().bgSound = on;
        m_options->SetMusicBox(on);
    });
    // The connection reports only changes made after it, so the starting state is copied by hand.
    m_options->SetMusicBox(m_music->MusicOn());

    TSound::RHost host;
    // These callbacks ask the form at each call, so they follow screen changes and cope with a
    // frame that does not exist.
    host.currentScreen = [this] { return m_form.currentScreen(); };
    host.showPageInPane = [this](int pane, const QByteArray& page) {
        if (m_form.Frame())
            m_form.Frame()->ShowInPane(pane, page);
    };
    // The sound player is handed the music player, so the music must exist before it and be
    // deleted after it.
    m_sound = new TSound(&m_form, ui.clips, m_music, host);
    connect(m_sound, &TSound::pointerOverClip, this, [this] { m_form.FormMouseMove(QPoint(-1, -1), Qt::NoModifier); });
    // Installed only now because the callback uses m_sound without a test; it closes the clip or
    // sound before music begins.
    m_music->SetBeforeMusicStarts([this] { m_sound->Close(); });
    // Catches up with the screen changes that ScreenChanged could not deliver while m_sound was
    // null.
    m_sound->ShowForScreen(m_form.currentScreen());

    m_options->EnableStartClipBox(named(ui.header.rolic));
    m_options->EnableButtonSoundBox(anyButtonSound(ui));
}

TOptionsForm* TMainMedia::Options()
{
    ensurePlayers();
    return m_options;
}

TBackgroundMusic* TMainMedia::Music()
{
    // The first call may build the whole group of players, not just the music, and so can take
    // noticeably long. After Teardown it returns null.
    ensurePlayers();
    return m_music;
}

TSound* TMainMedia::Sound()
{
    ensurePlayers();
    return m_sound;
}

// The slide handlers look up m_slides when the signal arrives, since a book without pictures has
// none. The option then has no slide player to act on.
void TMainMedia::connectOptions()
{
    connect(m_options, &TOptionsForm::fontRequested, this, [this] {
        if (m_form.Frame())
            m_form.Frame()->ChooseFont();
    });
    connect(m_options, &TOptionsForm::slideShowSwitched, this, [this](bool on) {
        if (m_slides)
            m_slides->SetRunSlideShow(on);
    });
    connect(m_options, &TOptionsForm::slidePeriodChanged, this, [this](int seconds) {
        if (m_slides)
            m_slides->SetPeriodSeconds(seconds);
    });
    connect(m_options, &TOptionsForm::slideOrderChanged, this, [this](int order) {
        if (m_slides)
            m_slides->SetImageSequence(order);
    });
}

// ---- the first view --------------------------------------------------------------------

void TMainMedia::ShowFirstView(std::function<void()> showWindow, bool startClipAllowed)
{
    const RHeader& header = m_form.Interface().header;
    // All three conditions must hold for a clip. With header.rolic set to "no", for example, the
    // window is shown at once even if the clip option is on.
    if (!startClipAllowed || !named(header.rolic) || !m_form.Options().clip) {
        showWindow();
        afterShown();
        return;
    }
    m_startClip = new TStartClip(ProcessPaths().programDirectory + header.rolic, named(header.background));
    connect(m_startClip.data(), &TStartClip::finished, this, [this, showWindow] {
        // This runs inside the clip's own signal, so deleting it directly would destroy the sender
        // during its emission. The QPointer becomes null by itself once the deletion happens.
        m_startClip->deleteLater();
        showWindow();
        afterShown();
    });
}

void TMainMedia::afterShown()
{
    // The option is read when the window is shown, not when the frame is painted; with music off,
    // no connection is made and the players are not built here.
    if (!m_form.Options().bgSound)
        return;
    // Opening the music waits for the media engine: the window's first frame comes first.
    connect(&m_form, &TMainForm::firstFramePainted, this, [this] {
        // Queued delivery lets the paint handler return before the music is opened, and the
        // single-shot connection ends after one delivery, so later frames do not start it again.
        // Music() is null if Teardown came in between.
        if (TBackgroundMusic* music = Music()) {
            TBusyCursor busy;
            music->StartMusic();
        }
    }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// ---- screen switches -------------------------------------------------------------------

void TMainMedia::ScreenSwitching(int index)
{
    // A start still pending for the old screen must not fire on the new one; ScreenBuilt starts
    // the timer again if the new screen needs it.
    m_threeDTimer.stop();
    // The model view belongs to the first screen.
    if (index != 0 && m_modelView)
        m_modelView->Freeze();
}

void TMainMedia::ScreenChanged(int index)
{
    // The member is tested rather than calling Sound(), which would build all the players and
    // start the media engine during the first screen.
    if (m_sound)
        m_sound->ShowForScreen(index);
    if (m_slides)
        m_slides->ShowSlides(index);
}

void TMainMedia::ScreenBuilt(int index)
{
    // The model view paints into the finished skin background, so this must follow the loading of
    // the screen.
    if (m_modelView)
        m_modelView->PaintInto(m_form.Skin().background, index);
    const RScreen* screen = m_form.CurrentScreenRecords();
    if (!screen)
        return;
    bool switchOn = false, groupOn = false;
    for (const RSwthOne& sw : screen->switchesOne)
        switchOn = switchOn || (sw.isDown && sw.commandDown == "3d");
    for (const RSwthGrp& sw : screen->switchesGroup)
        groupOn = groupOn || (sw.isDown && sw.command == "3d");
    const bool active = m_modelView && m_modelView->Active();
    // A one-way "3d" switch that is down counts only on screen 0 with an active, stopped model. A
    // group switch that is down starts the timer on any other screen, but on screen 0 only with an
    // active model: index 0 without a model starts nothing, index 2 does.
    if ((index == 0 && active && m_modelView->IsStopped() && switchOn) || (groupOn && (index != 0 || active)))
        m_threeDTimer.start();
}

void TMainMedia::onThreeDTick()
{
    // Returning without stopping the timer makes it try again. If an effect ends 250 ms after the
    // start, the ticks at 100 and 200 ms return here and the one at 300 ms restores the view.
    if (m_form.EffectRunning())
        return;
    m_threeDTimer.stop();
    if (m_form.currentScreen() == 0 && m_modelView)
        m_modelView->RestoreUnlessClickedPlaying();
}

// ---- commands --------------------------------------------------------------------------

bool TMainMedia::Execute(CommandRow row, const QByteArray& command, ElementKind elementKind)
{
    // The result says whether the row belongs to media, not whether anything happened: a missing
    // component still gives true, and only the default case gives false.
    try {
        switch (row) {
        case CommandRow::TwoD:
            if (m_modelView)
                m_modelView->SetActive(false);
            return true;
        case CommandRow::ThreeD:
            threeDCommand();
            return true;
        case CommandRow::BgSound:
            // The element kind is tested first, so a command from anything but a button does not
            // build the players.
            if (elementKind == ekButton && Music())
                m_music->ToggleMusic();
            return true;
        case CommandRow::Options:
            if (Options()) {
                // An open dialog may be behind other windows, so it is also raised and activated.
                m_options->show();
                m_options->raise();
                m_options->activateWindow();
            }
            return true;
        case CommandRow::Play:
            if (Sound())
                m_sound->PlayMedia(QByteArray(), QByteArray(), TSound::kindPlay);
            return true;
        case CommandRow::Stop:
            if (Sound())
                m_sound->Stop();
            return true;
        case CommandRow::Pause:
            if (Sound()) {
                m_sound->SetNotify(false);
                m_sound->Pause();
            }
            return true;
        case CommandRow::StepForward:
            if (Sound())
                m_sound->StepForward();
            return true;
        case CommandRow::StepBack:
            if (Sound())
                m_sound->StepBack();
            return true;
        case CommandRow::Clip:
            if (Sound())
                m_sound->PlayMedia(ValueBetweenEquals(command), ValueAfterLastEquals(command), TSound::kindClip);
            return true;
        case CommandRow::NextPic:
            // Slides are not made on demand; without pictures the command does nothing but still
            // counts as handled.
            if (m_slides)
                m_slides->NextPicture();
            return true;
        case CommandRow::PrevPic:
            if (m_slides)
                m_slides->PrevPicture();
            return true;
        default:
            return false;
        }
    } catch (const std::exception&) {
        // A device error ends the command; nothing is shown.
        return true;
    }
}

void TMainMedia::threeDCommand()
{
    // Only the first 3d command builds and sets up the view. The 2d command merely deactivates it,
    // so a later 3d command reuses the same object.
    if (!m_modelView) {
        RModelViewHost host;
        host.window = &m_form;
        host.skinBackground = [this] { return &m_form.Skin().background; };
        m_modelView = std::make_unique<TMyAviPlayer>(host);
        // The model is named beside the program, without changing the current folder.
        const QByteArray& programDirectory = ProcessPaths().programDirectory;
        m_modelView->Setup(TMyAviPlayer::DefaultViewRect(), programDirectory + "car.avi", programDirectory + "3d_bg.bmp");
    }
    m_modelView->SetActive(true);
}

void TMainMedia::BeforeExit()
{
    FreezePlayingModelView();
}

void TMainMedia::PlaySound(const QByteArray& path)
{
    if (Sound())
        m_sound->PlayMedia(path, QByteArray(), TSound::kindSound);
}

// ---- the pointer -----------------------------------------------------------------------

bool TMainMedia::modelViewShownHere() const
{
    // Being active is not enough: away from screen 0 the view claims no pointer events, and they
    // go on to the elements.
    return m_modelView && m_modelView->Active() && m_form.currentScreen() == 0;
}

bool TMainMedia::ModelViewCovers(QPoint point) const
{
    return modelViewShownHere() && m_modelView->Contains(point);
}

bool TMainMedia::ModelViewTakesPress(QPoint point)
{
    if (!modelViewShownHere() || !m_modelView->Click(point))
        return false;
    // Held on a resting model, the press moves the window like the bare background.
    QTimer::singleShot(100, this, [this] {
        // The button is read afresh after 100 ms, so a press released after 60 ms starts no drag,
        // nor does a click that left the model playing. The view is tested again because Teardown
        // may have removed it meanwhile.
        if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && m_modelView && m_modelView->IsStopped())
            m_form.startWindowDrag();
    });
    return true;
}

void TMainMedia::FreezePlayingModelView()
{
    if (m_modelView && m_modelView->Active() && !m_modelView->IsStopped())
        m_modelView->Freeze();
}

// ---- teardown --------------------------------------------------------------------------

void TMainMedia::Teardown()
{
    m_playersMade = true;  // none made now
    delete m_startClip.data();
    m_threeDTimer.stop();
    // The music is stopped while the dialog and sound player still exist, because its signal and
    // callback handlers use them.
    if (m_music && m_music->MusicOn())
        m_music->StopMusic(true);
    // The view is released while the object is still whole; resetting the pointer then makes the
    // tests in the other methods skip it.
    if (m_modelView)
        m_modelView->Release();
    m_modelView.reset();
    delete m_slides;
    m_slides = nullptr;
    // The sound player goes before the music player it was given. Clearing each pointer keeps a
    // late ScreenChanged or getter call from reaching a deleted object.
    delete m_sound;
    m_sound = nullptr;
    delete m_music;
    m_music = nullptr;
}

}  // namespace discbook
