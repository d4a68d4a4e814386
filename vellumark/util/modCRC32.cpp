#include "vellumark/util/modCRC32.h"

#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Windows1252.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vellumark::modCRC32 {

namespace {

// Everything the engines need for one polynomial, derived from its byte
// table, so every polynomial gets every engine.
struct Tables {
    uint32_t polynomial = 0;
    bool built = false;
    // slice[k][n]: the running value after byte n and then k zero bytes;
    // slice[0] is the byte table.
    uint32_t slice[16][256];
    // Folding constants: x^(D-1) and x^(D+63) modulo the polynomial for
    // D = 128 (one block) and D = 512 (four blocks), placed where a
    // carry-less product of reflected values needs them (see foldClmul).
    uint64_t fold128[2];
    uint64_t fold512[2];

    void build(uint32_t poly)
    {
        polynomial = poly;
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ poly : c >> 1;
            slice[0][n] = c;
        }
        for (int k = 1; k < 16; ++k)
            for (int n = 0; n < 256; ++n)
                slice[k][n] = (slice[k - 1][n] >> 8) ^ slice[0][slice[k - 1][n] & 0xFF];
        // x^n mod P in the reflected register (bit i holds x^(31 - i)):
        // multiplying by x is one step of the bitwise CRC.
        auto xPow = [poly](int n) {
            uint32_t c = 0x80000000u;
            for (int i = 0; i < n; ++i)
                c = (c & 1) ? (c >> 1) ^ poly : c >> 1;
            return uint64_t(c) << 32;
        };
        fold128[0] = xPow(128 + 63);
        fold128[1] = xPow(128 - 1);
        fold512[0] = xPow(512 + 63);
        fold512[1] = xPow(512 - 1);
        built = true;
    }
};

// Module state as the callers expect it: one table from one BuildCRCTable to
// the next. Per thread, so threads never see each other's polynomial.
thread_local Tables t_tables;

const Tables& standardTables()
{
    static const Tables* tables = [] {
        auto* t = new Tables;
        t->build(0xEDB88320u);
        return t;
    }();
    return *tables;
}

uint32_t bytewise(const Tables& t, const uint8_t* data, size_t size, uint32_t c)
{
    for (size_t i = 0; i < size; ++i)
        c = t.slice[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c;
}

uint32_t load32(const uint8_t* p)
{
    // Little-endian whatever the machine; compilers make this one load.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t slicing16(const Tables& t, const uint8_t* data, size_t size, uint32_t c)
{
    const auto& s = t.slice;
    for (; size >= 16; data += 16, size -= 16) {
        const uint32_t w0 = load32(data) ^ c, w1 = load32(data + 4), w2 = load32(data + 8), w3 = load32(data + 12);
        c = s[15][w0 & 0xFF] ^ s[14][(w0 >> 8) & 0xFF] ^ s[13][(w0 >> 16) & 0xFF] ^ s[12][w0 >> 24]
            ^ s[11][w1 & 0xFF] ^ s[10][(w1 >> 8) & 0xFF] ^ s[9][(w1 >> 16) & 0xFF] ^ s[8][w1 >> 24]
            ^ s[7][w2 & 0xFF] ^ s[6][(w2 >> 8) & 0xFF] ^ s[5][(w2 >> 16) & 0xFF] ^ s[4][w2 >> 24]
            ^ s[3][w3 & 0xFF] ^ s[2][(w3 >> 8) & 0xFF] ^ s[1][(w3 >> 16) & 0xFF] ^ s[0][w3 >> 24];
    }
    return bytewise(t, data, size, c);
}

#if defined(__x86_64__)

// Folding: a 16-byte register X stands for the message so far (byte 0
// first, lowest bit first, so its bit m is the coefficient of x^(127 - m)),
// kept equal to it modulo P. Moving X past D more bits multiplies it by x^D;
// its low half L (the first 8 bytes) weighs x^64 more than its high half H,
// so X * x^D = L * x^(D+64) + H * x^D, and each product of a 64-bit half
// with a 32-bit remainder fits 128 bits. A carry-less product of two
// reflected 64-bit values comes out one bit to the left (times x), which
// the constants x^(D+63) and x^(D-1) make up for. At the end the
// table runs over X's 16 bytes from 0, which is X * x^32 mod P.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) uint32_t foldClmul(const Tables& t, const uint8_t* data, size_t size, uint32_t c)
{
    if (size < 64)
        return slicing16(t, data, size, c);
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(t.fold128[1]), static_cast<long long>(t.fold128[0]));
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(t.fold512[1]), static_cast<long long>(t.fold512[0]));
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // The running value enters as the first four bytes of the message.
    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = load(data + 16), x2 = load(data + 32), x3 = load(data + 48);
    data += 64;
    size -= 64;
    for (; size >= 64; data += 64, size -= 64) {
        x0 = _mm_xor_si128(fold(x0, k512), load(data));
        x1 = _mm_xor_si128(fold(x1, k512), load(data + 16));
        x2 = _mm_xor_si128(fold(x2, k512), load(data + 32));
        x3 = _mm_xor_si128(fold(x3, k512), load(data + 48));
    }
    __m128i x = _mm_xor_si128(fold(x0, k128), x1);
    x = _mm_xor_si128(fold(x, k128), x2);
    x = _mm_xor_si128(fold(x, k128), x3);
    for (; size >= 16; data += 16, size -= 16)
        x = _mm_xor_si128(fold(x, k128), load(data));
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x);
    return slicing16(t, data, size, slicing16(t, rest, 16, 0));
}

