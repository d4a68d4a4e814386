// The bitmap object itself: construction, switches, the DIB section and its
// memory DC, swapping and the kept source bytes.
#include "vellumark/imaging/c32bppDIB.h"

#include <cstring>

#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

c32bppDIB::c32bppDIB()
{
    // An NT-family system of version 6.1 or later: the system AlphaBlend is
    // reliable and on, file names are wide.
    m_osCaps = kCapsAlphaBlendFriendly | kCapsAlphaBlendReliable | kCapsWideFiles;
    // Has to follow the assignment above, which would wipe the GDI+ bit. The bit stays off when
    // the bridge reports that GDI+ is not usable.
    isGDIplusEnabled(true);
    if (isGDIplusEnabled())
        m_HighQuality = true;
    m_ImageType = ENUM_IMAGE_FORMAT::ImageError;
}

c32bppDIB::~c32bppDIB()
{
    // The section and the DC are plain handles that no member's destructor would free.
    DestroyDIB();
}

int32_t c32bppDIB::scanWidth() const
{
    const int64_t w = int64_t(m_Width) * 4;
    return w > INT32_MAX ? 0 : static_cast<int32_t>(w);
}

bool c32bppDIB::isZlibEnabled() const
{
    return ZlibBinding::available();
}

void c32bppDIB::isAlphaBlendFriendly(bool value)
{
    // Switching off works in any state; switching on is ignored unless the reliable or the opt-in
    // bit is set.
    if (!value)
        m_osCaps &= ~kCapsAlphaBlendFriendly;
    else if (m_osCaps & (kCapsAlphaBlendReliable | kCapsAlphaBlendOptIn))
        m_osCaps |= kCapsAlphaBlendFriendly;
}

void c32bppDIB::isGDIplusEnabled(bool value)
{
    if (value == isGDIplusEnabled())
        return;
    // Cleared first, so that a barred or failed start leaves GDI+ off.
    m_osCaps &= ~kCapsGdiPlusEnabled;
    if (value && !(m_osCaps & kCapsGdiPlusNever)) {
        std::unique_ptr<cGDIPlus> temporary;
        intptr_t token = 0;
        if (bridge(temporary).isGDIplusOk(token, false))
            m_osCaps |= kCapsGdiPlusEnabled;
    }
}

void c32bppDIB::gdiToken(intptr_t value)
{
    // A kept bridge is dropped before the token changes, so none lives on from the old token.
    if (m_KeepGDIplus)
        m_GDIplus.reset();
    m_gdiToken = value;
}

void c32bppDIB::KeepGDIplusActive(bool value)
{
    m_KeepGDIplus = value && isGDIplusEnabled();
    if (!m_KeepGDIplus)
        m_GDIplus.reset();
}

cGDIPlus& c32bppDIB::bridge(std::unique_ptr<cGDIPlus>& temporary)
{
    if (m_GDIplus)
        return *m_GDIplus;
    // The caller's variable owns the fresh bridge, so the returned reference is good only as long
    // as that variable.
    temporary = std::make_unique<cGDIPlus>();
    return *temporary;
}

void c32bppDIB::ManageOwnDC(bool value)
{
    if (!value) {
        if (m_hDC) {
            // GDI wants a DC's original object back before the DC is deleted; this also frees the
            // DIB to be selected elsewhere.
            if (m_prevObj)
                plat::SelectObject(m_hDC, m_prevObj);
            m_prevObj = 0;
            plat::DeleteDC(m_hDC);
            m_hDC = 0;
        }
    } else if (!m_hDC && m_Handle) {
        // Without a bitmap no DC is made yet; InitializeDIB makes it later, because m_ManageDC is
        // set below.
        m_hDC = plat::CreateCompatibleDC(0);
    }
    m_ManageDC = value;
}

