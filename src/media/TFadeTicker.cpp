#include "TFadeTicker.h"

#include <chrono>
#include <pthread.h>
#include <sched.h>

#include "TVolumeFade.h"

namespace discbook {

TFadeTicker::~TFadeTicker()
{
    Stop();
}

void TFadeTicker::Start(TVolumeFade& fade)
{
    Stop();
    m_stop = false;
    m_thread = std::thread([this, &fade] {
        // Where the system allows it the ticker runs ahead of ordinary threads, as a
        // multimedia timer does; it sleeps between steps, so it takes little time from them.
        // Without the right it runs as an ordinary thread.
        sched_param realtime{};
        realtime.sched_priority = sched_get_priority_min(SCHED_FIFO);
        m_realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime) == 0;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        qint64 stepsTaken = 0;
        while (!m_stop.load() && fade.Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (elapsed > stepsTaken) {
                fade.Advance(int(elapsed - stepsTaken));
                stepsTaken = elapsed;
            }
        }
    });
}

void TFadeTicker::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace discbook
