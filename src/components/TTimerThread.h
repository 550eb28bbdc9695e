#pragma once
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace discbook {

class TSuperTimer;

// The private thread of one TSuperTimer. It blocks on a condition while the timer is
// disabled, sleeps for the interval, keeps Elapsed and posts each tick to the timer's
// thread, then waits until that tick has run before it sleeps again. Every wait also
// wakes on a stop request, so the owner can always join it without a deadlock.
class TTimerThread : public QThread {
public:
    explicit TTimerThread(TSuperTimer& owner);
    ~TTimerThread() override;  // stops the loop and joins the thread
    Q_DISABLE_COPY(TTimerThread)

    void SetCompensate(bool compensate);
    // Begins a new run of ticks: resets the owner's counters and takes StartTime; the first
    // call starts the thread with the owner's priority and interval.
    void Resume();
    // Stops producing ticks; a tick already posted is dropped when it arrives.
    void Suspend();
    // UI thread: whether the tick posted for run belongs to the current run of ticks.
    bool IsCurrent(quint64 run) const;
    // UI thread: the posted tick has been handled (or dropped); the thread may sleep again.
    void TickDone();
    // The sleep length, taken from the owner's interval at the first Resume; 0 before.
    quint16 SleepInterval() const;

    // Milliseconds of a monotonic clock, wrapping at 32 bits like the tick counters.
    static quint32 Clock();

protected:
    void run() override;

private:
    void Loop(std::unique_lock<std::mutex>& lock);
    void PostTick(quint64 run);

    TSuperTimer& m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_compensate = false;
    bool m_running = false;
    bool m_stop = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_tickPending = false;
    quint64 m_run = 0;  // bumped by every Resume and Suspend
    quint16 m_sleepInterval = 0;
};

}  // namespace discbook
