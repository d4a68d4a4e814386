/*
 * Keeps one process-wide switch, read from VIDLARK_SCALAR at the first query unless setFastPaths
 * set it before, next to processor checks that remember their first answer. The two are
 * independent: the processor checks do not look at the switch.
 */
#include "platform/runtime/FastPaths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

std::atomic<int>& state()
{
    // -1: not read from the environment yet.
    static std::atomic<int> s{-1};
    return s;
}

} // namespace

bool fastPaths()
{
    int s = state().load(std::memory_order_relaxed);
    if (s < 0) {
        const char* v = std::getenv("VIDLARK_SCALAR");
        s = v && *v && std::strcmp(v, "0") != 0 ? 0 : 1;
        int expected = -1;
        // Replaces only -1, so a value that setFastPaths or another thread stored since the load
        // above stays, and the reload returns that one.
        state().compare_exchange_strong(expected, s, std::memory_order_relaxed);
        s = state().load(std::memory_order_relaxed);
    }
    return s == 1;
}

void setFastPaths(bool on)
{
    state().store(on ? 1 : 0, std::memory_order_relaxed);
}

#if defined(__x86_64__) || defined(__i386__)
bool cpuHasSse41()
{
    static const bool has = __builtin_cpu_supports("sse4.1");
    return has;
}
bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
bool cpuHasPclmul()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#else
bool cpuHasSse41() { return false; }
bool cpuHasAvx2() { return false; }
bool cpuHasPclmul() { return false; }
#endif

} // namespace plat
