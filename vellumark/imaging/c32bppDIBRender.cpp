// Drawing onto a DC or into a host bitmap: Render completes the request and
// hands it to the rotated drawing, GDI+, the system AlphaBlend or the own
// pipeline of pixel stages ending in the software blender.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

bool c32bppDIB::Render(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX, int32_t SrcY,
                       int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, bool, bool SetHalfTone, c32bppDIB* destHostDIB,
                       ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment, float Angle, bool CenterOnDestXY)
{
    // ---- checks and completion ----
    if (Opacity < 1)
        return m_Handle != 0;
    if (!m_Handle || (!destinationDC && !destHostDIB))
        return false;
    if (destWidth == 0)
        destWidth = m_Width;
    if (destHeight == 0)
        destHeight = m_Height;
    if (SrcX < 0)
        SrcX = 0;
    if (SrcY < 0)
        SrcY = 0;
    if (SrcWidth == 0) {
        SrcWidth = m_Width;
    } else if (SrcWidth < 0) {
        SrcWidth = -SrcWidth;
        destWidth = -destWidth;
    }
    if (SrcHeight == 0) {
        SrcHeight = m_Height;
    } else if (SrcHeight < 0) {
        SrcHeight = -SrcHeight;
        destHeight = -destHeight;
    }
    if (int64_t(SrcX) + SrcWidth > m_Width)
        SrcWidth = m_Width - SrcX;
    if (int64_t(SrcY) + SrcHeight > m_Height)
        SrcHeight = m_Height - SrcY;
    // A source rectangle starting at or past the picture's edge draws nothing.
    if (SrcWidth <= 0 || SrcHeight <= 0 || destWidth == INT32_MIN || destHeight == INT32_MIN)
        return false;
    const bool rotate = Angle != std::trunc(Angle) || std::fmod(plat::roundHalfEven(double(Angle)), 360.0) != 0;
    // Above 100 is full opacity (a wrap to 1 percent would surprise every caller).
    if (Opacity > 100)
        Opacity = 100;
    if (LightAdjustment > 100 || LightAdjustment < -100 || std::isnan(LightAdjustment))
        LightAdjustment = 0;
    if (CenterOnDestXY) {
        destX -= std::abs(destWidth) / 2;
        destY -= std::abs(destHeight) / 2;
    }

    if (rotate) {
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        const bool ok = RenderRotated(dc, Angle, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, destHostDIB,
                                      grayScale, LightAdjustment);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        return ok;
    }

    // ---- engine choice ----
    const bool mirror = destWidth <= 0 || destHeight < 0;
    const bool stretch = std::abs(destWidth) != SrcWidth || std::abs(destHeight) != SrcHeight;
    const bool systemBlend = !m_KeepGDIplus && !(isGDIplusEnabled() && m_gdiToken != 0) && isAlphaBlendFriendly() && !mirror &&
                             grayScale == ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone && LightAdjustment == 0 && (!stretch || !m_HighQuality);

    if (isGDIplusEnabled() && !systemBlend) {
        std::unique_ptr<cGDIPlus> temporary;
        cGDIPlus* gdiplus = m_GDIplus.get();
        if (!gdiplus) {
            temporary = std::make_unique<cGDIPlus>();
            gdiplus = temporary.get();
        }
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        const bool ok = gdiplus->RenderGDIplus(*this, dc, 0, Opacity, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight,
                                               m_HighQuality, grayScale, m_gdiToken, LightAdjustment);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        if (temporary && m_KeepGDIplus)
            m_GDIplus = std::move(temporary);
        return ok;
    }

    if (systemBlend) {
        SourceDC source(*this);
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        int previousMode = 0;
        const bool halftone = SetHalfTone && (m_osCaps & kCapsWideFiles);
        if (halftone)
            previousMode = plat::SetStretchBltMode(dc, plat::HALFTONE);
        plat::BLENDFUNCTION blend;
        blend.SourceConstantAlpha = uint8_t(Opacity * 255 / 100);
        blend.AlphaFormat = m_AlphaType != ENUM_ALPHA_TYPE::AlphaNone ? plat::AC_SRC_ALPHA : 0;
        const bool ok = dc && source.dc() &&
                        plat::AlphaBlend(dc, destX, destY, destWidth, destHeight, source.dc(), SrcX, SrcY, SrcWidth, SrcHeight, blend);
        if (halftone && previousMode)
            plat::SetStretchBltMode(dc, previousMode);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        return ok;
    }

    // ---- own pipeline: mirror, resample, blend ----
    PixelArray mirrored, resampled;
    if (mirror && !MirrorCopy(SrcX, SrcY, SrcWidth, SrcHeight, destWidth, destHeight, mirrored, nullptr, LightAdjustment))
        return false;
    if (stretch) {
        if (!ResampleImage(resampled, mirrored.isEmpty() ? nullptr : &mirrored, nullptr, SrcX, SrcY, SrcWidth, SrcHeight, destX, destY, destWidth,
                           destHeight, LightAdjustment))
            return false;
        destX = std::max(destX, 0);
        destY = std::max(destY, 0);
    }
    PixelArray* pixels = !resampled.isEmpty() ? &resampled : (!mirrored.isEmpty() ? &mirrored : nullptr);
    return AlphaBlendToDC(destinationDC, pixels, SrcX, SrcY, destX, destY, destWidth, destHeight, uint8_t(Opacity * 255 / 100), destHostDIB,
                          grayScale, LightAdjustment);
}

