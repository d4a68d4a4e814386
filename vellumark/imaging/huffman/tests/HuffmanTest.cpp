#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "vellumark/imaging/huffman/cHuffman.h"

using vellumark::cHuffman;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::span<const uint8_t> span(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
}

QByteArray pack(const QByteArray& source)
{
    cHuffman h;
    QByteArray block;
    EXPECT_TRUE(h.HuffmanPack(span(source), block));
    return block;
}

// The unpacked bytes, or "refused" when the unpacker says False.
QByteArray unpack(const QByteArray& buffer, int32_t position = 0)
{
    cHuffman h;
    QByteArray out("untouched");
    return h.HuffmanUnpack(span(buffer), position, out) ? out : QByteArray("refused");
}

QByteArray dataFile(const char* name)
{
    QFile f(qEnvironmentVariable("VIDLARK_SOURCE_DIR") + QStringLiteral("/vellumark/imaging/huffman/tests/data/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bitmap mode on the byte level: the unpacked bytes with the block's size.
QByteArray unpackBitmap(const QByteArray& block, cHuffman::BitmapSize* size = nullptr)
{
    QByteArray out;
    const bool ok = cHuffman::unpackBlock(span(block), 0, true, [&](int32_t n, const cHuffman::BitmapSize* s) {
        if (size)
            *size = *s;
        out.resize(n);
        return reinterpret_cast<uint8_t*>(out.data());
    });
    return ok ? out : QByteArray("refused");
}

} // namespace

TEST(cHuffman, WritesTheKnownBlocksByteForByte)
{
    EXPECT_EQ(pack("abc"), hex("0D334548 03000000 17000000 0300 6102 6202 6301 0D 0D 00"));
    EXPECT_EQ(pack("aaab"), hex("0D334548 04000000 15000000 0200 6101 6201 02 08 00"));
    EXPECT_EQ(pack("AAAAA"), hex("0D304548 05000000 000000000000 4141414141"));
    EXPECT_EQ(pack(""), hex("0D304548 00000000 000000000000"));

    // Every byte value once: 256 codes of 8 bits (a tree of 511 nodes).
    QByteArray all;
    for (int v = 0; v < 256; ++v)
        all.append(char(v));
    const QByteArray block = pack(all);
    ASSERT_EQ(block.size(), 14 + 512 + 256 + 256 + 1);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(uint8_t(block[14 + 2 * i + 1]), 8);
    EXPECT_EQ(unpack(block), all);
}

TEST(cHuffman, ReadsBackWhatItPacks)
{
    QRandomGenerator random(7);
    QByteArray skewed;
    QByteArray uniform;
    for (int i = 0; i < 200000; ++i) {
        skewed.append(char(random.bounded(100) < 90 ? 'e' : random.bounded(256)));
        uniform.append(char(random.bounded(256)));
    }
    for (const QByteArray& source : {QByteArray(), QByteArray("x"), QByteArray("xy"), QByteArray("zz"), skewed, uniform}) {
        SCOPED_TRACE(source.size());
        const QByteArray block = pack(source);
        // Alone in its buffer, and behind other bytes.
        EXPECT_EQ(unpack(block), source);
        EXPECT_EQ(unpack(QByteArray("prefix") + block, 6), source);
        // Cut by one byte it is refused.
        EXPECT_EQ(unpack(block.chopped(1)), "refused");
    }
    EXPECT_LT(pack(skewed).size(), skewed.size() / 3);

    // Bitmap mode carries the size; a count other than 4 x width x height is refused.
    QByteArray pixels = skewed.left(4 * 30 * 20);
    QByteArray block;
    ASSERT_TRUE(cHuffman::packBlock(span(pixels), std::make_unique<cHuffman::BitmapSize>(cHuffman::BitmapSize{30, 20}).get(), block));
    cHuffman::BitmapSize size;
    EXPECT_EQ(unpackBitmap(block, &size), pixels);
    EXPECT_EQ(size.width, 30);
    EXPECT_EQ(size.height, 20);
    const cHuffman::BitmapSize wrong{31, 20};
    ASSERT_TRUE(cHuffman::packBlock(span(pixels), &wrong, block));
    EXPECT_EQ(unpackBitmap(block), "refused");
    ASSERT_TRUE(cHuffman::packBlock(span(QByteArray(16, 'q')), std::make_unique<cHuffman::BitmapSize>(cHuffman::BitmapSize{2, 2}).get(), block));
    EXPECT_EQ(block.size(), 16 + 16);
    EXPECT_EQ(unpackBitmap(block), QByteArray(16, 'q'));
}

TEST(cHuffman, RefusesBlocksThatAreNotSound)
{
    const QByteArray abc = hex("0D334548 03000000 17000000 0300 6102 6202 6301 0D 0D 00");
    const auto with = [&](int at, const char* bytes) {
        QByteArray b = abc;
        const QByteArray patch = hex(bytes);
        b.replace(at, patch.size(), patch);
        return b;
    };
    const struct {
        const char* what;
        QByteArray block;
    } refused[] = {
        {"variant '1'", with(1, "31")},
        {"no signature", with(0, "0E")},
        {"k = 0", with(12, "0000")},
        {"k = 257", with(12, "0101")},
        {"a length past the buffer", with(8, "18000000")},
        {"a negative count", with(4, "FFFFFFFF")},
        {"two codes of one bit and one of two: over the limit", with(14, "6101 6201 6302")},
        {"one code the prefix of another", with(14, "6101 6202 6302")},
        {"a walk to a missing child", with(14, "6102 6202 6302 0D 02")},
        {"data ending before the count", with(4, "14000000")},
        {"a stored block longer than its buffer", hex("0D304548 05000000 000000000000 41414141")},
    };
    for (const auto& r : refused)
        EXPECT_EQ(unpack(r.block), "refused") << r.what;

    // Codes of 255 bits: two of them take exactly 511 tree nodes; a third
    // would need more.
    const auto deepBlock = [](int codes) {
        std::vector<int> bits;
        for (int c = 0; c < codes; ++c)
            for (int i = 0; i < 255; ++i)
                bits.push_back(c == 0 ? 0 : c == 1 ? 1 : i % 2);
        while (bits.size() % 8)
            bits.push_back(0);
        bits.insert(bits.end(), 256, 0); // data: 'a', then padding
        QByteArray b = hex("0D334548 01000000 00000000");
        b.append(char(codes)).append('\0');
        for (int c = 0; c < codes; ++c)
            b.append(char('a' + c)).append(char(255));
        for (size_t i = 0; i < bits.size(); i += 8) {
            int byte = 0;
            for (int j = 0; j < 8; ++j)
                byte |= bits[i + size_t(j)] << j;
            b.append(char(byte));
        }
        b.append('\0');
        for (int i = 0; i < 4; ++i)
            b[8 + i] = char(uint32_t(b.size()) >> (8 * i));
        return b;
    };
    EXPECT_EQ(unpack(deepBlock(2)), "a");
    EXPECT_EQ(unpack(deepBlock(3)), "refused");
}

TEST(cHuffman, ACountTheDataBitsCannotGiveIsRefusedBeforeRoomIsAsked)
{
    // The room asked of the destination, or -1; the destination refuses, so
    // nothing is ever set aside.
    const auto askedFor = [](const QByteArray& block, bool bitmapMode) {
        int64_t asked = -1;
        EXPECT_FALSE(cHuffman::unpackBlock(span(block), 0, bitmapMode, [&](int32_t n, const cHuffman::BitmapSize*) -> uint8_t* {
            asked = n;
            return nullptr;
        }));
        return asked;
    };
    // 17 bytes claiming 2^31 - 1 bytes, with no data bits at all.
    const QByteArray hostile = dataFile("count-past-its-bits.huf");
    ASSERT_EQ(hostile.size(), 17);
    EXPECT_EQ(askedFor(hostile, false), -1);
    // The same in bitmap mode: a 16384 x 16384 bitmap from 25 bytes.
    EXPECT_EQ(askedFor(hex("0D334548 00000040 00400000 00400000 19000000 0100 0001 00"), true), -1);
    // "abc" packed: its shortest code has 1 bit and 16 bits follow the
    // codes, so 16 bytes may be asked for and 17 may not.
    QByteArray abc = hex("0D334548 03000000 17000000 0300 6102 6202 6301 0D 0D 00");
    abc[4] = 16;
    EXPECT_EQ(askedFor(abc, false), 16);
    abc[4] = 17;
    EXPECT_EQ(askedFor(abc, false), -1);
}
