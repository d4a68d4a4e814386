#pragma once
// The header of a picture from outside, read before anything is decoded:
// its format, one of those the picture loader reads (PNG, GIF, JPEG, BMP,
// ICO and CUR, TGA), and the size it states (PNG's IHDR, GIF's logical
// screen and first image, JPEG's first frame, BMP's info header, the
// largest entry of an icon's directory, a PNG entry by its own IHDR, TGA's
// header). Formats are tried in the loader's order, the first whose header
// reads winning: TGA, which has no signature, comes last. Every read is
// checked against the bytes given.

#include <cstdint>
#include <optional>
#include <span>

namespace vidlark {

enum class BannerPictureFormat { Png, Gif, Jpeg, Bmp, Ico, Tga };

struct BannerPictureHeader {
    BannerPictureFormat format = BannerPictureFormat::Png;
    int64_t width = 0;  // 1 to 2^31 - 1
    int64_t height = 0; // 1 to 2^31 - 1
    int64_t pixels() const { return width * height; }
};

// The format and the size the header states; none for anything else, for
// a header cut short and for a size of 0.
std::optional<BannerPictureHeader> readBannerPictureHeader(std::span<const uint8_t> bytes);

} // namespace vidlark
