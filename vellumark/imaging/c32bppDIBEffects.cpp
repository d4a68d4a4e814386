// Colour effects on the premultiplied pixels, and drop shadows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

// Calls f(pixel bytes) for every pixel.
template <typename F>
void forEachPixel(c32bppDIB& dib, F f)
{
    // The bits are walked as one unbroken run in storage order, which works because rows of
    // four-byte pixels need no padding. The count is multiplied in size_t so that a large picture
    // cannot overflow an int. There is no check for a missing image here: callers test m_Handle
    // first.
    uint8_t* p = dib.BitsPointer();
    for (size_t i = 0, n = size_t(dib.Width()) * size_t(dib.Height()); i < n; ++i, p += 4)
        f(p);
}

} // namespace

// Overwrites the whole picture: GDI fills the squares, then a pass over the bits makes them
// opaque.
bool c32bppDIB::CreateCheckerBoard(int32_t CheckerSize, plat::COLORREF FirstColor, plat::COLORREF SecondColor)
{
    // A size below 1 would never leave the first square.
    if (!m_Handle || CheckerSize < 1)
        return false;
    // Remembered so that only a selection made here is undone at the end; a DIB that was already
    // in its DC stays there.
    const bool wasSelected = m_prevObj != 0;
    const plat::HDC dc = LoadDIBinDC(true);
    const plat::HBRUSH brushes[2] = {plat::CreateSolidBrush(FirstColor), plat::CreateSolidBrush(SecondColor)};
    int band = 0;
    // The counters are 64-bit so that adding a large CheckerSize cannot overflow. The far edges
    // are cut to INT32_MAX because RECT holds 32-bit values, and FillRect clips what lies past the
    // picture.
    for (int64_t top = 0; top <= m_Height - 1; top += CheckerSize, ++band) {
        // Even bands start with FirstColor and odd ones with SecondColor, so squares also
        // alternate from band to band.
        int current = band % 2;
        for (int64_t left = 0; left <= m_Width - 1; left += CheckerSize) {
            const plat::RECT square{int32_t(left), int32_t(top), int32_t(std::min<int64_t>(left + CheckerSize, INT32_MAX)),
                                    int32_t(std::min<int64_t>(top + CheckerSize, INT32_MAX))};
            plat::FillRect(dc, &square, brushes[current]);
            current ^= 1;
        }
    }
    plat::DeleteObject(brushes[0]);
    plat::DeleteObject(brushes[1]);
    if (!wasSelected)
        LoadDIBinDC(false);
    forEachPixel(*this, [](uint8_t* p) { p[3] = 255; }); // GDI painting leaves alpha 0
    m_AlphaType = ENUM_ALPHA_TYPE::AlphaNone;
    m_ImageType = ENUM_IMAGE_FORMAT::ImageCheckerBoard;
    return true;
}

// Weighs the premultiplied channels as they are. All three carry the same alpha factor, so the
// weighted sum is the premultiplied grey and nothing has to be divided out. Alpha itself is not
// changed.
bool c32bppDIB::MakeGrayScale(ENUM_GRAY_SCALE_FORMULAS Formula)
{
    if (!m_Handle || Formula == ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone)
        return false;
    float wr, wg, wb;
    modParsers::GetGrayScaleWeights(Formula, wr, wg, wb);
    forEachPixel(*this, [&](uint8_t* p) {
        if (p[3] == 0)
            return;
        // Bytes 0, 1 and 2 are blue, green and red. Each product is rounded to float before the
        // sum is made in double; changing either precision can shift a result by one.
        const double g = double(float(p[0]) * wb) + double(float(p[1]) * wg) + double(float(p[2]) * wr);
        // Halves go to the even neighbour (100.5 gives 100, 101.5 gives 102). The clamp comes
        // before the narrowing, so a sum above 255 does not wrap.
        p[0] = p[1] = p[2] = uint8_t(std::clamp(plat::roundHalfEven(g), 0.0, 255.0));
    });
    return true;
}

