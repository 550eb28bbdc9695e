#pragma once
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace discbook {

class TSuperTimer;

// The cross-fade of one skin button between two of its pictures, 256 levels over 1 ms
// ticks. A new fade started while one runs reverses from the level reached.
class TEffBtnCar : public QObject {
    Q_OBJECT
public:
    // host: the window the frames are drawn on; levelStep: levels per tick (3 or 4 on the
    // main window, 1 by default; below 1 counts as 1).
    TEffBtnCar(int buttonIndex, QWidget* host, int levelStep = 1, QObject* parent = nullptr);
    ~TEffBtnCar() override;
    Q_DISABLE_COPY(TEffBtnCar)

    // Fades from → to with the result drawn at corner (the element's top-left). A null
    // picture gives no fade: the effect stops instead.
    void StartButtonFade(const QImage& from, const QImage& to, QPoint corner);
    // Ends the fade at once and frees its pictures.
    void StopButtonFade();

    bool Fading() const { return m_fading; }
    int LevelOffset() const { return m_levelOffset; }
    int LevelStep() const { return m_levelStep; }
    int ButtonIndex() const { return m_buttonIndex; }
    // The frame of the running fade (null when idle); the host paints it over its picture.
    const QImage& Result() const { return m_result; }
    QPoint Corner() const { return m_corner; }
    TSuperTimer* Timer() const { return m_timer; }

    // How a frame reaches the screen: by default the host's rectangle at the corner is
    // scheduled for repaint, and the host's paint handler draws Result() at Corner() while
    // Fading(). Widgets cannot be drawn on outside their paint handler, so a frame never
    // paints over a paint in progress. Tests and other hosts may install their own sink.
    void SetFrameSink(std::function<void(const QImage& frame, QPoint corner)> sink);

private:
    void ButtonFadeTick();
    void DrawFrame();
    void Release();

    TSuperTimer* m_timer = nullptr;
    QImage m_from, m_to, m_result;
    int m_buttonIndex = 0;
    QPointer<QWidget> m_host;
    QPoint m_corner;
    int m_levelOffset = 0;
    bool m_fading = false;
    int m_levelStep = 1;
    std::function<void(const QImage&, QPoint)> m_sink;
};

}  // namespace discbook
