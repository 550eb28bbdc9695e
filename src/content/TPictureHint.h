#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "ViewerRecords.h"

class QLabel;
class QTimer;

namespace discbook {

class THtmlViewer;

// The hint of a page picture: its alternative text, shown about 400 ms after the pointer
// reaches the picture, 18 pixels below the pointer, for about 4 s.
class TPictureHint : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 200;
    static constexpr int kLastTick = 21;
    static constexpr int kMaxWidth = 300;
    static constexpr int kOffsetY = 18;

    explicit TPictureHint(QObject* parent = nullptr);
    ~TPictureHint() override;
    Q_DISABLE_COPY(TPictureHint)

    // A pointer move over a viewer (position in the viewer).
    void PointerMoved(THtmlViewer* viewer, const QPoint& position);
    // One tick of the timer; public so that tests can step it.
    void Tick();
    // Stops the timer and hides the hint.
    void Stop();

    bool TimerActive() const;
    bool HintShown() const;
    QString HintText() const;
    QPoint HintPosition() const;  // global top-left of the hint window
    int TickCount() const { return m_ticks; }
    const RPictureInfo& Hinted() const { return m_hinted; }
    QTimer* Timer() const { return m_timer; }
    QLabel* Window() const { return m_window; }

    // The pointer position the ticks look at; tests set it, the default asks QCursor.
    void SetPointerSource(std::function<QPoint()> globalPosition);

private:
    QTimer* m_timer = nullptr;
    QLabel* m_window = nullptr;
    QPointer<THtmlViewer> m_viewer;
    RPictureInfo m_hinted;
    int m_ticks = 0;
    std::function<QPoint()> m_pointer;
};

}  // namespace discbook