// Inverts each channel against the pixel's alpha instead of 255, which is the premultiplied form
// of the inverse. With alpha 128, a stored 32 becomes 96, the inverse of its straight value at the
// same alpha.
bool c32bppDIB::MakeImageInverse()
{
    if (!m_Handle)
        return false;
    forEachPixel(*this, [](uint8_t* p) {
        const uint8_t a = p[3];
        if (a == 0)
            return;
        // A channel above its alpha is left alone, since the subtraction would go negative and
        // wrap in the byte.
        for (int c = 0; c < 3; ++c)
            if (p[c] <= a)
                p[c] = uint8_t(a - p[c]);
    });
    return true;
}

// Without Revert, pixels of the colour are cleared; with it, cleared pixels are filled with the
// colour. The result is true even when no pixel matched.
bool c32bppDIB::MakeTransparent(plat::COLORREF TransparentColor, bool Revert)
{
    if (!m_Handle)
        return false;
    // The key is the fully opaque pixel of the colour, so translucent pixels never match, and the
    // comparison has no tolerance.
    const uint32_t key = plat::colorToPixel(TransparentColor) | 0xFF000000u;
    if (!Revert) {
        bool cleared = false;
        forEachPixel(*this, [&](uint8_t* p) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            if (v == key) {
                // Colour goes along with alpha: a premultiplied pixel of alpha 0 must hold no
                // colour.
                std::memset(p, 0, 4);
                cleared = true;
            }
        });
        if (cleared) {
            m_AlphaType = ENUM_ALPHA_TYPE::AlphaSimple;
            if (m_ImageType == ENUM_IMAGE_FORMAT::ImageBitmap)
                m_ImageType = ENUM_IMAGE_FORMAT::ImageBitmapPARGB;
        }
        return true;
    }
    forEachPixel(*this, [&](uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        if (v == 0)
            std::memcpy(p, &key, 4);
    });
    // Filling may have removed some or all of the transparency, so the whole alpha channel is
    // classified again. Only the kind is used; the reported format is dropped.
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(*this), false, kind, type);
    m_AlphaType = kind;
    // Only the two bitmap formats with alpha fall back to the plain one. Icons, PNGs and other
    // formats keep their type.
    if (kind == ENUM_ALPHA_TYPE::AlphaNone &&
        (m_ImageType == ENUM_IMAGE_FORMAT::ImageBitmapARGB || m_ImageType == ENUM_IMAGE_FORMAT::ImageBitmapPARGB))
        m_ImageType = ENUM_IMAGE_FORMAT::ImageBitmap;
    return true;
}