plat::HDC c32bppDIB::LoadDIBinDC(bool bSelect)
{
    if (bSelect) {
        if (!m_Handle)
            return 0;
        if (!m_hDC)
            m_hDC = plat::CreateCompatibleDC(0);
        if (!m_hDC)
            return 0;
        // m_prevObj doubles as the mark that the DIB is selected. A second call returns the same
        // DC and does not overwrite the object to restore.
        if (!m_prevObj)
            m_prevObj = plat::SelectObject(m_hDC, m_Handle);
        return m_hDC;
    }
    if (m_prevObj) {
        plat::SelectObject(m_hDC, m_prevObj);
        // A managed DC outlives the release, for the next selection; otherwise it goes with it.
        if (!m_ManageDC) {
            plat::DeleteDC(m_hDC);
            m_hDC = 0;
        }
        m_prevObj = 0;
    }
    return 0;
}

bool c32bppDIB::InitializeDIB(int32_t Width, int32_t Height, bool blank)
{
    // The old picture goes before the size is checked, so a refused size leaves the object empty.
    DestroyDIB();
    if (Width < 0 || Height == 0)
        return false;
    if (Height < 0)
        Height = -Height; // INT32_MIN stays negative and is refused below
    // The limit is 268435456 pixels: 16384 x 16384 just passes, 20000 x 20000 does not. Its 4
    // bytes a pixel still fit the 32-bit size field below.
    if (Width == 0 || Height < 0 || int64_t(Width) * Height > PixelArray::kMaxPixels)
        return false;
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = plat::BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<uint32_t>(int64_t(Width) * Height * 4);
    void* bits = nullptr;
    const plat::HBITMAP section = blank ? plat::CreateDIBSection(plat::GetScreenDC(), &info, plat::DIB_RGB_COLORS, &bits)
                                        : plat::CreateDIBSectionForOverwrite(plat::GetScreenDC(), &info, plat::DIB_RGB_COLORS, &bits);
    if (!section || !bits) {
        if (section)
            plat::DeleteObject(section);
        return false;
    }
    // The DC is only made here; LoadDIBinDC selects the section into it.
    if (m_ManageDC && !m_hDC)
        m_hDC = plat::CreateCompatibleDC(0);
    m_Handle = section;
    m_Pointer = static_cast<uint8_t*>(bits);
    m_Width = Width;
    m_Height = Height;
    // A new section's bits come zeroed (or are the caller's to write): only
    // the kinds are set, as erasing sets them.
    m_ImageType = ENUM_IMAGE_FORMAT::ImageNone;
    // Zeroed pixels have alpha 0 throughout, which counts as simple alpha.
    m_AlphaType = ENUM_ALPHA_TYPE::AlphaSimple;
    return true;
}

void c32bppDIB::DestroyDIB()
{
    m_GDIplus.reset();
    if (m_hDC) {
        // The order matters: GDI does not delete a bitmap that is selected into a DC, so the DIB
        // leaves the DC before DeleteObject.
        if (m_prevObj)
            plat::SelectObject(m_hDC, m_prevObj);
        plat::DeleteDC(m_hDC);
        m_hDC = 0;
    }
    if (m_Handle) {
        plat::DeleteObject(m_Handle);
        // Cleared only along with a bitmap: source bytes given to an empty object outlast this
        // call.
        m_SourceBytes.clear();
    }
    m_Width = m_Height = 0;
    m_Handle = 0;
    m_Pointer = nullptr;
    m_prevObj = 0;
    m_AlphaType = ENUM_ALPHA_TYPE::AlphaNone;
    m_ImageType = ENUM_IMAGE_FORMAT::ImageError;
}

void c32bppDIB::EraseDIB()
{
    if (!m_Handle)
        return;
    // The section, its DC and the kept source bytes stay; only pixels and kinds are reset.
    std::memset(m_Pointer, 0, size_t(m_Width) * size_t(m_Height) * 4);
    m_ImageType = ENUM_IMAGE_FORMAT::ImageNone;
    m_AlphaType = ENUM_ALPHA_TYPE::AlphaSimple;
}

bool c32bppDIB::GetOrginalFormat(QByteArray& outStream) const
{
    outStream = m_SourceBytes;
    return !outStream.isEmpty();
}

