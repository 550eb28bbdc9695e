/*
 * Runs a media backend as a device with modes, error codes and notices. Open checks the file,
 * waits for the backend in a nested event loop and leaves the device stopped; the play commands
 * throw until that has succeeded. A play request that wants a notice sets m_pending, which stays
 * set until the medium ends or fails or another command answers it. Results are queued by post and
 * reach listeners through deliver, which uses m_openTag to drop those of an earlier open.
 */
#include "TMPlayer.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVideoSink>
#include <QWidget>
#include <limits>

#include "TVideoView.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "probe/TMediaHeader.h"

namespace discbook {

namespace {

const char* const kNoDeviceOpen = "No MCI device open";

}  // namespace

TMPlayer::TMPlayer(QObject* parent, std::unique_ptr<TMediaBackend> backend)
    : QObject(parent), m_backend(std::move(backend)), m_sink(new QVideoSink(this))
{
    // The unique_ptr owns the backend; a QObject parent would delete it a second time.
    m_backend->setParent(nullptr);
    connect(m_backend.get(), &TMediaBackend::ended, this, &TMPlayer::onEnded);
    connect(m_backend.get(), &TMediaBackend::playbackFailed, this, &TMPlayer::onPlaybackFailed);
}

TMPlayer::~TMPlayer()
{
    // Cut off first, so that nothing unload emits reaches an object being destroyed.
    m_backend->disconnect(this);
    if (m_opened)
        m_backend->unload();
    // A view inside a display is deleted by that display; only a free-standing window is deleted
    // here.
    if (m_view && !m_view->parent())
        delete m_view;
}

quint8 TMPlayer::Capabilities() const
{
    // An open clip with a picture gives 1 + 4 + 16 = 21, an open sound 4, a closed device 0.
    return quint8((m_canStep ? 1 : 0) | (m_canPlay ? 4 : 0) | (m_hasVideo ? 16 : 0));
}

void TMPlayer::requireOpen() const
{
    if (!m_opened)
        throw EMCIDeviceError(kNoDeviceOpen);
}

// For commands that give no notice unless SetNotify(true) came before. Reading the flag uses it
// up, so SetNotify holds for one command.
bool TMPlayer::waitNotifyFlag()
{
    const bool notify = m_useNotify && m_notify;
    m_useNotify = false;
    return notify;
}

// For Play and Resume, where a notice is the default and only SetNotify(false) suppresses it. The
// flag is used up here too.
bool TMPlayer::defaultNotifyFlag()
{
    const bool notify = !m_useNotify || m_notify;
    m_useNotify = false;
    return notify;
}

quint32 TMPlayer::succeed()
{
    m_lastError = kNoError;
    return kNoError;
}

void TMPlayer::post(NotifyResult result)
{
    // The tag is taken now and compared on delivery. Queuing lets the current command finish its
    // changes before a listener reacts, perhaps by opening the next song.
    const quint32 tag = m_openTag;
    QMetaObject::invokeMethod(this, [this, result, tag] { deliver(result, tag); }, Qt::QueuedConnection);
}

void TMPlayer::deliver(NotifyResult result, quint32 openTag)
{
    // A notice of an earlier open says nothing about the medium open now.
    if (openTag != m_openTag)
        return;
    m_notifyValue = result;
    emit Notify();
}

void TMPlayer::supersedePending(NotifyResult result)
{
    if (!m_pending)
        return;
    // Cleared before posting, so one request gets one answer.
    m_pending = false;
    post(result);
}

// ---- opening and closing ---------------------------------------------------------------

quint32 TMPlayer::checkFile(QString* native, bool* hasVideo, QSize* size)
{
    // The engine reports a missing, an unreadable and an unknown file alike: tell them
    // apart here, as the callers act on the difference.
    *native = m_fileName.isEmpty() ? QString() : TDosPathSpace::toNative(m_fileName);
    if (native->isEmpty() || !QFileInfo::exists(*native))
        return kFileNotFound;
    QFile file(*native);
    // A folder exists but is no file, so it ends here as well.
    if (!QFileInfo(*native).isFile() || !file.open(QIODevice::ReadOnly))
        return kFileRead;
    // Only the head of the file is read. The caller's hasVideo and size are changed only when the
    // container is known.
    const RMediaHeader header = TMediaHeader::Inspect(file.read(TMediaHeader::kHeadBytes));
    if (header.container == EContainer::Unknown)
        return kInvalidFile;
    *hasVideo = header.hasVideo;
    *size = header.videoSize;
    return kNoError;
}

void TMPlayer::Open()
{
    if (m_opened)
        Close();
    // Raised even if the open fails later. The Aborted notice that Close may just have queued
    // carries the old number and is dropped.
    ++m_openTag;
    QString native;
    bool headerHasVideo = false;
    QSize headerSize;
    m_lastError = checkFile(&native, &headerHasVideo, &headerSize);
    if (m_lastError != kNoError)
        throw EMCIDeviceError(ErrorMessage().toStdString());

    m_backend->setVideoSink(headerHasVideo ? m_sink : nullptr);
    enum class EResult { Waiting, Loaded, Failed } result = EResult::Waiting;
    QEventLoop loop;
    // The loop is the connection's context, so these lambdas, which hold references to locals, are
    // disconnected when the loop goes out of scope.
    connect(m_backend.get(), &TMediaBackend::loaded, &loop, [&] {
        result = EResult::Loaded;
        loop.quit();
    });
    connect(m_backend.get(), &TMediaBackend::failed, &loop, [&] {
        result = EResult::Failed;
        loop.quit();
    });
    m_backend->load(native);
    // load may have answered already. A quit before exec has no effect, so entering the loop then
    // would wait out the whole timeout.
    if (result == EResult::Waiting) {
        QTimer::singleShot(kOpenTimeoutMs, &loop, &QEventLoop::quit);
        // The reader's clicks wait: a command must not reach this device while it opens.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (result != EResult::Loaded) {
        m_backend->unload();
        // A result still at Waiting means the timer ended the loop.
        m_lastError = result == EResult::Failed ? kCannotLoadDriver : kNotReady;
        throw EMCIDeviceError(ErrorMessage().toStdString());
    }

    // Set before the calls below: Length throws on a closed device, and SetDisplay and
    // SetTimeFormat would not take effect.
    m_opened = true;
    // Stays within 1 to 65535, since 0 stands for no device: tag 65534 gives 65535 and tag 65535
    // gives 1.
    m_deviceId = quint16(m_openTag % 0xffff + 1);
    m_mode = MediaMode::Stopped;
    m_ended = false;
    m_pending = false;
    m_destination = QRect();
    m_timeFormat = kTimeFormatMilliseconds;
    m_stepFrames = Length() / 10;
    readCapabilities(headerHasVideo, headerSize);
    if (m_hasVideo) {
        // A picture the header did not announce still needs somewhere to go.
        if (!headerHasVideo)
            m_backend->setVideoSink(m_sink);
        // Passing the same display again changes no connection; it just places the view for the
        // new medium.
        SetDisplay(m_display);
    }
    if (m_deviceType == dtCDAudio || m_deviceType == dtVideodisc)
        SetTimeFormat(kTimeFormatTmsf);
    m_lastError = kNoError;
}

void TMPlayer::readCapabilities(bool headerHasVideo, QSize headerSize)
{
    m_canPlay = true;
    m_hasVideo = headerHasVideo || m_backend->hasVideo();
    // Digital video steps; sound devices do not.
    m_canStep = m_hasVideo;
    // An empty size means not known yet; the first frame shown then supplies it.
    m_natural = m_hasVideo && headerSize.isValid() ? headerSize : QSize(0, 0);
}

void TMPlayer::Close()
{
    if (!m_opened)
        return;
    // Called only to use up the flag, so that a SetNotify meant for this medium does not reach the
    // next one.
    waitNotifyFlag();
    supersedePending(NotifyResult::Aborted);
    m_backend->unload();
    m_backend->setVideoSink(nullptr);
    m_opened = false;
    m_deviceId = 0;
    m_mode = MediaMode::NotReady;
    m_hasVideo = false;
    m_canPlay = false;
    m_canStep = false;
    m_ended = false;
    m_lastError = kNoError;
    // The view is kept, hidden and emptied, for the next open.
    if (m_view) {
        m_view->hide();
        m_view->clear();
    }
}

// ---- playing ---------------------------------------------------------------------------

bool TMPlayer::atEnd()
{
    // A length of 0 says nothing about the end, so then only m_ended counts.
    const qint32 length = Length();
    return m_ended || (length > 0 && Position() >= length);
}

quint32 TMPlayer::Play()
{
    requireOpen();
    // Position equals Length after a finished run too. Rewinding clears m_ended, so atEnd below
    // lets the medium play again, and it leaves the notice flag for the next line to read.
    if (m_autoRewind && Position() == Length())
        Rewind();
    const bool notify = defaultNotifyFlag();
    m_lastError = kNoError;
    if (atEnd()) {
        // There is nothing left to play: the request is complete at once.
        if (notify) {
            supersedePending(NotifyResult::Superseded);
            post(NotifyResult::Successful);
        }
        return kNoError;
    }
    // A request still waiting is answered as Superseded before the new one takes its place.
    // Without a new notice, the old one stays pending.
    if (notify) {
        supersedePending(NotifyResult::Superseded);
        m_pending = true;
    }
    m_backend->play();
    m_mode = MediaMode::Playing;
    return kNoError;
}

quint32 TMPlayer::Stop()
{
    requireOpen();
    const bool notify = waitNotifyFlag();
    // The interrupted play request is answered first, then Stop's own success is queued behind it.
    supersedePending(NotifyResult::Aborted);
    // The backend is paused, not unloaded, so a later Play goes on from the same place.
    if (m_mode == MediaMode::Playing || m_mode == MediaMode::Paused)
        m_backend->pause();
    m_mode = MediaMode::Stopped;
    if (notify)
        post(NotifyResult::Successful);
    return succeed();
}

quint32 TMPlayer::PauseOnly()
{
    requireOpen();
    // Unlike Stop, this leaves a pending play request unanswered; a Resume with its own notice
    // answers it as Superseded.
    const bool notify = waitNotifyFlag();
    if (m_mode == MediaMode::Playing) {
        m_backend->pause();
        m_mode = MediaMode::Paused;
    }
    if (notify)
        post(NotifyResult::Successful);
    return succeed();
}

quint32 TMPlayer::Resume()
{
    requireOpen();
    // From any mode but Paused this is a plain Play, which reads the notice flag itself.
    if (m_mode != MediaMode::Paused) {
        m_lastError = kNotApplicable;
        return Play();
    }
    if (defaultNotifyFlag()) {
        supersedePending(NotifyResult::Superseded);
        m_pending = true;
    }
    m_backend->play();
    m_mode = MediaMode::Playing;
    return succeed();
}

quint32 TMPlayer::Pause()
{
    // Works as a toggle between Playing and Paused; a stopped device stays stopped and reports
    // success.
    requireOpen();
    if (m_mode == MediaMode::Playing)
        return PauseOnly();
    if (m_mode == MediaMode::Paused)
        return Resume();
    return succeed();
}

quint32 TMPlayer::Seek(qint32 position)
{
    requireOpen();
    const bool notify = waitNotifyFlag();
    supersedePending(NotifyResult::Aborted);
    const qint32 length = Length();
    // With a length of 5000, -20 becomes 0 and 7000 becomes 5000. With a length of 0 only negative
    // positions are corrected.
    position = qMax(0, length > 0 ? qMin(position, length) : position);
    if (m_mode == MediaMode::Playing || m_mode == MediaMode::Paused)
        m_backend->pause();
    m_backend->setPosition(position);
    // Seeking ends playback, so a caller who wants sound has to call Play afterwards.
    m_mode = MediaMode::Stopped;
    // A seek to the very end counts as finished, so without auto-rewind the next Play completes at
    // once.
    m_ended = length > 0 && position >= length;
    if (notify)
        post(NotifyResult::Successful);
    return succeed();
}

quint32 TMPlayer::Rewind()
{
    requireOpen();
    // The flag is put aside and restored, so the inner Seek neither uses it up nor posts a notice
    // for it.
    const bool keepArmed = m_useNotify, keepValue = m_notify;
    m_useNotify = false;
    Seek(0);
    m_useNotify = keepArmed;
    m_notify = keepValue;
    return m_lastError;
}

void TMPlayer::SetNotify(bool notify)
{
    m_notify = notify;
    // Kept apart from the value, because Play must tell an explicit false from nothing having been
    // said.
    m_useNotify = true;
}

void TMPlayer::SetTimeFormat(int format)
{
    if (!m_opened) {
        m_lastError = kInvalidDevice;
        return;
    }
    m_timeFormat = format;
    m_lastError = kNoError;
}

qint32 TMPlayer::Length()
{
    requireOpen();
    // A negative duration gives 0, and one beyond 32 bits stays at 2147483647.
    return qint32(qBound<qint64>(0, m_backend->duration(), qint64(std::numeric_limits<qint32>::max())));
}

qint32 TMPlayer::Position()
{
    // Unlike Length, this does not throw on a closed device but gives 0 and sets the error.
    if (!m_opened) {
        m_lastError = kInvalidDevice;
        return 0;
    }
    const qint32 length = Length();
    // The exact length is given whatever the backend reports after the end, so Play's comparison
    // with Length holds.
    if (m_ended)
        return length;
    const qint64 position = qMax<qint64>(0, m_backend->position());
    return qint32(length > 0 ? qMin<qint64>(position, length) : position);
}

MediaMode TMPlayer::Mode()
{
    if (!m_opened) {
        m_lastError = kInvalidDevice;
        return MediaMode::NotReady;
    }
    return m_mode;
}

void TMPlayer::onEnded()
{
    // An end that arrives after Stop, Pause or Seek finds another mode and is ignored.
    if (!m_opened || m_mode != MediaMode::Playing)
        return;
    m_mode = MediaMode::Stopped;
    m_ended = true;
    if (m_pending) {
        m_pending = false;
        post(NotifyResult::Successful);
    }
}

void TMPlayer::onPlaybackFailed()
{
    if (!m_opened || m_mode != MediaMode::Playing)
        return;
    // m_ended stays false, so unlike after a normal end a new Play is passed to the backend again.
    m_mode = MediaMode::Stopped;
    if (m_pending) {
        m_pending = false;
        post(NotifyResult::Failure);
    }
}

// ---- the picture -----------------------------------------------------------------------

void TMPlayer::SetDisplay(QWidget* control)
{
    if (m_display != control) {
        if (m_display)
            disconnect(m_display, &QObject::destroyed, this, &TMPlayer::onDisplayDestroyed);
        m_display = control;
        if (control)
            connect(control, &QObject::destroyed, this, &TMPlayer::onDisplayDestroyed);
    }
    if (m_opened && m_hasVideo)
        placeView();
}

void TMPlayer::onDisplayDestroyed()
{
    // The picture goes back to the device's own window.
    m_display = nullptr;
    if (m_opened && m_hasVideo)
        placeView();
}

QRect TMPlayer::GetDisplayRect() const
{
    if (!m_opened || !m_hasVideo)
        return QRect();
    // A null rectangle means that none was chosen; the picture then counts as natural size at the
    // origin.
    if (!m_destination.isNull())
        return m_destination;
    return QRect(QPoint(0, 0), m_natural);
}

void TMPlayer::SetDisplayRect(const QRect& rect)
{
    if (!m_opened || !m_hasVideo)
        return;
    m_destination = rect;
    // A 0 by 0 rectangle only moves the picture: (10, 20) with a natural size of 320 by 240
    // becomes (10, 20, 320, 240).
    if (rect.width() == 0 && rect.height() == 0)
        m_destination = QRect(rect.topLeft(), m_natural);
    placeView();
}

void TMPlayer::ensureView()
{
    if (m_view)
        return;
    m_view = new TVideoView(m_display ? m_display.data() : nullptr);
    connect(m_sink, &QVideoSink::videoFrameChanged, m_view.data(), &TVideoView::showFrame);
    connect(m_view.data(), &TVideoView::frameShown, this, [this] {
        // The first frame tells the picture's size when the header did not.
        if (m_natural.isEmpty() && m_view)
            m_natural = m_view->lastFrame().size();
    });
}

void TMPlayer::placeView()
{
    ensureView();
    QWidget* parent = m_display.data();
    if (m_view->parentWidget() != parent) {
        m_view->setParent(parent, parent ? Qt::Widget : Qt::Window);
        // Unique, because ensureView has normally made this connection already and a second one
        // would show each frame twice.
        connect(m_sink, &QVideoSink::videoFrameChanged, m_view.data(), &TVideoView::showFrame, Qt::UniqueConnection);
    }
    // A chosen rectangle comes first, then the display's whole area, then a window of its own.
    const bool explicitRect = !m_destination.isNull();
    m_view->setStretched(explicitRect);
    if (explicitRect) {
        m_view->setGeometry(m_destination);
    } else if (parent) {
        m_view->setGeometry(parent->rect());
    } else {
        // The device's own window: the picture's size in the middle of the screen.
        const QSize size = m_natural.isEmpty() ? QSize(320, 240) : m_natural;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // Without a backslash lastIndexOf gives -1, and the whole name becomes the title.
        m_view->setWindowTitle(TCodePage::toUnicode(m_fileName.mid(m_fileName.lastIndexOf('\\') + 1)));
        // On a 1024 by 768 area the centre is (511, 383), so a 320 by 240 picture starts at (351,
        // 263).
        m_view->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    // Needed after a change of parent too, since setParent hides the widget.
    m_view->show();
    if (parent)
        m_view->raise();  // above the display's other children
}

// ---- texts -----------------------------------------------------------------------------

QString TMPlayer::ErrorText(quint32 code)
{
    switch (code) {
    case kInvalidDevice: return QStringLiteral("No device is open.");
    case kCannotLoadDriver: return QStringLiteral("No decoder on this system can play the file.");
    case kFileNotFound: return QStringLiteral("The file cannot be found.");
    case kNotReady: return QStringLiteral("The file did not open in time.");
    case kNotApplicable: return QStringLiteral("The command does not apply in the device's mode.");
    case kInvalidFile: return QStringLiteral("The file is not a medium of a known kind.");
    case kFileRead: return QStringLiteral("The file cannot be read.");
    default: break;
    }
    // kNoError has no text of its own and ends here as well.
    return QStringLiteral("Unknown error code");
}

QString TMPlayer::ErrorMessage() const
{
    return ErrorText(m_lastError);
}

}  // namespace discbook
