// The button's pictures: the 32-bpp picture and its loaders, the picture
// objects of the looks, and the box size. A load decodes into a new bitmap
// and takes it only on success, so a failed load keeps what is shown.

#include <cmath>

#include "platform/forms/StdPicture.h"
#include "platform/runtime/Numbers.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/imagelists/IImageListIconSource.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// HIMETRIC to pixels at 96 per inch.
int32_t himetricToPixels(int32_t himetric) { return plat::roundToInt32Saturated(himetric * 96.0 / 2540.0); }

} // namespace

// Runs load on a local bitmap and swaps it into m_dib only when load returns true and the bitmap
// has a handle, so a decoder that reports success without a bitmap counts as failed. m_DibLoaded,
// m_Picture and the layout are left to the callers.
template <typename Load>
bool USButton::loadInto(Load&& load)
{
    if (!m_dib)
        return false;
    c32bppDIB fresh;
    if (!load(fresh) || !fresh.Handle())
        return false;
    m_dib->SwapDIBs(&fresh);
    return true;
}

// Zero or a negative value means not given: a size then comes from the button's own scale size,
// and the depth becomes 32. With (16, 0, 0) the width stays 16 and the height is the rounded
// ScaleHeight. The loaders' lambdas read these arguments by reference, so this has to run before
// the load.
void USButton::fillSizeArguments(int32_t& width, int32_t& height, int32_t& depth) const
{
    if (height <= 0)
        height = plat::roundToInt32Saturated(const_cast<USButton*>(this)->ScaleHeight());
    if (width <= 0)
        width = plat::roundToInt32Saturated(const_cast<USButton*>(this)->ScaleWidth());
    if (depth <= 0)
        depth = 32;
}

// Follows a successful load only. The 32-bpp picture replaces the picture object, so m_Picture is
// dropped here.
void USButton::loadTail()
{
    m_DibLoaded = true;
    m_Picture = nullptr;
    // A box without a height takes its width: X 0 and Y 24 become 24 x 24. The setter also
    // switches PictureSize to PictureCustom.
    if (m_PictureSizeX == 0)
        setPictureSizeX(m_PictureSizeY);
    relayout();
}

// Hands the result of loadInto on and runs loadTail only for true, so a failed load leaves
// m_DibLoaded, m_Picture and the layout untouched.
bool USButton::afterObjectLoad(bool loaded)
{
    if (!loaded)
        return false;
    loadTail();
    return true;
}

// A null list and an icon that is not found both give handle 0, which LoadImage_FromHandle
// refuses. Mind the argument order: this method takes Index then Key, ExtractListIcon takes Key
// then Index.
bool USButton::LoadImage_FromUSImageList(IImageListIconSource* objUSImageList, const QVariant& Index, const QVariant& Key)
{
    const plat::HICON icon = objUSImageList ? objUSImageList->ExtractListIcon(Key, Index) : 0;
    const bool loaded = LoadImage_FromHandle(icon);
    if (icon)
        plat::DestroyIcon(icon); // made for this call; the bitmap holds its own pixels
    return loaded;
}

bool USButton::LoadImage_FromStdPicture(const PictureRef& stdPic)
{
    // The PNG bytes are made before the new picture is taken, so a failed
    // encoding leaves the button as it was.
    QByteArray png;
    return afterObjectLoad(loadInto([&](c32bppDIB& p) {
        if (!p.LoadPicture_StdPicture(stdPic) || !p.SaveToStream_PNG(png))
            return false;
        // The PNG becomes the held original format, which is what Picture32Dib reads back.
        p.SetOrginalFormat(png);
        return true;
    }));
}

// The handle stays the caller's: LoadImage_FromUSImageList destroys its icon after this returns.
// The pixels are kept as PNG, as for a picture object.
bool USButton::LoadImage_FromHandle(plat::HGDIOBJ Handle)
{
    if (!Handle)
        return false;
    QByteArray png;
    return afterObjectLoad(loadInto([&](c32bppDIB& p) {
        if (!p.LoadPicture_ByHandle(Handle) || !p.SaveToStream_PNG(png))
            return false;
        p.SetOrginalFormat(png);
        return true;
    }));
}

bool USButton::LoadImage_FromArray(const QByteArray& Bytes, int32_t desiredIconWidth, int32_t desiredIconHeight, int32_t desiredIconBitDepth)
{
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    return afterObjectLoad(loadInto([&](c32bppDIB& p) {
        return p.LoadPicture_Stream(Bytes, desiredIconWidth, desiredIconHeight, 0, 0, false, desiredIconBitDepth);
    }));
}

bool USButton::LoadImage_FromFile(const QString& FileName, int32_t desiredIconWidth, int32_t desiredIconHeight, int32_t desiredIconBitDepth)
{
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    return afterObjectLoad(loadInto(
        [&](c32bppDIB& p) { return p.LoadPicture_File(FileName, desiredIconWidth, desiredIconHeight, false, desiredIconBitDepth); }));
}

bool USButton::LoadImage_FromResource(const QString& VBglobal, const QVariant& ResSection, const QVariant& ResID, int32_t desiredIconWidth,
                                      int32_t desiredIconHeight, int32_t desiredIconBitDepth)
{
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    return afterObjectLoad(loadInto([&](c32bppDIB& p) {
        return p.LoadPicture_Resource(ResID, ResSection, VBglobal, desiredIconWidth, desiredIconHeight, 0, 0, desiredIconBitDepth);
    }));
}

