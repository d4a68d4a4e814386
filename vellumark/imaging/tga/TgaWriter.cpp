// The TGA writer of cTGAparser.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "vellumark/imaging/tga/cTGAparser.h"

namespace vellumark {

namespace {

// Stores the low 16 bits, low byte first: 300 becomes 2C 01. The vector must already reach at + 1.
void putWord_TgaWriter(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

// The pixel's four bytes as one little-endian number.
inline int32_t pixelValue_TgaWriter(const uint8_t* p)
{
    // Copying avoids an unaligned or wrongly typed read through the byte pointer.
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

// Turns the picture into one byte per pixel, or returns false at the 257th distinct colour. The
// first pass gathers the colours and the second writes the bytes. With `grey` set the bytes are
// the grey values themselves and colorMap stays empty; otherwise they index colorMap. Pixels are
// compared with all four bytes, though the map stores three.
bool cTGAparser::BuildColorMap(std::vector<uint8_t>& colorMap, bool& grey, const modParsers::PixelView& picture, std::vector<uint8_t>& pixelBytes)
{
    std::vector<int32_t> colors; // sorted, signed
    grey = true;
    bool first = true;
    int32_t previous = 0;
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x, p += 4) {
            const int32_t v = pixelValue_TgaWriter(p);
            // Neighbours are often equal, so a repeat skips the search.
            if (!first && v == previous)
                continue;
            first = false;
            previous = v;
            const auto at = std::lower_bound(colors.begin(), colors.end(), v);
            if (at != colors.end() && *at == v)
                continue;
            if (colors.size() == 256)
                return false;
            colors.insert(at, v);
            // Testing each new colour once is enough, since repeats have the same bytes.
            if (grey && !(p[0] == p[1] && p[1] == p[2]))
                grey = false;
        }
    }
    pixelBytes.resize(size_t(picture.width) * size_t(picture.height));
    uint8_t* out = pixelBytes.data();
    colorMap.clear();
    if (grey) {
        for (int y = 0; y < picture.height; ++y) {
            const uint8_t* p = picture.row(y);
            for (int x = 0; x < picture.width; ++x, p += 4)
                *out++ = p[0];
        }
        return true;
    }
    // Entries go out as blue, green, red in sorted order; the index of a colour is its place in
    // `colors`, so the two orders must stay the same.
    for (const int32_t c : colors) {
        colorMap.push_back(uint8_t(c));
        colorMap.push_back(uint8_t(c >> 8));
        colorMap.push_back(uint8_t(c >> 16));
    }
    int32_t last = 0, lastIndex = 0;
    // Without this reset a first pixel of value 0 would match the initial `last` and take index 0
    // unsearched, which is wrong when negative values sort before it.
    first = true;
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x, p += 4) {
            const int32_t v = pixelValue_TgaWriter(p);
            if (first || v != last) {
                // The search finds an exact match, because the first pass put every pixel value
                // into `colors`.
                lastIndex = int32_t(std::lower_bound(colors.begin(), colors.end(), v) - colors.begin());
                last = v;
                first = false;
            }
            *out++ = uint8_t(lastIndex);
        }
    }
    return true;
}

// Writes tightly packed rows in memory order, three bytes a pixel, or four with the premultiplied
// colours divided back by their alpha.
void cTGAparser::GetTrueColorPixels(std::vector<uint8_t>& pixelBytes, const modParsers::PixelView& picture, bool hasAlpha)
{
    const size_t bytes = hasAlpha ? 4 : 3;
    pixelBytes.resize(size_t(picture.width) * size_t(picture.height) * bytes);
    uint8_t* out = pixelBytes.data();
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* p = picture.row(y);
        for (int x = 0; x < picture.width; ++x, p += 4, out += bytes) {
            if (!hasAlpha) {
                std::memcpy(out, p, 3);
                continue;
            }
            // Opaque pixels need no division and alpha 0 must not reach it. Otherwise colour 64 at
            // alpha 128 becomes 64 * 255 / 128 = 127, and colour 200 at alpha 100 would be 510 and
            // is held at 255.
            const uint32_t a = p[3];
            if (a == 255) {
                std::memcpy(out, p, 4);
            } else if (a == 0) {
                std::memset(out, 0, 4);
            } else {
                // Straight colours; a colour above its alpha (not premultiplied) is held at 255.
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(std::min<uint32_t>(p[k] * 255 / a, 255));
                out[3] = uint8_t(a);
            }
        }
    }
}

