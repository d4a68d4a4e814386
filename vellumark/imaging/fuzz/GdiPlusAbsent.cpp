// The GDI+ flat interface as it answers when GDI+ is absent (the stand-in
// switched off): no start-up, every call fails. The fuzz build has no Qt Gui
// for the stand-in itself.
#include "platform/gdi/gdiplus/GdiPlus.h"

namespace plat::gdiplus {

// The value sits in a function-local static, so the returned reference stays valid after the call.
const GUID& EncoderQuality()
{
    static const GUID g{};
    return g;
}

bool gdiplusAvailable() { return false; }

// Start-up reports GenericError, while the calls below report GdiplusNotInitialized.
Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput*, void*)
{
    // A caller that passes a token gets 0 back, not whatever the variable held before; a null
    // token is accepted.
    if (token)
        *token = 0;
    return Status::GenericError;
}

// Nothing was ever started, so whatever token comes in is ignored.
void GdiplusShutdown(uintptr_t) {}

// One body for every call below. Arguments are neither read nor written, so handles, sizes and
// bounds passed for output keep their old contents and a caller has to go by the returned status.
// The dispose and delete calls fail in the same way and release nothing.
#define ABSENT return Status::GdiplusNotInitialized;
Status GdipCreateBitmapFromScan0(int, int, int, int, uint8_t*, GpBitmap**) { ABSENT }
Status GdipImageRotateFlip(GpImage*, int) { ABSENT }
Status GdipLoadImageFromFile(const QString&, GpImage**) { ABSENT }
Status GdipLoadImageFromStream(Stream*, GpImage**) { ABSENT }
Status GdipDisposeImage(GpImage*) { ABSENT }
Status GdipGetImageBounds(GpImage*, RectF*, int*) { ABSENT }
Status GdipGetImageEncodersSize(uint32_t*, uint32_t*) { ABSENT }
Status GdipGetImageEncoders(uint32_t, uint32_t, ImageCodecInfo*) { ABSENT }
Status GdipSaveImageToFile(GpImage*, const QString&, const GUID*, const EncoderParameters*) { ABSENT }
Status GdipSaveImageToStream(GpImage*, Stream*, const GUID*, const EncoderParameters*) { ABSENT }
Status GdipCreateFromHDC(HDC, GpGraphics**) { ABSENT }
Status GdipDeleteGraphics(GpGraphics*) { ABSENT }
Status GdipSetInterpolationMode(GpGraphics*, int) { ABSENT }
Status GdipRotateWorldTransform(GpGraphics*, float, int) { ABSENT }
Status GdipTranslateWorldTransform(GpGraphics*, float, float, int) { ABSENT }
Status GdipCreateImageAttributes(GpImageAttributes**) { ABSENT }
Status GdipDisposeImageAttributes(GpImageAttributes*) { ABSENT }
Status GdipSetImageAttributesColorMatrix(GpImageAttributes*, int, bool, const ColorMatrix*, const ColorMatrix*, int) { ABSENT }
Status GdipDrawImageRectRectI(GpGraphics*, GpImage*, int, int, int, int, int, int, int, int, int, const GpImageAttributes*, void*, void*) { ABSENT }
#undef ABSENT

} // namespace plat::gdiplus
