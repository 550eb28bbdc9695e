/*
 * Plays one sound or clip at a time and decides what follows its end. PlayMedia sets m_endAction,
 * silences the background music, then opens and plays the file, through startClip when it needs a
 * picture window. The player's Notify signal leads to MediaEnded, which acts on m_endAction:
 * reset, close or bring the music back. The clip windows are made once and shown or hidden by
 * screen.
 */
#include "TSound.h"

#include <QWidget>

#include "TBackgroundMusic.h"
#include "TBusyCursor.h"
#include "TCodecDiagnosis.h"
#include "TColorWinControl.h"
#include "components/TBookColor.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

constexpr qint32 kStepMs = 10000;

}  // namespace

TSound::TSound(QWidget* window, const std::vector<RClip>& clips, TBackgroundMusic* music, RHost host,
               std::unique_ptr<TMediaBackend> backend)
    : TMPlayer(window, std::move(backend)), m_music(music), m_host(std::move(host))
{
    for (const RClip& clip : clips) {
        const QRect bounds(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        auto* clipWindow = new TColorWinControl(window, bounds, TBookColor::toColor(clip.backgroundColor));
        connect(clipWindow, &TColorWinControl::pointerMoved, this, &TSound::pointerOverClip);
        // The three vectors share one index per clip.
        m_clipWindows.push_back(clipWindow);
        m_clipScreens.push_back(clip.screenIndex);
        m_clipPanes.push_back(clip.htmlPane);
    }
    connect(this, &TMPlayer::Notify, this, &TSound::MediaEnded);
}

bool TSound::isClip(const QByteArray& name) const
{
    // The name decides, not the kind: a name without ".wav" in it, in any letter case, takes the
    // clip path.
    return !name.isEmpty() && TCodePage::indexOfNoCase(name, ".wav") < 0;
}

void TSound::musicOffFor(int kind)
{
    if (!m_music || !m_music->MusicOn())
        return;
    m_music->StopMusic(false);
    m_music->SetMusicOn(false);
    // Only a sound brings the music back; after a clip it stays off. This overrides the end action
    // PlayMedia has just chosen, so it must run after that choice.
    if (kind == kindSound)
        m_endAction = eaMusicBack;
}

void TSound::PlayMedia(const QByteArray& name, const QByteArray& page, int kind)
{
    if (kind == kindSound) {
        const bool playing = Mode() == MediaMode::Playing;
        // A sound that replaces a playing one keeps a pending eaMusicBack. The music is already
        // off by then, so musicOffFor would not set it again and the music would stay silent.
        if (!playing)
            m_endAction = eaClose;
        else if (m_endAction != eaClose && m_endAction != eaMusicBack)
            m_endAction = eaReset;
    } else {
        // The other kinds double as end actions: kindPlay (0) is eaNothing and kindClip (4) is
        // eaClose.
        m_endAction = kind;
    }
    musicOffFor(kind);
    TBusyCursor busy;
    SetFileName(name);
    try {
        if (isClip(name))
            startClip(page);
        else
            Open();
        Play();
    } catch (const std::exception&) {
        // A sound that cannot play gives the music back at once, as its end would have.
        if (kind == kindSound && m_endAction == eaMusicBack)
            bringMusicBack();
    }
}

void TSound::startClip(const QByteArray& page)
{
    const int screen = m_host.currentScreen ? m_host.currentScreen() : 0;
    QWidget* display = nullptr;
    for (size_t i = 0; i < m_clipWindows.size(); ++i) {
        // The first clip window of the screen is taken; the loop ends there.
        if (m_clipScreens[i] != screen)
            continue;
        display = m_clipWindows[i];
        if (m_host.showPageInPane)
            m_host.showPageInPane(m_clipPanes[i], page);
        break;
    }
    // Without a clip window here the picture goes to the device's own window, not to a
    // hidden window of another screen.
    SetDisplay(display);
    try {
        Open();
    } catch (const EMCIDeviceError&) {
        const quint32 code = LastError();
        // A missing or unreadable file is not a codec matter, so these errors go straight up to
        // PlayMedia. Any other error gets the driver step and one more Open, whose failure goes up
        // too.
        if (code == kFileNotFound || code == kInvalidFile || code == kFileRead)
            throw;
        TCodecDiagnosis::InstallMpegDriver(FileName());
        Open();
    }
}

void TSound::bringMusicBack()
{
    // Cleared first, so a later notice does not start the music a second time.
    m_endAction = eaNothing;
    if (!m_music)
        return;
    TBusyCursor busy;
    m_music->SetMusicOn(true);
    m_music->StartMusic();
}

void TSound::MediaEnded()
{
    // Only a medium that ran to its end counts; other notices change nothing.
    if (NotifyValue() != NotifyResult::Successful)
        return;
    switch (m_endAction) {
    case eaReset:
        // kindPlay sets the end action to eaNothing, so the reset does not lead to another one.
        PlayMedia(QByteArray(), QByteArray(), kindPlay);
        break;
    case eaClose:
        Close();
        break;
    case eaMusicBack:
        bringMusicBack();
        break;
    default:
        break;
    }
}

void TSound::StepForward()
{
    try {
        // kStepMs is in milliseconds, so the format is set before Position and Length are read. At
        // 60000 of 65000 the step lands on 65000.
        SetTimeFormat(kTimeFormatMilliseconds);
        Seek(qMin(Position() + kStepMs, Length()));
        Play();
    } catch (const std::exception&) {
    }
}

void TSound::StepBack()
{
    try {
        SetTimeFormat(kTimeFormatMilliseconds);
        const qint32 position = Position();
        // From 25000 it goes to 15000; from 7000 to 0.
        Seek(position <= kStepMs ? 0 : position - kStepMs);
        Play();
    } catch (const std::exception&) {
    }
}

void TSound::ShowForScreen(int currentScreen)
{
    for (size_t i = 0; i < m_clipWindows.size(); ++i) {
        if (m_clipScreens[i] == currentScreen)
            m_clipWindows[i]->show();
        // A switch to the screen already shown keeps its windows.
        else if (m_clipScreens[i] == m_prevScreen)
            m_clipWindows[i]->hide();
    }
    m_prevScreen = currentScreen;
}

}  // namespace discbook
