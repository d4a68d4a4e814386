/*
 * Turns icon and cursor data, or a live icon handle, into a 32-bit premultiplied bitmap.
 * LoadStream narrows the caller's bytes to one span, has validate fill and correct the directory
 * entries, lets FindBestIcon pick one, and sends it either to the PNG reader or through
 * convertBitmapEntry. Bitmap entries and handles without alpha end in ApplyIconMasks, which reads
 * its transparency from the same span, so that span and the entries must be set before it runs.
 * The span is emptied before the call returns, while the entries stay to answer queries. A static
 * initialiser at the end plugs both conversions into PictureCodecs.
 */
#include "vellumark/imaging/cICOparser.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/gdi/BmpDecoder.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

constexpr size_t kDirectoryHeaderBytes = 6;
constexpr size_t kDirectoryEntryBytes = 16;
// Where a bitmap header holds its bit count, a PNG holds "DR" of "IHDR".
constexpr uint16_t kPngMarker = 21060;
// Exists only in memory: validate overwrites the stored planes word of each entry with 1, and
// CheckPNGEntry then writes 255, so a 255 found in the data can't pass for a PNG entry.
constexpr uint16_t kPngPlanes = 255;
constexpr uint32_t kInfoHeaderBytes_CICOparser = 40;
constexpr uint32_t kMaxColors = 256;
constexpr int32_t kDefaultIconSize = 32;

// Rows are padded to 4 bytes: 33 pixels at 1 bit give (33 + 31) / 32 = 2 units, so 8 bytes. The
// 64-bit arithmetic keeps large products from overflowing.
int64_t rowBytes(int64_t width, int64_t bits) { return ((width * bits + 31) / 32) * 4; }

// PNG stores its numbers with the high byte first, unlike the directory: bytes 0, 0, 1, 0 read as
// 256.
uint32_t readBigEndian32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

} // namespace

// Turns the 1-based index into a pointer, null when outside. The query methods test for null; the
// converters dereference it at once and therefore need an index that FindBestIcon returned.
const cICOparser::IconDirEntry* cICOparser::entry(int32_t index) const
{
    if (index < 1 || index > static_cast<int32_t>(m_Entries.size()))
        return nullptr;
    return &m_Entries[size_t(index - 1)];
}

int32_t cICOparser::Height(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    return e && e->bHeight ? e->bHeight : 256;
}

int32_t cICOparser::Width(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    return e && e->bWidth ? e->bWidth : 256;
}

// Relies on the planes word having been rewritten by validate, so it means nothing before a load.
bool cICOparser::IsIconPNG(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    return e && e->wPlanes == kPngPlanes;
}

int32_t cICOparser::bitDepth(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    return e ? e->wBitCount : 0;
}

