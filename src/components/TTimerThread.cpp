#include "TTimerThread.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>

#include "TSuperTimer.h"

namespace discbook {

TTimerThread::TTimerThread(TSuperTimer& owner) : m_owner(owner) {}

TTimerThread::~TTimerThread() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
        // Seen through our own lock, the loop's end orders its last accesses before the
        // owner's destruction also for tools that do not see inside QThread::wait.
        m_wake.wait(lock, [this] { return !m_started || m_finished || !isRunning(); });
    }
    wait();
}

quint32 TTimerThread::Clock() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TTimerThread::SetCompensate(bool compensate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_compensate = compensate;
}

void TTimerThread::Resume() {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset under the lock so a tick of the previous run cannot add to the new Elapsed.
        m_owner.m_elapsed = 0;
        m_owner.m_tickCount = 0;
        m_owner.m_startTime = Clock();
        ++m_run;
        m_running = true;
        first = !m_started;
        if (first)
            m_sleepInterval = m_owner.m_interval;
        m_started = true;
    }
    m_wake.notify_all();
    // The thread is created on first use, so a timer that never runs costs no thread.
    if (first)
        start(QThread::Priority(std::clamp(m_owner.m_priority, 0, 6)));
}

void TTimerThread::Suspend() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_run;
        m_running = false;
    }
    m_wake.notify_all();
}

bool TTimerThread::IsCurrent(quint64 run) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running && run == m_run;
}

void TTimerThread::TickDone() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tickPending = false;
    }
    m_wake.notify_all();
}

quint16 TTimerThread::SleepInterval() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleepInterval;
}

void TTimerThread::PostTick(quint64 run) {
    TSuperTimer* owner = &m_owner;
    // Queued to the owner: if the owner is destroyed first, Qt discards the pending call.
    QMetaObject::invokeMethod(
        owner, [owner, run] { owner->DeliverTick(owner->m_thread->IsCurrent(run)); },
        Qt::QueuedConnection);
}

void TTimerThread::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    Loop(lock);
    m_finished = true;
    m_wake.notify_all();
}

void TTimerThread::Loop(std::unique_lock<std::mutex>& lock) {
    // The sleep length is fixed when the thread first runs; later interval changes only
    // count in Elapsed.
    qint64 sleep = m_sleepInterval;
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_running; });
        if (m_stop)
            return;
        const quint64 run = m_run;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<qint64>(sleep, 0));
        // A disable or re-enable during the sleep starts over with a full sleep.
        if (m_wake.wait_until(lock, deadline, [&] { return m_stop || m_run != run; }))
            continue;
        m_owner.m_elapsed += m_owner.m_interval;
        if (m_compensate) {
            const auto lateness =
                qint32(Clock() - m_owner.m_startTime - m_owner.m_elapsed);
            sleep -= lateness;
        }
        // One tick in flight at a time: even a handler that runs a nested event loop or
        // re-enables its timer never sees a second tick of this timer inside it.
        m_tickPending = true;
        PostTick(run);
        m_wake.wait(lock, [this] { return m_stop || !m_tickPending; });
    }
}

}  // namespace discbook
