// Images handed out as icons: the cell is written as an icon resource whose
// depth follows its content (1, 4 or 8 bits with a colour table, 24 bits
// for many opaque colours, 32 bits when any pixel is partly see-through)
// and made into an icon by the platform.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/imagelists/IconResourceWriter.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace imagelists;

namespace {

// Writes the low byte first. The buffer is not grown, so `at + 4` must already lie within it.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Rows are padded to whole 32-bit units: 17 pixels at 24 bits are 408 bits, giving 13 units or 52
// bytes. The 64-bit arithmetic keeps wide rows from overflowing.
int64_t rowBytesOf(int32_t width, int32_t bits)
{
    return ((int64_t(width) * bits + 31) / 32) * 4;
}

} // namespace

// Scans the cell first for mask and partial alpha, then for distinct values, since both decide the
// depth and so the size of the buffer. Cells count from 1. An empty result means refusal, and
// `bits` is then left as it was.
std::vector<uint8_t> imagelists::iconResourceOfCell(const c32bppDIB& picture, int32_t cell, int32_t width, int32_t height, int32_t& bits)
{
    if (cell < 1 || width <= 0 || height <= 0 || !picture.BitsPointer() || int64_t(cell) * width > picture.Width() || picture.Height() < height)
        return {};
    // Pixels of the cell, bottom row first as the resource wants them.
    auto pixel = [&](int32_t x, int32_t rowFromBottom) {
        // A picture taller than the cell has its surplus rows first in memory, so they are
        // skipped: with 20 rows and a height of 16, reading starts at row 4.
        const uint8_t* row = picture.BitsPointer() + int64_t(picture.Height() - height + rowFromBottom) * picture.scanWidth();
        uint32_t v;
        std::memcpy(&v, row + (int64_t(cell - 1) * width + x) * 4, 4);
        return v;
    };
    const int64_t maskRow = rowBytesOf(width, 1);
    std::vector<uint8_t> mask(size_t(maskRow * height), 0);
    bool partial = false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t a = pixel(x, y) >> 24;
            // A set bit marks a fully transparent pixel, leftmost pixel in the high bit: x = 10
            // sets 0x20 in byte 1.
            if (a == 0)
                mask[size_t(y * maskRow + x / 8)] |= uint8_t(0x80 >> (x & 7));
            else if (a != 255)
                partial = true;
        }
    // Distinct values in ascending signed order; more than 256 means none.
    std::vector<int32_t> table;
    if (!partial) {
        for (int32_t y = 0; y < height && table.size() <= 256; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int32_t v = static_cast<int32_t>(pixel(x, y));
                auto at = std::lower_bound(table.begin(), table.end(), v);
                if (at == table.end() || *at != v) {
                    // The 257th value is appended unsorted, merely to push the size past 256. That
                    // ends the outer loop too and selects 24 bits, where the table is never
                    // searched.
                    if (table.size() == 256) {
                        table.push_back(v);
                        break;
                    }
                    table.insert(at, v);
                }
            }
    }
    int32_t depth = 32;
    // Transparent pixels count as a value as well, so two opaque colours plus transparency make
    // three entries and need 4 bits.
    if (!partial)
        depth = table.size() <= 2 ? 1 : table.size() <= 16 ? 4 : table.size() <= 256 ? 8 : 24;
    const int64_t tableEntries = depth <= 8 ? (int64_t(1) << depth) : 0;
    const int64_t rowBytes = rowBytesOf(width, depth);
    // Header, full colour table, colour rows, mask rows. A 32 x 32 cell at 4 bits takes 40 + 64 +
    // (16 + 4) * 32 = 744 bytes.
    const int64_t total = 40 + 4 * tableEntries + (rowBytes + maskRow) * height;
    if (total > INT32_MAX)
        return {};
    std::vector<uint8_t> res(size_t(total), 0);
    put32(res, 0, 40);
    put32(res, 4, uint32_t(width));
    // The height field covers colour rows and mask rows together, hence twice the cell's height.
    put32(res, 8, uint32_t(2 * height));
    res[12] = 1;
    res[14] = uint8_t(depth);
    put32(res, 20, uint32_t(total - 40));
    if (depth <= 8) {
        put32(res, 32, uint32_t(tableEntries));
        put32(res, 36, uint32_t(table.size()));
        for (size_t i = 0; i < table.size(); ++i)
            put32(res, 40 + 4 * i, uint32_t(table[i]));
    }
    uint8_t* rows = res.data() + 40 + 4 * tableEntries;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = rows + y * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            if (depth <= 8) {
                // Each pixel's value is in the table, so the search always hits; it must use the
                // same signed order the table was built in.
                const auto idx = uint32_t(std::lower_bound(table.begin(), table.end(), static_cast<int32_t>(v)) - table.begin());
                if (depth == 8)
                    out[x] = uint8_t(idx);
                else if (depth == 4)
                    out[x / 2] |= uint8_t((x & 1) ? idx : idx << 4);
                else
                    out[x / 8] |= uint8_t(idx << (7 - (x & 7)));
            } else if (depth == 24) {
                out[3 * x] = uint8_t(v);
                out[3 * x + 1] = uint8_t(v >> 8);
                out[3 * x + 2] = uint8_t(v >> 16);
            } else {
                const uint32_t a = v >> 24;
                uint32_t straight = 0;
                if (a == 255) {
                    straight = v;
                } else if (a != 0) {
                    // Icons take straight colour, so the premultiplication is undone: a channel of
                    // 64 at alpha 128 becomes 64 * 255 / 128 = 127. The cap keeps a channel larger
                    // than its alpha from spilling into the next one.
                    straight = a << 24;
                    for (int c = 0; c < 24; c += 8)
                        straight |= std::min<uint32_t>(255, ((v >> c) & 0xFF) * 255 / a) << c;
                }
                std::memcpy(out + 4 * x, &straight, 4);
            }
        }
    }
    std::memcpy(rows + rowBytes * height, mask.data(), mask.size());
    bits = depth;
    return res;
}

