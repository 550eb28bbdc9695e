#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QPainter;
class QWidget;

namespace discbook {

class TSuperTimer;

// The fade-in of a window over the desktop: 52 ticks from the desktop picture under the
// window to the window's own picture.
class TEffCar : public QObject {
    Q_OBJECT
public:
    explicit TEffCar(QWidget* window, QObject* parent = nullptr);
    ~TEffCar() override;
    Q_DISABLE_COPY(TEffCar)

    // Grabs the desktop under the window and the window's own image, then starts. Called
    // while a fade runs, it restarts that fade from the desktop picture.
    void StartWindowFade();
    // Draws the current frame; the window's paint handler calls it while Fading().
    void PaintFading(QPainter& painter) const;
    bool Fading() const { return m_fading; }
    TSuperTimer* Timer() const { return m_timer; }

    // Called with false when the fade starts and true when it ends (the skinned dialog hides
    // and shows the find boxes of the current screen with it).
    void SetOnFadeVisibility(std::function<void(bool shown)> handler);

private:
    void WindowFadeTick();
    void GrabPictures();
    void Release();
    void NotifyVisibility(bool shown);

    TSuperTimer* m_timer = nullptr;
    QImage m_desktop, m_window, m_result;
    QPointer<QWidget> m_target;
    bool m_fading = false;
    std::function<void(bool)> m_onVisibility;
};

}  // namespace discbook
