#include <algorithm>

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include "vellumark/imaging/png/InflateDecoder.h"

using vellumark::InflateDecoder;

namespace {

std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& data, int level, int strategy)
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&s, data.size()) + 16);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    QRandomGenerator random(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(random.bounded(256));
    return v;
}

// Words from a small vocabulary: long matches, many distances.
std::vector<uint8_t> textLike(size_t n, uint32_t seed)
{
    static const char* words[] = {"pixel ", "inflate ", "row ", "filter ", "palette ", "alpha ", "chunk\n", "the ", "of ", "zlib "};
    QRandomGenerator random(seed);
    std::vector<uint8_t> v;
    while (v.size() < n)
        for (const char* c = words[random.bounded(10)]; *c && v.size() < n; ++c)
            v.push_back(uint8_t(*c));
    return v;
}

std::vector<uint8_t> fileHead(const QString& path, qint64 n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(n);
    return {bytes.begin(), bytes.end()};
}

struct Inflated {
    bool ok;
    std::vector<uint8_t> bytes;
    size_t produced;
};

Inflated inflateOwn(const std::vector<uint8_t>& stream, size_t capacity, bool deflate64 = false)
{
    InflateDecoder decoder;
    Inflated r{false, std::vector<uint8_t>(capacity, 0xEE), 0};
    r.ok = decoder.InflateData(r.bytes, stream, deflate64);
    r.produced = decoder.OutPosition();
    return r;
}

// DEFLATE bits, least significant first; Huffman codes go most significant first.
class BitWriter {
public:
    void bits(uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i)
            bit((value >> i) & 1);
    }
    void code(uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((code >> i) & 1);
    }
    std::vector<uint8_t> zlibStream() const
    {
        std::vector<uint8_t> s(2 + m_bytes.size());
        s[0] = 0x78;
        s[1] = 0x01;
        std::copy(m_bytes.begin(), m_bytes.end(), s.begin() + 2);
        return s;
    }

private:
    void bit(uint32_t b)
    {
        if (m_count % 8 == 0)
            m_bytes.push_back(0);
        m_bytes.back() |= uint8_t(b << (m_count % 8));
        ++m_count;
    }
    std::vector<uint8_t> m_bytes;
    size_t m_count = 0;
};

// Canonical codes of RFC 1951 from a list of lengths.
std::vector<uint32_t> canonicalCodes(const std::vector<int>& lengths)
{
    int count[16] = {};
    for (int l : lengths)
        ++count[l];
    count[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int b = 1; b < 16; ++b) {
        code = (code + count[b - 1]) << 1;
        next[b] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s])
            codes[s] = next[lengths[s]]++;
    return codes;
}

// A final dynamic block header for the given code lengths; the code-length
// code gives every length 0-15 a 4-bit code (code = the length).
struct DynamicBlock {
    std::vector<int> lit, dist;
    std::vector<uint32_t> litCodes, distCodes;
    DynamicBlock(BitWriter& w, std::vector<int> litLengths, std::vector<int> distLengths) : lit(std::move(litLengths)), dist(std::move(distLengths))
    {
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(uint32_t(lit.size() - 257), 5);
        w.bits(uint32_t(dist.size() - 1), 5);
        w.bits(15, 4); // all 19 code-length lengths follow
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        for (int s : order)
            w.bits(s < 16 ? 4 : 0, 3);
        for (int l : lit)
            w.code(uint32_t(l), 4);
        for (int l : dist)
            w.code(uint32_t(l), 4);
        litCodes = canonicalCodes(lit);
        distCodes = canonicalCodes(dist);
    }
    void literal(BitWriter& w, int s) const { w.code(litCodes[size_t(s)], lit[size_t(s)]); }
    void distance(BitWriter& w, int s) const { w.code(distCodes[size_t(s)], dist[size_t(s)]); }
};

std::vector<uint8_t> zlibUncompressBytes(const std::vector<uint8_t>& stream, size_t capacity, int& result)
{
    std::vector<uint8_t> out(capacity);
    uLongf size = capacity;
    result = uncompress(out.data(), &size, stream.data(), uLong(stream.size()));
    out.resize(size);
    return out;
}

} // namespace

TEST(InflateDecoder, DecodesWhatZlibWritesAtEveryLevelAndStrategy)
{
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs = {
        {"empty", {}},
        {"one byte", {42}},
        {"random", randomBytes(100000, 1)},
        {"text", textLike(300000, 2)},
        {"zeros", std::vector<uint8_t>(70000, 0)},
        {"program", fileHead(QCoreApplication::applicationFilePath(), 1 << 20)},
    };
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const auto& [name, data] : inputs) {
        for (int level : {0, 1, 6, 9}) {
            for (int strategy : strategies) {
                SCOPED_TRACE(testing::Message() << name << " level " << level << " strategy " << strategy);
                const auto stream = deflateWith(data, level, strategy);
                const Inflated r = inflateOwn(stream, data.size());
                ASSERT_TRUE(r.ok);
                ASSERT_EQ(r.produced, data.size());
                ASSERT_TRUE(std::equal(data.begin(), data.end(), r.bytes.begin()));
            }
        }
    }
}

TEST(InflateDecoder, FailsWhenTheStreamEndsBeforeItsFinalBlock)
{
    for (int level : {0, 9}) {
        const auto data = textLike(5000, 3);
        const auto stream = deflateWith(data, level, Z_DEFAULT_STRATEGY);
        // The Adler-32 trailer is not read: only cuts into the DEFLATE data fail.
        for (size_t cut = 0; cut < stream.size(); ++cut) {
            const std::vector<uint8_t> head(stream.begin(), stream.begin() + long(cut));
            EXPECT_EQ(inflateOwn(head, data.size()).ok, cut >= stream.size() - 4) << "level " << level << " cut " << cut;
        }
    }
}

