#pragma once
// Where the format readers and writers plug into c32bppDIB's load and save
// dispatch. Each codec installs itself once (a registration in its own
// source file); the dispatch asks the table in its fixed order and skips a
// format whose codec is not there.
//
// Readers see exactly the caller's bytes, never more; writers encode into a
// byte array, and the dispatch writes files atomically. Picture objects and
// GDI handles (clipboard, StdPicture, LoadPicture_ByHandle) go to the
// converters of the BMP and icon readers.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/gdi/Gdi.h"

namespace plat::forms {
class StdPicture;
}

namespace vellumark {

class c32bppDIB;

// What a load asks of the icon reader, and the GDI+ token readers pass on.
struct PictureLoadRequest {
    int32_t iconWidth = 0;    // 0: the reader chooses
    int32_t iconHeight = 0;
    int32_t iconBitDepth = 32;
    intptr_t gdiToken = 0;
};

// The readers of the load dispatch, in the order it tries them; the GDI+
// bridge comes last, and only for formats none of them is for.
enum class PictureReaderKind { Png, Gif, Icon, Bmp, Tga };

// Reads the picture in `bytes` into `target` (empty on entry). True when
// the target then holds the image, with its ImageType and Alpha set.
using PictureReader = std::function<bool(std::span<const uint8_t> bytes, c32bppDIB& target, const PictureLoadRequest& request)>;

// Options of the writers; each writer reads its own.
struct PictureWriteOptions {
    bool keep32Bit = false;              // BMP
    plat::COLORREF fillColor = 0xFFFFFF; // BMP, JPEG: under transparent pixels
    int32_t quality = 90;                // JPEG
    bool gifPalette = false;             // GIF: in and out
    uint8_t alphaTolerance = 0;          // GIF
    bool rle = false;                    // TGA
    bool colorReduction = false;         // TGA
    bool premultiplied = false;          // TGA
};

enum class PictureWriterKind { Bmp, Png, Jpeg, Gif, Tga };

// Encodes `source` (holding an image) into `out`; false when it cannot.
using PictureWriter = std::function<bool(const c32bppDIB& source, PictureWriteOptions& options, QByteArray& out)>;

// The PNG writer's property store, kept by a bitmap between saves.
class PngPropertyStore {
public:
    virtual ~PngPropertyStore() = default;
    virtual bool SetPngProperty(int32_t id, const QVariant& value, const QString& keyword) = 0;
    virtual bool RemovePngProperty(int32_t id, const QString& keyword) = 0;
    virtual QVariant GetPngProperty(int32_t id, const QString& keyword) const = 0;
    // The PNG of `source` carrying the stored properties.
    virtual bool WritePNG(const c32bppDIB& source, QByteArray& out) = 0;
};
using PngPropertyStoreFactory = std::function<std::unique_ptr<PngPropertyStore>()>;

// Pictures and handles into a bitmap (the BMP and icon readers' converters).
// Each fills the target (emptied before) and returns true when it holds the
// image; the handle stays the caller's.
using BitmapHandleConverter = std::function<bool(plat::HBITMAP bitmap, c32bppDIB& target)>;
using IconHandleConverter = std::function<bool(plat::HICON icon, c32bppDIB& target)>;
// A picture drawn through its Render (the types without a handle route).
using PictureObjectConverter = std::function<bool(const plat::forms::StdPicture& picture, c32bppDIB& target)>;
struct PictureConverters {
    BitmapHandleConverter bitmapHandle;
    IconHandleConverter iconHandle;
    PictureObjectConverter picture;
};

class PictureCodecs {
public:
    // Installing an empty function removes the codec. Each returns true so
    // that a source file can register with a static initialiser.
    static bool setReader(PictureReaderKind kind, PictureReader reader);
    static bool setWriter(PictureWriterKind kind, PictureWriter writer);
    static bool setPngPropertyStoreFactory(PngPropertyStoreFactory factory);
    static bool setBitmapHandleConverter(BitmapHandleConverter converter);
    static bool setIconHandleConverter(IconHandleConverter converter);
    static bool setPictureObjectConverter(PictureObjectConverter converter);

    static const PictureReader* reader(PictureReaderKind kind);
    static const PictureWriter* writer(PictureWriterKind kind);
    static std::unique_ptr<PngPropertyStore> newPngPropertyStore();
    static const PictureConverters& converters();
};

} // namespace vellumark
