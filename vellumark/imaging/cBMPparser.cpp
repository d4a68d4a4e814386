#include "vellumark/imaging/cBMPparser.h"

#include <cstring>
#include <limits>
#include <optional>

#include "platform/forms/StdPicture.h"
#include "platform/forms/Units.h"
#include "platform/gdi/BmpDecoder.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

constexpr uint16_t kBmpSignature = 19778; // "BM"
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes; // 54

// Little-endian fields of the range, when they lie inside it.
struct Fields {
    std::span<const uint8_t> range;
    std::optional<uint32_t> u32(size_t at) const
    {
        return at + 4 <= range.size() ? std::optional(plat::gdi::readU32(range.data() + at)) : std::nullopt;
    }
    std::optional<uint16_t> u16(size_t at) const
    {
        return at + 2 <= range.size() ? std::optional(plat::gdi::readU16(range.data() + at)) : std::nullopt;
    }
};

void put16(QByteArray& b, int at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32_CBMPparser(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// 24-bit rows of the pixels as stored into `out`: blue, green, red, each
// row padded to 4 bytes, bottom row first (the memory's own order).
void rows24(const c32bppDIB& image, uint8_t* out)
{
    const int w = image.Width(), h = image.Height();
    const int row = modParsers::RowByteWidth(24, w);
    const uint8_t* src = image.BitsPointer();
    for (int y = 0; y < h; ++y) {
        uint8_t* d = out + qsizetype(y) * row;
        const uint8_t* s = src + qsizetype(y) * image.scanWidth();
        for (int x = 0; x < w; ++x, d += 3, s += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
        std::memset(d, 0, size_t(row - 3 * w));
    }
}

// A file of plain 24-bit rows (the 40-byte header, no compression) decoded
// straight into the bitmap: the pixels and kinds the platform's picture
// loader and a one-to-one draw of its picture give (the stored colours,
// alpha 255, no alpha kind, the picture's image type), without the picture
// and the draw between. False, the bitmap untouched, for anything else.
bool loadPlainRgb24(const Fields& f, c32bppDIB& host)
{
    if (f.u16(0) != kBmpSignature || f.range.size() < size_t(kFileHeaderBytes))
        return false;
    const auto format = plat::gdi::parseDibInfo(f.range.subspan(kFileHeaderBytes));
    if (!format || format->headerBytes != kInfoHeaderBytes || format->bitCount != 24 || format->compression != plat::BI_RGB)
        return false;
    size_t offset = f.u32(10).value_or(0);
    if (offset == 0)
        offset = kFileHeaderBytes + format->headerBytes + format->tableBytes;
    if (offset > f.range.size())
        return false;
    const std::span<const uint8_t> rows = f.range.subspan(offset);
    const int32_t w = format->width, h = format->height;
    if (rows.size() / format->rowBytes < size_t(h))
        return false;
    // The picture keeps its size in HIMETRIC: only a size that comes back
    // whole is drawn one to one.
    const auto roundTrip = [](int32_t pixels) {
        return plat::forms::himetricToPixels(plat::roundToInt32(plat::forms::pixelsToHimetric(pixels)).value_or(0));
    };
    if (roundTrip(w) != w || roundTrip(h) != h || !host.InitializeDIB(w, h))
        return false;
    auto* pixels = reinterpret_cast<uint32_t*>(host.BitsPointer());
    for (int32_t scan = 0; scan < h; ++scan) {
        // The bitmap's rows run from the bottom, as a file's do unless it says otherwise.
        const int32_t row = format->topDown ? h - 1 - scan : scan;
        plat::gdi::bgrToPixels(rows.data() + size_t(scan) * format->rowBytes, pixels + size_t(row) * size_t(w), size_t(w), 0xFF000000u);
    }
    host.Alpha(ENUM_ALPHA_TYPE::AlphaNone);
    host.ImageType(static_cast<ENUM_IMAGE_FORMAT>(static_cast<int32_t>(plat::forms::PictureType::Bitmap)));
    return true;
}

// Rows copied with their alpha: whether it is used, and premultiplied
// where it was not.
void takeAlpha(c32bppDIB& image)
{
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(image), true, kind, type);
    image.Alpha(kind);
    image.ImageType(type);
}

} // namespace

bool cBMPparser::LoadStream(std::span<const uint8_t> bytes, c32bppDIB& cHost, int32_t streamOffset, int32_t streamLength)
{
    if (streamOffset < 0 || streamLength < 0 || int64_t(streamOffset) + streamLength > int64_t(bytes.size()))
        return false;
    const Fields f{bytes.subspan(size_t(streamOffset), size_t(streamLength))};
    int bits = 0;
    if (f.u16(0) == kBmpSignature) {
        const auto bitCount = f.u16(28);
        const auto width = f.u32(18), height = f.u32(22);
        if (width && height) {
            const int32_t w = int32_t(*width), h = int32_t(*height);
            if (w < 1 || h == 0)
                return false;
            bits = bitCount.value_or(0);
            const int64_t rows = h < 0 ? -int64_t(h) : h;
            const auto pixelOffset = f.u32(10);
            const auto compression = f.u32(30);
            const int64_t rowBytes = modParsers::RowByteWidth(32, w);
            // Only 32-bit uncompressed rows that lie inside the range, and no
            // more pixels than any picture may have.
            const bool direct = bits == 32 && compression == 0u && pixelOffset && rowBytes > 0 &&
                                int64_t(w) * rows <= plat::gdi::kMaxDibPixels &&
                                int64_t(*pixelOffset) + rowBytes * rows <= int64_t(f.range.size());
            if (direct) {
                if (!cHost.InitializeDIB(w, int32_t(rows)))
                    return false;
                const uint8_t* src = f.range.data() + *pixelOffset;
                const size_t scan = size_t(cHost.scanWidth());
                uint8_t* dst = cHost.BitsPointer();
                if (h > 0) {
                    std::memcpy(dst, src, scan * size_t(rows));
                } else {
                    for (int64_t i = 0; i < rows; ++i)
                        std::memcpy(dst + size_t(i) * scan, src + size_t(rows - 1 - i) * scan, scan);
                }
                takeAlpha(cHost);
                return true;
            }
            // 32-bit bit fields with an alpha mask (V4 and V5 headers) keep
            // their alpha too: the platform's loader would drop it.
            if (bits == 32 && compression == plat::BI_BITFIELDS) {
                const auto format = plat::gdi::parseDibInfo(f.range.subspan(kFileHeaderBytes));
                if (format && format->masks[3] != 0) {
                    const std::optional<plat::gdi::DibPixels> pixels = plat::gdi::decodeBmpFile(f.range);
                    if (!pixels || !cHost.InitializeDIB(pixels->width, pixels->height))
                        return false;
                    const size_t scan = size_t(cHost.scanWidth());
                    for (int32_t i = 0; i < pixels->height; ++i)
                        std::memcpy(cHost.BitsPointer() + size_t(i) * scan, pixels->pixels.data() + size_t(pixels->height - 1 - i) * size_t(pixels->width),
                                    scan);
                    takeAlpha(cHost);
                    return true;
                }
            }
        }
    }
    // Everything else: the platform's picture loader.
    if (cHost.Handle())
        return false;
    if (plat::fastPaths() && loadPlainRgb24(f, cHost))
        return true;
    const plat::forms::PictureRef picture = modParsers::PictureFromBytes(f.range);
    if (!picture)
        return false;
    return ConvertstdPicTo32bpp(picture.get(), 0, cHost, int16_t(bits));
}

bool cBMPparser::ConvertstdPicTo32bpp(const plat::forms::StdPicture* Picture, plat::HBITMAP Handle, c32bppDIB& cHost, int16_t)
{
    int32_t width = 0, height = 0;
    plat::BITMAP bm;
    if (Picture) {
        if (Picture->Type() == plat::forms::PictureType::None)
            return false;
        width = HimetricToPixels(Picture->Width(), true);
        height = HimetricToPixels(Picture->Height(), false);
    } else {
        if (!Handle || plat::GetObject(Handle, &bm) == 0)
            return false;
        width = bm.bmWidth;
        height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    }
    if (!cHost.InitializeDIB(width, height))
        return true; // a picture of no size: no bitmap, as callers see by Handle
    const plat::HDC hDC = cHost.LoadDIBinDC(true);

    bool handle32 = false;
    if (!Picture) {
        const size_t bytes = size_t(cHost.scanWidth()) * size_t(height);
        if (bm.bmBitsPixel == 32 && bm.bmBits && size_t(bm.bmWidthBytes) * size_t(height) == bytes) {
            std::memcpy(cHost.BitsPointer(), bm.bmBits, bytes);
            handle32 = true;
        } else if (bm.bmBitsPixel == 32) {
            plat::BITMAPINFO bi;
            bi.bmiHeader.biWidth = width;
            bi.bmiHeader.biHeight = height;
            bi.bmiHeader.biBitCount = 32;
            handle32 = plat::GetDIBits(hDC, Handle, 0, uint32_t(height), cHost.BitsPointer(), &bi, plat::DIB_RGB_COLORS) != 0;
        }
        if (!handle32) {
            const plat::HDC source = plat::CreateCompatibleDC(hDC);
            const plat::HGDIOBJ old = plat::SelectObject(source, Handle);
            plat::BitBlt(hDC, 0, 0, width, height, source, 0, 0, plat::SRCCOPY);
            plat::SelectObject(source, old);
            plat::DeleteDC(source);
        }
    }
    const auto type = Picture ? Picture->Type() : plat::forms::PictureType::Bitmap;
    const bool metafile = type == plat::forms::PictureType::Metafile || type == plat::forms::PictureType::EnhancedMetafile;
    if (Picture) {
        // Whatever the drawing leaves at 255 was not drawn (GDI writes 0).
        if (metafile)
            std::memset(cHost.BitsPointer(), 0xFF, size_t(cHost.scanWidth()) * size_t(height));
        Picture->Render(hDC, 0, 0, width, height, 0, Picture->Height(), Picture->Width(), -Picture->Height());
    }
    cHost.LoadDIBinDC(false);

    const modParsers::PixelView view = modParsers::OverlayDIBBits(cHost);
    ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
    ENUM_IMAGE_FORMAT imageType = static_cast<ENUM_IMAGE_FORMAT>(static_cast<int32_t>(type));
    if (handle32) {
        imageType = ENUM_IMAGE_FORMAT::ImageNone;
        modParsers::CheckAlphaChannel(view, true, kind, imageType);
    } else if (metafile) {
        for (int y = 0; y < view.height; ++y) {
            uint8_t* p = view.row(y);
            for (int x = 0; x < view.width; ++x, p += 4) {
                if (p[3] == 255) {
                    std::memset(p, 0, 4);
                    kind = ENUM_ALPHA_TYPE::AlphaSimple;
                } else {
                    p[3] = 255;
                }
            }
        }
    } else {
        // No scan: every alpha byte becomes 255.
        ENUM_IMAGE_FORMAT skip = ENUM_IMAGE_FORMAT::ImageError;
        modParsers::CheckAlphaChannel(view, true, kind, skip);
        kind = ENUM_ALPHA_TYPE::AlphaNone;
    }
    cHost.Alpha(kind);
    cHost.ImageType(imageType);
    return true;
}

bool cBMPparser::SaveAsBMP(const c32bppDIB& cHost, const QString& FileName, QByteArray& outStream, bool keep32, plat::COLORREF fillColor)
{
    if (!cHost.Handle())
        return false;
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(cHost), false, kind, type);

    const int w = cHost.Width(), h = cHost.Height();
    const uint16_t bits = kind != ENUM_ALPHA_TYPE::AlphaNone && keep32 ? 32 : 24;
    const int64_t pixelBytes = int64_t(modParsers::RowByteWidth(uint8_t(bits), w)) * h;
    if (pixelBytes <= 0 || pixelBytes + kHeaderBytes > std::numeric_limits<int32_t>::max())
        return false;
    // The pixels go straight into the file's bytes behind the headers.
    QByteArray file(qsizetype(pixelBytes + kHeaderBytes), Qt::Uninitialized);
    std::memset(file.data(), 0, kHeaderBytes);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(file.data()) + kHeaderBytes;
    if (kind == ENUM_ALPHA_TYPE::AlphaNone) {
        rows24(cHost, pixels);
    } else if (!keep32) {
        const QByteArray flat = modParsers::FlattenToBackColor(cHost, fillColor, true);
        if (flat.size() != pixelBytes)
            return false;
        std::memcpy(pixels, flat.constData(), size_t(pixelBytes));
    } else {
        std::memcpy(pixels, cHost.BitsPointer(), size_t(pixelBytes));
    }
    put16(file, 0, kBmpSignature);
    put32_CBMPparser(file, 2, uint32_t(pixelBytes + kHeaderBytes));
    put32_CBMPparser(file, 10, kHeaderBytes);
    put32_CBMPparser(file, 14, kInfoHeaderBytes);
    put32_CBMPparser(file, 18, uint32_t(w));
    put32_CBMPparser(file, 22, uint32_t(h));
    put16(file, 26, 1);
    put16(file, 28, bits);
    put32_CBMPparser(file, 34, uint32_t(pixelBytes));
    if (!FileName.isEmpty())
        return c32bppDIB::PrepareTargetFile(FileName, file);
    outStream = file;
    return true;
}

