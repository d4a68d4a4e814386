#pragma once
// A benchmark that pairs our code (`<Work>_Ours`) with a peer
// (`<Work>_<Peer>`) counts only when both sides produce the same result.
// Each pair has one check that runs both sides once, outside the timed
// loops, and gives an empty text when they agree or what differs; both
// benchmarks of the pair call `requireAgreement` before their loops, so a
// pair that disagrees is reported as an error on both lines instead of a
// time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace bench {

// Runs `check` the first time `pair` is asked about; later calls reuse the
// verdict. False (and the benchmark skipped with the reason) on a disagreement.
inline bool requireAgreement(benchmark::State& state, const std::string& pair, const std::function<std::string()>& check)
{
    static std::map<std::string, std::string> verdicts;
    auto it = verdicts.find(pair);
    if (it == verdicts.end())
        it = verdicts.emplace(pair, check()).first;
    if (it->second.empty())
        return true;
    state.SkipWithError((pair + " disagrees: " + it->second).c_str());
    return false;
}

// Pixels of two pictures of `width` x `height` 4-byte pixels, rows `strideA`
// and `strideB` bytes apart; `flipB` reads the second picture's rows in the
// other order. Counts the channels that differ by more than `tolerance` and
// keeps the largest difference; without `withAlpha` the fourth byte of each
// pixel is not compared.
struct PixelComparison {
    int64_t channels = 0;
    int64_t beyondTolerance = 0;
    int largest = 0;

    std::string describe(const char* what) const
    {
        return std::string(what) + ": " + std::to_string(beyondTolerance) + " of " + std::to_string(channels)
               + " channels differ by more than the tolerance (largest " + std::to_string(largest) + ")";
    }
};

inline PixelComparison comparePixels(const uint8_t* a, size_t strideA, const uint8_t* b, size_t strideB, int width, int height,
                                     int tolerance, bool flipB = false, bool withAlpha = true)
{
    PixelComparison c;
    for (int y = 0; y < height; ++y) {
        const uint8_t* ra = a + size_t(y) * strideA;
        const uint8_t* rb = b + size_t(flipB ? height - 1 - y : y) * strideB;
        for (int i = 0; i < 4 * width; ++i) {
            if (!withAlpha && i % 4 == 3)
                continue;
            const int d = std::abs(int(ra[i]) - int(rb[i]));
            c.largest = std::max(c.largest, d);
            c.beyondTolerance += d > tolerance;
        }
    }
    c.channels = int64_t(width) * height * (withAlpha ? 4 : 3);
    return c;
}

// The same pixels within `tolerance` on every channel (on all but
// `allowedShare` of them, where two sides sample a picture at positions
// that round differently): an empty text, or what differs.
inline std::string samePixels(const char* what, const uint8_t* a, size_t strideA, const uint8_t* b, size_t strideB, int width, int height,
                              int tolerance, bool flipB = false, bool withAlpha = true, double allowedShare = 0)
{
    const PixelComparison c = comparePixels(a, strideA, b, strideB, width, height, tolerance, flipB, withAlpha);
    return double(c.beyondTolerance) <= allowedShare * double(c.channels) ? std::string() : c.describe(what);
}

} // namespace bench
