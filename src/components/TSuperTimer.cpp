/*
 * Passes timer settings to a thread object and runs the tick callbacks. SetEnabled and SetInterval
 * go through UpdateState, which resumes or suspends the thread; DeliverTick calls the handler,
 * emits the signal and reports back with TickDone.
 */
#include "TSuperTimer.h"

#include <QCoreApplication>
#include <QPointer>

#include "TTimerThread.h"

namespace discbook {

TSuperTimer::TSuperTimer(QObject* parent)
    : QObject(parent), m_thread(std::make_unique<TTimerThread>(*this)) {}

// The thread is joined before QObject's destructor drops any tick still queued to us.
TSuperTimer::~TSuperTimer() = default;

void TSuperTimer::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateState();
}

void TSuperTimer::SetInterval(quint16 milliseconds) {
    if (milliseconds == m_interval)
        return;
    if (m_enabled)
        m_thread->Suspend();
    m_interval = milliseconds;
    UpdateState();
}

quint16 TSuperTimer::SleepInterval() const {
    return m_thread->SleepInterval();
}

void TSuperTimer::SetCompensate(bool compensate) {
    m_compensate = compensate;
    m_thread->SetCompensate(compensate);
}

void TSuperTimer::SetPriority(int priority) {
    m_priority = priority;
}

void TSuperTimer::SetOnTimer(std::function<void(TSuperTimer*)> handler) {
    m_onTimer = std::move(handler);
}

void TSuperTimer::UpdateState() {
    if (m_enabled)
        m_thread->Resume();
    else
        m_thread->Suspend();
}

void TSuperTimer::DeliverTick(bool run) {
    if (run && m_enabled && !QCoreApplication::closingDown()) {
        // The handler may destroy this timer or replace its own handler.
        QPointer<TSuperTimer> self(this);
        // The copy keeps the callable alive while it runs, even if it calls SetOnTimer and so
        // overwrites m_onTimer.
        const auto handler = m_onTimer;
        ++m_tickCount;
        try {
            if (handler)
                handler(this);
        } catch (...) {
        }
        // Once the timer is destroyed, its members, m_thread among them, must not be touched, so
        // TickDone is skipped.
        if (!self)
            return;
        try {
            emit Timer(this);
        } catch (...) {
        }
        if (!self)
            return;
    }
    // Also reached for a tick that was not run and after a swallowed exception, so the thread is
    // told in those cases too.
    m_thread->TickDone();
}

}  // namespace discbook
