/*
 * Computes MD5 digests, from raw bytes or from a text fed in slices. Each call starts a fresh
 * context, passes its input through update in pieces of whatever size, and calls finish once. Full
 * 64-byte blocks are compressed straight from the input, and only an incomplete block is kept in
 * the context's buffer. Because finish pads through update as well, it changes the context, which
 * cannot be used for more input afterwards.
 */
#include "vellumark/util/modMD5.h"

#include "platform/runtime/Windows1252.h"

#include <cstring>

namespace vellumark::modMD5 {

namespace {

// The RFC's context: four state words, the byte count taken in and the
// block buffer. Lives on the stack of each call, so calls never share it.
struct Context {
    uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476;
    // Bytes taken in so far. Its low six bits are also the number of bytes waiting in the buffer,
    // so no separate fill level is kept.
    uint64_t count = 0;
    uint8_t buffer[64] = {};
};

// Entry i belongs to step i, counted from 0, where the RFC counts its table from 1.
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

// n must be 1 to 31, since a shift by 32 is undefined; the steps use 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Reading byte by byte also lets a block start at any address, which update relies on when it
// passes the caller's data directly.
inline uint32_t word_ModMD5(const uint8_t* p)
{
    // Little-endian whatever the machine; compilers make this one load.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The 64 steps written out, reading the words straight from the block (no
// copy). F and G in the forms with one operation less: (b & c) | (~b & d)
// is d ^ (b & (c ^ d)), and G's two terms never share a bit, so they add.
#define MD5_STEP_F(a, b, c, d, k, s, i) a = b + rotl(a + (d ^ (b & (c ^ d))) + kSine[i] + word_ModMD5(block + 4 * (k)), s)
#define MD5_STEP_G(a, b, c, d, k, s, i) a = b + rotl(a + ((b & d) + (c & ~d)) + kSine[i] + word_ModMD5(block + 4 * (k)), s)
#define MD5_STEP_H(a, b, c, d, k, s, i) a = b + rotl(a + (b ^ c ^ d) + kSine[i] + word_ModMD5(block + 4 * (k)), s)
#define MD5_STEP_I(a, b, c, d, k, s, i) a = b + rotl(a + (c ^ (b | ~d)) + kSine[i] + word_ModMD5(block + 4 * (k)), s)

// Each step assigns only its first argument. Instead of moving values between variables, the calls
// rotate the names (a, d, c, b), so the order of the calls is part of the algorithm.
void compress(Context& ctx, const uint8_t* block)
{
    uint32_t a = ctx.a, b = ctx.b, c = ctx.c, d = ctx.d;

    MD5_STEP_F(a, b, c, d, 0, 7, 0);    MD5_STEP_F(d, a, b, c, 1, 12, 1);
    MD5_STEP_F(c, d, a, b, 2, 17, 2);   MD5_STEP_F(b, c, d, a, 3, 22, 3);
    MD5_STEP_F(a, b, c, d, 4, 7, 4);    MD5_STEP_F(d, a, b, c, 5, 12, 5);
    MD5_STEP_F(c, d, a, b, 6, 17, 6);   MD5_STEP_F(b, c, d, a, 7, 22, 7);
    MD5_STEP_F(a, b, c, d, 8, 7, 8);    MD5_STEP_F(d, a, b, c, 9, 12, 9);
    MD5_STEP_F(c, d, a, b, 10, 17, 10); MD5_STEP_F(b, c, d, a, 11, 22, 11);
    MD5_STEP_F(a, b, c, d, 12, 7, 12);  MD5_STEP_F(d, a, b, c, 13, 12, 13);
    MD5_STEP_F(c, d, a, b, 14, 17, 14); MD5_STEP_F(b, c, d, a, 15, 22, 15);

    // From here the words are no longer read in order: step i takes word (5i + 1) mod 16, so step
    // 17 reads 86 mod 16 = 6.
    MD5_STEP_G(a, b, c, d, 1, 5, 16);   MD5_STEP_G(d, a, b, c, 6, 9, 17);
    MD5_STEP_G(c, d, a, b, 11, 14, 18); MD5_STEP_G(b, c, d, a, 0, 20, 19);
    MD5_STEP_G(a, b, c, d, 5, 5, 20);   MD5_STEP_G(d, a, b, c, 10, 9, 21);
    MD5_STEP_G(c, d, a, b, 15, 14, 22); MD5_STEP_G(b, c, d, a, 4, 20, 23);
    MD5_STEP_G(a, b, c, d, 9, 5, 24);   MD5_STEP_G(d, a, b, c, 14, 9, 25);
    MD5_STEP_G(c, d, a, b, 3, 14, 26);  MD5_STEP_G(b, c, d, a, 8, 20, 27);
    MD5_STEP_G(a, b, c, d, 13, 5, 28);  MD5_STEP_G(d, a, b, c, 2, 9, 29);
    MD5_STEP_G(c, d, a, b, 7, 14, 30);  MD5_STEP_G(b, c, d, a, 12, 20, 31);

    // Word (3i + 5) mod 16: step 33 reads 104 mod 16 = 8.
    MD5_STEP_H(a, b, c, d, 5, 4, 32);   MD5_STEP_H(d, a, b, c, 8, 11, 33);
    MD5_STEP_H(c, d, a, b, 11, 16, 34); MD5_STEP_H(b, c, d, a, 14, 23, 35);
    MD5_STEP_H(a, b, c, d, 1, 4, 36);   MD5_STEP_H(d, a, b, c, 4, 11, 37);
    MD5_STEP_H(c, d, a, b, 7, 16, 38);  MD5_STEP_H(b, c, d, a, 10, 23, 39);
    MD5_STEP_H(a, b, c, d, 13, 4, 40);  MD5_STEP_H(d, a, b, c, 0, 11, 41);
    MD5_STEP_H(c, d, a, b, 3, 16, 42);  MD5_STEP_H(b, c, d, a, 6, 23, 43);
    MD5_STEP_H(a, b, c, d, 9, 4, 44);   MD5_STEP_H(d, a, b, c, 12, 11, 45);
    MD5_STEP_H(c, d, a, b, 15, 16, 46); MD5_STEP_H(b, c, d, a, 2, 23, 47);

    // Word 7i mod 16: step 49 reads 343 mod 16 = 7.
    MD5_STEP_I(a, b, c, d, 0, 6, 48);   MD5_STEP_I(d, a, b, c, 7, 10, 49);
    MD5_STEP_I(c, d, a, b, 14, 15, 50); MD5_STEP_I(b, c, d, a, 5, 21, 51);
    MD5_STEP_I(a, b, c, d, 12, 6, 52);  MD5_STEP_I(d, a, b, c, 3, 10, 53);
    MD5_STEP_I(c, d, a, b, 10, 15, 54); MD5_STEP_I(b, c, d, a, 1, 21, 55);
    MD5_STEP_I(a, b, c, d, 8, 6, 56);   MD5_STEP_I(d, a, b, c, 15, 10, 57);
    MD5_STEP_I(c, d, a, b, 6, 15, 58);  MD5_STEP_I(b, c, d, a, 13, 21, 59);
    MD5_STEP_I(a, b, c, d, 4, 6, 60);   MD5_STEP_I(d, a, b, c, 11, 10, 61);
    MD5_STEP_I(c, d, a, b, 2, 15, 62);  MD5_STEP_I(b, c, d, a, 9, 21, 63);

    // Adds the block's result to the state it started from, modulo 2^32; this links each block to
    // those before it.
    ctx.a += a;
    ctx.b += b;
    ctx.c += c;
    ctx.d += d;
}

#undef MD5_STEP_F
#undef MD5_STEP_G
#undef MD5_STEP_H
#undef MD5_STEP_I

void update(Context& ctx, const uint8_t* data, size_t size)
{
    // Must be read before count grows, as it says where the waiting bytes end.
    size_t used = size_t(ctx.count & 63);
    ctx.count += size;
    // Fills up a started block first. With 60 bytes waiting and 10 coming in, 4 complete the
    // block, which is compressed, and the other 6 go to the start of the buffer.
    if (used) {
        const size_t take = std::min(size, 64 - used);
        std::memcpy(ctx.buffer + used, data, take);
        data += take;
        size -= take;
        // Still not a full block: the bytes wait, and going on would compress a partly stale
        // buffer.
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
    // Taken before the padding, because update counts the padding bytes too. The length wraps
    // modulo 2^64, as the RFC allows.
    const uint64_t bits = ctx.count * 8;
    static const uint8_t pad[64] = {0x80};
    const size_t used = size_t(ctx.count & 63);
    // Pads to 56 bytes modulo 64, leaving room for the length. With 55 bytes waiting one byte is
    // enough; with 56 it takes 120 - 56 = 64, the whole pad array, and spills into another block.
    update(ctx, pad, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (8 * i));
    // These 8 bytes complete the block, so update compresses it and nothing is left waiting.
    update(ctx, length, 8);

    std::array<uint8_t, 16> out{};
    const uint32_t words[4] = {ctx.a, ctx.b, ctx.c, ctx.d};
    // Lowest byte of each word first: 0x67452301 comes out as 01 23 45 67.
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
    // Slices of the text's bytes go straight into the digest: no copy of a
    // long text.
    Context ctx;
    // The slices need not be multiples of 64 bytes, since update carries the remainder over to the
    // next one.
    plat::forEachWindows1252Slice(Texto, [&](const uint8_t* bytes, size_t size) { update(ctx, bytes, size); });
    const auto sum = finish(ctx);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sum.data()), 16).toHex());
}

} // namespace vellumark::modMD5
