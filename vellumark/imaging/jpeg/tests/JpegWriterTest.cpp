/*
 * Checks the JPEG writer stage by stage and then as a whole: quantisation tables and transform
 * first, then Huffman tables and bit output, and finally complete files. The stage tests work on
 * the writer's own fields, filling WorkBlock, OutBuffer or Coef by hand before calling one step,
 * so they must also set the state that step reads, such as OutPos or the image size. The
 * whole-file tests pass synthetic pictures to EncodeJPEG and compare header bytes, or the picture
 * djpeg decodes. Comparisons of vector and plain code flip a switch that lives outside the writer,
 * plat::setFastPaths, so they turn it back on for the tests that follow.
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtime/FastPaths.h"
#include "testing/ImageTools.h"
#include "vellumark/imaging/tests/CodecPictures.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

using vellumark::cJPGWriter;

namespace {

using codec_test::makePicture;
using codec_test::Picture;

// A scene with gradients, edges and fine detail.
uint32_t scene(int x, int y)
{
    // The ramps run slightly past a byte for the 99 x 67 picture used below: x = 98 gives 260 and
    // y = 66 gives 262.
    const int r = (x * 255) / 96;
    const int g = (y * 255) / 64;
    const int b = ((x / 6 + y / 6) % 2) ? 200 : 40;
    const int wave = int(60 * std::sin(x * 0.3) * std::cos(y * 0.2));
    // Without the clamp a value such as g - wave below 0, or r + wave above 255, would spill into
    // the neighbouring channels when shifted into place.
    auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return 0xFF000000u | clamp(r + wave) << 16 | clamp(g - wave) << 8 | clamp(b);
}

// A refused encode is reported by EXPECT_TRUE but does not stop the caller, which then gets
// whatever the writer left in out.
std::vector<uint8_t> encode(cJPGWriter& w, const Picture& p, uint8_t quality, uint32_t fill = 0xFFFFFF)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(w.EncodeJPEG(p.view(), quality, fill, out));
    return out;
}

QString writeTemp(const QTemporaryDir& dir, const char* name, const std::vector<uint8_t>& bytes)
{
    // The file closes when f goes out of scope on return, so its bytes are flushed before a
    // decoder opens the path. The directory must outlive the use of that path.
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

std::vector<int> firstValues(const cJPGWriter& w, int table, int n)
{
    // QuantVal is in zigzag order, so the first n values are those of the lowest frequencies.
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(w.QuantTables[table].QuantVal[size_t(i)]);
    return v;
}

std::vector<uint8_t> bits16(const cJPGWriter::HuffTable& t)
{
    return {t.Bits.begin(), t.Bits.end()};
}

// The bit string of a symbol's code.
std::string codeOf(const cJPGWriter::HuffTable& t, int symbol)
{
    // CodeMask holds a single bit marking the code's first bit, and the loop walks it down to bit
    // 0. Code 6 with mask 4 reads "110"; a symbol without a code has mask 0 and gives an empty
    // string.
    std::string s;
    for (int m = t.CodeMask[size_t(symbol)]; m > 0; m >>= 1)
        s += (t.Code[size_t(symbol)] & m) ? '1' : '0';
    return s;
}

} // namespace

TEST(JpegTransform, ZigzagAndQualityTablesFollowTheWorkedValues)
{
    cJPGWriter w;
    // The first index is the horizontal frequency, the second the vertical one, so the path steps
    // right to (1, 0) before it turns down to (0, 1).
    const int order[7][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {3, 0}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.ZigZagIndex[order[i][0]][order[i][1]], i);
    EXPECT_EQ(w.ZigZagIndex[7][7], 63);

    struct Case {
        int quality;
        std::vector<int> luma, chroma;
    };
    const Case cases[] = {
        {50, {16, 12, 12, 14, 12, 10, 16, 14}, {18, 18, 18, 24, 22, 24}},
        {75, {8, 6, 6, 8, 6, 6, 8, 8}, {9, 10, 10, 12, 11, 12}},
        {90, {4, 3, 3, 3, 3, 2, 4, 3}, {}},
        {16, {50, 35, 38, 44, 38, 32, 50, 44}, {}},
        {10, {80, 56, 60, 70, 60, 50, 80, 70}, {86, 90, 90, 120, 106, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        w.SetQuality(uint8_t(c.quality));
        EXPECT_EQ(firstValues(w, 0, int(c.luma.size())), c.luma);
        // An empty chroma list asks for zero values, so the cases that leave it out check the luma
        // table alone.
        EXPECT_EQ(firstValues(w, 1, int(c.chroma.size())), c.chroma);
    }
    // 1 (and 0, which asks for the smallest file too) gives 255 throughout;
    // 100 and above 1.
    for (int q : {0, 1, 100, 101, 255}) {
        SCOPED_TRACE(q);
        w.SetQuality(uint8_t(q));
        const int expected = q <= 1 ? 255 : 1;
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(firstValues(w, t, 64), std::vector<int>(64, expected));
    }
    // Divisors fold the AAN scale and the quantiser into one single-precision factor.
    w.SetQuality(50);
    // Compared for exact equality, not nearness, because the factor must be rounded to single
    // precision once, from the finished quotient. The 12 is the second luma value at quality 50.
    EXPECT_EQ(w.QuantTables[0].Divisor[1], float(cJPGWriter::AANScale[1] * cJPGWriter::AANScale[0] / 12));
}

TEST(JpegTransform, ForwardDctAndQuantisationMatchTheTransform)
{
    cJPGWriter w;
    std::vector<int16_t> coef(64);
    std::array<float, 64> ones{};
    w.SetQuality(100); // every quantiser 1
    int32_t pos = 0;

    // A flat block gives its DC alone: 8 c / Q.
    for (auto& col : w.WorkBlock)
        for (float& v : col)
            v = -128;
    // The transform works in place on WorkBlock. QuantizeBlock then writes 64 values in zigzag
    // order and moves pos on by 64, which lets blocks follow one another in one array; here 8 *
    // -128 / 1 gives -1024.
    w.ForwardDCT();
    w.QuantizeBlock(coef, pos, w.QuantTables[0].Divisor);
    EXPECT_EQ(pos, 64);
    EXPECT_EQ(coef[0], -1024);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(coef[size_t(i)], 0) << i;

    // Any block: round(F(u, v) / Q) of the T.81 transform, within one step.
    double samples[8][8];
    // The samples run from -128 to 126, already shifted to be centred on zero as the transform
    // expects. The double copy feeds the reference sum below.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            w.WorkBlock[x][y] = float(samples[x][y] = ((x * 37 + y * 91) % 255) - 128);
    w.SetQuality(75);
    w.ForwardDCT();
    // pos stood at 64, the end of coef, after the first block and must go back to 0 before the
    // array is used again.
    pos = 0;
    w.QuantizeBlock(coef, pos, w.QuantTables[0].Divisor);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            // The reference value is the plain double sum over all 64 samples, slow but free of
            // the shortcuts the fast transform takes.
            double f = 0;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    f += samples[x][y] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) * std::cos((2 * y + 1) * v * std::numbers::pi / 16);
            // Frequency 0 carries an extra factor of 1/sqrt(2) in each direction, so the DC term
            // is the sum of the samples divided by 8.
            f *= 0.25 * (u ? 1 : std::numbers::sqrt2 / 2) * (v ? 1 : std::numbers::sqrt2 / 2);
            const int z = w.ZigZagIndex[u][v];
            // Rounding alone may move a value by 0.5; the remaining 0.01 allows for
            // single-precision error in the transform.
            EXPECT_NEAR(coef[size_t(z)], f / w.QuantTables[0].QuantVal[size_t(z)], 0.51) << u << "," << v;
        }

    // Products of exactly n + 0.5 go to the even neighbour.
    ones.fill(1);
    for (auto& col : w.WorkBlock)
        for (float& v : col)
            v = 0;
    // With divisors of 1 these samples are the products themselves. Rounding halves away from zero
    // would give 3 and -3 for the first two, and truncation would give 3 for the third, so the
    // three together pin down the rule.
    w.WorkBlock[0][0] = 2.5f;
    w.WorkBlock[1][0] = -2.5f;
    w.WorkBlock[2][0] = 3.5f;
    pos = 0;
    w.QuantizeBlock(coef, pos, ones);
    EXPECT_EQ(coef[0], 2);
    EXPECT_EQ(coef[1], -2);
    // WorkBlock[2][0] lands at index 5, its place in the zigzag order.
    EXPECT_EQ(coef[5], 4);
}

// The vector transform rounds each statement to single precision where the
// plain one does: the same floats, bit for bit, over blocks of every scale.
TEST(JpegTransform, VectorDctGivesThePlainFloats)
{
    cJPGWriter w;
    uint32_t seed = 5;
    for (int block = 0; block < 400; ++block) {
        float in[8][8];
        // The scale runs from 2^-12 to 2^11 and repeats every 24 blocks.
        const float scale = std::ldexp(1.0f, block % 24 - 12);
        for (auto& column : in)
            for (float& v : column) {
                // Unsigned overflow wraps, so the sequence is the same on each run. The low 8
                // bits, the least random of such a generator, are dropped, and the 24 that remain
                // convert to float exactly.
                seed = seed * 1664525u + 1013904223u;
                v = (float(seed >> 8) / float(1 << 24) - 0.5f) * 256 * scale;
            }
        float result[2][8][8];
        for (int fast = 0; fast < 2; ++fast) {
            plat::setFastPaths(fast != 0);
            // The input is loaded again for each pass because ForwardDCT overwrites WorkBlock.
            std::memcpy(w.WorkBlock, in, sizeof in);
            w.ForwardDCT();
            std::memcpy(result[fast], w.WorkBlock, sizeof in);
        }
        // Restored before the assertion, since a failing ASSERT leaves the test at once and would
        // otherwise leave the plain path set for later tests.
        plat::setFastPaths(true);
        // Comparing bytes rather than values also tells 0 from -0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(result[0], result[1], sizeof in), 0) << "block " << block;
    }
}

TEST(JpegHuffman, OptimalTablesFollowTheWorkedExamples)
{
    struct Case {
        const char* name;
        std::vector<int64_t> counts; // symbols 0, 1, ...
        std::vector<uint8_t> bits;
        std::vector<uint8_t> values;
        std::vector<std::string> codes; // of the symbols 0, 1, ... in order
    };
    // The counts are 1, 1, 2, 4 ... 2^18, each from the second on equal to the sum of those before
    // it. That makes the tree a long chain whose depth passes 16, so the length limit has to act.
    std::vector<int64_t> doubling{1, 1};
    for (int i = 2; i < 20; ++i)
        doubling.push_back(int64_t(1) << (i - 1));
    // Symbols are listed from the shortest code to the longest, so the most frequent, 19, comes
    // first. Symbols 0 and 1 have equal counts and stand in rising order at the end.
    std::vector<uint8_t> limitedValues;
    for (int s = 19; s >= 2; --s)
        limitedValues.push_back(uint8_t(s));
    limitedValues.push_back(0);
    limitedValues.push_back(1);
    // One code of each length from 1 to 13 leaves 1/2^13 of the code space, room for eight codes
    // of 16 bits. Seven are used and the eighth, all ones, stays free: 13 + 7 = 20 symbols.
    const std::vector<uint8_t> limitedBits{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 7};

    // No symbol may get a code made of ones only. Two equal symbols therefore get 0 and 10, not 0
    // and 1, and four equal ones get three 2-bit codes and 110 instead of four 2-bit codes.
    const Case cases[] = {
        {"two equal", {5, 5}, {1, 1}, {0, 1}, {"0", "10"}},
        {"rising", {1, 2, 3}, {1, 1, 1}, {2, 1, 0}, {"110", "10", "0"}},
        {"four equal", {7, 7, 7, 7}, {0, 3, 1}, {0, 1, 2, 3}, {"00", "01", "10", "110"}},
        {"one symbol", {0, 0, 0, 0, 0, 9}, {1}, {5}, {}},
        {"limited to 16 bits", doubling, limitedBits, limitedValues, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cJPGWriter::SymbolCounts counts{};
        std::copy(c.counts.begin(), c.counts.end(), counts.begin());
        cJPGWriter::HuffTable t;
        cJPGWriter::BuildOptimalHuffmanTable(t, counts);
        // The builder uses up the counts and leaves them at zero, so a caller that needs them
        // again must fill them again.
        EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](int64_t v) { return v == 0; }));
        std::vector<uint8_t> expectedBits = c.bits;
        // The cases list only the leading lengths; padding to 16 entries means a stray code of a
        // longer length fails the comparison.
        expectedBits.resize(16);
        EXPECT_EQ(bits16(t), expectedBits);
        EXPECT_EQ(std::vector<uint8_t>(t.HuffVal.begin(), t.HuffVal.begin() + ptrdiff_t(c.values.size())), c.values);
        // The code builder turns Bits and HuffVal into codes and masks, so it has to run before
        // codeOf can read anything. Its second argument is the largest symbol it accepts.
        EXPECT_TRUE(cJPGWriter::BuildHuffmanCodeTable(t, 255));
        for (size_t s = 0; s < c.codes.size(); ++s)
            EXPECT_EQ(codeOf(t, int(s)), c.codes[s]) << s;
    }

    // The seven 16-bit codes: thirteen 1-bits, then 000 ... 110.
    cJPGWriter::SymbolCounts counts{};
    std::copy(doubling.begin(), doubling.end(), counts.begin());
    cJPGWriter::HuffTable t;
    cJPGWriter::BuildOptimalHuffmanTable(t, counts);
    ASSERT_TRUE(cJPGWriter::BuildHuffmanCodeTable(t, 255));
    // Symbols 19 to 7 take the lengths 1 to 13, so 6 is the first of the 16-bit codes and 1, last
    // in HuffVal, is the seventh.
    EXPECT_EQ(codeOf(t, 6), "1111111111111000");
    EXPECT_EQ(codeOf(t, 1), "1111111111111110");

    // No counts: an empty table, which the code builder refuses.
    counts.fill(0);
    cJPGWriter::BuildOptimalHuffmanTable(t, counts);
    EXPECT_EQ(bits16(t), std::vector<uint8_t>(16, 0));
    EXPECT_FALSE(cJPGWriter::BuildHuffmanCodeTable(t, 255));
    // The table held working codes a moment ago, so zero masks show that none of them survive.
    EXPECT_TRUE(std::all_of(t.CodeMask.begin(), t.CodeMask.end(), [](int32_t m) { return m == 0; }));
    // A symbol above the largest allowed one, or listed twice, is refused.
    t.Bits.fill(0);
    // Two codes of length 2, as Bits[i] counts the codes of length i + 1. First 12 exceeds the
    // limit of 11, then 3 appears twice.
    t.Bits[1] = 2;
    t.HuffVal[0] = 12;
    t.HuffVal[1] = 3;
    EXPECT_FALSE(cJPGWriter::BuildHuffmanCodeTable(t, 11));
    t.HuffVal[0] = 3;
    EXPECT_FALSE(cJPGWriter::BuildHuffmanCodeTable(t, 11));
}

TEST(JpegHuffman, BitWriterStuffsAndFillsWithOnes)
{
    cJPGWriter w;
    auto run = [&](const std::vector<std::pair<int32_t, int32_t>>& puts, bool flush) {
        // Each run starts from the same state: a small buffer, position 0 and no pending bits,
        // which would otherwise leak from the run before.
        w.OutBuffer.assign(4, 0);
        w.OutPos = 0;
        w.ResetBitWriter();
        for (auto [mask, value] : puts)
            w.PutBits(mask, value);
        if (flush)
            w.FlushBits();
        // OutPos counts the finished bytes; what lies behind it in OutBuffer is spare room and not
        // output.
        return std::vector<uint8_t>(w.OutBuffer.begin(), w.OutBuffer.begin() + w.OutPos);
    };
    // The mask marks the first bit to write, so {4, 5} puts the three bits 101, and five ones
    // complete the byte: 10111111 is 0xBF.
    EXPECT_EQ(run({{4, 5}}, true), std::vector<uint8_t>{0xBF});                 // 1, 0, 1 then ones
    // The fill bit completes a byte of 0xFF, so flushing has to stuff a zero byte after it just as
    // PutBits does.
    EXPECT_EQ(run({{64, 127}}, true), (std::vector<uint8_t>{0xFF, 0x00}));      // seven ones
    // Without a flush the two bits 01 stay pending and do not reach the output.
    EXPECT_EQ(run({{128, 0xFF}, {2, 1}}, false), (std::vector<uint8_t>{0xFF, 0x00}));
    EXPECT_EQ(run({}, true), std::vector<uint8_t>{});
    EXPECT_EQ(run({{0, 5}}, true), std::vector<uint8_t>{});                     // mask 0 puts nothing
    // Magnitude bits: -1 -> 0, +3 -> 11, -4 -> 011; negative values pass their low bits.
    EXPECT_EQ(run({{1, -1 - 1}, {2, 3}, {4, -4 - 1}, {1, 1}, {1, 0}}, false), std::vector<uint8_t>{0b01101110});
    // The buffer grows: a file never loses its tail.
    w.OutBuffer.assign(1, 0);
    w.OutPos = 0;
    w.ResetBitWriter();
    for (int i = 0; i < 10; ++i)
        w.PutBits(128, 0xFF);
    EXPECT_EQ(w.OutPos, 20);
}

TEST(JpegHuffman, BlockSymbolsCodeRunsAndEndOfBlock)
{
    // An AC symbol holds the count of zeros before a value in its high four bits and the value's
    // category in the low four. 0xF0 stands for 16 zeros and 0x00 for end of block.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> values; // (zigzag position, value)
        std::vector<std::pair<int, int>> symbols; // (AC symbol, count)
    };
    // Runs are counted from position 1, so a value at 17 follows 16 zeros: one 0xF0, then run 0
    // with category 2, 0x02. A value at 63 fills the block, which is why that case has no
    // end-of-block symbol.
    const Case cases[] = {
        {"DC only", {{0, 5}}, {{0x00, 1}}},
        {"last coefficient", {{63, 1}}, {{0xE1, 1}, {0xF0, 3}}},                  // 62 zeros: three ZRL, then run 14
        {"run of 16", {{17, -3}}, {{0xF0, 1}, {0x02, 1}, {0x00, 1}}},
        {"run of 15", {{16, 3}}, {{0xF2, 1}, {0x00, 1}}},
        {"run of 32", {{33, 1}}, {{0xF0, 2}, {0x01, 1}, {0x00, 1}}},
        {"category 11", {{1, -1024}, {2, 1023}}, {{0x0B, 1}, {0x0A, 1}, {0x00, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> block(64, 0);
        for (auto [z, v] : c.values)
            block[size_t(z)] = int16_t(v);
        cJPGWriter::SymbolCounts counts{};
        cJPGWriter::CountACSymbols(block, counts);
        cJPGWriter::SymbolCounts expected{};
        for (auto [s, n] : c.symbols)
            expected[size_t(s)] = n;
        // The whole array is compared, so a symbol that should not occur fails too, such as one
        // counted for the DC value at position 0.
        EXPECT_EQ(counts, expected);
    }
    // The category is the number of bits in the magnitude: 0 for 0, 2 for 3 and 11 for 2047, with
    // the sign ignored.
    EXPECT_EQ(cJPGWriter::Category(0), 0);
    EXPECT_EQ(cJPGWriter::Category(-1), 1);
    EXPECT_EQ(cJPGWriter::Category(3), 2);
    EXPECT_EQ(cJPGWriter::Category(-2047), 11);

    // Coding a block: DC difference 0 is its category-0 code alone, then EOB.
    cJPGWriter w;
    // Only the symbols the two blocks need get counts, as a symbol without a count gets no code.
    // With two equal counts the lower symbol becomes 0 and the higher one 10.
    cJPGWriter::SymbolCounts dc{}, ac{};
    dc[0] = 1;
    dc[3] = 1;
    ac[0] = 1;
    ac[0x12] = 1;
    cJPGWriter::BuildOptimalHuffmanTable(w.DCTables[0], dc);
    cJPGWriter::BuildOptimalHuffmanTable(w.ACTables[0], ac);
    ASSERT_TRUE(cJPGWriter::BuildHuffmanCodeTable(w.DCTables[0], 11));
    ASSERT_TRUE(cJPGWriter::BuildHuffmanCodeTable(w.ACTables[0], 255));
    std::vector<int16_t> block(64, 0);
    block[0] = 7;
    // A negative value is sent as the low bits of value - 1: -3 - 1 = -4, whose low two bits are
    // 00.
    block[2] = -3; // run 1, category 2
    w.OutBuffer.assign(8, 0);
    w.OutPos = 0;
    w.ResetBitWriter();
    // EncodeBlock codes the DC as the difference from lastDC and then stores the block's own DC
    // there. Equal values give difference 0, which has no magnitude bits.
    int32_t lastDC = 7;
    w.EncodeBlock(block.data(), lastDC, 0, 0);
    lastDC = 3;
    w.EncodeBlock(block.data(), lastDC, 0, 0); // difference 4: category 3, bits 100
    w.FlushBits();
    // With these tables the two blocks read 0 10 00 0 and 10 100 10 00 0, sixteen bits in all, or
    // the bytes 0x42 and 0x90.
    std::string expected = codeOf(w.DCTables[0], 0) + codeOf(w.ACTables[0], 0x12) + "00" + codeOf(w.ACTables[0], 0) + codeOf(w.DCTables[0], 3)
                           + "100" + codeOf(w.ACTables[0], 0x12) + "00" + codeOf(w.ACTables[0], 0);
    // Follows the filling rule of FlushBits, so the comparison holds even if the codes end within
    // a byte.
    while (expected.size() % 8)
        expected += '1';
    std::string got;
    for (int i = 0; i < w.OutPos; ++i)
        for (int b = 7; b >= 0; --b)
            got += (w.OutBuffer[size_t(i)] >> b & 1) ? '1' : '0';
    EXPECT_EQ(got, expected);
    EXPECT_EQ(lastDC, 7);
}

TEST(JpegEncoder, PixelBlocksFlattenOverTheFillAndRepeatTheEdges)
{
    cJPGWriter w;
    // 9 x 10 pixels: column 8 and rows 8, 9 are edge blocks. Pixel (x, y)
    // has blue x, green y; (0, 0) is half transparent, (1, 0) transparent.
    Picture p = makePicture(9, 10, [](int x, int y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); });
    // Picture row 0 is the last row in memory, after nine rows of 9 pixels at 4 bytes each. The
    // bytes of a pixel are blue, green, red, alpha.
    uint8_t* first = &p.bits[size_t(9) * 9 * 4];
    first[0] = 64, first[1] = 0, first[2] = 0, first[3] = 128;
    first[4] = 9, first[5] = 9, first[6] = 9, first[7] = 0;
    // ReadPixelBlock is called here without an encode, so the test sets the size that tells it
    // where the edges lie.
    w.ImageWidth = 9;
    w.ImageHeight = 10;
    const uint8_t white[3] = {255, 255, 255};
    uint8_t block[8][24];
    w.ReadPixelBlock(p.view(), 0, 0, white, block);
    // Colours are premultiplied, so white adds 255 * 127 / 255 = 127 to each channel: 64 + 127 =
    // 191 for blue and 127 for the others. The clear pixel gives the fill alone, and its own 9s
    // are ignored.
    EXPECT_EQ((std::vector<int>{block[0][0], block[0][1], block[0][2]}), (std::vector<int>{191, 127, 127}));
    EXPECT_EQ((std::vector<int>{block[0][3], block[0][4], block[0][5]}), (std::vector<int>{255, 255, 255}));
    // The block is indexed by row and then by byte, three bytes to a pixel, so this is column 7 of
    // row 7.
    EXPECT_EQ(block[7][3 * 7], 7);
    EXPECT_EQ(block[7][3 * 7 + 1], 7);

    const uint8_t red[3] = {0, 0, 255}; // the colour value 255 as B, G, R
    w.ReadPixelBlock(p.view(), 0, 0, red, block);
    EXPECT_EQ((std::vector<int>{block[0][3], block[0][4], block[0][5]}), (std::vector<int>{0, 0, 255}));

    // Only column 8 and rows 8 and 9 exist here. Blue stays 8 across the block, while green is 8
    // in the first line and 9 in the others, where row 9 repeats.
    w.ReadPixelBlock(p.view(), 8, 8, white, block);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(block[r][3 * c], 8) << r << "," << c;
            EXPECT_EQ(block[r][3 * c + 1], r == 0 ? 8 : 9) << r << "," << c;
        }
}

TEST(JpegEncoder, FileLayoutFollowsTheSegmentTables)
{
    cJPGWriter w;
    const Picture p = makePicture(640, 480, [](int x, int y) { return 0xFF000000u | uint32_t((x ^ y) & 255); });
    const std::vector<uint8_t> f = encode(w, p, 75);
    // The start marker and the JFIF segment take 2 + 18 = 20 bytes. The quantisation table that
    // follows has the length field 0x43 = 67, so with its marker it takes 69.
    const std::vector<uint8_t> head{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01,
                                    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    ASSERT_GT(f.size(), 200u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 25), head);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 20 + 69, f.begin() + 20 + 69 + 5), (std::vector<uint8_t>{0xFF, 0xDB, 0x00, 0x43, 0x01}));
    const size_t sof = 20 + 2 * 69;
    // The size is stored height first: 0x01E0 is 480 and 0x0280 is 640. In each component's three
    // bytes 0x11 gives its 1 x 1 sampling and the last one its quantisation table.
    const std::vector<uint8_t> frame{0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03, 0x01,
                                     0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + ptrdiff_t(sof), f.begin() + ptrdiff_t(sof) + 19), frame);
    // Four DHT segments (each length 19 + n) and the one interleaved scan.
    size_t pos = sof + 19;
    // The high digit is 0 for DC and 1 for AC, the low digit the table number, so both tables of
    // luma come before those of chroma.
    const int classes[4] = {0x00, 0x10, 0x01, 0x11};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(f[pos], 0xFF);
        ASSERT_EQ(f[pos + 1], 0xC4);
        // The 16 count bytes add up to the number of symbol bytes behind them. The length field
        // covers itself, the class byte, the counts and the symbols, 2 + 1 + 16 + n, and the
        // marker adds 2 more.
        int n = 0;
        for (int i = 0; i < 16; ++i)
            n += f[pos + 5 + size_t(i)];
        EXPECT_EQ(f[pos + 2] * 256 + f[pos + 3], 19 + n);
        EXPECT_EQ(f[pos + 4], classes[k]);
        pos += size_t(21 + n);
    }
    const std::vector<uint8_t> sos{0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + ptrdiff_t(pos), f.begin() + ptrdiff_t(pos) + 14), sos);
    EXPECT_EQ(f[f.size() - 2], 0xFF);
    EXPECT_EQ(f.back(), 0xD9);

    // The greyscale configuration: one table each, one component.
    ASSERT_TRUE(w.SetSamplingFactors(1, 1, 0, 0, 0, 0));
    const std::vector<uint8_t> g = encode(w, p, 75);
    // The frame header follows the first quantisation table directly, so no chroma table was
    // written.
    EXPECT_EQ(g[20 + 69], 0xFF);
    EXPECT_EQ(g[20 + 69 + 1], 0xC0);
    EXPECT_EQ((std::vector<uint8_t>(g.begin() + 20 + 69 + 2, g.begin() + 20 + 69 + 13)),
              (std::vector<uint8_t>{0x00, 0x0B, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00}));
    pos = 20 + 69 + 13;
    for (int cls : {0x00, 0x10}) {
        ASSERT_EQ(g[pos + 1], 0xC4);
        EXPECT_EQ(g[pos + 4], cls);
        pos += size_t(g[pos + 2] * 256 + g[pos + 3] + 2);
    }
    EXPECT_EQ(std::vector<uint8_t>(g.begin() + ptrdiff_t(pos), g.begin() + ptrdiff_t(pos) + 10),
              (std::vector<uint8_t>{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}));
    EXPECT_FALSE(w.SetSamplingFactors(0, 1, 0, 0, 0, 0));
    EXPECT_FALSE(w.SetSamplingFactors(1, 1, 5, 1, 1, 1));
    // A refused call leaves the previous set-up in force, here the single greyscale component.
    EXPECT_EQ(w.ComponentCount, 1);
}

TEST(JpegEncoder, DjpegDecodesOurFilesAtTheStatedQuality)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither 99 nor 67 is a multiple of 8, so padded blocks at the right and bottom edges take
    // part too.
    const Picture p = makePicture(99, 67, scene);
    struct Case {
        int quality;
        double minPsnr;
    };
    size_t previousSize = 0;
    // The scene is hard (edges every 6 pixels); libjpeg itself reaches about
    // 22.6, 26.9 and 32.8 dB on it at these qualities.
    for (const Case& c : {Case{50, 22.0}, Case{75, 26.0}, Case{90, 32.0}}) {
        SCOPED_TRACE(c.quality);
        cJPGWriter w;
        const std::vector<uint8_t> f = encode(w, p, uint8_t(c.quality));
        // A higher quality must also cost more bytes, which fails if the quality value never
        // reaches the tables.
        EXPECT_GT(f.size(), previousSize);
        previousSize = f.size();
        const auto decoded = testing_support::djpegDecode(writeTemp(dir, "q.jpg", f));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 99);
        ASSERT_EQ(decoded->height, 67);
        double squared = 0;
        for (int y = 0; y < 67; ++y)
            for (int x = 0; x < 99; ++x) {
                const uint32_t a = scene(x, y), b = decoded->at(x, y);
                for (int shift : {0, 8, 16}) {
                    const double d = double((a >> shift) & 255) - double((b >> shift) & 255);
                    squared += d * d;
                }
            }
        // The mean squared error is taken over all 99 * 67 * 3 = 19899 channel samples. A mean of
        // 65, for example, gives about 30 dB.
        const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (99 * 67 * 3)));
        EXPECT_GE(psnr, c.minPsnr);
    }

    // Sampling factors 2 x 2 for all three components: Y and Cb share an
    // interleaved scan of 8-block MCUs, Cr has one of its own; a picture 24
    // pixels wide pads each MCU row with dummy blocks. djpeg reads it all.
    cJPGWriter w;
    // Three components of 2 x 2 would make 12 blocks to an MCU, above the ten that JPEG allows in
    // an interleaved scan, so the last one moves to a second scan.
    ASSERT_TRUE(w.SetSamplingFactors(2, 2, 2, 2, 2, 2));
    const Picture small = makePicture(24, 20, scene);
    const std::vector<uint8_t> f = encode(w, small, 90);
    const auto decoded = testing_support::djpegDecode(writeTemp(dir, "s.jpg", f));
    ASSERT_TRUE(decoded);
    int scans = 0;
    // In coded data an 0xFF byte is followed by a stuffed zero, so compressed bits cannot imitate
    // the scan marker counted here.
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA)
            ++scans;
    EXPECT_EQ(scans, 2);
    int worst = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int((scene(x, y) >> shift) & 255) - int((decoded->at(x, y) >> shift) & 255)));
    EXPECT_LT(worst, 40);
}

TEST(JpegEncoder, TransparencyFlattensAndLimitsRefuse)
{
    QTemporaryDir dir;
    cJPGWriter w;
    // A fully transparent picture is a plain area of the fill colour.
    const Picture clear = makePicture(13, 5, [](int, int) { return 0x00123456u; });
    // The fill is a colour value with red in the low byte: 0x0080FF is red 0xFF, green 0x80, blue
    // 0. The decoded pixels hold red in bits 16 to 23 instead.
    const auto decoded = testing_support::djpegDecode(writeTemp(dir, "t.jpg", encode(w, clear, 90, 0x0080FF)));
    ASSERT_TRUE(decoded);
    for (uint32_t px : decoded->pixels) {
        EXPECT_NEAR(int(px >> 16 & 255), 0xFF, 2);
        EXPECT_NEAR(int(px >> 8 & 255), 0x80, 2);
        EXPECT_NEAR(int(px & 255), 0x00, 2);
    }
    // 1 x 1 decodes to its one colour.
    const Picture one = makePicture(1, 1, [](int, int) { return 0xFF336699u; });
    const auto single = testing_support::djpegDecode(writeTemp(dir, "o.jpg", encode(w, one, 90)));
    ASSERT_TRUE(single);
    EXPECT_NEAR(int(single->at(0, 0) >> 16 & 255), 0x33, 3);
    EXPECT_NEAR(int(single->at(0, 0) & 255), 0x99, 3);

    // Starts with a byte in it, to show that a refused encode empties the output instead of
    // leaving old data.
    std::vector<uint8_t> out{1};
    // The frame header stores the width in 16 bits, so 65535 is the largest that fits and this is
    // one more.
    const Picture wide = makePicture(65536, 1, [](int, int) { return 0xFF000000u; });
    EXPECT_FALSE(w.EncodeJPEG(wide.view(), 90, 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(w.EncodeJPEG({}, 90, 0, out));
}

// The vector transform and the 32-bit block coder give the plain loops'
// bytes: every column and row tail of a block, rows longer than the picture,
// opaque, translucent and transparent blocks (colours above their alpha
// too), each sampling set-up, a picture shared among threads; then coefficients no picture gives (the ends
// of 16 bits, runs over 16, the last position) through the scans alone.
TEST(JpegEncoder, FastPathsGiveThePlainBytes)
{
    uint32_t seed = 11;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const int setups[][6] = {{1, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1}, {1, 2, 2, 1, 1, 1}, {1, 1, 0, 0, 0, 0},
                             {2, 1, 1, 1, 1, 1}, {4, 4, 1, 1, 1, 1}, {3, 1, 1, 2, 1, 4}};
    // Both runs use the same writer, so the second also shows that the first left nothing behind
    // that changes the result.
    const auto bothWays = [](cJPGWriter& w, auto&& work) {
        plat::setFastPaths(true);
        const auto fast = work(w);
        plat::setFastPaths(false);
        const auto plain = work(w);
        plat::setFastPaths(true);
        return std::pair(fast, plain);
    };
    for (int width : {1, 2, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23})
        for (int height : {1, 7, 8, 13, 17}) {
            // Twelve extra bytes make each row three pixels longer than the picture. They are
            // filled with pixel data like the rest, so a vector read that used them would change
            // the output.
            const int rowBytes = 4 * width + 12;
            std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < rowBytes / 4; ++x) {
                    uint8_t* p = &bits[size_t(y) * size_t(rowBytes) + size_t(x) * 4];
                    // One random word decides everything about the pixel. Right of the first block
                    // three in four are opaque, and the others split evenly between clear and a
                    // random alpha.
                    const uint32_t r = next();
                    // The left block opaque, then now and then translucent or clear.
                    const int a = x < 8 || (r & 3) != 0 ? 255 : (r & 4) ? 0 : int(r >> 16 & 255);
                    for (int k = 0; k < 3; ++k)
                        p[k] = uint8_t((x * 29 + y * 17 * (k + 1) + int(r >> (4 * k) & 63)) & 255);
                    p[3] = uint8_t(a);
                }
            const vellumark::modParsers::PixelView view{bits.data(), width, height, rowBytes};
            for (const auto& f : setups)
                for (int quality : {1, 50, 75, 90, 100}) {
                    cJPGWriter w;
                    ASSERT_TRUE(w.SetSamplingFactors(f[0], f[1], f[2], f[3], f[4], f[5]));
                    const auto [fast, plain] = bothWays(w, [&](cJPGWriter& writer) {
                        std::vector<uint8_t> out;
                        EXPECT_TRUE(writer.EncodeJPEG(view, uint8_t(quality), 0x2040FF, out));
                        return out;
                    });
                    ASSERT_EQ(fast, plain) << width << " x " << height << ", factors " << f[0] << f[1] << f[2] << ", quality " << quality;
                }
        }

    // A picture large enough for its block rows to be shared among threads.
    const Picture large = makePicture(641, 410, [](int x, int y) { return scene(x % 99, y % 67); });
    cJPGWriter big;
    const auto [fast, plain] = bothWays(big, [&](cJPGWriter& writer) { return encode(writer, large, 90); });
    ASSERT_EQ(fast, plain) << "641 x 410";

    for (const auto& f : setups) {
        cJPGWriter w;
        ASSERT_TRUE(w.SetSamplingFactors(f[0], f[1], f[2], f[3], f[4], f[5]));
        // 40 x 24 pixels are 5 x 3 blocks, and each component gets that many, 64 coefficients
        // apiece.
        w.ImageWidth = 40;
        w.ImageHeight = 24;
        std::vector<int32_t> components, tables;
        for (int i = 0; i < w.ComponentCount; ++i) {
            components.push_back(i);
            tables.push_back(i == 0 ? 0 : 1);
            auto& coef = w.Components[size_t(i)].Coef;
            coef.assign(64 * 5 * 3, 0);
            for (size_t j = 0; j < coef.size(); ++j) {
                const uint32_t r = next();
                // Position 0 is set in each block and position 63 in odd-numbered ones, since 63 *
                // 1 = 63; in even ones the last test falls on 0 again. About one in seven of the
                // others is set, which leaves long runs of zeros.
                if (r % 7 == 0 || j % 64 == 0 || j % 64 == 63 * (j / 64 % 2))
                    coef[j] = int16_t(r % 5 == 0 ? ((r & 64) ? -32768 : 32767) : int(r >> 3 & 0xFFF) - 2048);
            }
        }
        const auto [fast, plain] = bothWays(w, [&](cJPGWriter& writer) {
            // The tables have to be built from these coefficients before the scans are written,
            // since a symbol without a count has no code.
            writer.OptimizeHuffmanTables(components, tables, tables, 0, writer.ComponentCount - 1);
            // A small buffer makes the scans grow it in both runs.
            writer.OutBuffer.assign(16, 0);
            writer.OutPos = 0;
            writer.WriteScans(components, tables, tables, 0, writer.ComponentCount - 1);
            return std::vector<uint8_t>(writer.OutBuffer.begin(), writer.OutBuffer.begin() + writer.OutPos);
        });
        ASSERT_EQ(fast, plain) << "factors " << f[0] << f[1] << f[2];
    }
}

// Flat blocks whose DC, worked out in double precision, lies within a hair
// of halfway between two whole numbers: single-precision products round to
// the halfway point itself there, and the sample of each colour decides on
// which side the DC falls, so the vector path must give both exactly as the
// plain loop does. Every grey and a spread of colours, for each component.
TEST(JpegEncoder, FastPathsRoundFlatBlocksAtTheHalfwayPoints)
{
    uint32_t seed = 3;
    int floatsDisagree = 0;
    for (int n = 0; n < 1280; ++n) {
        seed = seed * 1664525u + 1013904223u;
        // The first 256 rounds take each grey once; the other 1024 take random 24-bit colours.
        const uint32_t colour = n < 256 ? uint32_t(n) * 0x010101u : seed >> 8;
        const uint8_t bgr[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
        std::vector<uint8_t> bits(8 * 8 * 4);
        for (size_t i = 0; i < bits.size(); i += 4) {
            std::memcpy(&bits[i], bgr, 3);
            bits[i + 3] = 255;
        }
        const vellumark::modParsers::PixelView view{bits.data(), 8, 8, 32};

        cJPGWriter w;
        w.SetQuality(75);
        // Copied after SetQuality has filled the tables. A third table lets the two chroma
        // components have different divisors, which they could not while sharing table 1.
        w.QuantTables[2] = w.QuantTables[1];
        w.Components[2].QuantIndex = 2;
        for (int i = 0; i < 3; ++i) {
            // A flat block's DC is 64 times its sample, exactly.
            const auto& k = cJPGWriter::ColourFactors[i];
            const float dc = 64 * float(double(k[0]) * bgr[2] + double(k[1]) * bgr[1] + double(k[2]) * bgr[0] + cJPGWriter::ColourOffset[i]);
            // No divisor can turn a DC of 0 into the target, and the division below would fail, so
            // the component keeps its normal divisor.
            if (dc == 0)
                continue;
            // Ten random bits less 511.5 always end in .5, from -511.5 to 511.5; the bits 600, for
            // example, give 88.5.
            const double target = int(seed >> (4 * i) & 1023) - 511.5;
            const float divisor = float(target / dc);
            w.QuantTables[i].Divisor[0] = divisor;
            // A double holds the product of two floats exactly, and rounding the divisor has moved
            // it slightly off the halfway point. If it lies just above 88.5 it rounds to 89, while
            // the float product falls back to 88.5 and rounds to the even 88.
            floatsDisagree += std::nearbyint(dc * divisor) != std::nearbyint(double(dc) * divisor);
        }
        std::vector<int16_t> coefficients[2];
        for (int fast = 0; fast < 2; ++fast) {
            plat::setFastPaths(fast != 0);
            ASSERT_TRUE(w.ComputeCoefficients(view, 0));
            // The components are joined in order, so one comparison covers all three. Index 0
            // holds the plain result and index 1 the vector one.
            for (const auto& c : w.Components)
                coefficients[fast].insert(coefficients[fast].end(), c.Coef.begin(), c.Coef.end());
        }
        plat::setFastPaths(true);
        ASSERT_EQ(coefficients[1], coefficients[0]) << "colour " << std::hex << colour;
    }
    // The blocks do reach the halfway points.
    EXPECT_GT(floatsDisagree, 100);
}
