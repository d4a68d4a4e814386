// The PNG reader's reconstruction: inflating the gathered image data,
// undoing the row filters, walking the Adam7 passes and handing each pass to
// the pixel converters.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/png/PngPaeth.h"

namespace vellumark {

namespace {

constexpr uint64_t kMaxSize = 0x7FFFFFFF;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

} // namespace

// Index 0 is unused; 8 stands for the whole image of a non-interlaced PNG.
const cPNGparser::PassLayout cPNGparser::passTable[9] = {
    {0, 0, 1, 1}, {0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}, {0, 0, 1, 1},
};

// bytesPerPixel is the distance to the left neighbour in the filters: whole bytes, and 1 where
// grey or palette pixels are packed below 8 bits. bitsPerPixel gives the row lengths.
void cPNGparser::GetPixelLayout(int& bytesPerPixel, int& bitsPerPixel) const
{
    const int depth = m_bitDepth;
    switch (m_colorType) {
    case 0:
        bitsPerPixel = depth;
        bytesPerPixel = depth < 8 ? 1 : depth / 8;
        break;
    case 2:
        bitsPerPixel = 3 * depth;
        bytesPerPixel = depth / 8 * 3;
        break;
    case 3:
        bitsPerPixel = depth;
        bytesPerPixel = 1;
        break;
    case 4:
        bitsPerPixel = 2 * depth;
        bytesPerPixel = depth / 8 * 2;
        break;
    default:
        bitsPerPixel = 4 * depth;
        bytesPerPixel = depth / 8 * 4;
        break;
    }
}

// Adding 7 rounds up to whole bytes: 10 pixels at 1 bit give 17 / 8 = 2. The filter byte is not
// included. 0 means too large, since even one pixel needs a byte.
size_t cPNGparser::ScanlineBytes(int64_t pixelCount, int bitsPerPixel)
{
    const uint64_t bits = uint64_t(pixelCount) * uint64_t(bitsPerPixel) + 7;
    return bits > kMaxSize ? 0 : size_t(bits / 8);
}

// A remainder adds a column only if it reaches past the start column. In pass 2 (start 4, step 8)
// a width of 10 gives 1 + 0 and a width of 13 gives 1 + 1.
int32_t cPNGparser::passColumns(int pass) const
{
    const PassLayout& p = passTable[pass];
    return m_imgWidth / p.columnStep + (m_imgWidth % p.columnStep > p.startColumn ? 1 : 0);
}

int32_t cPNGparser::passRows(int pass) const
{
    const PassLayout& p = passTable[pass];
    return m_imgHeight / p.rowStep + (m_imgHeight % p.rowStep > p.startRow ? 1 : 0);
}

// Every row counts its scanline and a filter byte; 0 means too large. An interlaced 1 x 1 grey
// image at 8 bits gives 2 for pass 1 and 1 each for passes 2, 4 and 6, so 5, though its data fills
// only 2.
size_t cPNGparser::CalcUncompressedSize()
{
    int bytesPerPixel = 0;
    int bitsPerPixel = 0;
    GetPixelLayout(bytesPerPixel, bitsPerPixel);
    uint64_t total = 0;
    const int first = m_interlaceMethod ? 1 : 8;
    const int last = m_interlaceMethod ? 7 : 8;
    for (int pass = first; pass <= last; ++pass) {
        const int32_t rows = passRows(pass);
        const int32_t columns = passColumns(pass);
        if (rows < 1)
            continue;
        // A pass without columns still counts its filter bytes: room the data
        // does not fill.
        const size_t scanline = columns > 0 ? ScanlineBytes(columns, bitsPerPixel) : 0;
        if (columns > 0 && scanline == 0)
            return 0;
        total += uint64_t(rows) * (scanline + 1);
        if (total > kMaxSize)
            return 0;
    }
    return size_t(total);
}

// Takes over idatBuffer, of which fill bytes count. True means that the target holds the converted
// picture and its alpha kind; a failure from InitializeDIB onwards destroys the picture.
bool cPNGparser::DecompressImageData(std::unique_ptr<uint8_t[]> idatBuffer, size_t fill, size_t expectedSize)
{
    int bytesPerPixel = 0;
    int bitsPerPixel = 0;
    GetPixelLayout(bytesPerPixel, bitsPerPixel);
    // Colour types 2, 4 and 6 below 8 bits (outside the standard) are not decoded.
    if (expectedSize == 0 || bytesPerPixel == 0)
        return false;
    // Zeroed, so a tail left unwritten by the inflater reads as filter type 0 and zero samples.
    std::unique_ptr<uint8_t, FreeDeleter> rawData(static_cast<uint8_t*>(std::calloc(expectedSize, 1)));
    if (!rawData)
        return false;

    bool inflated = false;
    if (ZlibCaller.isSet()) {
        // Capacity on entry, bytes written on return. It is not compared with expectedSize, which
        // can exceed the real data when CalcUncompressedSize has counted passes without columns.
        unsigned long produced = expectedSize;
        inflated = ZlibCaller.ZlibUncompress(rawData.get(), produced, idatBuffer.get(), fill);
        // zlib may leave part of its attempt behind; the own decoder gets a
        // clean buffer of the full size.
        if (!inflated)
            std::memset(rawData.get(), 0, std::min<size_t>(produced, expectedSize));
    }
    if (!inflated)
        inflated = m_inflate.InflateData({rawData.get(), expectedSize}, {idatBuffer.get(), fill}, false);
    // The compressed bytes go before the picture's memory is requested, so the two are not held
    // together.
    idatBuffer.reset();
    if (!inflated)
        return false;

    // Must precede the conversion: ConvertIndexedPass reads grey levels through the palette and
    // rejects an index past its end, so an empty palette would fail at the first pixel.
    BuildDefaultPalette();
    m_bits = m_target->InitializeDIB(m_imgWidth, m_imgHeight);
    const bool decoded = m_bits && (m_interlaceMethod ? DecodeInterlaced(rawData.get(), expectedSize)
                                                      : DecodeNonInterlaced(rawData.get(), expectedSize));
    if (!decoded) {
        m_target->DestroyDIB();
        return false;
    }
    // The alpha kind follows the format, not the pixels.
    int32_t alphaKind = 0;
    if (m_colorType == 4 || m_colorType == 6)
        alphaKind = 2;
    else if (m_transKey != -1)
        alphaKind = 1;
    m_target->SetDecoded(alphaKind);
    return true;
}

// Restores all rows in place, then converts them at once as pass 8. The rows go top down because
// filters 2 to 4 read the already restored row above.
bool cPNGparser::DecodeNonInterlaced(uint8_t* rawData, size_t rawSize)
{
    int bytesPerPixel = 0;
    int bitsPerPixel = 0;
    GetPixelLayout(bytesPerPixel, bitsPerPixel);
    const size_t stride = ScanlineBytes(m_imgWidth, bitsPerPixel) + 1;
    if (stride * size_t(m_imgHeight) > rawSize)
        return false;
    // A row of an unknown filter type stays as stored.
    for (size_t row = 0; row < size_t(m_imgHeight); ++row)
        unfilterRow(rawData, row, stride, bytesPerPixel);
    return convertPass(rawData, 8, m_imgHeight, stride);
}

// The passes lie back to back in rawData. Each is copied to the start of passBuffer, so its first
// row is row 0 and takes no neighbours from the pass before. Unlike in DecodeNonInterlaced, an
// unknown filter type ends the decoding.
bool cPNGparser::DecodeInterlaced(const uint8_t* rawData, size_t rawSize)
{
    int bytesPerPixel = 0;
    int bitsPerPixel = 0;
    GetPixelLayout(bytesPerPixel, bitsPerPixel);
    size_t largest = 0;
    for (int pass = 1; pass <= 7; ++pass)
        if (passColumns(pass) > 0 && passRows(pass) > 0)
            largest = std::max(largest, (ScanlineBytes(passColumns(pass), bitsPerPixel) + 1) * size_t(passRows(pass)));
    std::unique_ptr<uint8_t[]> passBuffer(new (std::nothrow) uint8_t[largest]);
    if (!passBuffer)
        return false;
    size_t offset = 0;
    for (int pass = 1; pass <= 7; ++pass) {
        const int32_t columns = passColumns(pass);
        const int32_t rows = passRows(pass);
        // An empty pass has no bytes in the data, not even filter bytes, so offset stays put.
        if (columns < 1 || rows < 1)
            continue;
        const size_t stride = ScanlineBytes(columns, bitsPerPixel) + 1;
        const size_t size = stride * size_t(rows);
        if (offset + size > rawSize)
            return false;
        std::memcpy(passBuffer.get(), rawData + offset, size);
        for (size_t row = 0; row < size_t(rows); ++row)
            if (!unfilterRow(passBuffer.get(), row, stride, bytesPerPixel))
                return false;
        offset += size;
        if (!convertPass(passBuffer.get(), pass, rows, stride))
            return false;
    }
    return true;
}

// The depth is tested first because 16-bit grey must not reach ConvertIndexedPass, which takes at
// most one byte per pixel. stride counts the filter byte, which the converters step over.
bool cPNGparser::convertPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride)
{
    if (m_bitDepth == 16)
        return Convert16BitPass(buffer, pass, rowCount, stride);
    if (m_colorType == 0 || m_colorType == 3)
        return ConvertIndexedPass(buffer, pass, rowCount, stride);
    return ConvertColorPass(buffer, pass, rowCount, stride);
}

