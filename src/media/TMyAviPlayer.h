#pragma once
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

#include "TMediaBackend.h"

class QWidget;

namespace discbook {

class TMPlayer;

// The window the model view lives in.
struct RModelViewHost {
    // The main window: the picture is drawn on it and its image patched.
    QWidget* window = nullptr;
    // The skin's background image of the screen shown (replaced by every screen switch).
    std::function<QImage*()> skinBackground;
};

// The animated model ("3D") in a fixed rectangle of the first screen: it loops while
// active, a click pauses and resumes it, and while it rests its last frame stays painted
// into the skin, so the rectangle can move the window like the bare background. It belongs
// to the first screen: on any other it is stopped and hidden.
class TMyAviPlayer : public QObject {
    Q_OBJECT
public:
    // The rectangle the "3d" command gives the model.
    static QRect DefaultViewRect() { return QRect(QPoint(31, 143), QPoint(686, 398)); }
    // The longest the view waits for its device to pause.
    static constexpr int kPauseWaitMs = 1000;

    explicit TMyAviPlayer(RModelViewHost host, std::unique_ptr<TMediaBackend> backend = CreateMediaBackend());
    ~TMyAviPlayer() override;
    Q_DISABLE_COPY(TMyAviPlayer)

    // Keeps the rectangle, takes the skin's picture under it and the backdrop (the picture
    // file, else that same picture), and opens the model file; throws EMCIDeviceError when
    // the file does not open. Nothing without a window or with a blank file name.
    void Setup(const QRect& viewRect, const QByteArray& modelFile, const QByteArray& backdropFile);
    // On: plays over the backdrop. Off: pauses and puts the skin's own picture back.
    void SetActive(bool on);
    // A press at a point of the window: pauses or resumes the model; false when the view is
    // not active or the point is outside it.
    bool Click(QPoint point);
    bool Contains(QPoint point) const;
    // Deliberately rested, or the device is stopped, paused or not open.
    bool IsStopped();
    // Pauses a playing model and keeps its frame in the skin.
    void Freeze();
    // Leaves the rest and plays on.
    void Restore();
    void RestoreUnlessClickedPlaying();
    // After a screen switch: on the first screen the rested frame goes into the new skin
    // picture; on any other the model stops and hides.
    void PaintInto(QImage& canvas, int screenIndex);
    // The main window closes.
    void Release();

    bool Active() const { return m_active; }
    bool AtRest() const { return m_atRest; }
    bool WasPlaying() const { return m_wasPlaying; }
    QRect ViewRect() const { return m_viewRect; }
    const QImage& FrozenFrame() const { return m_frozenFrame; }
    const QImage& Snapshot() const { return m_snapshot; }
    const QImage& Background() const { return m_background; }
    TMPlayer* ModelPlayer() const { return m_player.get(); }

private:
    // Loops the model: a successful end plays again.
    void OnModelEnd();
    void play();
    void pauseAndWait();
    void showPicture(bool shown);
    void patchSkin(const QImage& picture);

    RModelViewHost m_host;
    std::unique_ptr<TMediaBackend> m_backend;
    std::unique_ptr<TMPlayer> m_player;
    QRect m_viewRect;
    QImage m_frozenFrame;
    QImage m_snapshot;
    QImage m_background;
    bool m_active = false;
    bool m_atRest = true;
    bool m_wasPlaying = false;
};

}  // namespace discbook
