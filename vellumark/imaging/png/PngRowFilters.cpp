// cPNGwriter's row filters and image data: every row gets a filter-type byte
// and is filtered with one fixed filter or one chosen per row, and the whole
// filtered image is compressed into one IDAT chunk.

#include <cstring>
#include <vector>

#include "vellumark/imaging/png/PngPaeth.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

namespace {

// The predictor of filter `type` for byte i.
inline int predictor(int type, const uint8_t* row, const uint8_t* above, size_t i, int bpp)
{
    const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
    const int b = above ? above[i] : 0;
    switch (type) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) >> 1;
    case 4:
        return PaethPredictor(a, b, above && i >= size_t(bpp) ? above[i - size_t(bpp)] : 0);
    default:
        return 0;
    }
}

} // namespace

void cPNGwriter::filterRow(int type, const uint8_t* row, const uint8_t* above, size_t rowBytes, int bytesPerPixel, uint8_t* out)
{
    if (type == 0) {
        std::memcpy(out, row, rowBytes);
        return;
    }
    for (size_t i = 0; i < rowBytes; ++i)
        out[i] = uint8_t(row[i] - predictor(type, row, above, i, bytesPerPixel));
}

int cPNGwriter::chooseFilter(const uint8_t* row, const uint8_t* above, size_t rowBytes, int bytesPerPixel)
{
    // Each candidate sums |byte - predictor| (None: the bytes) and is dropped
    // as soon as it passes the best so far; ties go to the later one. The
    // top row has nothing above it: only None and Sub compete.
    uint64_t best = uint64_t(rowBytes) * 254;
    int chosen = 0;
    const int candidates = above ? 5 : 2;
    for (int type = 0; type < candidates; ++type) {
        uint64_t sum = 0;
        size_t i = 0;
        for (; i < rowBytes && sum <= best; ++i) {
            const int diff = int(row[i]) - predictor(type, row, above, i, bytesPerPixel);
            sum += uint64_t(diff < 0 ? -diff : diff);
        }
        if (sum > best)
            continue;
        best = sum == 0 ? 1 : sum;
        chosen = type;
    }
    return chosen;
}

bool cPNGwriter::BuildIDATData(int32_t method)
{
    const int bytesPerPixel = m_ColorType == 6 ? 4 : m_ColorType == 2 ? 3 : 1;
    const size_t rowBytes = size_t(m_source.width) * size_t(bytesPerPixel);
    const size_t height = size_t(m_source.height);
    if (method < 0 || method > 6)
        method = 0;
    if (method == 0)
        method = m_ColorType == 0 || m_ColorType == 3 ? 1 : 5;

    // The rows go top row first; the pixel bytes hold them in the source's
    // order, mostly the bottom row first.
    std::vector<uint8_t> filtered((rowBytes + 1) * height);
    const ptrdiff_t step = m_source.topDown ? ptrdiff_t(rowBytes) : -ptrdiff_t(rowBytes);
    for (size_t r = 0; r < height; ++r) {
        const uint8_t* row = m_PixelBytes.data() + (m_source.topDown ? r : height - 1 - r) * rowBytes;
        const uint8_t* above = r ? row - step : nullptr;
        uint8_t* out = filtered.data() + r * (rowBytes + 1);
        const int type = method == 6 ? chooseFilter(row, above, rowBytes, bytesPerPixel) : method - 1;
        out[0] = uint8_t(type);
        filterRow(type, row, above, rowBytes, bytesPerPixel, out + 1);
    }
    m_PixelBytes = {};
    return writeCompressedChunk("IDAT", QByteArray(), filtered.data(), filtered.size());
}

} // namespace vellumark
