// Loading and saving members of the alpha image control. A load decodes into
// a new picture and takes it only on success, so a failed load leaves the
// control's picture (and what it shows) as it was.

#include <cmath>
#include <cstring>

#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

#include "platform/runtime/Numbers.h"
#include "vellumark/controls/imagelists/IImageListIconSource.h"

namespace vellumark {

namespace {

} // namespace

// The common path of the load methods. The callable decodes into a local picture, and only a
// reported success together with a valid handle leads to the swap. After it the local object holds
// the old pixels and frees them on return, while m_dib stays the same object throughout. Layout
// and repaint are not done here, so a caller that wants them follows up with ApplyPictureEffects.
template <typename Load>
bool ZIDurirIdodi::loadInto(Load&& load)
{
    c32bppDIB fresh;
    // The new picture gets the interpolation setting and the GDI+ token before decoding, so that
    // the loader already works with them.
    fresh.HighQualityInterpolation(m_dib->HighQualityInterpolation());
    fresh.gdiToken(m_dib->gdiToken());
    if (!load(fresh) || !fresh.Handle())
        return false;
    m_dib->SwapDIBs(&fresh);
    // The saved masked pixels and the cached drawing both belong to the replaced picture. Kept,
    // they could put parts of it back into the new one.
    m_maskedPixels.clear();
    if (m_props & propCacheActive)
        m_cacheDib.reset();
    return true;
}

// Replaces missing sizes, meaning zero or less, by the control's own size and a missing depth by
// 32. Each argument is judged alone, so a width of 0 with a height of 24 fills in only the width.
// The arguments are references, so the caller sees the values used, even when the load then fails.
void ZIDurirIdodi::fillSizeArguments(int32_t& width, int32_t& height, int32_t& depth) const
{
    if (height <= 0)
        height = plat::roundToInt32Saturated(ScaleHeight());
    if (width <= 0)
        width = plat::roundToInt32Saturated(ScaleWidth());
    if (depth <= 0)
        depth = 32;
}

// Ends the loads whose source is an object and not a file: a standard picture, the clipboard or a
// handle. These bring no file bytes, so if the original format is to be kept, a PNG made from the
// pixels takes its place and GetStream and LoadImage_FromOrignalBytes have something to return. A
// failed PNG does not fail the load.
bool ZIDurirIdodi::afterObjectLoad(bool loaded)
{
    if (!loaded)
        return false;
    if (KeepOriginalFormat()) {
        QByteArray png;
        if (m_dib->SaveToStream_PNG(png))
            m_dib->SetOrginalFormat(png);
    }
    ApplyPictureEffects();
    return true;
}

// ---- Loading ----

bool ZIDurirIdodi::LoadImage_FromUSImageList(IImageListIconSource* objUSImageList, const QVariant& Index, const QVariant& Key)
{
    // Without a list the handle is 0, which LoadImage_FromHandle refuses, so the picture stays.
    const plat::HICON icon = objUSImageList ? objUSImageList->ExtractListIcon(Key, Index) : 0;
    const bool loaded = LoadImage_FromHandle(icon);
    if (icon)
        plat::DestroyIcon(icon); // made for this call; the picture holds its own pixels
    return loaded;
}

bool ZIDurirIdodi::LoadImage_FromPastedFiles(int32_t FileIndex, int32_t iconCx, int32_t iconCy, bool SaveFormat, int32_t iconBitDepth,
                                             int32_t& FileCount)
{
    // Index 0 goes directly to the held picture object, so it passes by the swap in loadInto and
    // leaves the masked pixels and the cache alone. Both branches hand FileCount on by reference.
    if (FileIndex == 0)
        return m_dib->LoadPicture_PastedFiles(0, iconCx, iconCy, SaveFormat, iconBitDepth, FileCount);
    return loadInto([&](c32bppDIB& p) { return p.LoadPicture_PastedFiles(FileIndex, iconCx, iconCy, SaveFormat, iconBitDepth, FileCount); });
}

bool ZIDurirIdodi::LoadImage_FromDropedFiles(plat::forms::DataObject* DragDrop_DataObject, int32_t FileIndex, int32_t iconCx, int32_t iconCy,
                                             bool SaveFormat, int32_t iconBitDepth)
{
    return loadInto(
        [&](c32bppDIB& p) { return p.LoadPicture_DropedFiles(DragDrop_DataObject, FileIndex, iconCx, iconCy, SaveFormat, iconBitDepth); });
}

bool ZIDurirIdodi::LoadImage_FromArray(const QByteArray& Bytes, int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth)
{
    // The sizes are settled before the decoding because a source with several icons is matched
    // against them.
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    if (!loadInto([&](c32bppDIB& p) {
            return p.LoadPicture_Stream(Bytes, desiredIconWidth, desiredIconHeight, 0, 0, KeepOriginalFormat(), desiredIconBitDepth);
        }))
        return false;
    // Reached only after the swap, so the effects are worked out for the new picture and a failed
    // load never touches the layout.
    ApplyPictureEffects();
    return true;
}

bool ZIDurirIdodi::LoadImage_FromArray(const QByteArray& Bytes)
{
    // Zeros ask fillSizeArguments for the control's size and 32 bits. They need to be variables
    // because the full version takes references and writes to them.
    int32_t w = 0, h = 0, d = 0;
    return LoadImage_FromArray(Bytes, w, h, d);
}

bool ZIDurirIdodi::LoadImage_FromFile(const QString& FileName, int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth)
{
    // Same course as for a byte array: settle the sizes, decode into a new picture, swap, then
    // apply the effects. KeepOriginalFormat is passed on so that the loader can hold on to the
    // file's bytes.
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    if (!loadInto([&](c32bppDIB& p) {
            return p.LoadPicture_File(FileName, desiredIconWidth, desiredIconHeight, KeepOriginalFormat(), desiredIconBitDepth);
        }))
        return false;
    ApplyPictureEffects();
    return true;
}

bool ZIDurirIdodi::LoadImage_FromFile(const QString& FileName)
{
    int32_t w = 0, h = 0, d = 0;
    return LoadImage_FromFile(FileName, w, h, d);
}

bool ZIDurirIdodi::LoadImage_FromStdPicture(const plat::forms::PictureRef& stdPic)
{
    return afterObjectLoad(loadInto([&](c32bppDIB& p) { return p.LoadPicture_StdPicture(stdPic); }));
}

bool ZIDurirIdodi::LoadImage_FromClipboard()
{
    return afterObjectLoad(loadInto([](c32bppDIB& p) { return p.LoadPicture_ClipBoard(); }));
}

bool ZIDurirIdodi::LoadImage_FromHandle(plat::HGDIOBJ Handle)
{
    // A null handle is turned away before a new picture is even created. The image list loader
    // relies on this when it gets no icon.
    if (!Handle)
        return false;
    return afterObjectLoad(loadInto([&](c32bppDIB& p) { return p.LoadPicture_ByHandle(Handle); }));
}

bool ZIDurirIdodi::LoadImage_FromResource(const QString& ResourceFolder, const QVariant& ResSection, const QVariant& ResID,
                                          int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth)
{
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    if (!loadInto([&](c32bppDIB& p) {
            return p.LoadPicture_Resource(ResID, ResSection, ResourceFolder, desiredIconWidth, desiredIconHeight, 0, 0, desiredIconBitDepth);
        }))
        return false;
    ApplyPictureEffects();
    return true;
}

bool ZIDurirIdodi::LoadImage_FromOrignalBytes(int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth)
{
    fillSizeArguments(desiredIconWidth, desiredIconHeight, desiredIconBitDepth);
    // The kept file bytes are fetched into a local array first, so they do not depend on the
    // picture that the swap replaces.
    QByteArray held;
    if (!m_dib->GetOrginalFormat(held))
        return false;
    if (!loadInto([&](c32bppDIB& p) {
            // The flag is true here, where LoadImage_FromArray passes the KeepOriginalFormat
            // property, so the reload asks for the bytes to be kept whatever that property says.
            // This allows the same bytes to be decoded again at another size.
            return p.LoadPicture_Stream(held, desiredIconWidth, desiredIconHeight, 0, 0, true, desiredIconBitDepth);
        }))
        return false;
    ApplyPictureEffects();
    return true;
}

// Takes the sizes as they come, without filling in missing ones. The result of the load is not
// reported, and the steps after it run in either case.
void ZIDurirIdodi::SetStream(const QByteArray& inStream, int32_t& cX, int32_t& cY, int32_t& bitDepth)
{
    loadInto([&](c32bppDIB& p) { return p.LoadPicture_Stream(inStream, cX, cY, 0, 0, true, bitDepth); });
    const int32_t method = m_scaleMethod;
    // The effects are applied with automatic sizing on and scale method 3, whatever the control is
    // set to. Both settings are saved first and put back afterwards.
    const int32_t autoSize = m_props & propAutoSize;
    m_props |= propAutoSize;
    m_scaleMethod = 3;
    ApplyPictureEffects();
    m_scaleMethod = method;
    // Only the automatic sizing bit is restored: it is cleared and then set again if it was set
    // before. Other bits that changed in between keep their new state.
    m_props = (m_props & ~propAutoSize) | autoSize;
    PropertyChanged(QStringLiteral("ScaleMethod"));
}

// Runs differently in the two modes: at run time the control becomes empty, while in the designer
// a placeholder takes the picture's place so that the control stays visible.
void ZIDurirIdodi::ClearImage()
{
    if (m_props & propCacheActive)
        m_cacheDib.reset();
    m_dib->DestroyDIB();
    m_maskedPixels.clear();
    if (m_userMode) {
        m_layout.imgWidth = m_layout.imgHeight = 0;
        if (m_hitRegion)
            plat::DeleteObject(m_hitRegion);
        // The handle is zeroed after the deletion because later rebuilds delete any region that is
        // not 0.
        m_hitRegion = 0;
        repaint();
        return;
    }
    // The placeholder takes the size the old picture had in the layout, or the control's size if
    // there was none. The layout still has the old numbers at this point, so they are read before
    // RefreshLayout.
    const int32_t w = m_layout.imgWidth > 0 ? m_layout.imgWidth : plat::roundToInt32Saturated(ScaleWidth());
    const int32_t h = m_layout.imgHeight > 0 ? m_layout.imgHeight : plat::roundToInt32Saturated(ScaleHeight());
    makePlaceholder(w, h);
    RefreshLayout();
}

// ---- The picture ----

plat::forms::PictureRef ZIDurirIdodi::Picture() const
{
    const c32bppDIB& dib = *m_dib;
    // Without pixels there is no picture object, so callers have to expect null.
    if (!dib.BitsPointer() || dib.Width() <= 0 || dib.Height() <= 0)
        return nullptr;
    plat::Surface pixels(dib.Width(), dib.Height());
    const bool opaque = dib.Alpha() == ENUM_ALPHA_TYPE::AlphaNone;
    // Sizes and row positions are calculated as size_t, which keeps large pictures from
    // overflowing an int. For a height of 10, surface row 0 is copied from DIB row 9.
    const size_t rowBytes = static_cast<size_t>(dib.Width()) * 4;
    for (int y = 0; y < dib.Height(); ++y) {
        uint32_t* row = pixels.row(y);
        // The DIB's rows are bottom-up.
        std::memcpy(row, dib.BitsPointer() + static_cast<size_t>(dib.Height() - 1 - y) * static_cast<size_t>(dib.scanWidth()), rowBytes);
        // A picture of type AlphaNone does not use its alpha bytes, but the surface does. They are
        // set to full here, so 0x00336699 becomes 0xFF336699 and does not vanish.
        if (opaque)
            for (int x = 0; x < dib.Width(); ++x)
                row[x] |= 0xFF000000u;
    }
    return plat::forms::StdPicture::fromSurface(std::move(pixels));
}

bool ZIDurirIdodi::ResizeImage(int32_t Height, int32_t Width)
{
    // This method takes the height first, while Resize takes the width first, so the arguments
    // change places.
    return m_dib->Resize(Width, Height);
}

bool ZIDurirIdodi::TrimImage(bool UpdateDIB, int32_t Method, int32_t& x, int32_t& y, int32_t& Width, int32_t& Height)
{
    return m_dib->TrimImage(UpdateDIB, Method, x, y, Width, Height);
}

bool ZIDurirIdodi::Render(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX, int32_t SrcY,
                          int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, bool Blend, bool SetHalfTone, c32bppDIB* destHostDIB,
                          ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment, float Angle, bool CenterOnDestXY)
{
    // Draws with the arguments of this call and not with the control's own settings. Inside this
    // method Opacity and grayScale are the parameters, which hide the properties of the same
    // names.
    return m_dib->Render(destinationDC, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, Blend, SetHalfTone,
                         destHostDIB, grayScale, LightAdjustment, Angle, CenterOnDestXY);
}

bool ZIDurirIdodi::GetImageBytes(QByteArray& imgBytes, int32_t& scanWidth, bool asArray2D, bool asBGRformat, bool asBottomUp, bool asPreMultiplied,
                                 bool asFileFormat)
{
    const ENUM_IMAGE_FORMAT type = m_dib->ImageType();
    // An error, an empty picture and the checkerboard placeholder all count as no image, so
    // placeholder pixels are never handed out.
    if (type == ENUM_IMAGE_FORMAT::ImageError || type == ENUM_IMAGE_FORMAT::ImageNone || type == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return false;
    if (asFileFormat) {
        // File bytes are looked for in a fixed order: the kept original, then a PNG if GDI+ or
        // zlib is there to write it, then a bitmap. scanWidth is not set on this path.
        if (m_dib->GetOrginalFormat(imgBytes))
            return true;
        if (m_dib->isGDIplusEnabled() || m_dib->isZlibEnabled())
            return m_dib->SaveToStream_PNG(imgBytes);
        return m_dib->SaveToStream_Bitmap(imgBytes, false, 0);
    }
    // For raw pixels the caller needs the row length to step through the array, so it is returned
    // along with the bytes.
    scanWidth = m_dib->scanWidth();
    return m_dib->GetDIBbits(imgBytes, asArray2D, asBGRformat, true, false, asBottomUp, 0, 0, 0, 0, asPreMultiplied);
}

bool ZIDurirIdodi::SetImageBytes(const QByteArray& imgBytes, bool isBGRformat, bool isBottomUp)
{
    if (m_dib->ImageType() == ENUM_IMAGE_FORMAT::ImageError)
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(imgBytes.constData());
    // The span only looks into the caller's array and copies nothing itself. The array outlives
    // the call, so the view stays valid while SetDIBbits reads it.
    if (!m_dib->SetDIBbits(std::span<const uint8_t>(data, static_cast<size_t>(imgBytes.size())), isBGRformat, true, false, isBottomUp))
        return false;
    // New pixels can have a different alpha, so the cache and the hit shape are renewed before the
    // repaint, with the same steps as in rebuild.
    if (!BuildRenderCache(false, true))
        BuildHitRegion();
    repaint();
    return true;
}

ENUM_IMAGE_FORMAT ZIDurirIdodi::ImageType() const
{
    const ENUM_IMAGE_FORMAT type = m_dib->ImageType();
    if (type == ENUM_IMAGE_FORMAT::ImageError || type == ENUM_IMAGE_FORMAT::ImageNone || type == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return ENUM_IMAGE_FORMAT::ImageNone;
    // The decoded type is reported only if the original format is being kept. Otherwise the answer
    // is the format a save would produce, PNG or bitmap, chosen by the same test as in
    // GetImageBytes.
    if (KeepOriginalFormat())
        return type;
    if (m_dib->isGDIplusEnabled() || m_dib->isZlibEnabled())
        return ENUM_IMAGE_FORMAT::ImagePNG;
    return ENUM_IMAGE_FORMAT::ImageBitmap;
}

bool ZIDurirIdodi::GetStream(QByteArray& outStream) const
{
    // The placeholder is no picture of the user's and is not given out. Otherwise success depends
    // on whether original bytes are held.
    if (m_dib->ImageType() == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return false;
    return m_dib->GetOrginalFormat(outStream);
}

// ---- Saving ----

std::unique_ptr<c32bppDIB> ZIDurirIdodi::renderedCopy(float LightAdjustment)
{
    // Draws the picture with the control's opacity, gray formula and angle into a new picture of
    // the same size, which the caller then owns. Null means that there was nothing to draw or that
    // the new picture could not be created.
    const int32_t W = m_dib->Width(), H = m_dib->Height();
    if (!m_dib->Handle() || W <= 0 || H <= 0)
        return nullptr;
    auto copy = std::make_unique<c32bppDIB>();
    copy->gdiToken(m_dib->gdiToken());
    if (!copy->InitializeDIB(W, H))
        return nullptr;
    // The target is the copy and not a device context, hence the 0 in front. The last argument
    // makes the position the centre, so a picture of 100 by 60 is placed at (50, 30) and turns
    // about its middle.
    m_dib->Render(0, W / 2, H / 2, W, H, 0, 0, 0, 0, m_opacity, true, true, copy.get(), static_cast<ENUM_GRAY_SCALE_FORMULAS>(m_grayFormula),
                  LightAdjustment, static_cast<float>(m_rotation), true);
    int32_t x = 0, y = 0, w = 0, h = 0;
    // The trimming changes the copy itself. The bounds it returns are not needed.
    copy->TrimImage(true, 0, x, y, w, h);
    return copy;
}

// Makes the drawn copy and hands it to the callable, which writes it in one format. If no copy
// could be made, the callable does not run and no file is touched. The copy is freed on return.
template <typename Save>
bool ZIDurirIdodi::saveRendered(float LightAdjustment, Save&& save)
{
    std::unique_ptr<c32bppDIB> copy = renderedCopy(LightAdjustment);
    return copy && save(*copy);
}

bool ZIDurirIdodi::SaveRederedToBMP(const QString& FileName, bool KeepPreMultipliedPixels, int32_t TransparentFillColor, float LightAdjustment)
{
    // The SaveRedered methods write the picture with the control's effects, through saveRendered.
    // The SaveTo methods further down write the held pixels without opacity, gray formula or
    // angle.
    return saveRendered(LightAdjustment, [&](c32bppDIB& c) {
        return c.SaveToFile_Bitmap(FileName, KeepPreMultipliedPixels, static_cast<plat::COLORREF>(TransparentFillColor));
    });
}

bool ZIDurirIdodi::SaveRederedToGIF(const QString& FileName, bool& UseAdaptivePalette, uint8_t OpaquessTolerance, float LightAdjustment)
{
    // The palette flag is captured by reference, so the writer works on the caller's own variable.
    return saveRendered(LightAdjustment, [&](c32bppDIB& c) { return c.SaveToFile_GIF(FileName, UseAdaptivePalette, OpaquessTolerance); });
}

bool ZIDurirIdodi::SaveRederedToJPG(const QString& FileName, int32_t Quality, int32_t TransparentFillColor, float LightAdjustment)
{
    return saveRendered(LightAdjustment,
                        [&](c32bppDIB& c) { return c.SaveToFile_JPG(FileName, Quality, static_cast<plat::COLORREF>(TransparentFillColor)); });
}

bool ZIDurirIdodi::SaveRederedToPNG(const QString& FileName, float LightAdjustment)
{
    return saveRendered(LightAdjustment, [&](c32bppDIB& c) { return c.SaveToFile_PNG(FileName); });
}

bool ZIDurirIdodi::SaveRederedToTGA(const QString& FileName, bool Compress, bool ReduceBitDepth, bool AllowPreMultipliedPixels,
                                    float LightAdjustment)
{
    return saveRendered(LightAdjustment,
                        [&](c32bppDIB& c) { return c.SaveToFile_TGA(FileName, Compress, ReduceBitDepth, AllowPreMultipliedPixels); });
}

bool ZIDurirIdodi::SaveToBMPStream(QByteArray& Bytes, bool KeepPreMultipliedPixels, int32_t TransparentFillColor)
{
    return m_dib->SaveToStream_Bitmap(Bytes, KeepPreMultipliedPixels, static_cast<plat::COLORREF>(TransparentFillColor));
}

bool ZIDurirIdodi::SaveToGIFStream(QByteArray& Bytes, bool UseAdaptivePallet, int32_t OpaquenessTolerance)
{
    // Checked before the cast to uint8_t, where 256 would turn into 0 and look like a valid
    // tolerance.
    if (OpaquenessTolerance < 0 || OpaquenessTolerance > 255)
        return false;
    return m_dib->SaveToStream_GIF(Bytes, UseAdaptivePallet, static_cast<uint8_t>(OpaquenessTolerance));
}

bool ZIDurirIdodi::SaveToJPGStream(QByteArray& Bytes, int32_t Quality)
{
    return m_dib->SaveToStream_JPG(Bytes, Quality);
}

bool ZIDurirIdodi::SaveToPNGStream(QByteArray& Bytes)
{
    return m_dib->SaveToStream_PNG(Bytes);
}

bool ZIDurirIdodi::SaveToTGAStream(QByteArray& Bytes, bool Compress, bool ReduceBitDepth, bool AllowPreMultipliedPixels)
{
    return m_dib->SaveToStream_TGA(Bytes, Compress, ReduceBitDepth, AllowPreMultipliedPixels);
}

bool ZIDurirIdodi::SaveToBMP(const QString& FileName, bool KeepPreMultipliedPixels, int32_t TransparentFillColor)
{
    return m_dib->SaveToFile_Bitmap(FileName, KeepPreMultipliedPixels, static_cast<plat::COLORREF>(TransparentFillColor));
}

bool ZIDurirIdodi::SaveToGIF(const QString& FileName, bool& UseAdaptivePalette, uint8_t OpaquessTolerance)
{
    return m_dib->SaveToFile_GIF(FileName, UseAdaptivePalette, OpaquessTolerance);
}

bool ZIDurirIdodi::SaveToJPG(const QString& FileName, int32_t Quality, int32_t TransparentFillColor)
{
    return m_dib->SaveToFile_JPG(FileName, Quality, static_cast<plat::COLORREF>(TransparentFillColor));
}

bool ZIDurirIdodi::SaveToPNG(const QString& FileName)
{
    return m_dib->SaveToFile_PNG(FileName);
}

bool ZIDurirIdodi::SaveToTGA(const QVariant& FileName, bool Compress, bool ReduceBitDepth, bool AllowPreMultipliedPixels)
{
    // The name arrives as a variant, and one that cannot be converted to text yields an empty
    // string.
    return m_dib->SaveToFile_TGA(FileName.toString(), Compress, ReduceBitDepth, AllowPreMultipliedPixels);
}

} // namespace vellumark
