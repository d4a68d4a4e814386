#pragma once
// cTGAparser reads and writes Truevision TGA 2.0 images for c32bppDIB. One
// instance serves one load or one save.
//
// Reading: colour-mapped, true-colour and grey images, raw or run-length
// packed, with or without the TGA 2.0 footer and extension area; 8, 15, 16,
// 24 and 32-bit values; both row orders and right-to-left rows. The alpha
// byte of 32-bit pixels is always taken; the attribute bit of 16-bit values
// (and the fourth byte of 32-bit colour map entries) only when the
// extension area does not say that the file holds no alpha. A set attribute
// bit is an opaque pixel, as the common writers set it. The reader has no
// signature: the load dispatch tries it last.
//
// Writing: grey or colour-mapped 8-bit images for opaque pictures of at most
// 256 colours when asked, else 24-bit (opaque) or 32-bit pixels, straight
// or, when allowed, premultiplied (then with an extension area saying so);
// rows bottom first, each packed on its own when that is smaller. Pictures
// wider or taller than 65535 pixels are refused.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

class c32bppDIB;

namespace tga {
// The layout of the format: header fields, image types, the footer.
constexpr size_t kHeaderSize = 18;
constexpr size_t kExtensionSize = 495;
constexpr size_t kFooterSize = 26;
constexpr char kSignature[] = "TRUEVISION-XFILE."; // 17 characters
constexpr uint8_t kColorMapped = 1, kTrueColor = 2, kGrey = 3, kRunLength = 8;
} // namespace tga

class cTGAparser {
public:
    bool LoadStream(std::span<const uint8_t> stream, c32bppDIB& target);
    bool SaveAsTGA(const QString& FileName, QByteArray& output, const c32bppDIB& picture, bool AllowPreMultipliedPixels, bool Compress,
                   bool ReduceBitDepth);

    // The byte work of both; a save reads premultiplied blue, green, red,
    // alpha, bottom row first.
    bool ParseTGA(std::span<const uint8_t> stream, DecodeTarget& target);
    bool BuildTGAStream(std::vector<uint8_t>& output, const modParsers::PixelView& picture, bool AllowPreMultipliedPixels, bool Compress,
                        bool ReduceBitDepth);

    // ---- open for their tests ----
    static bool ValidateTGAHeader(std::span<const uint8_t> stream);
    // False only when a sound extension area says the file holds no alpha
    // (attributes type 0, 1 or 2).
    static bool CheckExtensionAlpha(std::span<const uint8_t> stream);
    // Packs rows of `width` pixels of `bytesPerPixel` bytes, each row on its
    // own; the packed bytes are appended to `packed`.
    static void PackRLERows(std::vector<uint8_t>& packed, const uint8_t* pixels, int bytesPerPixel, int32_t width, int32_t height);
    // The opaque picture's colours: false above 256. Grey pictures give their
    // levels and no map; others indexes into a map of blue, green, red
    // triples sorted by blue + 256 x green + 65536 x red.
    static bool BuildColorMap(std::vector<uint8_t>& colorMap, bool& grey, const modParsers::PixelView& picture, std::vector<uint8_t>& pixelBytes);
    static void GetTrueColorPixels(std::vector<uint8_t>& pixelBytes, const modParsers::PixelView& picture, bool hasAlpha);
    // The 495-byte area saying the pixels are premultiplied, stamped with the local time.
    static void WriteTGAExtensionArea(std::vector<uint8_t>& area);

    // 5-bit values to 8: v x 8 + v mod 8.
    static const std::array<uint8_t, 32> Scale5To8;

private:
    struct Image;
    bool ReadTrueColorTGA(std::span<const uint8_t> stream, const Image& image, DecodeTarget& target);
    bool ReadColorMappedTGA(std::span<const uint8_t> stream, const Image& image, DecodeTarget& target);
    bool finish(const Image& image, uint8_t* bits, DecodeTarget& target);
};

} // namespace vellumark
