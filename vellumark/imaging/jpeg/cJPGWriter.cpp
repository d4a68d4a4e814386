/*
 * Turns a bottom-up bitmap into a complete baseline JPEG held in memory. EncodeJPEG drives the
 * work: it sets the quantisation tables, has ComputeCoefficients fill each component's Coef,
 * derives Huffman tables from those coefficients, and then writes markers and scan into OutBuffer.
 * In the plain loop each 8 x 8 block passes through WorkBlock, which ForwardDCT transforms in
 * place and QuantizeBlock reads. Since WorkBlock, the tables and OutPos are shared members, the
 * order of these calls matters.
 */
#include "vellumark/imaging/jpeg/cJPGWriter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vellumark {

cJPGWriter::cJPGWriter()
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            ZigZagIndex[x][y] = ZigZag.at[x][y];
    SetSamplingFactors(1, 1, 1, 1, 1, 1);
}

// Growth is by at least half the present size, so that many small writes do not each reallocate: a
// full buffer of 1000 bytes asked for 1 more becomes 1500. putByte does no bounds check of its own
// and relies on this room.
void cJPGWriter::reserveOut(size_t n)
{
    const size_t need = size_t(OutPos) + n;
    if (need > OutBuffer.size())
        OutBuffer.resize(std::max(need, OutBuffer.size() + OutBuffer.size() / 2));
}

// Y, Cb, Cr from R, G, B; the level shift applies to Y alone.
const float cJPGWriter::ColourFactors[3][3] = {
    {0.299f, 0.587f, 0.114f},
    {-0.16874f, -0.33126f, 0.5f},
    {0.5f, -0.41869f, -0.08131f},
};
// The chroma factors sum to zero, so grey already gives 0 there, while Y runs 0 to 255 and needs
// -128 to be centred for the DCT.
const double cJPGWriter::ColourOffset[3] = {-128, 0, 0};

bool cJPGWriter::SetSamplingFactors(int32_t H0, int32_t V0, int32_t H1, int32_t V1, int32_t H2, int32_t V2)
{
    auto inRange = [](int32_t f) { return f >= 1 && f <= 4; };
    // One nonzero value among the last four selects colour, and then all four must be in range: 1,
    // 1, 0, 0, 1, 1 is refused rather than taken as greyscale.
    const bool colour = H1 != 0 || V1 != 0 || H2 != 0 || V2 != 0;
    if (!inRange(H0) || !inRange(V0) || (colour && !(inRange(H1) && inRange(V1) && inRange(H2) && inRange(V2))))
        return false; // "Invalid Sampling Value": the configuration stays
    // Clearing before the resize makes every component start from its defaults; old coefficients
    // and table choices do not carry over.
    Components.clear();
    if (colour) {
        ComponentCount = 3;
        Components.resize(3);
        const int32_t factors[3][2] = {{H0, V0}, {H1, V1}, {H2, V2}};
        for (int i = 0; i < 3; ++i) {
            Components[size_t(i)].HSampling = factors[i][0];
            Components[size_t(i)].VSampling = factors[i][1];
            Components[size_t(i)].QuantIndex = i == 0 ? 0 : 1;
        }
    } else {
        ComponentCount = 1;
        Components.resize(1);
    }
    HMax = VMax = 1;
    for (ComponentInfo& c : Components) {
        HMax = std::max(HMax, c.HSampling);
        VMax = std::max(VMax, c.VSampling);
    }
    return true;
}

// X must be below ImageWidth and Y below ImageHeight, so that at least one real column and row
// exist to repeat. The block loop of ComputeCoefficients ensures this, as its last block starts
// inside the picture.
void cJPGWriter::ReadPixelBlock(const modParsers::PixelView& image, int32_t X, int32_t Y, const uint8_t fillBGR[3], uint8_t block[8][24]) const
{
    // For a width of 13 the block at X = 8 has min(16, 13) - 8 = 5 real columns.
    const int32_t columns = std::min(X + 8, ImageWidth) - X;
    const size_t rowBytes = size_t(image.rowBytes);
    int32_t rows = 0;
    for (; rows < 8 && Y + rows < ImageHeight; ++rows) {
        // Picture row Y lies at memory row height - 1 - Y.
        const uint8_t* p = image.bits + size_t(ImageHeight - 1 - (Y + rows)) * rowBytes + size_t(X) * 4;
        uint8_t* out = block[rows];
        for (int32_t c = 0; c < columns; ++c, p += 4, out += 3) {
            const uint32_t a = p[3];
            if (a == 255) {
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            } else if (a == 0) {
                out[0] = fillBGR[0];
                out[1] = fillBGR[1];
                out[2] = fillBGR[2];
            } else {
                // Premultiplied colour over the fill colour; a colour brighter
                // than its alpha (not premultiplied) is held at 255.
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::min<uint32_t>(fillBGR[k] * (255 - a) / 255 + p[k], 255));
            }
        }
        // Each padded pixel copies the one three bytes before it, which carries the last real
        // pixel to the end of the row.
        for (int32_t c = columns; c < 8; ++c, out += 3) {
            out[0] = out[-3];
            out[1] = out[-2];
            out[2] = out[-1];
        }
    }
    for (int32_t r = rows; r < 8; ++r)
        std::copy(block[rows - 1], block[rows - 1] + 24, block[r]);
}