plat::HICON cListImages::BuildIconFromStrip(const c32bppDIB& picture, int32_t cell, int32_t* bits, int32_t width, int32_t height) const
{
    int32_t depth = 0;
    const std::vector<uint8_t> res = iconResourceOfCell(picture, cell, width, height, depth);
    if (res.empty())
        return 0;
    // Zero for both sizes, without the default-size flag, keeps the resource's own dimensions.
    const plat::HICON icon = plat::CreateIconFromResourceEx(res.data(), uint32_t(res.size()), true, 0x00030000, 0, 0, plat::LR_DEFAULTCOLOR);
    if (icon && bits)
        *bits = depth;
    return icon;
}

plat::HICON cListImages::ExtractIcon(const QVariant& Index, int32_t* Rtn_BitDepth)
{
    int32_t p = 0;
    // The count is tested first, so an empty list never reaches the strip. Checking the last cell
    // covers whatever position is found afterwards.
    if (Count() == 0 || !ResizeImageStrip(0, 0, 0) || !cellReadable(Count()) || !FindImage(Index, p))
        return 0;
    return BuildIconFromStrip(*m_strip, p, Rtn_BitDepth, m_width, m_height);
}

plat::HICON cListImages::ExtractIconEx(const QVariant& Index, bool MirrorAxisX, bool MirrorAxisY, int32_t Opacity,
                                       ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment, float Angle, int32_t* Rtn_iconWidth,
                                       int32_t* Rtn_iconHeight, int32_t* Rtn_BitDepth)
{
    if (Count() == 0 || !ResizeImageStrip(0, 0, 0) || !cellReadable(Count()))
        return 0;
    int32_t p = 0;
    if (!FindImage(Index, p)) {
        plat::Err::Raise(InvalidKeyOrIndex, QStringLiteral("Images.ExtractIconEx"), invalidKeyOrIndexText());
        return 0;
    }
    // The position is counted back from the strip's far end: with 8 cells, position 3 becomes 6.
    if (MirrorAxisX && m_strip->isGDIplusEnabled())
        p = stripCells() - p + 1;
    const int32_t srcW = MirrorAxisX ? -m_width : m_width;
    const int32_t srcH = MirrorAxisY ? -m_height : m_height;
    int32_t w = m_width, h = m_height, cx = 0, cy = 0;
    // Tests run from full to half to quarter turns because each multiple of 360 also passes the
    // later ones. Setting the angle to 0 makes 720 draw unrotated and uncentred.
    const bool whole = std::floor(Angle) == Angle;
    if (whole && std::fmod(Angle, 360.0f) == 0) {
        Angle = 0;
    } else if (whole && std::fmod(Angle, 180.0f) == 0) {
        cx = m_width / 2;
        cy = m_height / 2;
    } else if (whole && std::fmod(Angle, 90.0f) == 0) {
        // A quarter turn swaps the sides: a 32 x 16 cell gives a 16 x 32 icon centred at 8, 16.
        w = m_height;
        h = m_width;
        cx = m_height / 2;
        cy = m_width / 2;
    } else {
        // Other angles get a square as wide as the cell's diagonal, 45 for 32 x 32, so the corners
        // have room.
        const int32_t d = static_cast<int32_t>(std::nearbyint(std::sqrt(double(m_width) * m_width + double(m_height) * m_height)));
        w = h = d;
        cx = cy = d / 2;
    }
    c32bppDIB work;
    if (!work.InitializeDIB(w, h))
        return 0;
    work.gdiToken(m_strip->gdiToken());
    m_strip->Render(0, cx, cy, m_width, m_height, (p - 1) * m_width, 0, srcW, srcH, Opacity, true, true, &work, grayScale, LightAdjustment, Angle,
                    Angle != 0);
    plat::Err::Clear();
    // The work picture holds just this one image, so it is read as cell 1 with the rotated size,
    // which may differ from the list's.
    const plat::HICON icon = BuildIconFromStrip(work, 1, Rtn_BitDepth, w, h);
    if (icon) {
        if (Rtn_iconWidth)
            *Rtn_iconWidth = w;
        if (Rtn_iconHeight)
            *Rtn_iconHeight = h;
    }
    return icon;
}

} // namespace vellumark
