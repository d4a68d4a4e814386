#pragma once
// The picture object of forms and controls (Picture, Icon, MouseIcon, ...).
// Shared by reference (PictureRef); an absent picture is a null PictureRef,
// and a picture object may also be empty (type None). Width and Height are
// in HIMETRIC, as the picture object reports them. Its GDI handle (a bitmap,
// or an icon for icon pictures) is made on first use and owned by the
// picture; a copy of a picture makes its own.

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

namespace plat::forms {

class StdPicture;
using PictureRef = std::shared_ptr<StdPicture>;

// The picture object's type numbers.
enum class PictureType : int16_t {
    None = 0,
    Bitmap = 1,
    Metafile = 2,
    Icon = 3,
    EnhancedMetafile = 4,
};

class StdPicture {
public:
    StdPicture() = default;

    static PictureRef empty() { return std::make_shared<StdPicture>(); }
    static PictureRef fromSurface(plat::Surface pixels, PictureType type = PictureType::Bitmap);
    // A picture file's bytes (PNG, and what the installed codec reads);
    // null when they hold no picture. The picture keeps the bytes.
    static PictureRef fromFileBytes(const QByteArray& bytes, PictureType type = PictureType::Bitmap);
    static PictureRef loadFile(const QString& path, PictureType type = PictureType::Bitmap);

    PictureType Type() const { return m_type; }
    // HIMETRIC; 0 for an empty picture.
    int32_t Width() const;
    int32_t Height() const;
    int32_t widthPixels() const { return m_pixels.width(); }
    int32_t heightPixels() const { return m_pixels.height(); }
    const plat::Surface& pixels() const { return m_pixels; }
    // Where a picture shown as the mouse pointer points (pixels from its top-left).
    int hotSpotX() const { return m_hotX; }
    int hotSpotY() const { return m_hotY; }
    void setHotSpot(int x, int y)
    {
        m_hotX = x;
        m_hotY = y;
    }

    // The file the picture was loaded from (its saved stream); empty for a
    // picture made otherwise.
    const QByteArray& sourceBytes() const { return m_sourceBytes; }

    // The picture as a PNG file (empty for an empty picture).
    QByteArray toPng() const;

    // The picture's GDI handle: a 32-bit bitmap of its pixels (alpha as
    // held), or for icons an icon whose mask marks the transparent pixels.
    // 0 for an empty picture. The picture owns it.
    plat::HGDIOBJ Handle() const;

    // Draws the picture onto `dc` into (x, y, cx, cy) device pixels from the
    // source rectangle (xSrc, ySrc, cxSrc, cySrc) in HIMETRIC, whose y axis
    // runs upwards from the picture's bottom edge: (0, Height, Width,
    // -Height) is the whole picture upright, a positive height draws it
    // upside down, negative widths mirror. Bitmaps are copied in the DC's
    // stretch mode (colours only, as GDI copies); icons are drawn with their
    // mask. False for an empty picture or a bad DC.
    bool Render(plat::HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc, int32_t cySrc,
                const plat::RECT* bounds = nullptr) const;

private:
    friend PictureRef PictureFromHandle(plat::HGDIOBJ handle, PictureType type);

    // Owns one GDI object; a copy starts without one.
    struct OwnedHandle {
        OwnedHandle() = default;
        OwnedHandle(const OwnedHandle&) {}
        OwnedHandle& operator=(const OwnedHandle&) { return *this; }
        ~OwnedHandle();
        plat::HGDIOBJ value = 0;
    };

    plat::Surface m_pixels;
    QByteArray m_sourceBytes;
    PictureType m_type = PictureType::None;
    int m_hotX = 0, m_hotY = 0;
    mutable OwnedHandle m_handle;
};

// A picture made from a bitmap (type Bitmap) or icon (type Icon) handle,
// which it then owns and destroys with itself; null (the handle left with
// the caller) when the handle is no such object. Metafiles have no loader
// here and are refused.
PictureRef PictureFromHandle(plat::HGDIOBJ handle, PictureType type);

} // namespace plat::forms
