/*
 * Plays one clip in a top-level window of its own and reports the end once through finished().
 * Three timers carry it along: StartPlayback opens the clip, lays out the window and plays,
 * WaitForStart repeats Play until the device is playing, and WaitForEnd polls until it stops or
 * runs over time. Escape cuts in at any stage. Failures, the end and Escape all meet in finish().
 */
#include "TStartClip.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

#include "TCodecDiagnosis.h"
#include "TMPlayer.h"

namespace discbook {

TStartClip::TStartClip(const QByteArray& clipFile, bool blackScreen, std::unique_ptr<TMediaBackend> backend)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_clipFile(clipFile),
      m_blackScreen(blackScreen),
      m_backend(std::move(backend))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(navy);
    setAutoFillBackground(true);
    // The window stays empty and hidden until the clip has opened and its picture size is known.
    setGeometry(0, 0, 0, 0);

    m_startTimer.setInterval(10);
    m_startTimer.setSingleShot(true);
    m_waitStartTimer.setInterval(500);
    m_waitEndTimer.setInterval(100);
    connect(&m_startTimer, &QTimer::timeout, this, &TStartClip::StartPlayback);
    connect(&m_waitStartTimer, &QTimer::timeout, this, &TStartClip::WaitForStart);
    connect(&m_waitEndTimer, &QTimer::timeout, this, &TStartClip::WaitForEnd);
    // Nothing is opened before the event loop runs, so the creator has time to connect to
    // finished().
    m_startTimer.start();
}

TStartClip::~TStartClip() = default;

TStartClip::RLayout TStartClip::Layout(QSize picture, const QRect& screen, bool blackScreen)
{
    // A picture larger than the screen is shrunk to fit, so the window stays on it.
    const QSize room = blackScreen ? screen.size() : screen.size() - QSize(2 * kBevel, 2 * kBevel);
    QSize size = picture;
    // boundedTo keeps a side that already fits from growing. On an 800 x 600 screen a framed 1600
    // x 1200 picture has 780 x 580 of room and becomes 773 x 580.
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room.boundedTo(size).expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    const int w = size.width(), h = size.height();
    const int sw = screen.width(), sh = screen.height();
    RLayout layout;
    if (blackScreen) {
        layout.window = screen;
        layout.picture = QRect(sw / 2 - w / 2, sh / 2 - h / 2, w, h);
        return layout;
    }
    // For that 773 x 580 picture the window is 793 x 600 and starts at -6, -10; the bounds below
    // bring it to 0, 0. A 640 x 480 picture gives a 660 x 500 window at 60, 40.
    QRect window(sw / 2 - w / 2 - 2 * kBevel, sh / 2 - h / 2 - 2 * kBevel, w + 2 * kBevel, h + 2 * kBevel);
    window.moveLeft(qBound(0, window.left(), sw - window.width()));
    window.moveTop(qBound(0, window.top(), sh - window.height()));
    // The sums so far are relative to the screen; a screen that does not start at 0, 0 needs its
    // offset added.
    layout.window = window.translated(screen.topLeft());
    layout.picture = QRect(kBevel, kBevel, w, h);
    return layout;
}

bool TStartClip::openClip()
{
    try {
        m_player->Open();
        return true;
    } catch (const EMCIDeviceError&) {
    }
    // A missing or unreadable file fails at once; for other errors a second Open follows the
    // driver step.
    const quint32 code = m_player->LastError();
    if (code == TMPlayer::kFileNotFound || code == TMPlayer::kInvalidFile || code == TMPlayer::kFileRead)
        return false;
    TCodecDiagnosis::InstallMpegDriver(m_clipFile);
    try {
        m_player->Open();
        return true;
    } catch (const EMCIDeviceError&) {
        return false;
    }
}

void TStartClip::StartPlayback()
{
    // The backend is moved into the player, so this can run only once; the start timer is
    // single-shot.
    m_player = std::make_unique<TMPlayer>(this, std::move(m_backend));
    m_player->SetFileName(m_clipFile);
    m_player->SetDisplay(this);
    // The window has not been shown yet, so a clip that cannot open leaves no trace on the screen.
    if (!openClip()) {
        finish();
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const RLayout layout = Layout(m_player->GetDisplayRect().size(), screenRect, m_blackScreen);
    if (m_blackScreen) {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
    }
    setGeometry(layout.window);
    m_player->SetDisplayRect(layout.picture);
    show();
    raise();
    // Escape must reach the clip: it takes the keyboard from whatever had it.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    try {
        m_player->Play();
    } catch (const EMCIDeviceError&) {
        finish();
        return;
    }
    // The clock runs from this first Play; the repeats in WaitForStart do not restart it.
    m_playing.start();
    m_waitStartTimer.start();
}

void TStartClip::WaitForStart()
{
    if (m_player->Mode() == MediaMode::Playing) {
        m_waitStartTimer.stop();
        m_waitEndTimer.start();
        raise();
        return;
    }
    // Ten checks 500 ms apart each repeat Play, and the eleventh gives up, about 5.5 seconds in.
    // WaitForEnd then finds the device not playing and ends the clip.
    if (m_replayCount == kMaxReplays) {
        m_waitStartTimer.stop();
        m_waitEndTimer.start();
        return;
    }
    try {
        m_player->SetNotify(false);
        m_player->Play();
    } catch (const EMCIDeviceError&) {
    }
    // A Play that failed counts as well, otherwise a broken device would be retried forever.
    ++m_replayCount;
}

void TStartClip::WaitForEnd()
{
    // A device that never opened counts as stopped; one that plays past its length and
    // a grace period is given up.
    const bool playing = m_player->Mode() == MediaMode::Playing;
    // With a length of 30000 the clip is given up 35000 ms after the first Play.
    const qint64 limit = qint64(m_player->Opened() ? m_player->Length() : 0) + kEndGraceMs;
    if (playing && m_playing.elapsed() < limit)
        return;
    m_waitEndTimer.stop();
    // The device is closed before finished() goes out, so its receivers find it released.
    m_player->Close();
    finish();
}

void TStartClip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // All timers stop, or a waiting handler would still run after the end.
    m_startTimer.stop();
    m_waitStartTimer.stop();
    m_waitEndTimer.stop();
    // There is no player until StartPlayback has run.
    if (m_player)
        m_player->Close();
    finish();
}

void TStartClip::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The bevel belongs to the framed window only, and a window no wider than its two sides has no
    // room for it.
    if (m_blackScreen || width() <= 2 * kBevel)
        return;
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, kBevel);
}

void TStartClip::finish()
{
    if (m_finished)
        return;
    // Set before the signal, so a call that comes back in from a receiver returns at once.
    m_finished = true;
    hide();
    emit finished();
}

}  // namespace discbook