TEST(InflateDecoder, AcceptsTheTwoIncompleteDistanceCodesOfRfc1951)
{
    // 'a', 'b', end of block and length code 257 (3 bytes) at 2 bits each.
    std::vector<int> lit(258, 0);
    lit['a'] = lit['b'] = lit[256] = lit[257] = 2;
    {
        // One distance code (distance 1) of one bit.
        BitWriter w;
        DynamicBlock block(w, lit, {1});
        block.literal(w, 'a');
        block.literal(w, 'b');
        block.literal(w, 257);
        block.distance(w, 0);
        block.literal(w, 256);
        const auto stream = w.zlibStream();
        const Inflated r = inflateOwn(stream, 16);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.begin() + long(r.produced)), "abbbb");
        int zlibResult = 0;
        const auto z = zlibUncompressBytes(stream, 16, zlibResult);
        EXPECT_EQ(std::string(z.begin(), z.end()), "abbbb"); // zlib agrees (the trailer is missing)

        // The unused code of the pair is no code.
        BitWriter bad;
        DynamicBlock badBlock(bad, lit, {1});
        badBlock.literal(bad, 257);
        bad.code(1, 1);
        EXPECT_FALSE(inflateOwn(bad.zlibStream(), 16).ok);
    }
    {
        // No distance codes at all: literals only.
        std::vector<int> literalsOnly(257, 0);
        literalsOnly['a'] = 1;
        literalsOnly['b'] = literalsOnly[256] = 2;
        BitWriter w;
        DynamicBlock block(w, literalsOnly, {0});
        block.literal(w, 'a');
        block.literal(w, 'a');
        block.literal(w, 'b');
        block.literal(w, 256);
        const Inflated r = inflateOwn(w.zlibStream(), 16);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.begin() + long(r.produced)), "aab");
    }
    {
        // Any other incomplete code is refused: two distance codes of 2 bits,
        // and a literal code that leaves room.
        BitWriter w;
        DynamicBlock block(w, lit, {2, 2});
        block.literal(w, 256);
        EXPECT_FALSE(inflateOwn(w.zlibStream(), 16).ok);
        std::vector<int> short_(258, 0);
        short_['a'] = short_[256] = 2;
        BitWriter w2;
        DynamicBlock block2(w2, short_, {1, 1});
        block2.literal(w2, 256);
        EXPECT_FALSE(inflateOwn(w2.zlibStream(), 16).ok);
    }
}

TEST(InflateDecoder, FollowsItsOwnRulesOnOutputAndOddCodes)
{
    const auto data = textLike(20000, 4);
    const auto stream = deflateWith(data, 9, Z_DEFAULT_STRATEGY);

    // Output shorter than the room: success, the rest untouched.
    Inflated r = inflateOwn(stream, data.size() + 100);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.produced, data.size());
    EXPECT_EQ(r.bytes[data.size()], 0xEE);

    // Any two header bytes are skipped unread.
    auto wrongHeader = stream;
    wrongHeader[0] = 0x12;
    wrongHeader[1] = 0x34;
    EXPECT_TRUE(inflateOwn(wrongHeader, data.size()).ok);

    // Too little room: a literal that finds it full fails, a copy that
    // reaches the end ends the decoding as a success, the output full.
    const std::vector<uint8_t> literals = randomBytes(300, 5);
    EXPECT_FALSE(inflateOwn(deflateWith(literals, 9, Z_HUFFMAN_ONLY), 299).ok);
    const std::vector<uint8_t> run(1000, 'x');
    r = inflateOwn(deflateWith(run, 9, Z_DEFAULT_STRATEGY), 500);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.produced, 500u);

    // Stored blocks: NLEN must complement LEN; block type 3 fails.
    auto stored = deflateWith({1, 2, 3}, 0, Z_DEFAULT_STRATEGY);
    EXPECT_TRUE(inflateOwn(stored, 3).ok);
    stored[5] ^= 1;
    EXPECT_FALSE(inflateOwn(stored, 3).ok);
    EXPECT_FALSE(inflateOwn({0x78, 0x01, 0x07}, 3).ok);

    // A distance reaching before the first byte fails.
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2); // fixed codes
    w.code(0x30 + 'x', 8);
    w.code(1, 7); // length 3
    w.code(1, 5); // distance 2
    EXPECT_FALSE(inflateOwn(w.zlibStream(), 16).ok);
}

TEST(InflateDecoder, ReadsLengthCodes286And287AndTheOptionalLongLengths)
{
    // Fixed codes: 'x', then length code 285 (258, or with the option the
    // 16 bits after it), distance 1; then code 286 (length 0) with distance 1.
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.code(0x30 + 'x', 8);
    w.code(0xC0 + (285 - 280), 8);
    BitWriter withOption = w;
    withOption.bits(997, 16); // length 1000
    for (BitWriter* b : {&w, &withOption}) {
        b->code(0, 5);
        b->code(0xC0 + (286 - 280), 8);
        b->code(0, 5);
        b->code(0, 7); // end of block
    }
    Inflated r = inflateOwn(w.zlibStream(), 2000);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.produced, 259u);
    r = inflateOwn(withOption.zlibStream(), 2000, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.produced, 1001u);
    EXPECT_EQ(std::count(r.bytes.begin(), r.bytes.begin() + 1001, 'x'), 1001);
}
