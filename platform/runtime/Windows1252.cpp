#include "Windows1252.h"

#include "platform/runtime/FastPaths.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

// Characters of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte of every UTF-16 unit; 0 marks "not in the page" (U+0000 is handled apart).
struct EncodeTable {
    std::array<unsigned char, 0x10000> bytes {};
    EncodeTable()
    {
        for (int c = 1; c < 0x100; ++c)
            if (c < 0x80 || c >= 0xA0)
                bytes[c] = static_cast<unsigned char>(c);
        for (size_t i = 0; i < kHighControls.size(); ++i)
            bytes[kHighControls[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const EncodeTable& encodeTable()
{
    static const EncodeTable table;
    return table;
}

const std::array<char16_t, 256>& decodeTable()
{
    static const std::array<char16_t, 256> decode = [] {
        std::array<char16_t, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[b] = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
        return t;
    }();
    return decode;
}

char encodeUnit(const std::array<unsigned char, 0x10000>& table, char16_t c)
{
    const unsigned char b = table[c];
    return static_cast<char>(b || c == 0 ? b : '?');
}

void encodeScalar(const char16_t* s, size_t n, char* d)
{
    const auto& table = encodeTable().bytes;
    for (size_t i = 0; i < n; ++i)
        d[i] = encodeUnit(table, s[i]);
}

void decodeScalar(const char* s, size_t n, char16_t* d)
{
    const auto& table = decodeTable();
    for (size_t i = 0; i < n; ++i)
        d[i] = table[static_cast<unsigned char>(s[i])];
}

#if defined(__x86_64__)

// The vector loops copy every unit below 0x80 or from 0xA0 to 0xFF as it
// is (the page equals Latin-1 there) and mark the others, which the tables
// then put right one by one.

// Units 0x80..0x9F and above 0xFF as 0xFFFF, the rest 0.
inline __m128i specialUnits(__m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF00))), zero), _mm_set1_epi16(-1));
    const __m128i high = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFFE0))), _mm_set1_epi16(0x80));
    return _mm_or_si128(wide, high);
}

// Puts the marked units of a block right through the table. The first
// four are done whether marked or not (an unmarked unit looked up again
// gives its own byte), so the usual few marks cost no mispredicted branch.
// `last` is the bit of the block's last unit.
void patchEncoded(const char16_t* s, char* d, uint32_t mask, uint32_t last, const std::array<unsigned char, 0x10000>& table)
{
    for (int k = 0; k < 4; ++k) {
        const int i = __builtin_ctz(mask | last);
        d[i] = encodeUnit(table, s[i]);
        mask &= mask - 1;
    }
    while (mask) {
        const int i = __builtin_ctz(mask);
        d[i] = encodeUnit(table, s[i]);
        mask &= mask - 1;
    }
}

void encodeSse2(const char16_t* s, size_t n, char* d)
{
    const auto& table = encodeTable().bytes;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(a, b));
        const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(specialUnits(a), specialUnits(b))));
        patchEncoded(s + i, d + i, mask, 1u << 15, table);
    }
    encodeScalar(s + i, n - i, d + i);
}

void patchDecoded(const char* s, char16_t* d, uint32_t mask, const std::array<char16_t, 256>& table)
{
    while (mask) {
        const int i = __builtin_ctz(mask);
        d[i] = table[static_cast<unsigned char>(s[i])];
        mask &= mask - 1;
    }
}

void decodeSse2(const char* s, size_t n, char16_t* d)
{
    const auto& table = decodeTable();
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), _mm_unpackhi_epi8(v, zero));
        const __m128i high = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xE0))), _mm_set1_epi8(char(0x80)));
        patchDecoded(s + i, d + i, static_cast<uint32_t>(_mm_movemask_epi8(high)), table);
    }
    decodeScalar(s + i, n - i, d + i);
}

