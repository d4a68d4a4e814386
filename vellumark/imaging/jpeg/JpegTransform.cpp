// Quality scaling, the AAN forward DCT and quantisation of cJPGWriter.
#include <cmath>

#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace vellumark {

// T.81 Tables K.1 and K.2, in zigzag order.
const int16_t cJPGWriter::LumaBaseTable[64] = {
    16, 11, 12,  14,  12,  10,  16, 14,  13,  14,  18,  17,  16,  19,  24,  40,  26,  24,  22,  22,  24,  49,
    35, 37, 29,  40,  58,  51,  61, 60,  57,  51,  56,  55,  64,  72,  92,  78,  64,  68,  87,  69,  55,  56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99,
};
const int16_t cJPGWriter::ChromaBaseTable[64] = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};
// 1 / (2 sqrt 2) and 1 / (4 cos(k pi / 16)), to 15 significant digits.
const double cJPGWriter::AANScale[8] = {
    0.353553390593273, 0.25489778955208, 0.270598050073098, 0.300672443467523,
    0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074,
};

namespace {
// Whole numbers from doubles: half to even (the default rounding mode).
inline double roundEven_JpegTransform(double v)
{
    return std::nearbyint(v);
}
} // namespace

void cJPGWriter::SetQuality(uint8_t quality)
{
    // 0 lies outside the scale rule; it asks for the smallest file, as 1 does.
    const int32_t q = quality == 0 ? 1 : quality;
    int32_t scale = 0;
    if (q < 50)
        scale = int32_t(roundEven_JpegTransform(5000.0 / q));
    else if (q <= 100)
        scale = 200 - 2 * q;
    for (int z = 0; z < 64; ++z) {
        const int16_t* base[2] = {LumaBaseTable, ChromaBaseTable};
        for (int t = 0; t < 2; ++t) {
            double v = roundEven_JpegTransform((double(base[t][z]) * scale + 50) / 100);
            if (v < 1)
                v = 1;
            else if (v > 255)
                v = 255;
            QuantTables[t].QuantVal[size_t(z)] = int16_t(v);
        }
    }
    BuildDivisorTable(0);
    BuildDivisorTable(1);
}

void cJPGWriter::BuildDivisorTable(int32_t table)
{
    if (table < 0 || table > 3)
        return;
    QuantTable& t = QuantTables[table];
    const int32_t limit = Precision == 12 ? 65535 : 255;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const int z = ZigZagIndex[x][y];
            const int32_t q = t.QuantVal[size_t(z)];
            // "Bad Quantization Table": such an entry keeps its old divisor.
            if (q < 1 || q > limit)
                continue;
            t.Divisor[size_t(z)] = float(AANScale[x] * AANScale[y] / q);
        }
}

namespace {
constexpr double C4 = 0.707106781186548;
constexpr double C6 = 0.382683432365091;
constexpr double C2m6 = 0.541196100146196;
constexpr double C2p6 = 1.30656296487638;

// One 8-point AAN pass over d[0], d[step], ... d[7 * step]. Each statement is
// evaluated in double precision and stored in single precision.
inline void dctPass(float* d, int step)
{
    float& d0 = d[0];
    float& d1 = d[step];
    float& d2 = d[2 * step];
    float& d3 = d[3 * step];
    float& d4 = d[4 * step];
    float& d5 = d[5 * step];
    float& d6 = d[6 * step];
    float& d7 = d[7 * step];
    float t0 = float(double(d0) + d7);
    float t1 = float(double(d0) - d7);
    float t2 = float(double(d1) + d6);
    float t3 = float(double(d1) - d6);
    float t4 = float(double(d2) + d5);
    float t5 = float(double(d2) - d5);
    float t6 = float(double(d3) + d4);
    float t7 = float(double(d3) - d4);

    t7 = float(double(t7) + t5);
    const float t8 = float(double(t0) - t6);
    t6 = float(double(t6) + t0);
    t0 = float(double(t2) + t4);

    t2 = float((double(t2) - t4 + t8) * C4);
    t4 = float(double(t1) + t3);
    t3 = float((double(t3) + t5) * C4);

    t5 = float((double(t4) - t7) * C6);
    t7 = float(double(t7) * C2m6 - t5);
    t4 = float(double(t4) * C2p6 - t5);

    t5 = float(double(t1) + t3);
    t1 = float(double(t1) - t3);

    d0 = float(double(t6) + t0);
    d4 = float(double(t6) - t0);
    d1 = float(double(t5) + t4);
    d7 = float(double(t5) - t4);
    d2 = float(double(t8) + t2);
    d6 = float(double(t8) - t2);
    d5 = float(double(t1) + t7);
    d3 = float(double(t1) - t7);
}
} // namespace

void cJPGWriter::ForwardDCT()
{
    if (forwardDctFast())
        return;
    // WorkBlock[x][y]: a column is contiguous, a row steps by 8.
    for (int x = 0; x < 8; ++x)
        dctPass(&WorkBlock[x][0], 1);
    for (int y = 0; y < 8; ++y)
        dctPass(&WorkBlock[0][y], 8);
}

void cJPGWriter::QuantizeBlock(std::vector<int16_t>& coefficients, int32_t& position, const std::array<float, 64>& divisors) const
{
    if (position < 0 || size_t(position) + 64 > coefficients.size()) {
        position += 64;
        return;
    }
    int16_t* out = coefficients.data() + position;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int z = ZigZagIndex[x][y];
            const double v = roundEven_JpegTransform(double(WorkBlock[x][y]) * double(divisors[size_t(z)]));
            // A value outside 16 bits leaves the coefficient as it was.
            if (v >= -32768 && v <= 32767)
                out[z] = int16_t(v);
        }
    position += 64;
}

} // namespace vellumark
