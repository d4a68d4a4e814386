/*
 * Paints the parts of a scroll bar by cutting cells out of skin bitmaps that the constructor loads
 * into one array. Each public method picks the horizontal or vertical skin by orientation and
 * turns State into an offset into it. Borders keep their 3-pixel thickness while the strips
 * between them stretch, so a part can grow without blurring its edges. Both arrow buttons go
 * through one helper and differ only in the glyph slot they pass. Rectangles must start at 0
 * across the bar, because glyphs and grip are centred there from the thickness alone.
 */
#include "vellumark/controls/scrollbar/cScrollbarDraw.h"

#include "platform/forms/StdPicture.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

// The order must match Slot below, since a name's index here is the index of its skin in m_skins.
const std::array<const char*, 12> cScrollbarDraw::SkinNames = {"SCRBACKH", "SCRTHUMBH", "SCRGRIPH", "SCRARROWH",  "SCRARROWHL", "SCRARROWHR",
                                                               "SCRBACKV", "SCRTHUMBV", "SCRGRIPV", "SCRARROWV", "SCRARROWVT", "SCRARROWVB"};

namespace {

enum Slot { BackH, ThumbH, GripH, FaceH, LeftH, RightH, BackV, ThumbV, GripV, FaceV, UpV, DownV };

// Centred offsets: halves go to the even neighbour.
int32_t centredBar(int32_t twice)
{
    // 5 gives 2.5 and so 2, while 7 gives 3.5 and so 4. A result that does not fit falls back to
    // 0.
    return plat::roundToInt32(twice / 2.0).value_or(0);
}

} // namespace

cScrollbarDraw::cScrollbarDraw()
{
    for (size_t slot = 0; slot < SkinNames.size(); ++slot) {
        const plat::forms::PictureRef picture =
            plat::forms::StdPicture::loadFile(ResourceFolder() + QStringLiteral("/BITMAP/%1.png").arg(QLatin1String(SkinNames[slot])));
        // A picture that fails to load leaves its slot as it was, so the later skins keep their
        // indexes.
        if (picture)
            m_skins[slot].CreateFromPicture(static_cast<plat::HBITMAP>(picture->Handle()));
    }
}

void cScrollbarDraw::DrawBack(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& r)
{
    const int32_t s = State;
    if (Orientation == 1) {
        pcMemDC& k = m_skins[BackH];
        // StretchDraw takes the target rectangle first and the source cell after it. State 1 reads
        // the two columns from x = 2.
        k.StretchDraw(hDC, r.left, r.top, r.right - r.left, 3, 2 * s, 0, 2, 3);
        k.StretchDraw(hDC, r.left, r.bottom - 3, r.right - r.left, 3, 2 * s, 14, 2, 3);
        k.StretchDraw(hDC, r.left, r.top + 3, r.right - r.left, r.bottom - r.top - 6, 2 * s, 3, 2, 11);
    } else {
        pcMemDC& k = m_skins[BackV];
        k.StretchDraw(hDC, r.left, r.top, 3, r.bottom - r.top, 0, 2 * s, 3, 2);
        k.StretchDraw(hDC, r.right - 3, r.top, 3, r.bottom - r.top, 14, 2 * s, 3, 2);
        k.StretchDraw(hDC, r.left + 3, r.top, r.right - r.left - 6, r.bottom - r.top, 3, 2 * s, 11, 2);
    }
}

