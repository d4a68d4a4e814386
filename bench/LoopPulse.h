#pragma once
// Passes of the message loop, to tell how long a piece of work held the
// interface thread: a task posted to the loop again each time it runs. The
// longest time between two passes (the start and the end counted as
// passes), on the clock and in the thread's own processor time (what the
// work took, whatever else the machine ran meanwhile).
#include <algorithm>
#include <cstdint>
#include <ctime>

#include <QElapsedTimer>

#include "platform/win/MessageLoop.h"

namespace bench {

// The processor time this thread has taken, in nanoseconds.
inline int64_t threadCpuNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class LoopPulse {
public:
    void start()
    {
        m_clock.start();
        m_cpuLast = threadCpuNs();
        m_on = true;
        post();
    }
    void stop()
    {
        beat();
        m_on = false;
        plat::DoEvents();
    }
    int64_t longest() const { return m_longest; }
    int64_t longestCpu() const { return m_longestCpu; }

private:
    void post()
    {
        plat::PostTask([this] {
            if (m_on) {
                beat();
                post();
            }
        });
    }
    void beat()
    {
        const int64_t now = m_clock.nsecsElapsed(), cpu = threadCpuNs();
        m_longest = std::max(m_longest, now - m_last);
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpuLast);
        m_last = now;
        m_cpuLast = cpu;
    }

    QElapsedTimer m_clock;
    int64_t m_last = 0, m_cpuLast = 0;
    int64_t m_longest = 0, m_longestCpu = 0;
    bool m_on = false;
};

} // namespace bench
