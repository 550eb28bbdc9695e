/*
 * Loops a model video over a rectangle of the skin and keeps the skin image beneath it in step.
 * Setup must open a file before SetActive can start anything; a successful end notice then leads
 * to another play. The rest flag overrides the device's mode: while it is set the view counts as
 * stopped and the loop is blocked. Pausing goes with painting a still picture into the skin, whose
 * image is fetched from the host anew for each patch.
 */
#include "TMyAviPlayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include "TMPlayer.h"
#include "TVideoView.h"
#include "foundation/ResourceStreams.h"

namespace discbook {

namespace {

// A blank name, a missing resource, a read that throws and undecodable data all yield a null
// image, which Setup replaces with the skin snapshot.
QImage loadBackdrop(const QByteArray& file)
{
    if (file.isEmpty() || !ResourceExists(file))
        return QImage();
    try {
        QImage image;
        image.loadFromData(OpenResourceStream(file)->bytes());
        return image;
    } catch (const std::exception&) {
        return QImage();
    }
}

}  // namespace

TMyAviPlayer::TMyAviPlayer(RModelViewHost host, std::unique_ptr<TMediaBackend> backend)
    : m_host(std::move(host)), m_backend(std::move(backend))
{
}

TMyAviPlayer::~TMyAviPlayer()
{
    Release();
}

void TMyAviPlayer::Setup(const QRect& viewRect, const QByteArray& modelFile, const QByteArray& backdropFile)
{
    if (!m_host.window || modelFile.trimmed().isEmpty())
        return;
    m_viewRect = viewRect;
    const QImage* skin = m_host.skinBackground ? m_host.skinBackground() : nullptr;
    m_snapshot = skin ? skin->copy(viewRect) : QImage();
    m_background = loadBackdrop(backdropFile);
    if (m_background.isNull())
        m_background = m_snapshot;
    m_atRest = false;
    if (m_player) {
        m_player->Stop();
    } else {
        // A backend passed to the constructor serves the first player only; a player made after
        // Release gets a fresh one from CreateMediaBackend.
        m_player = std::make_unique<TMPlayer>(nullptr, m_backend ? std::move(m_backend) : CreateMediaBackend());
        m_player->SetAutoRewind(true);
        connect(m_player.get(), &TMPlayer::Notify, this, [this] {
            // Stopping or closing the device reports Aborted, which must not start the model
            // again.
            if (m_player->NotifyValue() == NotifyResult::Successful)
                OnModelEnd();
        });
    }
    m_player->SetFileName(modelFile);
    m_player->SetDisplay(m_host.window);
    m_player->Open();
    m_player->SetDisplayRect(viewRect);
    showPicture(false);
}

void TMyAviPlayer::OnModelEnd()
{
    if (m_active && !m_atRest && IsStopped())
        play();
}

void TMyAviPlayer::play()
{
    if (m_player && m_player->Opened())
        m_player->Play();
}

bool TMyAviPlayer::IsStopped()
{
    // The device changes its mode as it is told, so there is nothing to wait for here.
    if (m_atRest || !m_player || !m_player->Opened())
        return true;
    const MediaMode mode = m_player->Mode();
    return mode == MediaMode::Stopped || mode == MediaMode::Paused || mode == MediaMode::NotReady;
}

void TMyAviPlayer::pauseAndWait()
{
    if (!m_player || !m_player->Opened())
        return;
    if (m_player->Mode() == MediaMode::Playing)
        m_player->PauseOnly();
    const QDeadlineTimer deadline(kPauseWaitMs);
    while (!IsStopped() && !deadline.hasExpired()) {
        // User input stays queued during the wait, so a click cannot re-enter the view halfway
        // through pausing.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
}

void TMyAviPlayer::showPicture(bool shown)
{
    if (m_player && m_player->VideoView())
        m_player->VideoView()->setVisible(shown && m_player->Opened());
}

void TMyAviPlayer::patchSkin(const QImage& picture)
{
    if (picture.isNull())
        return;
    if (QImage* skin = m_host.skinBackground ? m_host.skinBackground() : nullptr) {
        QPainter painter(skin);
        painter.drawImage(m_viewRect.topLeft(), picture);
    }
    if (m_host.window)
        m_host.window->update(m_viewRect);
}

void TMyAviPlayer::SetActive(bool on)
{
    // A model that never opened stays inactive.
    if (!m_player || !m_player->Opened()) {
        m_active = false;
        return;
    }
    if (!m_host.window || !m_host.window->isVisible()) {
        m_player->Stop();
        m_active = false;
        return;
    }
    if (!on && m_active) {
        pauseAndWait();
        // Set only after the wait: IsStopped is true at rest, so an earlier assignment would end
        // the waiting loop at once.
        m_atRest = true;
        patchSkin(m_snapshot);
        showPicture(false);
    } else if (on) {
        play();
        m_atRest = false;
        m_wasPlaying = false;
        patchSkin(m_background);
        showPicture(true);
    }
    m_active = on;
}

bool TMyAviPlayer::Contains(QPoint point) const
{
    // QRect counts its edges: the default rectangle takes (31, 143) and (686, 398) but not (687,
    // 398).
    return m_viewRect.contains(point);
}

bool TMyAviPlayer::Click(QPoint point)
{
    if (!m_active || !Contains(point))
        return false;
    // Sampled before Freeze, whose rest flag would make IsStopped true;
    // RestoreUnlessClickedPlaying reads it later to leave a model paused by a click frozen.
    m_wasPlaying = !IsStopped();
    if (m_wasPlaying) {
        Freeze();
    } else {
        play();
        m_atRest = false;
    }
    return true;
}

void TMyAviPlayer::Freeze()
{
    if (!m_active || !m_player)
        return;
    pauseAndWait();
    m_atRest = true;
    // The window's own rendering holds the paused frame over the backdrop.
    m_frozenFrame = m_host.window->grab(m_viewRect).toImage().convertToFormat(QImage::Format_RGB32);
    patchSkin(m_frozenFrame);
}

void TMyAviPlayer::Restore()
{
    // Cleared first, because OnModelEnd does nothing at rest; a model still playing is not started
    // again.
    m_atRest = false;
    OnModelEnd();
    patchSkin(m_background);
    showPicture(m_active);
}

void TMyAviPlayer::RestoreUnlessClickedPlaying()
{
    if (!m_wasPlaying)
        Restore();
}

void TMyAviPlayer::PaintInto(QImage& canvas, int screenIndex)
{
    if (!m_player)
        return;
    if (screenIndex != 0) {
        if (m_player->Opened())
            m_player->Stop();
        // The active flag is left alone, so a return to screen 0 shows the picture again.
        showPicture(false);
        return;
    }
    if (m_active && IsStopped() && !m_frozenFrame.isNull()) {
        QPainter painter(&canvas);
        painter.drawImage(m_viewRect.topLeft(), m_frozenFrame);
    }
    showPicture(m_active);
}

void TMyAviPlayer::Release()
{
    // A second call, such as the destructor's after an explicit Release, finds no player and
    // returns.
    if (!m_player)
        return;
    m_player->Close();
    m_player->SetFileName(QByteArray());
    showPicture(false);
    m_player->SetDisplay(nullptr);
    m_player.reset();
    m_active = false;
}

}  // namespace discbook
