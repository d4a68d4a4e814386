// The vector conversion loops against the plain one, on random text of every
// kind of unit, from every start within a vector and for every tail length.
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Windows1252.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace plat;

namespace {

const Windows1252Engine kFast[] = {Windows1252Engine::Sse2, Windows1252Engine::Avx2};

// Units where the loops part ways: ASCII, the Latin-1 half, the 0x80..0x9F
// range (five of them in the page), the page's characters above 0xFF, other
// characters, surrogates and U+0000. `plain` in 256 draws plain ASCII.
std::vector<char16_t> randomUnits(size_t count, int plain, uint32_t seed)
{
    static const char16_t kPicks[] = {0x0000, 0x0041, 0x007F, 0x0080, 0x0081, 0x008D, 0x009F, 0x00A0, 0x00E7, 0x00FF, 0x0100,
                                      0x0152, 0x017D, 0x0192, 0x02C6, 0x2013, 0x201C, 0x2026, 0x20AC, 0x2122, 0x4E2D, 0xD83D,
                                      0xDE00, 0xFF80, 0xFFFF, 0x1080, 0x2000};
    std::mt19937 rng(seed);
    std::vector<char16_t> units(count);
    for (auto& u : units) {
        const uint32_t r = rng();
        if (int(r & 0xFF) < plain)
            u = char16_t(0x20 + (r >> 8) % 0x5F);
        else if ((r >> 8) & 1)
            u = kPicks[(r >> 9) % std::size(kPicks)];
        else
            u = char16_t(r >> 16);
    }
    return units;
}

} // namespace

TEST(Windows1252Engines, EncodeEqualsThePlainLoop)
{
    for (int plain : {0, 128, 250}) {
        const std::vector<char16_t> text = randomUnits(4096 + 64, plain, uint32_t(plain) + 1);
        for (Windows1252Engine engine : kFast) {
            if (!windows1252EngineAvailable(engine))
                continue;
            auto check = [&](size_t start, size_t count) {
                std::vector<char> want(count), got(count); // exact sizes: the sanitizers see any overrun
                toWindows1252With(Windows1252Engine::Scalar, text.data() + start, count, want.data());
                toWindows1252With(engine, text.data() + start, count, got.data());
                ASSERT_EQ(got, want) << "engine " << int(engine) << " start " << start << " count " << count;
            };
            for (size_t start = 0; start < 32; ++start)
                for (size_t count = 0; count < 160; ++count) // every tail 0..63 after 0 to 4 vectors
                    check(start, count);
            check(3, 4096);
        }
    }
}

TEST(Windows1252Engines, DecodeEqualsThePlainLoop)
{
    std::mt19937 rng(11);
    std::vector<char> bytes(4096 + 64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i < 2048 ? rng() : (rng() % 3 == 0 ? 0x80 + rng() % 0x20 : rng() % 0x80));
    for (Windows1252Engine engine : kFast) {
        if (!windows1252EngineAvailable(engine))
            continue;
        auto check = [&](size_t start, size_t count) {
            std::vector<char16_t> want(count), got(count);
            fromWindows1252With(Windows1252Engine::Scalar, bytes.data() + start, count, want.data());
            fromWindows1252With(engine, bytes.data() + start, count, got.data());
            ASSERT_EQ(got, want) << "engine " << int(engine) << " start " << start << " count " << count;
        };
        for (size_t base : {size_t(0), size_t(2048)})
            for (size_t start = base; start < base + 32; ++start)
                for (size_t count = 0; count < 160; ++count)
                    check(start, count);
        check(1, 4096);
    }
}

TEST(Windows1252Engines, ScalarSwitchGivesTheSameText)
{
    const std::vector<char16_t> units = randomUnits(1000, 64, 5);
    const QString text(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    const QByteArray fast = toWindows1252(text);
    const QString back = fromWindows1252(fast);
    setFastPaths(false);
    EXPECT_FALSE(fastPaths());
    EXPECT_EQ(toWindows1252(text), fast);
    EXPECT_EQ(fromWindows1252(fast), back);
    setFastPaths(true);
}
