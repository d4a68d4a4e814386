#include "vellumark/util/modMD5.h"

#include "platform/runtime/Windows1252.h"

#include <cstring>

namespace vellumark::modMD5 {

namespace {

// The RFC's context: four state words, the byte count taken in and the
// block buffer. Lives on the stack of each call, so calls never share it.
struct Context {
    uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476;
    uint64_t count = 0;
    uint8_t buffer[64] = {};
};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void compress(Context& ctx, const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16
            | uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = ctx.a, b = ctx.b, c = ctx.c, d = ctx.d;
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        const int round = i / 16;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) & 15; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
        default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
        }
        const uint32_t next = b + rotl(a + f + kSine[i] + x[g], kShift[round][i & 3]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    ctx.a += a;
    ctx.b += b;
    ctx.c += c;
    ctx.d += d;
}

void update(Context& ctx, const uint8_t* data, size_t size)
{
    size_t used = size_t(ctx.count & 63);
    ctx.count += size;
    if (used) {
        const size_t take = std::min(size, 64 - used);
        std::memcpy(ctx.buffer + used, data, take);
        data += take;
        size -= take;
        if (used + take < 64)
            return;
        compress(ctx, ctx.buffer);
    }
    for (; size >= 64; data += 64, size -= 64)
        compress(ctx, data);
    if (size)
        std::memcpy(ctx.buffer, data, size);
}

std::array<uint8_t, 16> finish(Context& ctx)
{
    const uint64_t bits = ctx.count * 8;
    static const uint8_t pad[64] = {0x80};
    const size_t used = size_t(ctx.count & 63);
    update(ctx, pad, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (8 * i));
    update(ctx, length, 8);

    std::array<uint8_t, 16> out{};
    const uint32_t words[4] = {ctx.a, ctx.b, ctx.c, ctx.d};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            out[4 * w + i] = uint8_t(words[w] >> (8 * i));
    return out;
}

} // namespace

std::array<uint8_t, 16> digest(const uint8_t* data, size_t size)
{
    Context ctx;
    update(ctx, data, size);
    return finish(ctx);
}

std::array<uint8_t, 16> digest(const QByteArray& bytes)
{
    return digest(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

QString MD5String(const QString& Texto)
{
    const auto sum = digest(plat::toWindows1252(Texto));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sum.data()), 16).toHex());
}

} // namespace vellumark::modMD5
