// Drawing one image, or a run of them in boxes, from the strip.
#include <algorithm>
#include <cstring>

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/FastPaths.h"
#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace imagelists;

bool cListImages::renderPrepared(const QVariant& Index, int32_t& p, const char* source, bool reportMissing)
{
    if (Count() == 0)
        return false;
    if (!FindImage(Index, p)) {
        if (reportMissing)
            plat::Err::Raise(InvalidKeyOrIndex, QString::fromLatin1(source), invalidKeyOrIndexText());
        return false;
    }
    return ResizeImageStrip(0, 0, 0) && cellReadable(Count());
}

bool cListImages::Render(const QVariant& Index, plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                         int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale,
                         float LightAdjustment, float Angle, bool CenterOnDestXY)
{
    int32_t p = 0;
    if (!renderPrepared(Index, p, "Images.Render", true))
        return false;
    if (destWidth == 0)
        destWidth = m_width;
    if (destHeight == 0)
        destHeight = m_height;
    if (SrcWidth == 0 || SrcWidth > m_width)
        SrcWidth = m_width;
    if (SrcWidth < 0) {
        destWidth = -destWidth;
        SrcWidth = -SrcWidth;
    }
    if (SrcHeight == 0 || SrcHeight > m_height)
        SrcHeight = m_height;
    if (SrcHeight < 0) {
        destHeight = -destHeight;
        SrcHeight = -SrcHeight;
    }
    SrcX = std::max(SrcX, 0);
    SrcY = std::max(SrcY, 0);
    if (int64_t(SrcX) + SrcWidth > m_width)
        SrcWidth = m_width - SrcX;
    if (int64_t(SrcY) + SrcHeight > m_height)
        SrcHeight = m_height - SrcY;
    // A drawing at the cell's own scale, neither turned, mirrored nor
    // recoloured, is the system blend of the cell's pixels whichever bitmap
    // holds them: it reads them where they lie in the strip, in place of
    // copying the cell into the buffer first.
    if (plat::fastPaths() && destinationDC && Opacity >= 1 && Angle == 0 && grayScale == ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone &&
        LightAdjustment == 0 && SrcWidth > 0 && SrcHeight > 0 && destWidth == SrcWidth && destHeight == SrcHeight) {
        if (CenterOnDestXY) {
            destX -= destWidth / 2;
            destY -= destHeight / 2;
        }
        plat::BLENDFUNCTION blend;
        blend.SourceConstantAlpha = uint8_t(std::min(Opacity, 100) * 255 / 100);
        blend.AlphaFormat = plat::AC_SRC_ALPHA;
        const plat::HDC source = stripDC();
        const bool drawn = source && plat::AlphaBlend(destinationDC, destX, destY, destWidth, destHeight, source, (p - 1) * m_width + SrcX, SrcY,
                                                      SrcWidth, SrcHeight, blend);
        plat::Err::Clear();
        return drawn;
    }
    c32bppDIB* buffer = cellPicture(m_cellBuffer);
    if (!buffer)
        return false;
    // The buffer stays selected in a DC of its own from one drawing to the
    // next, instead of one made and dropped for every drawing.
    if (!buffer->ManageOwnDC()) {
        buffer->ManageOwnDC(true);
        buffer->LoadDIBinDC(true);
    }
    const int64_t rowBytes = int64_t(m_width) * 4;
    const int64_t fromScan = m_strip->scanWidth(), toScan = buffer->scanWidth();
    const uint8_t* from = m_strip->BitsPointer() + int64_t(m_strip->Height() - 1) * fromScan + (p - 1) * rowBytes;
    uint8_t* to = buffer->BitsPointer() + int64_t(m_height - 1) * toScan;
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(to - y * toScan, from - y * fromScan, size_t(rowBytes));
    const bool drawn = buffer->Render(destinationDC, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, true, true, nullptr,
                                      grayScale, LightAdjustment, Angle, CenterOnDestXY);
    plat::Err::Clear();
    return drawn;
}

plat::HDC cListImages::stripDC()
{
    // Kept selected from one drawing to the next; swapping in a grown strip
    // selects the new one, and the DC goes with the strip's bitmap.
    if (!m_strip->ManageOwnDC())
        m_strip->ManageOwnDC(true);
    return m_strip->LoadDIBinDC(true);
}

void cListImages::RenderRange(const QVariant& StartIndex, const QVariant& StopIndex, plat::HDC destinationDC, int32_t destX, int32_t destY,
                              int32_t imageWidth, int32_t imageHeight)
{
    int32_t s = 0;
    if (!renderPrepared(StartIndex, s, "Images.RenderRange", false))
        return;
    int32_t e = 0;
    if (!FindImage(StopIndex, e))
        e = Count();
    if (e < s)
        return;
    // A DC the strip keeps for single drawings stays as it is.
    const bool ownDC = !m_strip->isGDIplusEnabled() && !m_strip->ManageOwnDC();
    if (ownDC)
        m_strip->ManageOwnDC(true);
    const bool centred = m_width < imageWidth;
    const int32_t ox = centred ? (imageWidth - m_width) / 2 : 0;
    const int32_t oy = centred ? (imageHeight - m_height) / 2 : 0;
    for (int32_t n = s; n <= e; ++n) {
        if (centred)
            m_strip->Render(destinationDC, destX + ox, destY + oy, m_width, m_height, (n - 1) * m_width, 0, m_width, m_height);
        else
            m_strip->Render(destinationDC, destX, destY, imageWidth, imageHeight, (n - 1) * m_width, 0, m_width, m_height);
        destX += imageWidth;
    }
    if (ownDC)
        m_strip->ManageOwnDC(false);
    plat::Err::Clear();
}

} // namespace vellumark
