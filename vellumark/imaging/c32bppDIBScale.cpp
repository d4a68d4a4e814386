// Scale modes, resizing and copying at another size.
#include <cmath>
#include <cstring>

#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

// Computes a size without drawing anything. Without a picture the two output values are left
// untouched, so callers should set them beforehand.
void c32bppDIB::ScaleImage(int32_t destWidth, int32_t destHeight, int32_t& newWidth, int32_t& newHeight, ENUM_SCALE_OPTIONS ScaleMode) const
{
    if (!m_Handle)
        return;
    switch (ScaleMode) {
    case ENUM_SCALE_OPTIONS::ScaleToSize:
    case ENUM_SCALE_OPTIONS::ScaleDownAsNeeded: {
        // The ratios are single precision, as callers' sizes depend on it
        // (10 x 10 into 7 x 7 gives 6 x 6).
        float xRatio = float(double(destWidth) / m_Width);
        float yRatio = float(double(destHeight) / m_Height);
        // Enlarging is ruled out when both ratios exceed 1: 100 x 50 into 200 x 200 gives 2 and 4,
        // reset to 1, so the size stays 100 x 50. If just one exceeds 1, the minimum below already
        // picks the other.
        if (ScaleMode == ENUM_SCALE_OPTIONS::ScaleDownAsNeeded && xRatio > 1 && yRatio > 1)
            xRatio = yRatio = 1;
        // The smaller ratio makes both sides fit: 200 x 100 into 50 x 50 gives 0.25 and 0.5, so
        // the result is 50 x 25.
        const float ratio = std::min(xRatio, yRatio);
        // The float 0.7 lies slightly below 0.7, so times 10 it floors to 6; ratios kept in double
        // would give 7. A very thin picture can come out with a side of 0, as 1000 x 1 into 100 x
        // 100 does.
        newWidth = int32_t(std::floor(double(ratio) * m_Width));
        newHeight = int32_t(std::floor(double(ratio) * m_Height));
        break;
    }
    case ENUM_SCALE_OPTIONS::ScaleStretched:
        newWidth = destWidth;
        newHeight = destHeight;
        break;
    default:
        newWidth = m_Width;
        newHeight = m_Height;
        break;
    }
}

// Draws the whole picture into target, either through GDI+ or with the own pixel stages. A
// negative size mirrors that axis. The target must already measure the absolute new size, since
// the resampler takes its size from the target.
bool c32bppDIB::drawScaledInto(c32bppDIB& target, int32_t newWidth, int32_t newHeight, bool viaGdiplus)
{
    if (viaGdiplus) {
        std::unique_ptr<cGDIPlus> temporary;
        cGDIPlus& gdiplus = bridge(temporary);
        SourceDC self(*this);
        const plat::HDC dc = target.LoadDIBinDC(true);
        const bool ok = dc && gdiplus.RenderGDIplus(*this, dc, 0, 100, 0, 0, newWidth, newHeight, 0, 0, m_Width, m_Height, true,
                                                    ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, m_gdiToken, 0);
        // Runs whether or not the drawing worked, so the target is out of its DC before the caller
        // uses its pixels.
        target.LoadDIBinDC(false);
        return ok;
    }
    // Zero turns the light adjustment off in both stages, which take it by reference and so need a
    // variable.
    float light = 0;
    int32_t w = std::abs(newWidth), h = std::abs(newHeight);
    PixelArray unused;
    if (newWidth < 0 || newHeight < 0) {
        // Mirrored first; scaled from the mirrored copy when the size changes.
        PixelArray mirrored;
        // MirrorCopy reads the request from the signs of mw and mh and then writes back positive
        // sizes.
        int32_t x = 0, y = 0, mw = newWidth < 0 ? -m_Width : m_Width, mh = newHeight < 0 ? -m_Height : m_Height;
        if (!MirrorCopy(x, y, m_Width, m_Height, mw, mh, mirrored, nullptr, light))
            return false;
        // With no change of size the mirrored copy is already the result. The size test guards the
        // memcpy, which fills the target in one block.
        if (w == m_Width && h == m_Height) {
            if (target.Width() != w || target.Height() != h)
                return false;
            std::memcpy(target.BitsPointer(), mirrored.bits(), mirrored.byteCount());
            return true;
        }
        return ResampleImage(unused, &mirrored, &target, 0, 0, m_Width, m_Height, 0, 0, w, h, light);
    }
    return ResampleImage(unused, nullptr, &target, 0, 0, m_Width, m_Height, 0, 0, w, h, light);
}

