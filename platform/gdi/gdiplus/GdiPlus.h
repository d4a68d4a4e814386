#pragma once
// The GDI+ flat interface as the imaging code calls it: start-up tokens,
// images from files and streams (PNG, JPEG, GIF, BMP, ICO, TIFF through Qt's
// image readers, no other format; a 16-bit RGB PNG with a colour key, which
// Qt's reader scrambles, is refused), bitmaps over caller memory, drawing
// onto a DC with world transforms, interpolation and colour matrices, and
// PNG / JPEG encoding.
//
// The option VIDLARK_GDIPLUS=off switches it off: start-up fails, the export
// probe says it is missing, and every call reports failure, so no Qt
// decoding or encoding happens behind the library's own codecs.
//
// Every call needs a live start-up token. Objects are checked against a
// table of live ones: a disposed or unknown pointer gives InvalidParameter.
// Rotating or flipping a bitmap made over caller memory never touches that
// memory: the orientation is applied when the bitmap is drawn or saved.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Gdi.h"

namespace plat::gdiplus {

enum class Status : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" to a GUID; false for any other text.
bool guidFromString(const QString& text, GUID* out);

// The quality parameter of the JPEG encoder.
const GUID& EncoderQuality();
constexpr uint32_t EncoderParameterValueTypeLong = 4;

struct GdiplusStartupInput {
    uint32_t GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    bool SuppressBackgroundThread = false;
    bool SuppressExternalCodecs = false;
};

// False when switched off (the "does the library export GdiplusStartup" probe).
bool gdiplusAvailable();
Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(uintptr_t token);
// Tokens started and not shut down (tests watch lifetimes with it).
int liveTokenCount();

// A growable byte stream with a position, in place of a COM stream over
// global memory. Its size is what was written, never more.
class Stream {
public:
    Stream() = default;
    explicit Stream(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    const QByteArray& bytes() const { return m_bytes; }
    qint64 size() const { return m_bytes.size(); }
    qint64 position() const { return m_pos; }
    bool seek(qint64 pos);
    void write(const QByteArray& data);
    QByteArray readAll();

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

struct GpImage;
using GpBitmap = GpImage;
struct GpGraphics;
struct GpImageAttributes;

constexpr int PixelFormat24bppRGB = 0x00021808;
constexpr int PixelFormat32bppRGB = 0x00022009;
constexpr int PixelFormat32bppARGB = 0x0026200A;
constexpr int PixelFormat32bppPARGB = 0x000E200B;

enum RotateFlipType : int {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};

constexpr int InterpolationModeDefault = 0;
constexpr int InterpolationModeBilinear = 3;
constexpr int InterpolationModeNearestNeighbor = 5;
constexpr int InterpolationModeHighQualityBicubic = 7;
constexpr int UnitPixel = 2;
constexpr int MatrixOrderPrepend = 0;
constexpr int MatrixOrderAppend = 1;
constexpr int ColorAdjustTypeDefault = 0;
constexpr int ColorAdjustTypeBitmap = 1;
constexpr int ColorMatrixFlagsDefault = 0;

// Rows are input channels (red, green, blue, alpha, constant), columns
// output channels; applied to straight (not premultiplied) colours in 0..1.
struct ColorMatrix {
    float m[5][5] = {};
};

struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

struct ImageCodecInfo {
    GUID Clsid;
    GUID FormatID;
    const char16_t* CodecName = nullptr;
    const char16_t* DllName = nullptr;
    const char16_t* FormatDescription = nullptr;
    const char16_t* FilenameExtension = nullptr;
    const char16_t* MimeType = nullptr;
    uint32_t Flags = 0, Version = 0, SigCount = 0, SigSize = 0;
    const uint8_t* SigPattern = nullptr;
    const uint8_t* SigMask = nullptr;
};

struct EncoderParameter {
    GUID Guid;
    uint32_t NumberOfValues = 0;
    uint32_t Type = 0;
    const void* Value = nullptr;
};
struct EncoderParameters {
    uint32_t Count = 0;
    EncoderParameter Parameter[1];
};

// ---- images ----
// A bitmap over `scan0` (not copied; it must outlive the bitmap) or, with
// scan0 null, over memory of its own. A negative stride means the rows run
// upwards from scan0.
Status GdipCreateBitmapFromScan0(int width, int height, int stride, int format, uint8_t* scan0, GpBitmap** out);
Status GdipImageRotateFlip(GpImage* image, int rotateFlip);
Status GdipLoadImageFromFile(const QString& file, GpImage** out);
// Reads from the stream's position to its end.
Status GdipLoadImageFromStream(Stream* stream, GpImage** out);
Status GdipDisposeImage(GpImage* image);
Status GdipGetImageBounds(GpImage* image, RectF* bounds, int* unit);
Status GdipGetImageWidth(GpImage* image, uint32_t* width);
Status GdipGetImageHeight(GpImage* image, uint32_t* height);

// ---- encoders ----
Status GdipGetImageEncodersSize(uint32_t* count, uint32_t* size);
Status GdipGetImageEncoders(uint32_t count, uint32_t size, ImageCodecInfo* encoders);
// The file is replaced only once the whole image is written.
Status GdipSaveImageToFile(GpImage* image, const QString& file, const GUID* encoder, const EncoderParameters* params);
Status GdipSaveImageToStream(GpImage* image, Stream* stream, const GUID* encoder, const EncoderParameters* params);

// ---- drawing ----
Status GdipCreateFromHDC(HDC dc, GpGraphics** out);
Status GdipDeleteGraphics(GpGraphics* graphics);
Status GdipSetInterpolationMode(GpGraphics* graphics, int mode);
Status GdipRotateWorldTransform(GpGraphics* graphics, float angle, int order);
Status GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, int order);
Status GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, int order);
Status GdipResetWorldTransform(GpGraphics* graphics);
Status GdipCreateImageAttributes(GpImageAttributes** out);
Status GdipDisposeImageAttributes(GpImageAttributes* attributes);
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, int adjustType, bool enable, const ColorMatrix* matrix,
                                         const ColorMatrix* grayMatrix, int flags);
// Negative destination extents mirror.
Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, int unit,
                              const GpImageAttributes* attributes, void* callback, void* callbackData);
Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width, int height);

} // namespace plat::gdiplus