bool USButton::decodeDib(const QByteArray& Bytes)
{
    return loadInto([&](c32bppDIB& p) { return p.LoadPicture_Stream(Bytes, m_PictureSizeX, m_PictureSizeY, 0, 0, true, 32); });
}

// Index 0 is the only picture; others are ignored. Unlike the LoadImage methods, a failed decode
// sets m_DibLoaded to false, although m_dib keeps its bitmap and m_Picture stays.
void USButton::setPicture32Dib(const QByteArray& Bytes, int32_t index)
{
    if (index != 0)
        return;
    // Settled before the decode, because decodeDib passes the current box size to the decoder.
    if (m_PictureSizeX == 0)
        setPictureSizeX(m_PictureSizeY);
    m_DibLoaded = decodeDib(Bytes);
    if (m_DibLoaded)
        m_Picture = nullptr;
    notify("DibPicture");
    relayout();
}

// Gives the held original bytes, or an empty array for another index, no bitmap, the checkerboard
// or no held bytes. Reading also decodes those bytes again and sets m_DibLoaded from the result.
QByteArray USButton::Picture32Dib(int32_t index)
{
    if (index != 0 || !m_dib || m_dib->ImageType() == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return {};
    QByteArray held;
    if (!m_dib->GetOrginalFormat(held))
        return {};
    m_DibLoaded = decodeDib(held);
    return held;
}

void USButton::ClearPicture32Dib(int32_t index)
{
    if (index != 0)
        return;
    setPicture32Dib(QByteArray());
    // The empty bytes above only turn m_DibLoaded off, since loadInto keeps the old bitmap when a
    // decode fails. Without this step Picture32Dib could still hand out the removed picture.
    if (m_dib)
        m_dib->DestroyDIB();
    notify("DibPicture");
    relayout();
}

void USButton::setPicture(const PictureRef& picture)
{
    // Assigned before setPictureSize, which for PictureNormal measures m_Picture.
    m_Picture = picture;
    setPictureSize(m_PictureSize);
    notify("Picture");
    relayout();
}

// Shared by the On and Over pictures. A null picture empties the field. When the button has no
// Picture yet, the new one goes there instead, the field stays as it was, and no notice for name
// is sent.
void USButton::setStatePicture(PictureRef& field, const PictureRef& picture, const QString& name, bool shownNow)
{
    if (!picture) {
        field = nullptr;
    } else if (!m_Picture) {
        // The first picture becomes Picture itself.
        setPicture(picture);
        return;
    } else {
        // A look of another size freezes the box at the size of Picture: with 40 x 20 shown and 10
        // x 10 set, PictureSize turns to PictureCustom and the box stays 40 x 20.
        if (m_PictureSize == PictureNormal && (picture->Width() != m_Picture->Width() || picture->Height() != m_Picture->Height()))
            setPictureSize(PictureCustom);
        field = picture;
    }
    PropertyChanged(name);
    if (shownNow)
        repaint();
}

void USButton::setPictureOn(const PictureRef& picture) { setStatePicture(m_PictureOn, picture, QStringLiteral("PictureOn"), m_IsOver); }

void USButton::setPictureOver(const PictureRef& picture) { setStatePicture(m_PictureOver, picture, QStringLiteral("PictureOver"), m_IsPressed); }

void USButton::setPictureToChange(const PictureRef& picture)
{
    m_PictureToChange = picture;
    notify("PictureToChange");
}

void USButton::setPictureAlignment(int32_t alignment)
{
    m_PictureAlignment = alignment;
    notify("PictureAlignment");
    relayout();
}

int32_t USButton::PictureOpacity() const { return plat::roundToInt32Saturated(static_cast<double>(m_Opacity) * 100.0); }

void USButton::setPictureOpacity(int32_t percent)
{
    // Kept as a fraction from 0.1 to 1: 5 is stored as 0.1 and reads back as 10, 150 as 1 and
    // reads 100.
    m_Opacity = static_cast<float>(std::clamp(percent, 10, 100)) / 100.0f;
    notify("PictureOpacity");
    repaint();
}

void USButton::setPictureSize(int32_t size)
{
    m_PictureSize = size;
    notify("PictureSize");
    static constexpr int32_t Fixed[] = {16, 24, 32, 48};
    if (size == PictureNormal) {
        if (m_Picture) {
            // X is the height and Y the width. A picture 40 pixels wide is about 1058 HIMETRIC,
            // and 1058 * 96 / 2540 = 39.99 rounds to 40 for Y.
            m_PictureSizeX = himetricToPixels(m_Picture->Height());
            m_PictureSizeY = himetricToPixels(m_Picture->Width());
        }
    } else if (size >= Picture16x16 && size <= Picture48x48) {
        // The table relies on the fixed sizes being numbered 1 to 4 in this order. Any other
        // value, PictureCustom included, leaves the box as it is.
        m_PictureSizeX = m_PictureSizeY = Fixed[size - 1];
    }
    relayout();
}

// PictureCustom keeps the given side: setPicture applies m_PictureSize again, and PictureNormal
// would measure the picture anew.
void USButton::setPictureSizeX(int32_t pixels)
{
    m_PictureSize = PictureCustom;
    m_PictureSizeX = pixels;
    notify("PictureSizeX");
    relayout();
}

void USButton::setPictureSizeY(int32_t pixels)
{
    m_PictureSize = PictureCustom;
    m_PictureSizeY = pixels;
    notify("PictureSizeY");
    relayout();
}

} // namespace vellumark
