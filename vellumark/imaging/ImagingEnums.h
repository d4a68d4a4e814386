#pragma once
// The enumerations of the bitmap core, with the numbers saved data and
// callers use.

#include <cstdint>

namespace vellumark {

// Kind of source of a bitmap's pixels (`ImageType`).
enum class ENUM_IMAGE_FORMAT : int32_t {
    ImageError = -1,
    ImageNone = 0,
    ImageBitmap = 1,
    ImageWMF = 2,
    ImageIcon = 3,
    ImageEMF = 4,
    ImageCursor = 5,
    ImageBitmapARGB = 6,
    ImageBitmapPARGB = 7,
    ImageIconARGB = 8,
    ImageGIF = 9,
    ImagePNG = 10,
    ImagePNGIcon = 11,
    ImageCursorARGB = 12,
    ImageCheckerBoard = 64,
    ImageTGA = 128,
};

// Kind of alpha in the pixels (`Alpha`).
enum class ENUM_ALPHA_TYPE : int32_t {
    AlphaNone = 0,    // every pixel opaque
    AlphaSimple = 1,  // alpha only 0 or 255
    AlphaComplex = 2, // partial transparency
};

// Grey conversion formulas; any value outside 0..7 and -1 weighs as NTSC-PAL.
enum class ENUM_GRAY_SCALE_FORMULAS : int32_t {
    GrayScaleNone = -1,
    GrayScaleNTSCPAL = 0,
    GrayScaleCCIR709 = 1,
    GrayScaleSimpleAvg = 2,
    GrayScaleRedMask = 3,
    GrayScaleGreenMask = 4,
    GrayScaleBlueMask = 5,
    GrayScaleRedGreenMask = 6,
    GrayScaleBlueGreenMask = 7,
};

enum class ENUM_SCALE_OPTIONS : int32_t {
    ScaleToSize = 0,
    ScaleDownAsNeeded = 1,
    ScaleStretched = 2,
};

// Bits of `TrimImage`'s method; 0 trims all four sides.
enum ENUM_TRIM_OPTIONS : int32_t {
    TrimAll = 0,
    TrimLeft = 1,
    TrimTop = 2,
    TrimRight = 4,
    TrimBottom = 8,
};

enum class ENUM_REGION_STYLES : int32_t {
    RegionBounds = 0,
    RegionEnclosed = 1,
    RegionShaped = 2,
};

// PNG properties held for the next PNG save.
enum ENUM_PNG_PROPERTIES : int32_t {
    PngClearProps = -1,
    PngTitle = 1,
    PngAuthor = 2,
    PngDescription = 4,
    PngCopyright = 8,
    PngCreationTime = 16,
    PngSoftware = 32,
    PngDisclaimer = 64,
    PngWarning = 128,
    PngSource = 256,
    PngComment = 512,
    PngMiscellaneous = 1024,
    PngDateTimeModified = 2048,
    PngDefaultBkgColor = 4096,
    PngFilterMethod = 8192,
};

} // namespace vellumark