bool cJPGWriter::ComputeCoefficients(const modParsers::PixelView& image, uint32_t TransparentFillColor)
{
    // Cleared before any return, so that counts taken from an earlier picture cannot be used for
    // this one.
    m_acCountsReady = false;
    if (image.isNull() || image.rowBytes < 4 * image.width)
        return false;
    Precision = 8;
    ImageHeight = image.height;
    ImageWidth = image.width;
    // Both sides are rounded up to whole blocks, 13 pixels to 16, because Coef holds one value for
    // each sample of the padded picture.
    const size_t w8 = (size_t(ImageWidth) + 7) / 8 * 8;
    const size_t h8 = (size_t(ImageHeight) + 7) / 8 * 8;
    std::vector<int32_t> positions(Components.size(), 0);
    // The fast path writes every coefficient; the plain loop leaves one
    // beyond 16 bits at 0.
    const bool whole = coefficientsFast() && Components.size() <= 3;
    for (size_t i = 0; i < Components.size(); ++i) {
        Components[i].CompId = int32_t(i) + 1;
        if (whole)
            Components[i].Coef.resize(w8 * h8);
        else
            Components[i].Coef.assign(w8 * h8, 0);
    }
    if (w8 * h8 > size_t(INT32_MAX))
        return false; // block positions are 32-bit
    // The fill colour has red in its low byte, so blue comes from bits 16 to 23, giving the byte
    // order of the pixels.
    const uint8_t fillBGR[3] = {uint8_t(TransparentFillColor >> 16), uint8_t(TransparentFillColor >> 8), uint8_t(TransparentFillColor)};

    if (computeCoefficientsFast(image, fillBGR))
        return true;
    const auto& kFactors = ColourFactors;
    const auto& kOffset = ColourOffset;
    uint8_t block[8][24];
    for (int32_t Y = 0; Y < int32_t(h8); Y += 8)
        for (int32_t X = 0; X < int32_t(w8); X += 8) {
            ReadPixelBlock(image, X, Y, fillBGR, block);
            for (size_t i = 0; i < Components.size(); ++i) {
                const size_t k = ComponentCount == 1 ? 0 : i;
                const double kR = kFactors[k][0], kG = kFactors[k][1], kB = kFactors[k][2];
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c) {
                        const uint8_t* bgr = &block[r][3 * c];
                        // WorkBlock is indexed column first, hence [c][r]. White gives Y = 255 -
                        // 128 = 127 and chroma of about 0.
                        WorkBlock[c][r] = float(kR * bgr[2] + kG * bgr[1] + kB * bgr[0] + kOffset[k]);
                    }
                ForwardDCT();
                ComponentInfo& component = Components[i];
                // QuantizeBlock moves positions[i] on by 64, so each component's blocks are stored
                // one after another in raster order. The clamp keeps the index within the four
                // tables.
                QuantizeBlock(component.Coef, positions[i], QuantTables[std::clamp(component.QuantIndex, 0, 3)].Divisor);
            }
        }
    return true;
}

bool cJPGWriter::EncodeJPEG(const modParsers::PixelView& image, uint8_t Quality, uint32_t TransparentFillColor, std::vector<uint8_t>& out)
{
    out.clear();
    // The frame header holds 16 bits for each dimension.
    if (image.isNull() || image.width > 65535 || image.height > 65535)
        return false;
    bool ok = false;
    try {
        // Must come before ComputeCoefficients, which quantises with the divisors built here.
        SetQuality(Quality);
        if (ComputeCoefficients(image, TransparentFillColor)) {
            std::vector<int32_t> components, dcTables, acTables;
            for (int32_t i = 0; i < ComponentCount; ++i) {
                components.push_back(i);
                // Y uses Huffman table 0, and Cb and Cr share table 1.
                dcTables.push_back(i == 0 ? 0 : 1);
                acTables.push_back(i == 0 ? 0 : 1);
            }
            // The ready counts are lent to this one call only; without them the AC symbols are
            // counted from the coefficients.
            m_useAcCounts = m_acCountsReady;
            const int32_t estimate = OptimizeHuffmanTables(components, dcTables, acTables, 0, ComponentCount - 1);
            m_useAcCounts = false;
            // Sized once from the estimate; stuffed bytes beyond it grow the buffer.
            OutBuffer.assign(size_t(std::nearbyint(estimate * 1.3 + 1000)) + 1, 0);
            OutPos = 0;
            // The order from here is that of a JPEG stream: start of image, header, tables and
            // frame, scan, end of image. A decoder needs the quantisation and Huffman tables
            // before the scan that uses them.
            WriteMarker(0xD8);
            WriteJFIFHeader();
            WriteDQT(OutPos, 0);
            if (ComponentCount > 1)
                WriteDQT(OutPos, 1);
            WriteSOF(0xC0);
            WriteDHT(OutPos, 0, false);
            WriteDHT(OutPos, 0, true);
            if (ComponentCount > 1) {
                WriteDHT(OutPos, 1, false);
                WriteDHT(OutPos, 1, true);
            }
            WriteScans(components, dcTables, acTables, 0, ComponentCount - 1);
            WriteMarker(0xD9);
            // OutBuffer is usually larger than the file, so only the OutPos bytes written are
            // copied.
            out.assign(OutBuffer.begin(), OutBuffer.begin() + OutPos);
            ok = true;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a plain failure, with no partial file left in the
        // result.
        out.clear();
        ok = false;
    }
    // Clearing alone would keep the capacity; shrink_to_fit asks for the memory back, on success
    // and failure alike.
    OutBuffer.clear();
    OutBuffer.shrink_to_fit();
    OutPos = 0;
    return ok;
}

} // namespace vellumark
