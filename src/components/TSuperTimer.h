#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace discbook {

class TTimerThread;

// A fine-grained timer: a private thread sleeps for the interval and then has the tick
// handler run on the UI thread, waiting until it has run, so ticks arrive in order and
// never overlap.
class TSuperTimer : public QObject {
    Q_OBJECT
public:
    explicit TSuperTimer(QObject* parent = nullptr);
    ~TSuperTimer() override;
    Q_DISABLE_COPY(TSuperTimer)

    // Starts or stops ticking; enabling resets Elapsed and TickCount and takes StartTime.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    // Milliseconds between ticks (default 1000); read by the thread when it first runs.
    void SetInterval(quint16 milliseconds);
    quint16 Interval() const { return m_interval; }
    // What the thread actually sleeps between ticks: the interval in force when the timer
    // was first enabled (later changes do not reach it); 0 before that.
    quint16 SleepInterval() const;
    // Shorten later sleeps by the measured lateness.
    void SetCompensate(bool compensate);
    bool Compensate() const { return m_compensate; }
    // Platform priority 0 (idle) … 6 (time-critical), default 4; taken when the thread starts.
    void SetPriority(int priority);
    int Priority() const { return m_priority; }

    // Ticks delivered since enabling; the first tick sees 1.
    quint32 TickCount() const { return m_tickCount; }
    quint32 Elapsed() const { return m_elapsed; }
    quint32 StartTime() const { return m_startTime; }

    // The tick handler, run on the UI thread; exceptions it throws are swallowed.
    void SetOnTimer(std::function<void(TSuperTimer*)> handler);

signals:
    // Emitted on every tick after the handler, on the UI thread.
    void Timer(discbook::TSuperTimer* sender);

private:
    friend class TTimerThread;
    void UpdateState();
    // UI thread; run is false for a tick that was overtaken by a disable or re-enable.
    void DeliverTick(bool run);

    std::function<void(TSuperTimer*)> m_onTimer;
    std::unique_ptr<TTimerThread> m_thread;
    bool m_enabled = false;
    bool m_compensate = false;
    std::atomic<quint16> m_interval{1000};
    int m_priority = 4;
    std::atomic<quint32> m_startTime{0};
    std::atomic<quint32> m_elapsed{0};
    std::atomic<quint32> m_tickCount{0};
};

}  // namespace discbook