// ---- filters (all sums modulo 256; missing neighbours count as 0) ----

bool cPNGparser::unfilterRow(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel)
{
    switch (buffer[row * stride]) {
    case 0:
        return true;
    case 1:
        UnfilterSub(buffer, row, stride, bytesPerPixel);
        return true;
    case 2:
        UnfilterUp(buffer, row, stride, bytesPerPixel);
        return true;
    case 3:
        UnfilterAverage(buffer, row, stride, bytesPerPixel);
        return true;
    case 4:
        UnfilterPaeth(buffer, row, stride, bytesPerPixel);
        return true;
    default:
        return false;
    }
}

// Runs left to right, so each byte adds one already restored; the first bytesPerPixel bytes stay
// as they are. At 1 byte per pixel, 10, 5, 250 become 10, 15, 9 (265 - 256).
void cPNGparser::UnfilterSub(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel)
{
    uint8_t* cur = buffer + row * stride + 1;
    for (size_t i = size_t(bytesPerPixel); i < stride - 1; ++i)
        cur[i] = uint8_t(cur[i] + cur[i - size_t(bytesPerPixel)]);
}

void cPNGparser::UnfilterUp(uint8_t* buffer, size_t row, size_t stride, int)
{
    if (row == 0)
        return;
    uint8_t* cur = buffer + row * stride + 1;
    const uint8_t* up = cur - stride;
    for (size_t i = 0; i < stride - 1; ++i)
        cur[i] = uint8_t(cur[i] + up[i]);
}