void cScrollbarDraw::DrawBar(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& r)
{
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    if (Orientation == 1) {
        pcMemDC& k = m_skins[ThumbH];
        const int32_t c = 17 * State;
        // Draw takes the source corner and size first and the target corner last, the reverse of
        // StretchDraw.
        k.Draw(hDC, 0, c, 3, 3, L, T);
        k.Draw(hDC, 0, c + 14, 3, 3, L, B - 3);
        k.StretchDraw(hDC, L, T + 3, 3, B - T - 6, 0, c + 3, 3, 11);
        k.StretchDraw(hDC, L + 3, T, R - L - 6, 3, 3, c, 9, 3);
        k.StretchDraw(hDC, L + 3, B - 3, R - L - 6, 3, 3, c + 14, 9, 3);
        k.StretchDraw(hDC, L + 3, T + 3, R - L - 6, B - T - 6, 3, c + 3, 9, 11);
        k.Draw(hDC, 12, c, 3, 3, R - 3, T);
        k.Draw(hDC, 12, c + 14, 3, 3, R - 3, B - 3);
        k.StretchDraw(hDC, R - 3, T + 3, 3, B - T - 6, 12, c + 3, 3, 11);
        // The 10-pixel grip needs 3 pixels of border on either side, hence 16. With L = 93 and R =
        // 113 it lands at (186 + 20 - 10) / 2 = 98.
        if (R - L >= 16)
            m_skins[GripH].Draw(hDC, 0, 9 * State, 10, 9, centredBar(2 * L + R - L - 10), centredBar(B - T - 9), true);
    } else {
        pcMemDC& k = m_skins[ThumbV];
        const int32_t c = 17 * State;
        k.Draw(hDC, c, 0, 3, 3, L, T);
        k.Draw(hDC, c + 14, 0, 3, 3, R - 3, T);
        k.StretchDraw(hDC, L + 3, T, R - L - 6, 3, c + 3, 0, 11, 3);
        k.StretchDraw(hDC, L, T + 3, 3, B - T - 6, c, 3, 3, 9);
        k.StretchDraw(hDC, R - 3, T + 3, 3, B - T - 6, c + 14, 3, 3, 9);
        k.StretchDraw(hDC, L + 3, T + 3, R - L - 6, B - T - 6, c + 3, 3, 11, 9);
        k.Draw(hDC, c, 12, 3, 3, L, B - 3);
        k.Draw(hDC, c + 14, 12, 3, 3, R - 3, B - 3);
        k.StretchDraw(hDC, L + 3, B - 3, R - L - 6, 3, c + 3, 12, 11, 3);
        if (B - T >= 16)
            m_skins[GripV].Draw(hDC, 0, 10 * State, 9, 10, centredBar(R - L - 9), centredBar(2 * T + B - T - 10), true);
    }
}

void cScrollbarDraw::DrawBottomRightButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect)
{
    drawButton(hDC, Orientation, State, Rect, Orientation == 1 ? RightH : DownV);
}

void cScrollbarDraw::DrawTopLeftButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& Rect)
{
    drawButton(hDC, Orientation, State, Rect, Orientation == 1 ? LeftH : UpV);
}

void cScrollbarDraw::drawButton(plat::HDC hDC, int16_t Orientation, int16_t State, const plat::RECT& r, int glyphSlot)
{
    // Cells are 18 pixels apart, so state 4 starts at 72. The length drawn is also a fixed 18,
    // whatever the rectangle's own length.
    const int32_t c = 18 * State;
    if (Orientation == 1) {
        pcMemDC& k = m_skins[FaceH];
        k.Draw(hDC, c, 0, 18, 3, r.left, r.top);
        k.Draw(hDC, c, 14, 18, 3, r.left, r.bottom - 3);
        k.StretchDraw(hDC, r.left, r.top + 3, 18, r.bottom - r.top - 6, c, 3, 18, 11);
        // The glyph comes after the face because it is overlaid on it, with its key colour left
        // out.
        m_skins[size_t(glyphSlot)].Draw(hDC, c, 0, 18, 17, r.left, centredBar(r.bottom - r.top - 17), true);
    } else {
        pcMemDC& k = m_skins[FaceV];
        k.Draw(hDC, 0, c, 3, 18, r.left, r.top);
        k.Draw(hDC, 14, c, 3, 18, r.right - 3, r.top);
        k.StretchDraw(hDC, r.left + 3, r.top, r.right - r.left - 6, 18, 3, c, 11, 18);
        m_skins[size_t(glyphSlot)].Draw(hDC, 0, c, 17, 18, centredBar(r.right - r.left - 17), r.top, true);
    }
}

} // namespace vellumark
