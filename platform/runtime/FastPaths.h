#pragma once
// The vector, carry-less-multiply and threaded fast paths of the hot loops
// (checksums, code pages, blending, scaling) give the same bytes as the
// plain loops beside them. Setting VIDLARK_SCALAR=1 in the environment, or
// calling setFastPaths(false), makes every one of them take its plain loop,
// to compare the two or to rule the fast ones out when hunting a fault.
//
// Header only, so any target that compiles one of the users' sources alone
// (the fuzz builds) needs nothing more.

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace fast_paths_detail {
// -1 until read from the environment.
inline std::atomic<int> state{-1};
} // namespace fast_paths_detail

inline bool fastPaths()
{
    using fast_paths_detail::state;
    int s = state.load(std::memory_order_relaxed);
    if (s < 0) {
        const char* v = std::getenv("VIDLARK_SCALAR");
        int expected = -1;
        state.compare_exchange_strong(expected, v && *v && std::strcmp(v, "0") != 0 ? 0 : 1, std::memory_order_relaxed);
        s = state.load(std::memory_order_relaxed);
    }
    return s == 1;
}

inline void setFastPaths(bool on)
{
    fast_paths_detail::state.store(on ? 1 : 0, std::memory_order_relaxed);
}

// What the processor offers (false on other architectures), asked once.
#if defined(__x86_64__)
inline bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
inline bool cpuHasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return has;
}
inline bool cpuHasPclmul()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
inline bool cpuHasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#else
inline bool cpuHasAvx2() { return false; }
inline bool cpuHasAvx512() { return false; }
inline bool cpuHasPclmul() { return false; }
inline bool cpuHasSsse3() { return false; }
#endif

} // namespace plat