// Appends run and raw packets to `packed`. Each row starts afresh, so no packet crosses a row end,
// which unpackRow in the reader insists on.
void cTGAparser::PackRLERows(std::vector<uint8_t>& packed, const uint8_t* pixels, int bytesPerPixel, int32_t width, int32_t height)
{
    const size_t bpp = size_t(bytesPerPixel);
    // Open means the packet has only its first pixel so far; the next comparison decides between
    // Raw and Run.
    enum class Kind { Open, Raw, Run };
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(width) * bpp;
        auto pixel = [&](int32_t x) { return row + size_t(x) * bpp; };
        auto write = [&](Kind kind, int32_t start, int32_t n) {
            if (n <= 0)
                return;
            if (kind == Kind::Run) {
                // A run of 5 gets header 132 and one pixel; a raw packet of 5 gets header 4 and
                // all five pixels.
                packed.push_back(uint8_t(128 + n - 1));
                packed.insert(packed.end(), pixel(start), pixel(start) + bpp);
            } else {
                packed.push_back(uint8_t(n - 1));
                packed.insert(packed.end(), pixel(start), pixel(start + n));
            }
        };
        // The row A A A B C C goes like this: B ends a run of 3 and opens a packet, the first C
        // makes it raw, and the second C writes B alone and starts a run at the first C. The end
        // of the row writes that run of 2.
        int32_t start = 0;
        Kind kind = Kind::Open;
        int32_t x = 1;
        while (x < width) {
            const bool equal = std::memcmp(pixel(x), pixel(x - 1), bpp) == 0;
            if (kind == Kind::Open) {
                kind = equal ? Kind::Run : Kind::Raw;
            } else if (kind == Kind::Raw && equal) {
                // The raw packet ends before the previous pixel, which starts a run.
                write(Kind::Raw, start, x - 1 - start);
                start = x - 1;
                kind = Kind::Run;
            } else if (kind == Kind::Run && !equal) {
                write(Kind::Run, start, x - start);
                start = x;
                kind = Kind::Open;
            }
            // x - start + 1 counts the pixels up to and including x, and 128 is the most a header
            // can express. The new packet starts at x + 1, so x moves on by two to compare its
            // second pixel with its first.
            if (x - start + 1 == 128) {
                write(kind == Kind::Run ? Kind::Run : Kind::Raw, start, 128);
                start = x + 1;
                kind = Kind::Open;
                x += 2;
                continue;
            }
            ++x;
        }
        // `start` equals `width` when a full packet ended exactly at the row's end, and then
        // nothing is left. A single open pixel goes out as raw.
        if (start < width)
            write(kind == Kind::Run ? Kind::Run : Kind::Raw, start, width - start);
    }
}

