#pragma once
// Shared image helpers of the bitmap core, its readers and writers: the
// alpha-channel decision, grey weights, flattening over a colour, palette
// search, row arithmetic, picture objects from bytes or handles, the export
// probe, file primitives and pixel views.

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/imaging/ImagingEnums.h"

namespace vellumark {
class c32bppDIB;
}

namespace vellumark::modParsers {

// A view of 32-bit pixel rows in place, never a copy: `height` rows of
// `rowBytes` bytes from `bits`, row 0 first in memory (the bottom row of a
// bottom-up image). Pixel x of a row sits at byte 4x (blue, green, red, alpha).
struct PixelView {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowBytes = 0;

    bool isNull() const { return !bits || width <= 0 || height <= 0; }
    uint8_t* row(int y) const { return bits + ptrdiff_t(y) * rowBytes; }
};

// A view of the image's pixels (scanWidth x Height bytes); null for an empty image.
PixelView OverlayDIBBits(const c32bppDIB& image);

// Decides whether the pixels carry alpha and whether their colours are
// premultiplied. An image type of -1 skips the scan (alpha kind 0). With
// `premultiply`, straight colours are premultiplied in place and an all-0 or
// all-255 alpha channel becomes all 255. `imageType` comes back 1 (no alpha),
// 6 (straight alpha) or 7 (premultiplied alpha).
void CheckAlphaChannel(const PixelView& view, bool premultiply, ENUM_ALPHA_TYPE& alphaKind, ENUM_IMAGE_FORMAT& imageType);

void GetGrayScaleWeights(ENUM_GRAY_SCALE_FORMULAS formula, float& red, float& green, float& blue);

// The premultiplied image composited over an opaque colour (red in the low
// byte): rows of RowByteWidth(24, Width) bytes with `as24bit`, else of
// scanWidth bytes with alpha 255; bottom row first. Empty for an empty image.
QByteArray FlattenToBackColor(const c32bppDIB& image, plat::COLORREF fillColor, bool as24bit);

// Binary search of a list sorted ascending (signed); the result counts from 1.
// Not found: the position at which to insert the colour, and notFound true.
int32_t FindPaletteIndex(std::span<const int32_t> list, int32_t color, int32_t count, bool& notFound);

// Bytes of one row padded to a multiple of 4; 0 when the size overflows 32 bits.
int32_t RowByteWidth(uint8_t bitsPerPixel, int32_t width);

int32_t SwapLongBytes(int32_t value);

// A picture object from file bytes through the platform's picture loader;
// null when the loader does not read them.
plat::forms::PictureRef PictureFromBytes(std::span<const uint8_t> bytes);
// A picture object that owns the handle (1 bitmap, 3 icon); null otherwise.
plat::forms::PictureRef PictureFromHandle(plat::HGDIOBJ handle, int32_t pictureType);

// Loads the library file, looks the export up by name and frees the library
// again; True only when both succeed. Never fails otherwise.
bool IsDLLFunctionAvailable(const QString& library, const QString& exportName);

// File primitives (the wide-API flag is kept for callers; names are always
// full Unicode here). OpenFileHandle gives a descriptor, or -1: for reading,
// an existing file; for writing, the file created or truncated, keeping the
// permissions of an existing one.
int OpenFileHandle(const QString& fileName, bool forReading, bool wideApi);
void CloseFileHandle(int handle);
// Deletes the file, also a read-only one; false when it cannot.
bool RemoveFile(const QString& fileName, bool wideApi);
bool FileExists(const QString& fileName, bool wideApi);

} // namespace vellumark::modParsers