// A size of 0 keeps that side and a negative one mirrors it. The work is done in a second bitmap
// that is swapped in at the end.
bool c32bppDIB::Resize(int32_t newWidth, int32_t newHeight)
{
    if (!m_Handle)
        return false;
    if (newWidth == 0)
        newWidth = m_Width;
    if (newHeight == 0)
        newHeight = m_Height;
    // A size such as -m_Width does not match here, so a pure mirroring still goes through the
    // drawing below.
    if (newWidth == m_Width && newHeight == m_Height)
        return true;
    std::unique_ptr<c32bppDIB> resized = makeSibling(std::abs(newWidth), std::abs(newHeight), true);
    if (!resized)
        return false; // no memory for the new size: the picture stays
    bool ok;
    if (isGDIplusEnabled() && m_HighQuality) {
        ok = drawScaledInto(*resized, newWidth, newHeight, true);
    } else if (newWidth < 0 || newHeight < 0 || !isAlphaBlendFriendly() || m_HighQuality) {
        ok = drawScaledInto(*resized, newWidth, newHeight, false);
    } else {
        // Through Render, kept off the system AlphaBlend for the call.
        m_osCaps &= ~kCapsAlphaBlendFriendly;
        {
            // The inner block ends the life of this SourceDC before the bitmaps are swapped.
            SourceDC self(*this);
            const plat::HDC dc = resized->LoadDIBinDC(true);
            ok = Render(dc, 0, 0, newWidth, newHeight, 0, 0, 0, 0, 100, true, false, resized.get());
            resized->LoadDIBinDC(false);
        }
        // Comes before the test of ok, so that a failed drawing cannot leave the capability
        // switched off.
        m_osCaps |= kCapsAlphaBlendFriendly;
    }
    if (!ok)
        return false; // the drawing failed: the picture stays
    SwapDIBs(resized.get());
    return true;
}

// Copies into the caller's object, or makes one when the pointer is null. An existing object is
// never replaced by another, it just receives a new bitmap, so pointers held to it stay valid.
bool c32bppDIB::CopyImageTo(std::unique_ptr<c32bppDIB>& cDIBclass, int32_t newWidth, int32_t newHeight, bool CopyOriginalFormat)
{
    if (!m_Handle)
        return false;
    if (newWidth == 0)
        newWidth = m_Width;
    if (newHeight == 0)
        newHeight = m_Height;
    const int32_t w = std::abs(newWidth), h = std::abs(newHeight);
    // A destination of the right size is drawn over as it stands; otherwise
    // the copy is made in a new bitmap, so a failure leaves the old one.
    std::unique_ptr<c32bppDIB> made;
    c32bppDIB* target = cDIBclass.get();
    if (!target || target->Width() != w || target->Height() != h) {
        made = std::make_unique<c32bppDIB>();
        made->gdiToken(m_gdiToken);
        // These settings are copied only for an object that will be handed to the caller;
        // otherwise made just supplies the bitmap for the swap.
        if (!cDIBclass) {
            made->isGDIplusEnabled(isGDIplusEnabled());
            made->HighQualityInterpolation(m_HighQuality);
        }
        if (!made->InitializeDIB(w, h))
            return false;
        target = made.get();
    } else {
        target->gdiToken(m_gdiToken);
    }
    target->Alpha(m_AlphaType);
    target->ImageType(m_ImageType);

    bool ok = true;
    // An unscaled, unmirrored copy needs no drawing. The casts to size_t come before the products,
    // so a large picture does not overflow int32_t. Otherwise GDI+ is used whenever it is enabled,
    // whereas Resize also asks for high quality.
    if (newWidth == m_Width && newHeight == m_Height)
        std::memcpy(target->BitsPointer(), m_Pointer, size_t(m_Width) * size_t(m_Height) * 4);
    else
        ok = drawScaledInto(*target, newWidth, newHeight, isGDIplusEnabled());
    if (!ok)
        return false;
    if (made) {
        if (cDIBclass) {
            cDIBclass->SwapDIBs(made.get());
            // Both types are set again after the swap, so they hold whichever properties SwapDIBs
            // exchanges.
            cDIBclass->Alpha(m_AlphaType);
            cDIBclass->ImageType(m_ImageType);
        } else {
            cDIBclass = std::move(made);
        }
    }
    // Here cDIBclass is set in either case: it came in non-null or has just taken over made.
    if (CopyOriginalFormat)
        cDIBclass->SetOrginalFormat(m_SourceBytes);
    return true;
}

} // namespace vellumark