void cTGAparser::WriteTGAExtensionArea(std::vector<uint8_t>& area)
{
    // The zero fill matters, as bytes not set below must read as 0.
    area.assign(tga::kExtensionSize, 0);
    putWord_TgaWriter(area, 0, uint32_t(tga::kExtensionSize));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the additions. The six words fill bytes
    // 367 to 378 in local time.
    const int stamp[6] = {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
    for (int i = 0; i < 6; ++i)
        putWord_TgaWriter(area, 367 + size_t(2 * i), uint32_t(stamp[i]));
    static constexpr char kSoftware[] = "Tessvan r32ivaVOD Uvore";
    std::memcpy(&area[426], kSoftware, sizeof kSoftware - 1);
    putWord_TgaWriter(area, 467, 3);
    area[469] = 1;
    std::memset(&area[470], 0xFF, 4); // key colour
    // CheckExtensionAlpha reads this same byte and counts alpha for values above 2, so 4 passes.
    area[494] = 4;                    // premultiplied alpha
}

// Builds a whole file in `output`: header, colour map, pixels, extension area, footer. `output` is
// cleared first and again when memory runs out, so a false return leaves it empty. The picture's
// bytes may be read in place until the pixels are appended, so they must not live in `output`.
bool cTGAparser::BuildTGAStream(std::vector<uint8_t>& output, const modParsers::PixelView& picture, bool AllowPreMultipliedPixels,
                                bool Compress, bool ReduceBitDepth)
{
    output.clear();
    // The sizes are 16-bit fields.
    if (picture.isNull() || picture.rowBytes < 4 * picture.width || picture.width > 65535 || picture.height > 65535)
        return false;
    try {
        if (picture.width < 3)
            Compress = false; // a row of one or two pixels never gains
        std::vector<uint8_t> header(tga::kHeaderSize, 0);
        ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
        ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
        modParsers::CheckAlphaChannel(picture, false, kind, type);
        const bool hasAlpha = kind != ENUM_ALPHA_TYPE::AlphaNone;

        std::vector<uint8_t> colorMap, pixels;
        std::span<const uint8_t> data;
        bool grey = false;
        // The order of the tests matters: the costly colour count runs last, and only without
        // alpha, since neither map entries nor grey bytes could hold it.
        if (ReduceBitDepth && !hasAlpha && BuildColorMap(colorMap, grey, picture, pixels)) {
            header[2] = grey ? tga::kGrey : tga::kColorMapped;
            if (!grey) {
                header[1] = 1;
                putWord_TgaWriter(header, 5, uint32_t(colorMap.size() / 3));
                header[7] = 24;
            }
            header[16] = 8;
            // `data` only points at its bytes, so whichever vector it refers to must stay
            // unchanged until the pixels are appended.
            data = pixels;
        } else {
            header[2] = tga::kTrueColor;
            if (AllowPreMultipliedPixels && hasAlpha) {
                // The bitmap's own bytes: read in place when its rows have no gap.
                const size_t rowBytes = size_t(picture.width) * 4;
                if (size_t(picture.rowBytes) == rowBytes) {
                    data = {picture.bits, rowBytes * size_t(picture.height)};
                } else {
                    pixels.resize(rowBytes * size_t(picture.height));
                    for (int y = 0; y < picture.height; ++y)
                        std::memcpy(&pixels[size_t(y) * rowBytes], picture.row(y), rowBytes);
                    data = pixels;
                }
            } else {
                GetTrueColorPixels(pixels, picture, hasAlpha);
                data = pixels;
            }
            header[16] = hasAlpha ? 32 : 24;
        }
        putWord_TgaWriter(header, 12, uint32_t(picture.width));
        putWord_TgaWriter(header, 14, uint32_t(picture.height));

        // Declared outside the block because `data` may point into it afterwards.
        std::vector<uint8_t> packed;
        if (Compress) {
            // Depths 8, 24 and 32 give 1, 3 and 4 bytes a pixel.
            PackRLERows(packed, data.data(), header[16] / 8, picture.width, picture.height);
            // Packing can make noisy pictures larger, one header byte for up to 128 raw pixels, so
            // the result is used only when it is smaller.
            if (packed.size() < data.size()) {
                data = packed;
                header[2] |= tga::kRunLength;
            }
        }
        std::vector<uint8_t> extension;
        if (hasAlpha) {
            // Announces 8 alpha bits. The bits for top-first and right-to-left stay clear, so rows
            // are written in the bitmap's bottom-up order without flipping.
            header[17] = 8;
            if (AllowPreMultipliedPixels)
                WriteTGAExtensionArea(extension);
        }

        output.reserve(header.size() + colorMap.size() + data.size() + extension.size() + tga::kFooterSize);
        output.insert(output.end(), header.begin(), header.end());
        output.insert(output.end(), colorMap.begin(), colorMap.end());
        output.insert(output.end(), data.begin(), data.end());
        // Must be taken before the area is appended, as it is the area's start. 0 means there is
        // none, and CheckExtensionAlpha treats it so.
        const uint32_t extensionOffset = extension.empty() ? 0 : uint32_t(output.size());
        output.insert(output.end(), extension.begin(), extension.end());
        const size_t footer = output.size();
        output.resize(footer + tga::kFooterSize, 0);
        // The 32-bit offset is stored as two little-endian words. The next four bytes keep the
        // zeros from resize, and the signature follows at byte 8, where the reader counts back
        // from.
        putWord_TgaWriter(output, footer, extensionOffset & 0xFFFF);
        putWord_TgaWriter(output, footer + 2, extensionOffset >> 16);
        std::memcpy(&output[footer + 8], tga::kSignature, sizeof tga::kSignature - 1);
        return true;
    } catch (const std::bad_alloc&) {
        output.clear();
        return false;
    }
}

} // namespace vellumark