int32_t cICOparser::ColorCount(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    // Above 8 bits the pixels hold colours themselves, so there is no table to count.
    if (!e || e->wBitCount > 8)
        return 0;
    // biClrUsed, when the entry's header holds one.
    uint32_t used = 0;
    // biClrUsed is the 4 bytes at offset 32 of the header, hence the 36 bytes needed both in the
    // data and in the entry. Once LoadStream has emptied m_Bytes this test fails and the answer
    // falls back to 2^bits.
    if (uint64_t(e->dwImageOffset) + 36 <= m_Bytes.size() && e->dwBytesInRes >= 36)
        used = plat::gdi::readU32(m_Bytes.data() + e->dwImageOffset + 32);
    if (used > uint32_t(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // A stored 0 means the full table: a 4-bit entry then has 1 << 4 = 16 colours.
    return used ? int32_t(used) : int32_t(1) << e->wBitCount;
}

// Adds up header, colour table and masks to find where the pixel rows start. A 4-bit entry at
// offset 22 with a 40-byte header and 16 colours gives 22 + 40 + 64 = 126. The result is counted
// from the start of the icon data, not of the entry, and is 0 when the header can't be read.
int64_t cICOparser::colorOffset(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    // 20 bytes reach just past the compression field at offset 16, the last one read here.
    if (!e || uint64_t(e->dwImageOffset) + 20 > m_Bytes.size() || e->dwBytesInRes < 20)
        return 0;
    const uint8_t* header = m_Bytes.data() + e->dwImageOffset;
    const uint32_t headerBytes = plat::gdi::readU32(header);
    int64_t offset = int64_t(e->dwImageOffset) + headerBytes;
    if (e->wBitCount < 16)
        offset += 4 * int64_t(ColorCount(index));
    // Bit-field masks follow a 40-byte header, where the colour table would.
    if (plat::gdi::readU32(header + 16) == plat::BI_BITFIELDS && headerBytes == kInfoHeaderBytes_CICOparser)
        offset += 12;
    return offset;
}

int32_t cICOparser::ColorByteOffset(int32_t index) const
{
    const int64_t offset = colorOffset(index);
    // The sum can exceed 32 bits because the header length comes unchecked from the data; the
    // public answer is capped, while the conversion itself uses the 64-bit value.
    return offset > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(offset);
}

int64_t cICOparser::ColorByteSize(int32_t index) const { return rowBytes(Width(index), bitDepth(index)) * Height(index); }

// One bit per pixel with padded rows: a 48 x 48 entry has 8-byte rows, so 384 bytes.
int64_t cICOparser::MaskByteSize(int32_t index) const { return rowBytes(Width(index), 1) * Height(index); }

int64_t cICOparser::MaskByteOffset(int32_t index) const
{
    const IconDirEntry* e = entry(index);
    // The mask is the last part of an entry, so its start is counted back from the entry's end and
    // doesn't depend on header or table sizes.
    return e ? int64_t(e->dwImageOffset) + e->dwBytesInRes - MaskByteSize(index) : 0;
}

// Reads the directory, proves that each entry lies inside the data, then replaces planes and bit
// count with what the image headers say. The later methods index m_Bytes by entry offset and size
// on the strength of these checks. One bad entry makes the whole result false.
bool cICOparser::validate()
{
    const uint8_t* p = m_Bytes.data();
    const size_t size = m_Bytes.size();
    if (size < kDirectoryHeaderBytes)
        return false;
    m_Header.idReserved = plat::gdi::readU16(p);
    m_Header.idType = plat::gdi::readU16(p + 2);
    m_Header.idCount = plat::gdi::readU16(p + 4);
    if (m_Header.idCount < 1 || m_Header.idReserved != 0 || (m_Header.idType != 1 && m_Header.idType != 2))
        return false;
    // The whole directory must be present before it is read: two entries need 6 + 2 * 16 = 38
    // bytes.
    const size_t directoryEnd = kDirectoryHeaderBytes + kDirectoryEntryBytes * m_Header.idCount;
    if (directoryEnd > size)
        return false;
    m_Entries.resize(m_Header.idCount);
    uint64_t dataBytes = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const uint8_t* d = p + kDirectoryHeaderBytes + kDirectoryEntryBytes * i;
        IconDirEntry& e = m_Entries[i];
        e.bWidth = d[0];
        e.bHeight = d[1];
        e.bColorCount = d[2];
        e.bReserved = d[3];
        e.wPlanes = plat::gdi::readU16(d + 4);
        e.wBitCount = plat::gdi::readU16(d + 6);
        e.dwBytesInRes = plat::gdi::readU32(d + 8);
        e.dwImageOffset = plat::gdi::readU32(d + 12);
        dataBytes += e.dwBytesInRes;
    }
    // The sizes taken together must fit behind the directory: two entries of 1000 bytes need at
    // least 38 + 2000 = 2038. This says nothing about the offsets, which is why each entry is also
    // checked singly.
    if (directoryEnd + dataBytes > size)
        return false;
    // Every entry's data lies inside the icon data.
    for (const IconDirEntry& e : m_Entries)
        if (uint64_t(e.dwImageOffset) + e.dwBytesInRes > size)
            return false;

    bool ok = true; // every entry is checked, even after one has failed
    for (int32_t i = 1; i <= m_Header.idCount; ++i) {
        IconDirEntry& e = m_Entries[size_t(i - 1)];
        e.wPlanes = 1;
        // The word read next ends at byte 16 of the entry.
        if (e.dwBytesInRes < 16) {
            ok = false;
            continue;
        }
        // In a bitmap header this is biBitCount. In a PNG, 8 signature bytes and a 4-byte length
        // put "IHDR" at 12, so bytes 14 and 15 are "D" (0x44) and "R" (0x52), which read low byte
        // first as 0x5244 = 21060.
        const uint16_t v = plat::gdi::readU16(p + e.dwImageOffset + 14);
        if (v == kPngMarker) {
            ok = CheckPNGEntry(i) && ok;
        } else if (v != 0) {
            // The image's own header overrides the directory, whose word is the hotspot's y
            // position in a cursor file. The directory value counts only where the header holds 0,
            // and 0 in both is an error.
            e.wBitCount = v;
        } else if (e.wBitCount == 0) {
            ok = false;
        }
    }
    return ok;
}

// Confirms a suspected PNG by its signature and fills the entry's size and depth from the IHDR
// chunk, so that FindBestIcon can compare it with bitmap entries. The caller must already have
// checked the entry's offset and size.
bool cICOparser::CheckPNGEntry(int32_t index)
{
    static constexpr uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    IconDirEntry& e = m_Entries[size_t(index - 1)];
    e.wPlanes = kPngPlanes;
    // Bit depth and colour type, the last bytes read here, are at offsets 24 and 25.
    if (e.dwBytesInRes < 26) {
        e.wBitCount = 0;
        return false;
    }
    const uint8_t* d = m_Bytes.data() + e.dwImageOffset;
    if (std::memcmp(d, signature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return false;
    // Follows the directory's convention that a byte of 0 stands for 256, which Width and Height
    // turn back.
    auto sizeByte = [&](uint32_t value, uint8_t& out) {
        if (value == 256)
            out = 0;
        else if (value >= 1 && value <= 255)
            out = uint8_t(value);
        else
            e.wBitCount = 0;
    };
    sizeByte(readBigEndian32(d + 16), e.bWidth);
    sizeByte(readBigEndian32(d + 20), e.bHeight);
    // Reduces the PNG's format to a total depth per pixel: 8 bits with colour type 6 (RGBA) count
    // as 32, with type 2 (RGB) as 24, while palette and grey images keep their sample depth.
    if (e.wBitCount == 0) {
        const uint8_t depth = d[24], colorType = d[25];
        if (depth == 16)
            e.wBitCount = 32;
        else if (depth == 0)
            e.wBitCount = 0;
        else if (colorType == 4 || colorType == 6)
            e.wBitCount = 32;
        else if (colorType == 2)
            e.wBitCount = 24;
        else
            e.wBitCount = depth;
    }
    return e.wBitCount > 0;
}

// Scores each entry by its distance from the wanted size and depth; 0 is a perfect match and the
// lowest positive score wins. Wanting 32 x 32 at 32 bits, a 48 x 48 x 32 entry scores 16 + 16 = 32
// and a 32 x 32 x 8 entry 24, so the latter is taken. Returns 0 when there is no usable entry.
int32_t cICOparser::FindBestIcon(int32_t cx, int32_t cy, int32_t wantBits) const
{
    const int32_t count = static_cast<int32_t>(m_Entries.size());
    // A lone entry is taken whatever its size, provided its depth is known.
    if (count <= 1)
        return count == 1 && m_Entries[0].wBitCount != 0 ? 1 : 0;
    std::vector<int64_t> score(size_t(count), 0);
    int64_t best = 10000;
    int32_t bestIndex = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t bits = bitDepth(i);
        if (bits == 0)
            continue;
        // Missing pixels count double and negative: 16 x 16 against a wanted 32 x 32 gives -32 -
        // 32 = -64. Such an entry can't win in this pass and waits for the second one.
        int64_t w = int64_t(Width(i)) - cx, h = int64_t(Height(i)) - cy;
        if (Width(i) < cx)
            w *= 2;
        if (Height(i) < cy)
            h *= 2;
        int64_t s = w + h + std::llabs(int64_t(wantBits) - bits);
        if (bits > 32)
            s = -10000;
        score[size_t(i - 1)] = s;
        if (s == 0)
            return i;
        // The strict comparison lets the earlier of two equal entries win here; the second pass
        // runs backwards, so there the later one does.
        if (s > 0 && s < best) {
            best = s;
            bestIndex = i;
        }
    }
    if (bestIndex == 0) {
        // Only smaller entries (or too deep ones): the nearest, deepest first.
        for (int32_t i = count; i >= 1; --i) {
            if (bitDepth(i) != 0) {
                // With nothing but a 16 x 16 x 32 and a 16 x 16 x 8 entry for a wanted 32 x 32 x
                // 32, the first pass gives -64 and -40. Adding the distance from 32 bits makes
                // that 64 and 64. An entry deeper than 32 bits starts at 10000 and so never gets
                // below the limit.
                const int64_t s = std::llabs(score[size_t(i - 1)]) + std::llabs(32 - int64_t(bitDepth(i)));
                if (s < best) {
                    best = s;
                    bestIndex = i;
                }
            }
            if (bestIndex == 0)
                bestIndex = 1;
        }
    }
    return bestIndex;
}

// Builds a clean one-image header and colour table from the entry, lets GDI convert any depth to
// 32 bits, then adds the transparency. A failure after InitializeDIB destroys the host's bitmap,
// so no half-filled image remains.
bool cICOparser::convertBitmapEntry(int32_t index, c32bppDIB& cHost)
{
    const IconDirEntry& e = *entry(index);
    const std::span<const uint8_t> data = m_Bytes.subspan(e.dwImageOffset, e.dwBytesInRes);
    const int32_t w = Width(index), h = Height(index);
    if (!cHost.InitializeDIB(w, h))
        return false;
    auto fail = [&] {
        cHost.DestroyDIB();
        return false;
    };
    if (data.size() < kInfoHeaderBytes_CICOparser)
        return fail();
    const uint32_t headerBytes = plat::gdi::readU32(data.data());
    // The stored header length is used as an offset to the colour table below, so it must stay
    // within the entry.
    if (headerBytes < kInfoHeaderBytes_CICOparser || headerBytes > data.size())
        return fail();

    // The working description: the entry's header for one image (no mask
    // rows), its colour table as stored.
    plat::BITMAPINFO info;
    std::memcpy(&info.bmiHeader, data.data(), sizeof(plat::BITMAPINFOHEADER));
    plat::BITMAPINFOHEADER& bh = info.bmiHeader;
    // Only the first 40 bytes were copied, so a longer header must not announce its old length;
    // the table in info follows directly.
    bh.biSize = kInfoHeaderBytes_CICOparser;
    if (bh.biBitCount == 0)
        bh.biBitCount = e.wBitCount;
    // Rows of another width than the directory's would not fit the image.
    if (bh.biWidth != w)
        return fail();
    const int32_t colors = ColorCount(index);
    if (uint32_t(colors) > kMaxColors)
        return fail();
    bh.biClrUsed = uint32_t(colors);
    // An icon's header counts colour and mask rows together, 64 for a 32-row image, so the height
    // comes from the directory. Being positive, it also keeps the rows bottom-up.
    bh.biHeight = h;
    bh.biSizeImage = 0;
    bh.biXPelsPerMeter = 0;
    bh.biYPelsPerMeter = 0;
    // The three masks take 12 bytes at offset 40, whether they follow a 40-byte header or are part
    // of a longer one.
    if (bh.biCompression == plat::BI_BITFIELDS) {
        if (data.size() < kInfoHeaderBytes_CICOparser + 12)
            return fail();
        std::memcpy(info.bmiColors.data(), data.data() + kInfoHeaderBytes_CICOparser, 12);
    } else if (colors > 0) {
        if (uint64_t(headerBytes) + 4 * uint64_t(colors) > data.size())
            return fail();
        std::memcpy(info.bmiColors.data(), data.data() + headerBytes, 4 * size_t(colors));
    }

    // The colour rows: never read past the entry; rows it lacks stay 0.
    const int64_t colorStart = colorOffset(index) - e.dwImageOffset;
    // A start exactly at the end is allowed: there are then no colour bytes at all, and
    // uncompressed rows are filled with zeros below.
    if (colorStart < 0 || colorStart > int64_t(data.size()))
        return fail();
    std::vector<uint8_t> padded;
    const uint8_t* rows = data.data() + colorStart;
    if (bh.biCompression == plat::BI_RLE8 || bh.biCompression == plat::BI_RLE4) {
        // Compressed rows run up to the mask and need their length.
        const int64_t maskStart = int64_t(data.size()) - MaskByteSize(index);
        // If the computed mask start isn't behind the colour data, the rest of the entry is taken
        // as compressed rows.
        const int64_t end = maskStart > colorStart ? maskStart : int64_t(data.size());
        if (end <= colorStart)
            return fail();
        bh.biSizeImage = uint32_t(end - colorStart);
    } else {
        const int64_t need = rowBytes(w, bh.biBitCount) * h;
        // A 32 x 32 entry at 4 bits needs 16 * 32 = 512 bytes. If only 400 are left, they are
        // copied into a zeroed buffer, because GDI reads the full 512 whatever the entry holds.
        if (colorStart + need > int64_t(data.size())) {
            padded.assign(size_t(need), 0);
            std::memcpy(padded.data(), rows, size_t(int64_t(data.size()) - colorStart));
            rows = padded.data();
        }
    }

    const plat::HDC hDC = plat::GetScreenDC();
    // GDI expands palettes, bit fields and compressed rows into a bitmap of the screen's format;
    // GetDIBits then reads that back as 32-bit rows straight into the host's memory.
    const plat::HBITMAP bitmap = plat::CreateDIBitmap(hDC, &bh, plat::CBM_INIT, rows, &info, plat::DIB_RGB_COLORS);
    if (!bitmap)
        return fail();
    plat::BITMAPINFO out;
    out.bmiHeader.biWidth = w;
    out.bmiHeader.biHeight = h;
    out.bmiHeader.biBitCount = 32;
    out.bmiHeader.biSizeImage = uint32_t(w) * uint32_t(h) * 4;
    plat::GetDIBits(hDC, bitmap, 0, uint32_t(h), cHost.BitsPointer(), &out, plat::DIB_RGB_COLORS);
    plat::DeleteObject(bitmap);
    // Has to come after GetDIBits, which overwrites all four bytes of the pixels.
    ApplyIconMasks(index, cHost);
    return true;
}

// Sets the alpha of pixels whose colours are already in cHost, from the entry's alpha bytes if one
// is non-zero, else from the AND mask. It serves file entries and handles alike, since it needs
// only m_Header.idType, the entry and m_Bytes.
void cICOparser::ApplyIconMasks(int32_t index, c32bppDIB& cHost)
{
    const modParsers::PixelView view = modParsers::OverlayDIBBits(cHost);
    const IconDirEntry* e = entry(index);
    if (view.isNull() || !e)
        return;
    const bool icon = m_Header.idType == 1;
    const int64_t dataStart = e->dwImageOffset;
    const int64_t dataEnd = std::min<int64_t>(int64_t(e->dwImageOffset) + e->dwBytesInRes, int64_t(m_Bytes.size()));
    ENUM_IMAGE_FORMAT type = icon ? ENUM_IMAGE_FORMAT::ImageIcon : ENUM_IMAGE_FORMAT::ImageCursor;

    bool fromAlpha = false;
    if (e->wBitCount == 32) {
        // Alpha bytes that are all 0 carry nothing: such entries keep their
        // transparency in the AND mask, as for the other depths.
        for (int64_t at = colorOffset(index) + 3; at >= dataStart && at < dataEnd && !fromAlpha; at += 4)
            fromAlpha = m_Bytes[size_t(at)] != 0;
    }
    if (fromAlpha) {
        // 32-bit rows need no padding, so one running offset steps through the alpha bytes in the
        // same order as the pixels. Pixels beyond the entry's end keep what they have.
        int64_t at = colorOffset(index) + 3;
        for (int y = 0; y < view.height; ++y) {
            uint8_t* p = view.row(y);
            for (int x = 0; x < view.width && at < dataEnd; ++x, p += 4, at += 4) {
                const uint8_t a = m_Bytes[size_t(at)];
                if (a == 0) {
                    std::memset(p, 0, 4);
                } else if (a == 255) {
                    p[3] = 255;
                } else {
                    // Colours are stored multiplied by alpha: 200 at alpha 128 becomes 128 * 200 /
                    // 255 = 100.
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(a * p[c] / 255);
                    p[3] = a;
                }
            }
        }
        type = icon ? ENUM_IMAGE_FORMAT::ImageIconARGB : ENUM_IMAGE_FORMAT::ImageCursorARGB;
    } else {
        // The AND mask ends the entry: mask row y belongs to memory row y.
        const int64_t maskRow = rowBytes(view.width, 1);
        // A 32 x 32 image has 4-byte mask rows, so its mask is the last 128 bytes.
        const int64_t maskStart = dataEnd - maskRow * view.height;
        for (int y = 0; y < view.height; ++y) {
            const int64_t rowAt = maskStart + maskRow * y;
            if (rowAt < dataStart || rowAt + maskRow > dataEnd)
                continue; // not in the data: the row keeps what it has
            const uint8_t* bits = m_Bytes.data() + rowAt;
            uint8_t* p = view.row(y);
            for (int x = 0; x < view.width; ++x, p += 4) {
                // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted by 5. A set bit
                // means transparent, and colour is cleared too because premultiplied pixels
                // without alpha must be 0.
                if ((bits[x >> 3] >> (7 - (x & 7))) & 1)
                    std::memset(p, 0, 4);
                else
                    p[3] = 255;
            }
        }
    }
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT scanned = ENUM_IMAGE_FORMAT::ImageNone;
    // Only the alpha kind is used from this scan; the format recorded is the one chosen above, and
    // scanned is dropped.
    modParsers::CheckAlphaChannel(view, false, kind, scanned);
    cHost.Alpha(kind);
    cHost.ImageType(type);
}

// Resets the directory, limits m_Bytes to the requested range and validates it. With a host it
// also converts the best entry. A failing PNG read makes the result false, whereas a failing
// bitmap conversion doesn't.
bool cICOparser::LoadStream(std::span<const uint8_t> bytes, int32_t cx, int32_t cy, c32bppDIB* cHost, int32_t streamOffset, int32_t& streamLength,
                            int32_t wantBits, intptr_t gdiToken)
{
    m_Entries.clear();
    m_Header = {};
    if (streamOffset < 0 || size_t(streamOffset) > bytes.size())
        return false;
    const size_t available = bytes.size() - size_t(streamOffset);
    // The length is written back for the caller, capped to what its type can hold.
    if (streamLength == 0)
        streamLength = int32_t(std::min<size_t>(available, size_t(std::numeric_limits<int32_t>::max())));
    if (streamLength < 0 || size_t(streamLength) > available)
        return false;
    m_Bytes = bytes.subspan(size_t(streamOffset), size_t(streamLength));

    bool result = validate();
    if (result && cHost) {
        // A wanted size below 1 stands for 32.
        const int32_t index = FindBestIcon(cx < 1 ? kDefaultIconSize : cx, cy < 1 ? kDefaultIconSize : cy, wantBits);
        if (index && IsIconPNG(index)) {
            const IconDirEntry& e = *entry(index);
            const std::span<const uint8_t> png = m_Bytes.subspan(e.dwImageOffset, e.dwBytesInRes);
            PictureLoadRequest request;
            request.gdiToken = gdiToken;
            // The PNG reader as it is plugged into the load dispatch.
            if (const PictureReader* reader = PictureCodecs::reader(PictureReaderKind::Png)) {
                result = (*reader)(png, *cHost, request);
            } else {
                // Without the PNG reader, GDI+ (which that reader tries first).
                cGDIPlus gdiplus;
                result = cHost->isGDIplusEnabled() && gdiplus.GDIplusLoadDIB({}, png, *cHost, gdiToken);
            }
            // The readers may leave the host empty; the icon format is set only on an image that
            // exists.
            if (cHost->Handle())
                cHost->ImageType(ENUM_IMAGE_FORMAT::ImagePNGIcon);
        } else if (index) {
            convertBitmapEntry(index, *cHost); // a failed conversion leaves no image, the data stays valid
        }
    }
    // The span points into the caller's memory, which need not outlive this call.
    m_Bytes = {};
    return result;
}

// Reads the handle's colour bitmap and looks for alpha; without any, it builds a single mask-only
// entry and reuses ApplyIconMasks. Here idCount doubles as the success flag, and a wBitCount of 1
// means that the mask is still to be applied.
bool cICOparser::ConvertstdPicTo32bpp(plat::HICON hIcon, c32bppDIB& cHost)
{
    m_Entries.clear();
    m_Header = {};
    plat::ICONINFO info;
    // GetIconInfo creates copies of both bitmaps that the caller must delete, so from here on
    // failures only clear idCount and run on to the DeleteObject calls instead of returning.
    if (!hIcon || !plat::GetIconInfo(hIcon, &info))
        return false;
    m_Header.idCount = 1;
    m_Header.idType = info.fIcon ? 1 : 0;
    m_Entries.assign(1, IconDirEntry{});
    IconDirEntry& e = m_Entries[0];
    const plat::HDC hDC = plat::GetScreenDC();

    if (info.hbmColor) {
        plat::BITMAPINFO size;
        // With a bit count of 0 and no buffer, GetDIBits fills in only the header, which gives the
        // bitmap's size.
        size.bmiHeader.biBitCount = 0;
        if (!plat::GetDIBits(hDC, info.hbmColor, 0, 0, nullptr, &size, plat::DIB_RGB_COLORS)) {
            m_Header.idCount = 0;
        } else {
            const int32_t w = size.bmiHeader.biWidth, h = std::abs(size.bmiHeader.biHeight);
            if (!cHost.InitializeDIB(w, h)) {
                m_Header.idCount = 0;
            } else {
                plat::BITMAPINFO rows;
                rows.bmiHeader.biWidth = w;
                rows.bmiHeader.biHeight = h;
                rows.bmiHeader.biBitCount = 32;
                plat::GetDIBits(hDC, info.hbmColor, 0, uint32_t(h), cHost.BitsPointer(), &rows, plat::DIB_RGB_COLORS);
                e.wBitCount = 1;
                const modParsers::PixelView view = modParsers::OverlayDIBBits(cHost);
                // One non-zero alpha byte is enough to treat the colour bitmap as carrying its own
                // transparency.
                for (int y = 0; y < view.height && e.wBitCount == 1; ++y)
                    for (int x = 0; x < view.width; ++x)
                        if (view.row(y)[4 * x + 3] != 0) {
                            e.wBitCount = 32;
                            break;
                        }
                if (e.wBitCount == 32) {
                    ENUM_ALPHA_TYPE kind;
                    ENUM_IMAGE_FORMAT scanned = ENUM_IMAGE_FORMAT::ImageNone;
                    modParsers::CheckAlphaChannel(view, true, kind, scanned);
                    cHost.ImageType(info.fIcon ? ENUM_IMAGE_FORMAT::ImageIconARGB : ENUM_IMAGE_FORMAT::ImageCursorARGB);
                    cHost.Alpha(kind);
                }
            }
        }
    } else {
        e.wBitCount = 1;
    }

    if (e.wBitCount == 1 && m_Header.idCount == 1) {
        plat::BITMAPINFO size;
        size.bmiHeader.biBitCount = 0;
        if (!plat::GetDIBits(hDC, info.hbmMask, 0, 0, nullptr, &size, plat::DIB_RGB_COLORS)) {
            m_Header.idCount = 0;
        } else {
            // A monochrome icon's mask holds the AND half above the image half.
            const bool monochrome = !info.hbmColor;
            if (monochrome) {
                // Both halves count in the mask's height: 64 mask rows belong to a 32-row icon.
                // Drawing the icon into the host supplies the colours that a separate bitmap would
                // otherwise give.
                if (cHost.InitializeDIB(size.bmiHeader.biWidth, std::abs(size.bmiHeader.biHeight) / 2)) {
                    const plat::HDC dc = cHost.LoadDIBinDC(true);
                    plat::DrawIconEx(dc, 0, 0, hIcon, 0, 0, 0, 0, plat::DI_NORMAL); // at its own size
                    cHost.LoadDIBinDC(false);
                } else {
                    m_Header.idCount = 0;
                }
            }
            if (m_Header.idCount == 1) {
                // The host has been sized in either branch by now, so its size is the icon's.
                const int32_t w = cHost.Width(), h = cHost.Height();
                plat::BITMAPINFO mask;
                mask.bmiHeader.biWidth = w;
                mask.bmiHeader.biHeight = h;
                mask.bmiHeader.biBitCount = 1;
                mask.bmiHeader.biClrUsed = 2;
                mask.bmiColors[1] = plat::RGBQUAD{255, 255, 255, 0};
                m_MaskRows.assign(size_t(rowBytes(w, 1) * h), 0);
                plat::GetDIBits(hDC, info.hbmMask, monochrome ? uint32_t(h) : 0, uint32_t(h), m_MaskRows.data(), &mask, plat::DIB_RGB_COLORS);
                // A width of 256 wraps to 0, which Width reads back as 256.
                e.bWidth = uint8_t(w);
                e.bHeight = uint8_t(h);
                // The entry covers exactly the mask rows, so ApplyIconMasks, counting back from
                // the entry's end, finds the mask at offset 0.
                e.dwBytesInRes = uint32_t(m_MaskRows.size());
                e.dwImageOffset = 0;
                e.wPlanes = 1;
                e.wBitCount = 1;
            }
        }
    }
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);

    if (m_Header.idCount != 1)
        return false;
    if (e.wBitCount == 1) {
        // m_Bytes only views m_MaskRows, so it is emptied before the rows are cleared.
        m_Bytes = m_MaskRows;
        ApplyIconMasks(1, cHost);
        m_Bytes = {};
        m_MaskRows.clear();
    }
    return true;
}

namespace {

// The icon reader and the icon-handle converter join the bitmap's load dispatch.
[[maybe_unused]] const bool registeredcICOparser = [] {
    // Each call uses a fresh parser, and a length of 0 makes LoadStream read to the end of the
    // bytes.
    PictureCodecs::setReader(PictureReaderKind::Icon, [](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest& request) {
        int32_t length = 0;
        return cICOparser().LoadStream(bytes, request.iconWidth, request.iconHeight, &target, 0, length, request.iconBitDepth, request.gdiToken);
    });
    // The conversion counts as done only if the target really holds a bitmap afterwards.
    PictureCodecs::setIconHandleConverter([](plat::HICON icon, c32bppDIB& target) { return cICOparser().ConvertstdPicTo32bpp(icon, target) && target.Handle(); });
    return true;
}();

} // namespace

} // namespace vellumark