bool c32bppDIB::RenderRotated(plat::HDC DC, float Angle, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX,
                              int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, c32bppDIB* destHostDIB,
                              ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment)
{
    if (isGDIplusEnabled()) {
        std::unique_ptr<cGDIPlus> temporary;
        if (bridge(temporary).RenderGDIplus(*this, DC, Angle, Opacity, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight,
                                            m_HighQuality, grayScale, m_gdiToken, LightAdjustment))
            return true;
    }

    // ---- the source pixels ----
    PixelArray prepared;
    if (destWidth <= 0 || destHeight < 0) {
        if (!MirrorCopy(SrcX, SrcY, SrcWidth, SrcHeight, destWidth, destHeight, prepared, nullptr, LightAdjustment))
            return false;
    } else if (LightAdjustment != 0) {
        ApplyLightAdjustment(this, LightAdjustment, prepared, SrcX, SrcY, SrcWidth, SrcHeight);
        if (prepared.isEmpty())
            return false;
    }
    if (destWidth == 0 || destHeight == 0 || SrcWidth <= 0 || SrcHeight <= 0)
        return false;
    const bool fromArray = !prepared.isEmpty();
    const uint8_t* srcBits = fromArray ? prepared.bits() : m_Pointer;
    const size_t srcStride = fromArray ? size_t(prepared.rowBytes()) : size_t(scanWidth());
    const int rows = fromArray ? prepared.height() : m_Height;
    const int Yb = rows - SrcHeight - SrcY; // bottom row of the source rectangle, bottom-up
    if (Yb < 0 || SrcX < 0)
        return false;

    // ---- geometry ----
    const double sx = double(destWidth) / SrcWidth, sy = double(destHeight) / SrcHeight;
    const int64_t a = int64_t(plat::roundHalfEven(double(Angle))) % 360;
    const double pi = 4 * std::atan(1.0);
    const double theta = -double(a) * pi / 180;
    // Quarter turns are exact: cos(pi / 2) would leave a sliver of error
    // that drops a row of pixels at the edge.
    static constexpr double kQuarterCos[] = {1, 0, -1, 0}, kQuarterSin[] = {0, 1, 0, -1};
    const bool quarter = a % 90 == 0;
    const int turns = int(((-a / 90) % 4 + 4) % 4);
    const double cosT = quarter ? kQuarterCos[turns] : std::cos(theta), sinT = quarter ? kQuarterSin[turns] : std::sin(theta);
    const double ax = cosT / sx, bx = sinT / sx, ay = cosT / sy, by = sinT / sy;
    const double diagonal = std::sqrt(double(int64_t(destWidth) * destWidth + int64_t(destHeight) * destHeight));
    const int64_t D = int64_t(plat::roundHalfEven(diagonal));
    PixelArray work;
    if (D < 1 || D > INT32_MAX || !work.allocate(int(D), int(D)))
        return false;
    // Pixel centres are turned about the centres of the source rectangle and
    // of the destination rectangle (inside the work array), so that both
    // parities of width and height stay centred.
    const double cx = SrcX + SrcWidth / 2.0, cy = Yb + SrcHeight / 2.0;
    const double wx = double(D / 2) + ((destWidth & 1) ? 0.5 : 0.0);
    const double wy = double(D) - (double(D / 2) + ((destHeight & 1) ? 0.5 : 0.0)); // bottom-up
    const double left = SrcX, right = double(SrcX) + SrcWidth, bottom = Yb, top = double(Yb) + SrcHeight;
    const int lastCol = SrcX + SrcWidth - 1, topRow = Yb + SrcHeight - 1;

    // ---- inverse mapping, incremental along each row ----
    for (int64_t r = 0; r < D; ++r) {
        const double v = double(r) + 0.5 - wy;
        const double u0 = 0.5 - wx;
        double xp = cx + u0 * ax + v * bx;
        double yp = cy + v * ay - u0 * by;
        uint8_t* d = work.row(int(r));
        for (int64_t c = 0; c < D; ++c, xp += ax, yp -= by, d += 4) {
            if (!(xp >= left && xp < right && yp >= bottom && yp < top))
                continue;
            if (!m_HighQuality) {
                std::memcpy(d, srcBits + size_t(std::floor(yp)) * srcStride + size_t(std::floor(xp)) * 4, 4);
                continue;
            }
            // Bilinear between the four pixel centres around the point; the
            // rectangle's edge pixels stand alone.
            int i = int(std::floor(xp - 0.5)), j = int(std::floor(yp - 0.5));
            double g = xp - 0.5 - i, f = yp - 0.5 - j;
            if (i < SrcX || i >= lastCol) {
                i = std::clamp(i, SrcX, lastCol);
                g = 0;
            }
            if (j < Yb || j >= topRow) {
                j = std::clamp(j, Yb, topRow);
                f = 0;
            }
            const uint8_t* p = srcBits + size_t(j) * srcStride + size_t(i) * 4;
            const uint8_t* q = f != 0 ? p + srcStride : p;
            const double w00 = (1 - g) * (1 - f), w10 = g * (1 - f), w01 = (1 - g) * f, w11 = g * f;
            for (int k = 0; k < 4; ++k) {
                double sum = w00 * p[k];
                if (w10 != 0)
                    sum += w10 * p[4 + k];
                if (w01 != 0)
                    sum += w01 * q[k];
                if (w11 != 0)
                    sum += w11 * q[4 + k];
                d[k] = uint8_t(std::min(sum, 255.0));
            }
        }
    }
    prepared.release();
    return AlphaBlendToDC(DC, &work, 0, 0, destX + destWidth / 2 - int32_t(D / 2), destY + destHeight / 2 - int32_t(D / 2), int32_t(D),
                          int32_t(D), uint8_t(Opacity * 255 / 100), destHostDIB, grayScale, 0);
}

} // namespace vellumark
