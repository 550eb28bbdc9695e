#pragma once
#include <QImage>
#include <QObject>
#include <QPoint>
#include <functional>

namespace discbook {

class TSuperTimer;

// The cross-fade of one skin button between two of its pictures, 256 levels over 1 ms
// ticks. A new fade started while one runs reverses from the level reached.
class TEffBtnCar : public QObject {
    Q_OBJECT
public:
    // host: the window the frames are drawn on; levelStep: levels per tick (3 or 4 on the
    // main window, 1 by default).
    TEffBtnCar(int buttonIndex, QWidget* host, int levelStep = 1, QObject* parent = nullptr);
    ~TEffBtnCar() override;
    Q_DISABLE_COPY(TEffBtnCar)

    // Fades from → to with the result drawn at corner (the element's top-left).
    void StartButtonFade(const QImage& from, const QImage& to, QPoint corner);
    void StopButtonFade();

    bool Fading() const { return m_fading; }
    int LevelOffset() const { return m_levelOffset; }
    int LevelStep() const { return m_levelStep; }
    // The frame of the running fade (null when idle); the host paints it over its picture.
    const QImage& Result() const { return m_result; }
    QPoint Corner() const { return m_corner; }
    TSuperTimer* Timer() const { return m_timer; }

    // How a frame reaches the screen: default repaints the host's corner rectangle, where
    // the host draws Result(). Tests and other hosts may install their own.
    void SetFrameSink(std::function<void(const QImage& frame, QPoint corner)> sink);

private:
    void ButtonFadeTick();
    void DrawFrame();
    void Release();

    TSuperTimer* m_timer = nullptr;
    QImage m_from, m_to, m_result;
    int m_buttonIndex = 0;
    QWidget* m_host = nullptr;
    QPoint m_corner;
    int m_levelOffset = 0;
    bool m_fading = false;
    int m_levelStep = 1;
    std::function<void(const QImage&, QPoint)> m_sink;
};

}  // namespace discbook
