// The picture loader from arbitrary bytes, and the picture drawn: BMP, JPEG
// and icon data with every header field wrong in turn. The GDI+ stand-in is
// not built in.
#include <cstddef>
#include <cstdint>

#include "platform/forms/PictureLoader.h"
#include "platform/forms/fuzz/FuzzPictureSize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    if (fuzz_support::claimsLargePicture(bytes))
        return 0;
    const plat::forms::PictureRef picture = plat::forms::OleLoadPicture(bytes);
    if (!picture)
        return 0;
    if (picture->Type() == plat::forms::PictureType::None || picture->pixels().isNull())
        __builtin_trap();
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biBitCount = 32;
    const plat::HDC dc = plat::CreateCompatibleDC(0);
    void* bits = nullptr;
    const plat::HBITMAP target = plat::CreateDIBSection(dc, &info, plat::DIB_RGB_COLORS, &bits);
    const plat::HGDIOBJ old = plat::SelectObject(dc, target);
    picture->Render(dc, 0, 0, 16, 16, 0, picture->Height(), picture->Width(), -picture->Height());
    plat::SelectObject(dc, old);
    plat::DeleteObject(target);
    plat::DeleteDC(dc);
    return 0;
}