int32_t cBMPparser::HimetricToPixels(int32_t himetric, bool) const
{
    // The screen has the same 96 pixels an inch both ways.
    return plat::forms::himetricToPixels(himetric);
}

namespace {

// The BMP reader and writer, and the converters of bitmaps and pictures,
// join the bitmap's load and save dispatch.
[[maybe_unused]] const bool registeredcBMPparser = [] {
    PictureCodecs::setReader(PictureReaderKind::Bmp, [](std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest&) {
        return bytes.size() <= size_t(std::numeric_limits<int32_t>::max()) && cBMPparser().LoadStream(bytes, target, 0, int32_t(bytes.size()));
    });
    PictureCodecs::setWriter(PictureWriterKind::Bmp, [](const c32bppDIB& source, PictureWriteOptions& options, QByteArray& out) {
        return cBMPparser().SaveAsBMP(source, {}, out, options.keep32Bit, options.fillColor);
    });
    PictureCodecs::setBitmapHandleConverter([](plat::HBITMAP bitmap, c32bppDIB& target) {
        return cBMPparser().ConvertstdPicTo32bpp(nullptr, bitmap, target, 0) && target.Handle();
    });
    PictureCodecs::setPictureObjectConverter([](const plat::forms::StdPicture& picture, c32bppDIB& target) {
        return cBMPparser().ConvertstdPicTo32bpp(&picture, 0, target, 0) && target.Handle();
    });
    return true;
}();

} // namespace

} // namespace vellumark