#endif

uint32_t run(Engine engine, const Tables& t, const uint8_t* data, size_t size, uint32_t c)
{
    switch (engine) {
    case Engine::Bytewise:
        return bytewise(t, data, size, c);
    case Engine::Slicing16:
        return slicing16(t, data, size, c);
    case Engine::CarrylessMultiply:
#if defined(__x86_64__)
        if (plat::cpuHasPclmul())
            return foldClmul(t, data, size, c);
#endif
        break;
    }
    return slicing16(t, data, size, c);
}

Engine bestEngine()
{
    if (!plat::fastPaths())
        return Engine::Bytewise;
    return plat::cpuHasPclmul() ? Engine::CarrylessMultiply : Engine::Slicing16;
}

Tables& currentTables()
{
    Tables& t = t_tables;
    if (!t.built)
        t.build(0xEDB88320u); // before any BuildCRCTable: the standard one
    return t;
}

} // namespace

uint32_t BuildCRCTable(uint32_t polynomial, uint32_t startValue)
{
    Tables& t = t_tables;
    if (!t.built || t.polynomial != polynomial)
        t.build(polynomial);
    return startValue;
}

uint32_t UpdateCRC(const uint8_t* data, size_t size, uint32_t running)
{
    return run(bestEngine(), currentTables(), data, size, running);
}

uint32_t UpdateCRC(const QString& Texto, uint32_t running)
{
    const Tables& t = currentTables();
    const Engine engine = bestEngine();
    plat::forEachWindows1252Slice(Texto, [&](const uint8_t* bytes, size_t size) { running = run(engine, t, bytes, size, running); });
    return running;
}

uint32_t FinishCRC(uint32_t running)
{
    return ~running;
}

uint32_t StandardCRC32(const uint8_t* data, size_t size, uint32_t crc)
{
    return ~run(bestEngine(), standardTables(), data, size, ~crc);
}

bool EngineAvailable(Engine engine)
{
    return engine != Engine::CarrylessMultiply || plat::cpuHasPclmul();
}

uint32_t UpdateCRCWith(Engine engine, const uint8_t* data, size_t size, uint32_t running)
{
    return run(engine, currentTables(), data, size, running);
}

} // namespace vellumark::modCRC32
