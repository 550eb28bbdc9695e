#pragma once
#include <QObject>
#include <QRegion>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

namespace discbook {

class TSuperTimer;

// The window shapes of the opening effect (a growing ellipse) and the closing effect (a
// rounded rectangle shrinking to an ellipse), one shape per timer tick.
class TShapeSequence {
public:
    enum class Kind { Opening, Closing };
    TShapeSequence(Kind kind, QSize windowSize);

    // The region of the next tick, or nothing when the sequence has ended.
    std::optional<QRegion> next();
    bool finished() const { return m_finished; }
    Kind kind() const { return m_kind; }

    static QRegion ellipse(int x1, int y1, int x2, int y2);
    static QRegion roundRect(int x1, int y1, int x2, int y2, int corner);

private:
    std::optional<QRegion> nextOpening();
    std::optional<QRegion> nextClosing();

    Kind m_kind;
    int m_width, m_height;
    int m_x, m_y;
    bool m_finished = false;
};

// Runs a shape sequence on a window with a fine timer. Each shape is clipped to the
// window's own outline, so a shaped window keeps its outline once the effect is over.
class TWindowShapeEffect : public QObject {
    Q_OBJECT
public:
    TWindowShapeEffect(QWidget* window, QRegion outline, QObject* parent = nullptr);
    ~TWindowShapeEffect() override;
    Q_DISABLE_COPY(TWindowShapeEffect)

    // 1 ms ticks; at the end the window takes its outline (or no shape) again.
    void startOpening();
    // 2 ms ticks; finished runs after the last shape.
    void startClosing(std::function<void()> finished);
    bool running() const;
    // Milliseconds between the shapes of the effect running or run last; 0 before any.
    quint16 tickPeriod() const;

    // Applies a region to the window; an empty region would mean "no shape" to the window
    // system, so a single pixel stands for it.
    static void applyRegion(QWidget* window, const QRegion& region);

private:
    void start(TShapeSequence::Kind kind, int intervalMs);
    void tick();
    void applyRestingShape();

    QWidget* m_window;
    QRegion m_outline;
    TSuperTimer* m_timer = nullptr;
    std::optional<TShapeSequence> m_sequence;
    std::function<void()> m_finished;
};

}  // namespace discbook
