#pragma once
#include <atomic>
#include <thread>

namespace discbook {

class TVolumeFade;

// Steps a fade once a millisecond on a thread of its own, as the platform's multimedia timer
// did: a busy user interface does not hold the ramp up, and steps missed while the machine
// was busy are made up at the next wake-up, so the fade ends in time. The fade's volume is
// written from that thread; nothing else touches it while the ticker runs.
class TFadeTicker {
public:
    TFadeTicker() = default;
    ~TFadeTicker();
    TFadeTicker(const TFadeTicker&) = delete;
    TFadeTicker& operator=(const TFadeTicker&) = delete;

    // Steps the fade until it ends or Stop is called (a running ticker is stopped first).
    void Start(TVolumeFade& fade);
    // Returns once the thread has ended.
    void Stop();
    // The last thread got its real-time priority.
    bool Realtime() const { return m_realtime.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_realtime{false};
};

}  // namespace discbook