// The sum is formed in int and cannot wrap before it is halved: left 200 and above 101 give 150,
// so a stored 10 becomes 160.
void cPNGparser::UnfilterAverage(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel)
{
    uint8_t* cur = buffer + row * stride + 1;
    const uint8_t* up = row ? cur - stride : nullptr;
    const size_t n = stride - 1;
    const size_t bpp = std::min(size_t(bytesPerPixel), n);
    for (size_t i = 0; i < bpp; ++i)
        cur[i] = uint8_t(cur[i] + (up ? up[i] : 0) / 2);
    for (size_t i = bpp; i < n; ++i)
        cur[i] = uint8_t(cur[i] + (cur[i - bpp] + (up ? up[i] : 0)) / 2);
}

void cPNGparser::UnfilterPaeth(uint8_t* buffer, size_t row, size_t stride, int bytesPerPixel)
{
    if (row == 0) {
        // Without a row above, the predictor is the left byte.
        UnfilterSub(buffer, row, stride, bytesPerPixel);
        return;
    }
    uint8_t* cur = buffer + row * stride + 1;
    const uint8_t* up = cur - stride;
    const size_t n = stride - 1;
    const size_t bpp = std::min(size_t(bytesPerPixel), n);
    // With left and above left both 0, the predictor comes out as the byte above, so a plain
    // addition is enough.
    for (size_t i = 0; i < bpp; ++i)
        cur[i] = uint8_t(cur[i] + up[i]);
    // For left 10, above 20 and above left 12 the estimate is 18, and the nearest, 20, is added.
    for (size_t i = bpp; i < n; ++i)
        cur[i] = uint8_t(cur[i] + PaethPredictor(cur[i - bpp], up[i], up[i - bpp]));
}

} // namespace vellumark