// The AVX2 loops need no table walk at all. Decoding looks bytes
// 0x80..0x9F up 32 at a time in shuffle tables: the low four bits pick an
// entry of a 16-entry table, bit 4 which of two. Encoding hashes a unit
// that is not Latin-1 to one of 64 slots, (unit * 461) >> 8 (the page's 32
// characters of those bytes land in different slots), looks the slot's byte
// up, decodes that byte back, and keeps it when that gives the unit; any
// other unit is not in the page.
struct Shuffles {
    static constexpr int kMultiplier = 461;
    // Tables of sixteen entries, each twice over (one copy for each 128-bit
    // lane): the low and high bytes of the characters of 0x80..0x8F and
    // 0x90..0x9F, and the byte of each of the 64 slots (0x80 where none).
    alignas(32) uint8_t lo[2][32], hi[2][32], slotByte[4][32];
    Shuffles()
    {
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 32; ++k) {
                const char16_t c = kHighControls[static_cast<size_t>(16 * t + (k & 15))];
                lo[t][k] = static_cast<uint8_t>(c & 0xFF);
                hi[t][k] = static_cast<uint8_t>(c >> 8);
            }
        for (auto& table : slotByte)
            for (auto& b : table)
                b = 0x80;
        for (size_t i = 0; i < kHighControls.size(); ++i) {
            const int slot = ((kHighControls[i] * kMultiplier) & 0xFFFF) >> 8 & 63;
            slotByte[slot / 16][slot % 16] = slotByte[slot / 16][16 + slot % 16] = static_cast<uint8_t>(0x80 + i);
        }
    }
};

const Shuffles& shuffles()
{
    static const Shuffles tables;
    return tables;
}

__attribute__((target("avx2"))) inline __m256i shuffleTable(const uint8_t* table, __m256i index)
{
    return _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(table)), index);
}

// Characters of bytes 0x80..0x9F (other bytes give junk): low and high bytes.
__attribute__((target("avx2"))) inline void decodeHigh(const Shuffles& t, __m256i bytes, __m256i& lo, __m256i& hi)
{
    const __m256i index = _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
    const __m256i second = _mm256_slli_epi16(bytes, 3); // bit 4 to the top, where blends look
    lo = _mm256_blendv_epi8(shuffleTable(t.lo[0], index), shuffleTable(t.lo[1], index), second);
    hi = _mm256_blendv_epi8(shuffleTable(t.hi[0], index), shuffleTable(t.hi[1], index), second);
}

__attribute__((target("avx2"))) void encodeAvx2(const char16_t* s, size_t n, char* d)
{
    const Shuffles& t = shuffles();
    const __m256i lowByte = _mm256_set1_epi16(0xFF), slotMask = _mm256_set1_epi16(63), mult = _mm256_set1_epi16(Shuffles::kMultiplier);
    const __m256i top3 = _mm256_set1_epi8(char(0xE0)), range = _mm256_set1_epi8(char(0x80));
    const __m256i zero = _mm256_setzero_si256(), question = _mm256_set1_epi8('?');
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 16));
        // Packing works within 128-bit lanes; everything below stays in that
        // order and one permutation puts the result's quarters right.
        const __m256i lo = _mm256_packus_epi16(_mm256_and_si256(a, lowByte), _mm256_and_si256(b, lowByte));
        const __m256i hi = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
        const __m256i slot = _mm256_packus_epi16(_mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(a, mult), 8), slotMask),
                                                 _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(b, mult), 8), slotMask));
        const __m256i bit4 = _mm256_slli_epi16(slot, 3), bit5 = _mm256_slli_epi16(slot, 2);
        const __m256i byte = _mm256_blendv_epi8(_mm256_blendv_epi8(shuffleTable(t.slotByte[0], slot), shuffleTable(t.slotByte[1], slot), bit4),
                                                _mm256_blendv_epi8(shuffleTable(t.slotByte[2], slot), shuffleTable(t.slotByte[3], slot), bit4), bit5);
        __m256i backLo, backHi;
        decodeHigh(t, byte, backLo, backHi);
        const __m256i match = _mm256_and_si256(_mm256_cmpeq_epi8(backLo, lo), _mm256_cmpeq_epi8(backHi, hi));
        const __m256i mapped = _mm256_blendv_epi8(question, byte, match);
        // Below 0x100 and outside 0x80..0x9F: the unit itself.
        const __m256i latin1 = _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_and_si256(lo, top3), range), _mm256_cmpeq_epi8(hi, zero));
        const __m256i out = _mm256_blendv_epi8(mapped, lo, latin1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_permute4x64_epi64(out, 0xD8));
    }
    encodeSse2(s + i, n - i, d + i);
}