void c32bppDIB::SwapDIBs(c32bppDIB* other)
{
    if (!other || other == this)
        return;
    m_GDIplus.reset();
    other->m_GDIplus.reset();
    // An own DC gives its DIB up first and takes the new one after.
    const bool reselectThis = m_hDC != 0;
    const bool reselectOther = other->m_hDC != 0;
    // Releasing a selected DIB deletes a DC that is not managed, which is why both flags are read
    // beforehand.
    LoadDIBinDC(false);
    other->LoadDIBinDC(false);
    // Only the picture moves. Tag, token, switches, PNG properties and DC stay with their object.
    std::swap(m_Handle, other->m_Handle);
    std::swap(m_Pointer, other->m_Pointer);
    std::swap(m_Width, other->m_Width);
    std::swap(m_Height, other->m_Height);
    std::swap(m_ImageType, other->m_ImageType);
    std::swap(m_AlphaType, other->m_AlphaType);
    std::swap(m_SourceBytes, other->m_SourceBytes);
    // Makes the DC anew if the release deleted it. An object that received no bitmap is left
    // unselected.
    if (reselectThis && m_Handle)
        LoadDIBinDC(true);
    if (reselectOther && other->m_Handle)
        other->LoadDIBinDC(true);
}

std::unique_ptr<c32bppDIB> c32bppDIB::makeSibling(int32_t width, int32_t height, bool withSwitches) const
{
    auto made = std::make_unique<c32bppDIB>();
    made->gdiToken(m_gdiToken);
    if (!made->InitializeDIB(width, height))
        return nullptr;
    if (withSwitches) {
        // A new object starts with the constructor's defaults, so without this step the sibling
        // may differ from this object in GDI+ and quality.
        made->isGDIplusEnabled(isGDIplusEnabled());
        made->HighQualityInterpolation(m_HighQuality);
    }
    // Set after InitializeDIB, which resets both kinds. The pixels are not copied: the sibling is
    // blank until the caller draws into it.
    made->ImageType(m_ImageType);
    made->Alpha(m_AlphaType);
    made->SetOrginalFormat(m_SourceBytes);
    made->Tag(m_Tag);
    return made;
}

c32bppDIB::SourceDC::SourceDC(c32bppDIB& dib) : m_dib(dib)
{
    // The two flags record what this guard did itself, so the destructor undoes just that. With
    // the DIB already selected it changes nothing, and guards can nest.
    if (!dib.m_hDC) {
        dib.m_hDC = plat::CreateCompatibleDC(0);
        m_madeDC = true;
    }
    if (dib.m_hDC && !dib.m_prevObj) {
        dib.m_prevObj = plat::SelectObject(dib.m_hDC, dib.m_Handle);
        m_selected = true;
    }
}

c32bppDIB::SourceDC::~SourceDC()
{
    // Deselect first, then delete, as the DC must not be deleted while it holds the DIB.
    if (m_selected && m_dib.m_hDC) {
        plat::SelectObject(m_dib.m_hDC, m_dib.m_prevObj);
        m_dib.m_prevObj = 0;
    }
    if (m_madeDC && m_dib.m_hDC) {
        plat::DeleteDC(m_dib.m_hDC);
        m_dib.m_hDC = 0;
    }
}

intptr_t c32bppDIB::CreateGDIplusToken()
{
    std::unique_ptr<cGDIPlus> temporary;
    intptr_t token = 0;
    // The token is not stored in m_gdiToken; the caller keeps it and hands it to
    // DestroyGDIplusToken. 0 means that none was made.
    return bridge(temporary).isGDIplusOk(token, true) ? token : 0;
}

bool c32bppDIB::DestroyGDIplusToken(intptr_t Token)
{
    if (Token == 0)
        return false;
    std::unique_ptr<cGDIPlus> temporary;
    bridge(temporary).ManageGDIplusToken(Token, true);
    return false;
}

} // namespace vellumark