// Returns a new image, owned by the caller, that is d pixels wider and higher than this one, or
// null when there is no image or the new one cannot be made.
std::unique_ptr<c32bppDIB> c32bppDIB::CreateDropShadow(int32_t blurDepth, plat::COLORREF Color) const
{
    if (!m_Handle)
        return nullptr;
    // Depth 5 gives d = 10, an 11 by 11 window and an area of 121. Depth 0 gives a window of one
    // pixel, so the shadow is an unblurred silhouette. The largest window, 21 by 21, sums to at
    // most 441 * 255, well within 32 bits.
    const int d = std::clamp(blurDepth, 0, 10) * 2;
    auto shadow = std::make_unique<c32bppDIB>();
    if (!shadow->InitializeDIB(m_Width + d, m_Height + d))
        return nullptr;
    // Destination pixel (X, Y) takes the mean alpha of the source pixels
    // (x, y) with X - d <= x <= X and Y - d <= y <= Y: every source pixel
    // spreads d pixels right and down. Column sums of the rows in reach slide
    // along each row.
    const int W = m_Width, H = m_Height, DW = shadow->Width(), DH = shadow->Height();
    const uint32_t area = uint32_t((d + 1) * (d + 1));
    const uint32_t cr = plat::GetRValue(Color), cg = plat::GetGValue(Color), cb = plat::GetBValue(Color);
    std::vector<uint32_t> columns(size_t(W), 0);
    for (int Y = 0; Y < DH; ++Y) {
        // Rows outside the source are skipped but still count in `area`, which is what fades the
        // edges. With d = 2, row Y = 0 sees source row 0 only, so an opaque corner gets 255 / 9 =
        // 28.
        const int firstRow = std::max(0, Y - d), lastRow = std::min(H - 1, Y);
        std::fill(columns.begin(), columns.end(), 0);
        for (int y = firstRow; y <= lastRow; ++y) {
            const uint8_t* row = m_Pointer + size_t(H - 1 - y) * size_t(scanWidth());
            for (int x = 0; x < W; ++x)
                columns[size_t(x)] += row[size_t(x) * 4 + 3];
        }
        uint8_t* out = shadow->BitsPointer() + size_t(DH - 1 - Y) * size_t(shadow->scanWidth());
        uint32_t sum = 0;
        for (int X = 0; X < DW; ++X, out += 4) {
            // The window slides by adding the column that enters and taking off the one that
            // leaves: with d = 2, X = 3 adds column 3 and drops column 0. A column is dropped only
            // after it was added, so the unsigned sum cannot go below 0.
            if (X < W)
                sum += columns[size_t(X)];
            if (X - d - 1 >= 0 && X - d - 1 < W)
                sum -= columns[size_t(X - d - 1)];
            const uint32_t a = sum / area;
            if (a == 0)
                continue;
            // The colour is stored premultiplied: 200 at alpha 28 becomes 21.
            out[0] = uint8_t(a == 255 ? cb : cb * a / 255);
            out[1] = uint8_t(a == 255 ? cg : cg * a / 255);
            out[2] = uint8_t(a == 255 ? cr : cr * a / 255);
            out[3] = uint8_t(a);
        }
    }
    // Render's system blend uses per-pixel alpha only when the type is not AlphaNone, so the tag
    // must be set before the shadow is drawn.
    shadow->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
    shadow->ImageType(ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    return shadow;
}

// Builds the shadow for this one drawing and frees it on return, so each call pays for the blur
// again. The zero sizes make Render take the shadow's full width and height.
bool c32bppDIB::RenderDropShadow_JIT(plat::HDC hDC, int32_t x, int32_t y, int32_t blurDepth, plat::COLORREF Color, int32_t Opacity,
                                     float LightAdjustment, c32bppDIB* destHostDIB) const
{
    std::unique_ptr<c32bppDIB> shadow = CreateDropShadow(blurDepth, Color);
    return shadow && shadow->Render(hDC, x, y, 0, 0, 0, 0, 0, 0, Opacity, true, true, destHostDIB, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone,
                                    LightAdjustment);
}

bool c32bppDIB::MakeLighterDarker(float Percent)
{
    // A percentage out of range counts as 0, and 0 returns false with the picture unchanged.
    if (Percent > 100 || Percent < -100)
        Percent = 0;
    if (!m_Handle || Percent == 0)
        return false;
    PixelArray adjusted;
    int32_t x = 0, y = 0;
    // The whole picture is asked for because the copy back starts at the first byte of the bits.
    // The adjusted pixels are made apart, so a failure leaves the picture as it was.
    ApplyLightAdjustment(this, Percent, adjusted, x, y, m_Width, m_Height);
    if (adjusted.isEmpty())
        return false;
    std::memcpy(m_Pointer, adjusted.bits(), adjusted.byteCount());
    return true;
}

// Opacity is a percentage: 0 or less changes nothing and still succeeds, and more than 100 counts
// as 100. Alpha is kept.
bool c32bppDIB::BlendToColor(plat::COLORREF BlendColor, int32_t BlendOpacity)
{
    if (!m_Handle)
        return false;
    if (BlendOpacity <= 0)
        return true;
    const uint32_t o = uint32_t(std::min(BlendOpacity, 100));
    // The colours are premultiplied already: only the blend colour takes the
    // pixel's alpha.
    uint32_t kept[256];
    // Both terms are scaled by 100 * 255 = 25500, so there is a single division and a single
    // truncation per channel. At 50 percent, a stored 64 with alpha 128 and target 200 gives
    // (816000 + 1280000) / 25500 = 82.
    for (uint32_t c = 0; c < 256; ++c)
        kept[c] = (100 - o) * c * 255;
    const uint32_t target[3] = {uint32_t(plat::GetBValue(BlendColor)), uint32_t(plat::GetGValue(BlendColor)), uint32_t(plat::GetRValue(BlendColor))};
    forEachPixel(*this, [&](uint8_t* p) {
        const uint32_t a = p[3];
        if (a == 0)
            return;
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::min<uint32_t>((kept[p[c]] + o * target[c] * a) / 25500, 255));
    });
    return true;
}

} // namespace vellumark