__attribute__((target("avx2"))) void decodeAvx2(const char* s, size_t n, char16_t* d)
{
    const Shuffles& t = shuffles();
    const __m256i top3 = _mm256_set1_epi8(char(0xE0)), range = _mm256_set1_epi8(char(0x80));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i special = _mm256_cmpeq_epi8(_mm256_and_si256(v, top3), range);
        __m256i l, h;
        decodeHigh(t, v, l, h);
        const __m256i low = _mm256_blendv_epi8(v, l, special);
        const __m256i high = _mm256_and_si256(h, special);
        // Interleaving works within 128-bit lanes: put the halves back in order.
        const __m256i a = _mm256_unpacklo_epi8(low, high), b = _mm256_unpackhi_epi8(low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_permute2x128_si256(a, b, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 16), _mm256_permute2x128_si256(a, b, 0x31));
    }
    decodeSse2(s + i, n - i, d + i);
}

#endif

Windows1252Engine bestEngine()
{
    if (!fastPaths())
        return Windows1252Engine::Scalar;
#if defined(__x86_64__)
    return cpuHasAvx2() ? Windows1252Engine::Avx2 : Windows1252Engine::Sse2;
#else
    return Windows1252Engine::Scalar;
#endif
}

} // namespace

bool windows1252EngineAvailable(Windows1252Engine engine)
{
#if defined(__x86_64__)
    return engine != Windows1252Engine::Avx2 || cpuHasAvx2();
#else
    return engine == Windows1252Engine::Scalar;
#endif
}

void toWindows1252With(Windows1252Engine engine, const char16_t* text, size_t count, char* out)
{
#if defined(__x86_64__)
    if (engine == Windows1252Engine::Avx2 && cpuHasAvx2())
        return encodeAvx2(text, count, out);
    if (engine != Windows1252Engine::Scalar)
        return encodeSse2(text, count, out);
#endif
    (void)engine;
    encodeScalar(text, count, out);
}

void fromWindows1252With(Windows1252Engine engine, const char* bytes, size_t count, char16_t* out)
{
#if defined(__x86_64__)
    if (engine == Windows1252Engine::Avx2 && cpuHasAvx2())
        return decodeAvx2(bytes, count, out);
    if (engine != Windows1252Engine::Scalar)
        return decodeSse2(bytes, count, out);
#endif
    (void)engine;
    decodeScalar(bytes, count, out);
}

void toWindows1252(const char16_t* text, size_t count, char* out)
{
    toWindows1252With(bestEngine(), text, count, out);
}

void fromWindows1252(const char* bytes, size_t count, char16_t* out)
{
    fromWindows1252With(bestEngine(), bytes, count, out);
}

int windows1252Byte(char16_t c)
{
    if (c == 0)
        return 0;
    const unsigned char b = encodeTable().bytes[c];
    return b ? b : -1;
}

bool fitsWindows1252(const QString& text)
{
    for (QChar c : text)
        if (windows1252Byte(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    toWindows1252(reinterpret_cast<const char16_t*>(text.constData()), static_cast<size_t>(text.size()), out.data());
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    fromWindows1252(bytes.constData(), static_cast<size_t>(bytes.size()), reinterpret_cast<char16_t*>(out.data()));
    return out;
}

} // namespace plat
