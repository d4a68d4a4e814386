// The toolbar's drawing: gradients, gripper, end panel, separators, every
// button look, the icon painters, the range redraw, the hit test and moving.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include <QStringList>

#include "platform/forms/PictureBox.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The colours hold blue in the high byte and red in the low one: 0x49D3FF is red FF, green D3 and
// blue 49.
constexpr OleColor White = 0xFFFFFF;
constexpr OleColor HoverFace = 0xC8F7FE, PressedFace = 0x79C0FF, FaceOutline = 0x78A8C1;
constexpr OleColor HoverBandTop = 0x49D3FF, HoverBandBottom = 0x92E6FF, PressedBandTop = 0x42AEFE, PressedBandBottom = 0x70D8FE;
constexpr OleColor DropdownOutline = 0xC49979, DisabledText = 0x808080;

// Step i of n from one colour to the other, per channel, as the colours come.
OleColor gradientStep(OleColor top, OleColor bottom, int i, int n)
{
    OleColor c = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Halfway (i = 5 of n = 10) a channel going from 200 to 100 gives 150. With n = 0 the top
        // colour is used, which avoids dividing by zero.
        const double a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        c |= static_cast<OleColor>(plat::roundToInt32Saturated(a + (b - a) * (n ? static_cast<double>(i) / n : 0.0)) & 0xFF) << shift;
    }
    return c;
}

// One gradient row: the pixels a 1-px line from x1 to x2 colours (its end
// point left out), filled as a span rather than stroked pixel by pixel.
void fillRow(plat::HDC dc, plat::HGDIOBJ brush, int32_t x1, int32_t x2, int32_t y, OleColor colour)
{
    if (x1 == x2)
        return;
    // A line drawn leftwards covers its start and leaves out its end: from 10 to 6 it colours 7 to
    // 10, which is the span 7 to 11 with its right edge left out.
    const plat::RECT span = x1 < x2 ? plat::RECT{x1, y, x2, y + 1} : plat::RECT{x2 + 1, y, x1 + 1, y + 1};
    plat::SetDCBrushColor(dc, colour);
    plat::FillRect(dc, &span, brush);
}

// Steps `from` to `to` of a gradient of n steps, a row each from y0 on, in
// the DC's own brush (no brush made a row), its colour given back after.
void fillGradientRows(plat::HDC dc, OleColor top, OleColor bottom, int32_t x1, int32_t x2, int32_t y0, int32_t from, int32_t to, int32_t n)
{
    const plat::HGDIOBJ brush = plat::GetStockObject(plat::DC_BRUSH);
    // The 0 is a filler, since each row sets its own colour; the call is made to learn the DC's
    // present brush colour. A stock brush is not deleted.
    const plat::COLORREF old = plat::SetDCBrushColor(dc, 0);
    for (int32_t i = from; i <= to; ++i)
        fillRow(dc, brush, x1, x2, y0 + i, gradientStep(top, bottom, i, n));
    if (old != plat::CLR_INVALID)
        plat::SetDCBrushColor(dc, old);
}

int boxWidthOf(PictureBox* box) { return box ? box->surface().widthPixels() : 0; }
int heightOf(PictureBox* box) { return box ? box->surface().heightPixels() : 0; }

// Writes `pixels` over a box's drawing from its corner, as they are: true
// when its DC took every one of them (the box as large as they are, nothing
// clipped), which is then what clearing it to them and drawing them would
// have left; false otherwise, and the box is to be drawn the plain way.
// With `changed`, a row already holding its pixels is left as it is, and
// `changed` tells whether any was not (for small boxes: reading a row of a
// strip costs about as much as writing it).
bool putBack(PictureBox* box, const plat::Surface& pixels, bool* changed = nullptr)
{
    // Pixels kept for another size cannot be reused, so the box must match exactly.
    const int w = pixels.width(), h = pixels.height();
    if (w != boxWidthOf(box) || h != heightOf(box) || w <= 0 || h <= 0)
        return false;
    // The callback gets just the runs the DC may draw on. Counting their pixels and comparing with
    // the full area shows whether a clip left something out.
    int64_t written = 0;
    bool differed = false;
    const bool drawable = plat::DrawDcPixels(box->hDC(), 0, 0, w, h, [&](uint32_t* out, int column, int row, int count) {
        const uint32_t* in = pixels.row(row) + column;
        const size_t bytes = static_cast<size_t>(count) * sizeof(uint32_t);
        // Comparing before copying lets the caller learn that the box already held these pixels
        // and may not need a repaint.
        if (!changed || std::memcmp(out, in, bytes) != 0) {
            std::memcpy(out, in, bytes);
            differed = true;
        }
        written += count;
    }, pixels.bits(), pixels.pixelCount() * sizeof(uint32_t));
    if (changed)
        *changed = differed;
    return drawable && written == int64_t(w) * h;
}

// Whether part of a box waits for a paint (invalidated since its last one).
bool paintPending(PictureBox* box) { return plat::GetUpdateRect(box->hWnd(), nullptr); }

// Whether the box's window shows `pixels` (as a copy onto the screen leaves
// them: colour only) on every pixel of it that is on the screen, some at least.
bool shows(PictureBox* box, const plat::Surface& pixels)
{
    // Without a target to look at nothing can be proved, so the answer is false and the caller
    // repaints.
    const plat::PaintTarget target = plat::GetWindowPaintTarget(box->hWnd());
    if (!target.surface)
        return false;
    const plat::Surface& screen = *target.surface;
    const int ox = target.origin.x, oy = target.origin.y;
    int64_t seen = 0;
    for (const plat::RECT& r : target.clip.rects()) {
        // The area compared is where three things overlap: the clip rectangle, the box placed at
        // its origin, and the screen surface.
        const int left = std::max({r.left, ox, 0}), right = std::min({r.right, ox + pixels.width(), screen.width()});
        const int top = std::max({r.top, oy, 0}), bottom = std::min({r.bottom, oy + pixels.height(), screen.height()});
        for (int y = top; y < bottom; ++y) {
            const uint32_t* on = screen.row(y);
            const uint32_t* in = pixels.row(y - oy);
            // The kept pixels may carry an alpha byte that the screen copy lacks, so it is masked
            // off before comparing.
            for (int x = left; x < right; ++x)
                if (on[x] != (in[x - ox] & 0xFFFFFFu))
                    return false;
            seen += std::max(0, right - left);
        }
    }
    // With no pixel on the screen nothing was confirmed, which counts as not showing.
    return seen > 0;
}

// Whether a box's DC may draw on every pixel of it (no clip area leaving
// some out): only then is what it drew all of the box's drawing.
bool drawsAll(PictureBox* box)
{
    const int w = boxWidthOf(box), h = heightOf(box);
    int64_t drawable = 0;
    // The callback just counts the pixels it is offered and writes none, so the test leaves the
    // box as it is.
    return plat::DrawDcPixels(box->hDC(), 0, 0, w, h, [&](uint32_t*, int, int, int count) { drawable += count; }) && drawable == int64_t(w) * h;
}

// What a kept drawing depends on: each colour as given and as it stands now
// (system colours follow the system's).
void addColour(std::vector<uint32_t>& drawnFrom, OleColor colour)
{
    // Keeping both values makes a key change when the system changes a colour, even though the
    // toolbar's own property stayed the same.
    drawnFrom.push_back(colour);
    drawnFrom.push_back(paint::rgb(colour));
}

// A picture's pixels as rows of three bytes a pixel (padded to four bytes),
// bottom row first, as a button picture is worked on.
plat::BITMAPINFO rowsOfThreeBytes(int32_t width, int32_t height)
{
    plat::BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A positive height means that the bottom row comes first, which is why picture rows are
    // turned round when they meet screen rows.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    return info;
}

// Rounds up to a multiple of four: a width of 5 takes 15 bytes, so a row is 16 bytes long.
size_t rowBytesOfThree(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

} // namespace

// ---- Primitives ----

void USToolBar::DrawLine(plat::HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OleColor colour) { paint::line(dc, x1, y1, x2, y2, colour); }

// The outline covers both x and x + width, so it is width + 1 pixels across: a box of 1 by 1 draws
// a dot of 2 by 2.
void USToolBar::DrawRectOutline(plat::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, OleColor colour)
{
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, colour);
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, x, y, nullptr);
    plat::LineTo(dc, x + width, y);
    plat::LineTo(dc, x + width, y + height);
    plat::LineTo(dc, x, y + height);
    plat::LineTo(dc, x, y);
    // The pen must leave the DC before it can be deleted.
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

// Uses steps 1 to Height - 1, so the row at Top is not painted. A height of 4 paints three rows
// below it, at one, two and three quarters of the way.
void USToolBar::DrawGradientRows(plat::HDC dc, OleColor TopColor, OleColor BottomColor, int32_t Left, int32_t Top, int32_t Right, int32_t Height)
{
    fillGradientRows(dc, TopColor, BottomColor, Left, Right, Top, 1, Height - 1, Height);
}

// The bottom colour comes before the top colour here, the reverse of DrawGradientRows and
// FillGradientRect. With an outline, its top edge covers the row the gradient leaves out.
void USToolBar::DrawGradientBox(plat::HDC dc, OleColor BottomColor, OleColor TopColor, const plat::RECT& Box, bool Outline, OleColor OutlineColor)
{
    // Box holds left, top, width and height.
    DrawGradientRows(dc, TopColor, BottomColor, Box.left, Box.top, Box.left + Box.right, Box.bottom);
    if (Outline)
        DrawRectOutline(dc, Box.left, Box.top, Box.right, Box.bottom, OutlineColor);
}

// Paints steps 0 to Height, one row more than Height, so that the first row has the pure top
// colour and the row at Top + Height the pure bottom one. When a full strip is filled that last
// row lies just outside it.
void USToolBar::FillGradientRect(plat::HDC dc, OleColor TopColor, OleColor BottomColor, int32_t Left, int32_t Top, int32_t Right, int32_t Height)
{
    fillGradientRows(dc, TopColor, BottomColor, Left, Right, Top, 0, Height, Height);
}

void USToolBar::FillPolygon(PictureBox* Surface, OleColor ForeColor, int StockBrush, const std::vector<plat::POINT>& Points)
{
    const plat::HDC dc = Surface->hDC();
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, ForeColor);
    const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
    // The pen draws the edge alone. The inside is filled through a region below, which leaves out
    // the right and bottom edge pixels that the pen has covered.
    const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
    plat::Polygon(dc, Points.data(), static_cast<int>(Points.size()));
    plat::SelectObject(dc, oldBrush);
    plat::SelectObject(dc, oldPen);
    plat::DeleteObject(pen);
    if (const plat::HRGN region = plat::CreatePolygonRgn(Points.data(), static_cast<int>(Points.size()), plat::ALTERNATE)) {
        plat::FillRgn(dc, region, plat::GetStockObject(StockBrush));
        plat::DeleteObject(region);
    }
}

// Turns a system colour into its present value; a colour the platform does not accept gives -1.
int32_t USToolBar::TranslateColor(OleColor Color)
{
    plat::COLORREF rgb = 0;
    return plat::OleTranslateColor(Color, 0, &rgb) ? static_cast<int32_t>(rgb) : -1;
}

// ---- Strips ----

void USToolBar::ClearStrip()
{
    // Cls goes back to the strip's picture, so hover and pressed looks drawn since the last
    // setPicture disappear while the committed buttons stay.
    if (PictureBox* center = PicCenter())
        center->Cls();
}

// Draws the left strip, or puts back the pixels kept from an earlier drawing when nothing they
// depend on has changed. Whatever the drawing reads must be part of drawnFrom, or a stale strip
// would be shown.
void USToolBar::DrawGripper()
{
    PictureBox* left = PicLeft();
    if (!left)
        return;
    // The right strip's height belongs to the key because the number and place of the dots are
    // worked out from it.
    std::vector<uint32_t> drawnFrom{uint32_t(boxWidthOf(left)), uint32_t(heightOf(left)), uint32_t(heightOf(PicRight())), m_ShowGripper};
    for (const OleColor c : {m_GradientColor1, m_GradientColor2, m_GripperColor})
        addColour(drawnFrom, c);
    bool changed = true;
    if (plat::fastPaths() && m_keptGripper.drawnFrom == drawnFrom && putBack(left, m_keptGripper.pixels, &changed)) {
        showKept(left, m_keptGripper, changed);
        return;
    }
    left->Cls();
    const plat::HDC dc = left->hDC();
    const int h = heightOf(left);
    FillGradientRect(dc, m_GradientColor1, m_GradientColor2, 0, 0, boxWidthOf(left), h);
    if (m_ShowGripper) {
        const int s = heightOf(PicRight());
        // Dots stand four pixels apart over about 60 percent of the height, centred. For a height
        // of 27, (27 - 10.8) / 4 is 4.05, so 4 dots, and the first lies at (27 - 12 - 1) / 2 = 7.
        const int n = static_cast<int16_t>(plat::roundToInt32Saturated((s - s * 0.4) / 2 / 2));
        const int y0 = plat::roundToInt32Saturated((s - (n - 1) * 4 - 1) / 2.0);
        for (int k = 0; k < n; ++k) {
            // The white dot goes first, one pixel right and down; the coloured one then covers
            // their shared pixel, which gives a raised look.
            DrawRectOutline(dc, 5, y0 + 4 * k, 1, 1, White);
            DrawRectOutline(dc, 4, y0 + 4 * k - 1, 1, 1, m_GripperColor);
        }
    }
    // A drawing made through a clip would hold stale pixels outside it, so it is kept only when
    // the DC reached the whole strip.
    if (plat::fastPaths() && drawsAll(left))
        m_keptGripper = {std::move(drawnFrom), left->surface().Image()};
    left->Refresh();
}

// Draws the right strip in the two colours of its present state, and the gripper with it, so a
// change of state needs just this call. Like the gripper, it reuses kept pixels while size, flags
// and colours stay the same.
void USToolBar::DrawEndPanel(OleColor TopColor, OleColor BottomColor)
{
    DrawGripper();
    PictureBox* right = PicRight();
    if (!right)
        return;
    const int w = boxWidthOf(right), h = heightOf(right);
    // Both flags change what is drawn, so they are part of the key along with the size and the
    // colours.
    std::vector<uint32_t> drawnFrom{uint32_t(w), uint32_t(h), m_ShowEndPanel, m_IsStrech};
    for (const OleColor c : {m_GradientColor1, m_GradientColor2, TopColor, BottomColor})
        addColour(drawnFrom, c);
    bool changed = true;
    if (plat::fastPaths() && m_keptEndPanel.drawnFrom == drawnFrom && putBack(right, m_keptEndPanel.pixels, &changed)) {
        showKept(right, m_keptEndPanel, changed);
        return;
    }
    // Every pixel is drawn over: what was there does not show.
    const plat::HDC dc = right->hDC();
    if (m_ShowEndPanel) {
        // The first two columns keep the strip's own gradient, so that the panel's left edge can
        // be rounded into it.
        FillGradientRect(dc, m_GradientColor1, m_GradientColor2, 0, 0, 2, h);
        FillGradientRect(dc, TopColor, BottomColor, 2, 0, w, h);
        // The corner pixels get a mix of strip and panel colour, which softens the step between
        // them. The strip's colour is translated first because a system colour number holds no
        // channels to mix.
        const OleColor c1 = MixColors(static_cast<OleColor>(TranslateColor(m_GradientColor1)), TopColor);
        plat::SetPixelV(dc, 0, 0, c1);
        plat::SetPixelV(dc, 1, 1, c1);
        plat::SetPixelV(dc, 1, 0, TopColor);
        const OleColor c2 = MixColors(static_cast<OleColor>(TranslateColor(m_GradientColor2)), BottomColor);
        plat::SetPixelV(dc, 0, h - 1, c2);
        plat::SetPixelV(dc, 1, h - 2, c2);
        plat::SetPixelV(dc, 1, h - 1, BottomColor);
        // The white arrow is drawn one pixel right and down of the black one and before it, so
        // that it shows as a highlight along the edge. The bar above the arrow is built from the
        // same pair.
        FillPolygon(right, White, plat::WHITE_BRUSH, {{5, h - 7}, {9, h - 7}, {7, h - 5}});
        FillPolygon(right, 0, plat::BLACK_BRUSH, {{4, h - 8}, {8, h - 8}, {6, h - 6}});
        DrawLine(dc, 4, h - 11, 9, h - 11, 0);
        DrawLine(dc, 5, h - 10, 10, h - 10, White);
        if (m_IsStrech) {
            // Two small marks, four pixels apart, each with white pixels beside the black ones as
            // a highlight.
            for (int k = 0; k < 2; ++k) {
                DrawLine(dc, 4 * k + 4, 5, 4 * k + 4, 8, 0);
                plat::SetPixelV(dc, 4 * k + 5, 6, 0);
                plat::SetPixelV(dc, 4 * k + 5, 7, White);
                plat::SetPixelV(dc, 4 * k + 6, 7, White);
                plat::SetPixelV(dc, 4 * k + 5, 8, White);
            }
        }
    } else {
        FillGradientRect(dc, m_GradientColor1, m_GradientColor2, 0, 0, w, h);
    }
    if (plat::fastPaths() && drawsAll(right))
        m_keptEndPanel = {std::move(drawnFrom), right->surface().Image()};
    right->Refresh();
}

// Called after the kept pixels are back in the box's image; it decides whether the window must
// follow. The comparison with the screen comes last because it reads pixels, while the other tests
// are cheap.
void USToolBar::showKept(PictureBox* box, const KeptPixels& kept, bool changed)
{
    // Its pixels as they were, no part of it waiting for a paint and its
    // window showing them wherever it shows: a repaint would put the very
    // same pixels there again. A box without a persistent image repaints
    // (its paint is its owner's to hear).
    if (changed || !box->surface().AutoRedraw() || paintPending(box) || !shows(box, kept.pixels))
        box->Refresh();
}

// Returns a null picture at the first call for a given size and colours, draws the gradient at the
// second and hands out the same picture after that. The reference is to a member, so a later call
// may change what it refers to.
const USToolBar::PictureRef& USToolBar::stripBackground(PictureBox* center)
{
    const int w = boxWidthOf(center), h = heightOf(center);
    std::vector<uint32_t> drawnFrom{uint32_t(w), uint32_t(h)};
    for (const OleColor c : {m_GradientColor1, m_GradientColor2})
        addColour(drawnFrom, c);
    // A new size or colour replaces the key and drops the old picture, which no longer fits.
    if (m_stripBackground.drawnFrom != drawnFrom) {
        // Kept from the second drawing of the same gradient on: a strip that
        // keeps changing (a row of buttons growing) draws it the plain way.
        m_stripBackground = {std::move(drawnFrom), nullptr};
    } else if (!m_stripBackground.picture) {
        // Drawn on pixels of its own: the strip's DC may be clipped.
        plat::Surface pixels(w, h, 0);
        const plat::HDC dc = plat::CreateSurfaceDC(&pixels);
        FillGradientRect(dc, m_GradientColor1, m_GradientColor2, 0, 0, w, h);
        plat::DeleteDC(dc);
        m_stripBackground = {std::move(drawnFrom), StdPicture::fromSurface(std::move(pixels))};
    }
    return m_stripBackground.picture;
}

bool USToolBar::stripHolds(PictureBox* center, const PictureRef& background) const
{
    // Only the image's own DC draws on the image.
    const plat::Surface& image = center->surface().Image();
    // The write stamp was noted when the gradient was put in place. If it has not moved and
    // picture and DC are the same, nothing has been drawn since and copying the pixels again can
    // be spared.
    return m_stripHeld.picture == background && center->surface().AutoRedraw() && m_stripHeld.dc == center->hDC() &&
           m_stripHeld.stamp == image.writeStamp();
}

// Puts the bare gradient on the button strip, wiping out the buttons. With buttonsFollow the
// caller promises to call DrawButtonRange next, which settles the strip's picture; without it the
// gradient becomes the picture here.
void USToolBar::RepaintBackground(bool buttonsFollow)
{
    // Lowered first so that an early return or the plain way below cannot leave a claim from an
    // earlier call standing.
    m_stripIsBackground = false;
    PictureBox* center = PicCenter();
    if (!center)
        return;
    // Where the strip's DC may draw on all of it, the strip takes the kept
    // gradient's pixels, which is what clearing and drawing it leaves (a
    // drawing smaller than the strip, its size capped, goes the plain way).
    const plat::Surface& image = center->surface().Image();
    if (plat::fastPaths() && image.width() == boxWidthOf(center) && image.height() == heightOf(center) && image.pixelCount() > 0) {
        const PictureRef& background = stripBackground(center);
        if (background && (stripHolds(center, background) || putBack(center, background->pixels()))) {
            // Taken before anything below may draw on it again.
            m_stripHeld = {background, center->hDC(), image.writeStamp()};
            // Buttons drawn next take a new picture of the strip; else the
            // gradient is the strip's picture.
            if (buttonsFollow || center->surface().Picture() == background) {
                // Cls would also send the drawing position back to the corner, so the fast way
                // does the same.
                center->surface().CurrentX = center->surface().CurrentY = 0;
                plat::InvalidateRect(center->hWnd(), nullptr, false);
            } else {
                center->setPicture(background);
            }
            // DrawButtonRange takes this flag and lowers it. It tells that method that a row
            // without visible buttons can use the kept gradient as its picture.
            m_stripIsBackground = buttonsFollow;
            return;
        }
    }
    // The plain way draws on the strip itself, so what was noted about held pixels no longer
    // applies.
    m_stripHeld = {};
    // Dropping the picture clears the strip; the buttons' drawing that
    // follows draws the end panel and leaves showing to the next paint.
    center->setPicture(nullptr);
    FillGradientRect(center->hDC(), m_GradientColor1, m_GradientColor2, 0, 0, boxWidthOf(center), heightOf(center));
    if (!buttonsFollow)
        center->setPicture(center->Image());
}

// Prepares the hidden picture box as a ground for one icon, with the strip's gradient on it, so
// that an icon rendered there blends with the strip. It is called again before each icon to wipe
// out the one before.
void USToolBar::PaintIconCanvas()
{
    PictureBox *x = PictureX(), *center = PicCenter();
    if (!x || !center)
        return;
    x->setPicture(nullptr);
    x->Cls();
    // The gradient starts 12 pixels above the canvas when the strip's top is 0, so row 0 of the
    // canvas has the colour of the strip's row 12.
    const plat::RECT box{0, center->Top() / TwipsPerPixel - 12, boxWidthOf(center), heightOf(center)};
    DrawGradientBox(x->hDC(), m_GradientColor2, m_GradientColor1, box, false, 0);
    x->setPicture(x->Image());
}

void USToolBar::DrawSeparator(OleColor Color, int32_t Left, int32_t Top, int32_t Width, int32_t RHeight)
{
    (void)Width;
    PictureBox* center = PicCenter();
    if (!center)
        return;
    const plat::HDC dc = center->hDC();
    // A coloured line with a white one beside it, one pixel right and down, looks engraved. They
    // stand at Left + 1 and Left + 2 whatever the width is.
    DrawLine(dc, Left + 1, Top, Left + 1, Top + RHeight, Color);
    DrawLine(dc, Left + 2, Top + 1, Left + 2, Top + RHeight + 1, White);
}

// ---- Buttons ----

void USToolBar::DrawDropDownArrow(PictureBox* Surface, double X, double Y)
{
    // The triangle is 6 pixels wide and 3 high and points down; X and Y are its top left corner.
    FillPolygon(Surface, 0, plat::BLACK_BRUSH, {{plat::roundToInt32Saturated(X), plat::roundToInt32Saturated(Y)}, {plat::roundToInt32Saturated(X + 6), plat::roundToInt32Saturated(Y)}, {plat::roundToInt32Saturated(X + 3), plat::roundToInt32Saturated(Y + 3)}});
}

void USToolBar::DrawButtonCaption(PictureBox* Surface, const ToolbarButton& B, OleColor TextColor, const plat::RECT& Rect, const FontRef& Font)
{
    const plat::HDC dc = Surface->hDC();
    Surface->surface().setForeColor(TextColor);
    // Without a font of its own, the button is written with whatever font the surface has at the
    // time.
    if (Font) {
        Surface->surface().setFont(Font);
        paint::selectTextAttributes(dc, *Font, TextColor);
    }
    // The text call gets a pointer to the rectangle, so it works on a copy.
    plat::RECT r = Rect;
    modMain::DrawTextCompat(dc, B.Caption, static_cast<int32_t>(B.Caption.size()), &r, 36);
}

// Works out where icon and caption go within a button. Box is left, top, width and height, but the
// returned rectangle is left, top, right and bottom, as text drawing needs it.
plat::RECT USToolBar::PlaceButtonContent(int16_t Index, const plat::RECT& Box, int16_t& IconX, int16_t& IconY)
{
    const ToolbarButton* b = at(Index);
    PictureBox* center = PicCenter();
    if (!b || !center)
        return m_CaptionRect;
    // The font must be set before the text is measured further down, or the icon would be placed
    // by another font's widths.
    if (b->Font)
        center->surface().setFont(b->Font);
    const double L = Box.left, T = Box.top, W = Box.right, H = Box.bottom, S = b->IconSize;
    if (!b->Icon) {
        // A margin of 4 pixels: a box at 10, 2 of 50 by 22 gives the rectangle 14, 6, 56, 20.
        m_CaptionRect = {Box.left + 4, Box.top + 4, Box.left + Box.right - 4, Box.top + Box.bottom - 4};
        return m_CaptionRect;
    }
    // The icon is centred: 16 pixels in a box 24 wide at 2 gives 2 + 4 = 6. The old caption
    // rectangle can be returned because there is no text to draw in it.
    if (b->Caption.isEmpty()) {
        IconX = static_cast<int16_t>(plat::roundToInt32Saturated(L + (W - S) / 2));
        IconY = static_cast<int16_t>(plat::roundToInt32Saturated(T + (H - S) / 2));
        return m_CaptionRect;
    }
    const double TW = center->surface().TextWidth(b->Caption), TH = center->surface().TextHeight(b->Caption);
    switch (b->Alignment) {
    // Icon, then text: with the box at 2 and an icon of 16, the icon starts at 6 and the text at
    // 26, which leaves a gap of 4.
    case IconLeftTextRight:
        IconX = static_cast<int16_t>(plat::roundToInt32Saturated(L + 4));
        IconY = static_cast<int16_t>(plat::roundToInt32Saturated(T + (H - S) / 2));
        m_CaptionRect = {plat::roundToInt32Saturated(L + S + 8), plat::roundToInt32Saturated(T + 4), plat::roundToInt32Saturated(L + W - 4), plat::roundToInt32Saturated(T + H - 4)};
        break;
    // Text, then icon: with the box at 2, text 40 wide and an icon of 16 in a box 68 wide, the
    // text ends at 46 and the icon starts at 50.
    case IconRightTextLeft:
        IconX = static_cast<int16_t>(plat::roundToInt32Saturated(TW + L + 8));
        IconY = static_cast<int16_t>(plat::roundToInt32Saturated(T + (H - S) / 2));
        m_CaptionRect = {plat::roundToInt32Saturated(L + 4), plat::roundToInt32Saturated(T + 4), plat::roundToInt32Saturated(L + W - 8 - S), plat::roundToInt32Saturated(T + H - 4)};
        break;
    // The icon is placed so that icon, gap and text together are centred: top 2, height 49, icon
    // 16 and text 13 give 2 + 8 = 10. The text's top is fixed at T + S + 8, here 26.
    case IconTopTextBottom:
        IconX = static_cast<int16_t>(plat::roundToInt32Saturated(L + (W - S) / 2));
        IconY = static_cast<int16_t>(plat::roundToInt32Saturated(T + (H - S - TH - 4) / 2));
        m_CaptionRect = {plat::roundToInt32Saturated(L + 4), plat::roundToInt32Saturated(T + S + 8), plat::roundToInt32Saturated(L + W - 4), plat::roundToInt32Saturated(T + H - 4)};
        break;
    case IconBottomTextTop: {
        // The same centring with the text on top: with those numbers the text runs from 10 to 23
        // and the icon starts at 27, after a gap of 4.
        const double top = T + (H - S - TH - 4) / 2;
        IconX = static_cast<int16_t>(plat::roundToInt32Saturated(L + (W - S) / 2));
        IconY = static_cast<int16_t>(plat::roundToInt32Saturated(top + TH + 4));
        m_CaptionRect = {plat::roundToInt32Saturated(L + 4), plat::roundToInt32Saturated(top), plat::roundToInt32Saturated(L + W - 4), plat::roundToInt32Saturated(top + TH)};
        break;
    }
    default:
        break;
    }
    return m_CaptionRect;
}

// Draws one button in layers: the face for DrawState, the caption, the arrow and the icon. It
// draws on the surface's image and asks for a paint, but does not make the result the surface's
// picture; callers that want it to last do that themselves. Some states also clear Toggled.
void USToolBar::DrawToolbarButton(PictureBox* Surface, int32_t DrawState, const plat::RECT& Box, int16_t Index)
{
    ToolbarButton* bp = at(Index);
    if (!Surface || !bp)
        return;
    const ToolbarButton& B = *bp;
    ToolbarButtonState& S = m_ButtonStates[static_cast<size_t>(Index - 1)];
    const plat::HDC dc = Surface->hDC();
    const int32_t L = Box.left, T = Box.top, W = Box.right;
    // The band is the second tone over the lower part of a face, one pixel inside the outline.
    // With Height 24 and T 2 it starts at 2 + 8 = 10 and has a height of 24 - 10 - 1 = 13.
    const auto band = [&](OleColor top, OleColor bottom) {
        const plat::RECT inner{L + 1, plat::roundToInt32Saturated(T + B.Height / 3.0), W - 1, plat::roundToInt32Saturated(B.Height - (B.Height / 3.0 + T)) - 1};
        DrawGradientBox(dc, bottom, top, inner, false, 0);
    };
    const bool check = B.Style == CheckButton, dropdown = B.Style == DropdownButton;
    switch (DrawState) {
    case StateOver:
        DrawGradientBox(dc, HoverFace, HoverFace, Box, true, FaceOutline);
        band(HoverBandTop, HoverBandBottom);
        // This is why a toggled button must be hovered with StateOverDown instead.
        S.Toggled = false;
        break;
    case StatePressed:
        DrawGradientBox(dc, PressedFace, PressedFace, Box, true, FaceOutline);
        band(PressedBandTop, PressedBandBottom);
        break;
    // Hovering a toggled button: a dropdown gets the strip's colours mixed with white, a check
    // button its down colours in reverse order. Other styles get no face here.
    case StateOverDown:
        if (dropdown)
            DrawGradientBox(dc, MixColors(m_GradientColor1, White), MixColors(m_GradientColor2, White), Box, true, DropdownOutline);
        else if (check)
            DrawGradientBox(dc, m_GradientColorDown2, m_GradientColorDown1, Box, true, FaceOutline);
        break;
    case StateSelected:
        if (dropdown)
            DrawGradientBox(dc, m_GradientColor1, m_GradientColor2, Box, true, DropdownOutline);
        else if (check)
            DrawGradientBox(dc, m_GradientColorDown1, m_GradientColorDown2, Box, true, FaceOutline);
        break;
    case StateNormal:
    case StateButtonDisabled:
        // A check or dropdown button may still show an old face, so the strip's gradient is put
        // over its column first, one pixel wider to take in the outline. A plain button gets no
        // face and stands on the strip as it is.
        if (check || dropdown) {
            DrawGradientBox(dc, m_GradientColor2, m_GradientColor1, {L, 0, W + 1, heightOf(Surface) - 2}, false, 0);
            S.Toggled = false;
        }
        break;
    default:
        break;
    }
    int16_t iconX = 0, iconY = 0;
    const plat::RECT caption = PlaceButtonContent(Index, Box, iconX, iconY);
    DrawButtonCaption(Surface, B, DrawState == StateButtonDisabled ? DisabledText : B.ForeColor, caption, B.Font);
    if (dropdown)
        DrawDropDownArrow(Surface, L + W - 11.0, T + (Box.bottom - 2) / 2.0);
    if (B.Icon) {
        // PaintButtonPicture has no parameter for this and reads the member, so it must be set
        // before the call.
        m_IconUseMaskColor = B.UseMaskColor;
        // The prepared picture is used when no image list is bound or no button is hovered.
        // Otherwise the icon comes straight from the list, where image i belongs to button i.
        if (!m_BoundImageList || m_HoverIndex <= 0) {
            PaintButtonPicture(dc, iconX, iconY, B.IconSize, B.IconSize, S.Picture, static_cast<int32_t>(B.MaskColor), -1, false,
                               DrawState == StateButtonDisabled, false);
        } else if (const auto list = m_BoundImageList->ImageLists()->Item(m_BoundImageKey)) {
            list->Images()->Render(QVariant(int(Index)), dc, iconX, iconY, B.IconSize, B.IconSize, 0, 0, 0, 0, 100,
                                   B.State == StateButtonDisabled ? ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL : ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone);
        }
    }
    // Shown in the strip's next paint: a row of buttons drawn together shows once.
    plat::InvalidateRect(Surface->hWnd(), nullptr, false);
}

// Redraws buttons FromIndex to ToIndex with both side strips, then makes the result the strip's
// picture. The two indexes are references and come back clamped to the row. False means that the
// strip or a named button is missing; true also covers a redraw put off to the next paint.
bool USToolBar::DrawButtonRange(bool EraseFirst, int32_t& FromIndex, int32_t& ToIndex)
{
    // Whether the strip shows the gradient picture's pixels as
    // RepaintBackground put them there just before.
    const bool stripIsBackground = std::exchange(m_stripIsBackground, false);
    // A whole redraw is due in the next paint cycle: it draws this too.
    if (m_drawDue) {
        // Drawing now would use positions the pending layout is about to change, so a paint is
        // asked for instead.
        invalidate();
        return true;
    }
    DrawEndPanel(m_RightColor2, m_RightColor1);
    if (ToIndex == -1)
        ToIndex = m_ButtonCount;
    if (FromIndex < 1)
        FromIndex = 1;
    if (ToIndex > m_ButtonCount)
        ToIndex = m_ButtonCount;
    PictureBox* center = PicCenter();
    if (!center)
        return false;
    const plat::HDC dc = center->hDC();
    if (EraseFirst) {
        const ToolbarButton* from = at(FromIndex);
        const ToolbarButton* to = at(ToIndex);
        // A range naming no button ends the redraw here, uncommitted.
        if (!from || !to)
            return false;
        const int sw = boxWidthOf(center), sh = heightOf(center);
        // The area is left, top, width and height. The last button alone is erased up to near the
        // strip's end; a range gets a pixel or so around it: from 28 to a button at 54 with width
        // 24 it covers 27 to 79, past the outline at 78.
        plat::RECT area = FromIndex == m_ButtonCount ? plat::RECT{from->Left, 0, sw - from->Left - 2, sh - 2}
                                                     : plat::RECT{from->Left - 1, 0, to->Left - from->Left + to->Width + 3, sh - 2};
        // Takes in the narrow margin in front of the first button.
        if (FromIndex == 1)
            area.left = 0;
        DrawGradientBox(dc, m_GradientColor2, m_GradientColor1, area, false, 0);
        center->Refresh();
    }
    // Erasing has already drawn on the strip, so its image must become the picture even if the
    // buttons in the range are hidden.
    bool drew = EraseFirst;
    for (int32_t i = FromIndex; i <= ToIndex; ++i) {
        const ToolbarButton* b = at(i);
        if (!b)
            return false;
        const ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(i - 1)];
        if (!s.Visible)
            continue;
        drew = true;
        if (b->Type != TypeButton)
            DrawSeparator(m_GripperColor, b->Left, b->Top, b->Width, b->RHeight);
        else
            DrawToolbarButton(center, s.DrawState, {b->Left, b->Top, b->Width, b->RHeight}, static_cast<int16_t>(i));
    }
    // Nothing drawn over the gradient: its picture is the strip's picture.
    if (drew || !stripIsBackground)
        center->setPicture(center->Image());
    else if (center->surface().Picture() != m_stripBackground.picture)
        center->setPicture(m_stripBackground.picture);
    return true;
}

// Makes a button's lasting look part of the strip. Cls first removes the pressed or hover look,
// then the button is drawn by its DrawState and the image becomes the picture, which later
// ClearStrip calls go back to.
void USToolBar::RedrawButtonBase(PictureBox* Strip, int16_t Index)
{
    const ToolbarButton* b = at(Index);
    if (!Strip || !b)
        return;
    Strip->Cls();
    Strip->Refresh();
    DrawToolbarButton(Strip, m_ButtonStates[static_cast<size_t>(Index - 1)].DrawState, {b->Left, b->Top, b->Width, b->RHeight}, Index);
    Strip->Refresh();
    Strip->setPicture(Strip->Image());
}

// Returns the number of the button at a point in strip pixels, or -1. Separators and hidden
// buttons are passed over.
int16_t USToolBar::ButtonFromPoint(int32_t X, int32_t Y) const
{
    for (int32_t i = 1; i <= m_ButtonCount; ++i) {
        const ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        // The edges do not count: a button at 2 with width 24 is hit from 3 to 25, so the gap
        // between neighbours belongs to neither.
        if (m_ButtonStates[static_cast<size_t>(i - 1)].Visible && b.Type == TypeButton && b.Left < X && X < b.Left + b.Width && b.Top < Y &&
            Y < b.Top + b.RHeight)
            return static_cast<int16_t>(i);
    }
    return -1;
}

// Uses Height, which the content needs, and not RHeight, which follows the strip and would keep it
// from shrinking. A button with an icon of 32 and no caption needs 40 + 5 = 45 pixels, or 675
// twips.
int32_t USToolBar::MinimumHeight() const
{
    int32_t m = 29;
    for (const ToolbarButton& b : m_Buttons)
        if (b.Type == TypeButton)
            m = std::max<int32_t>(m, b.Height + 5);
    return m * TwipsPerPixel;
}

int16_t USToolBar::MoveButton(int16_t Index, int32_t& lDirection)
{
    // Both checks guard every index: nothing outside the buttons is read.
    if (Index < 1 || Index > m_ButtonCount)
        return 0;
    int32_t j = 0;
    // The moved button takes its neighbour's place and the neighbour follows it: with the
    // neighbour at 2 (width 24) and the button at 28 (width 40), they end at 44 and 2. The
    // button's Left must be set first because the neighbour's is worked out from it.
    if (lDirection == ToLeft) {
        if (Index <= 1)
            return 0;
        j = Index - 1;
        ToolbarButton &a = m_Buttons[static_cast<size_t>(Index - 1)], &n = m_Buttons[static_cast<size_t>(j - 1)];
        a.Left = n.Left;
        n.Left = a.Left + a.Width + 2;
    } else if (lDirection == ToRight) {
        if (Index >= m_ButtonCount)
            return 0;
        j = Index + 1;
        ToolbarButton &a = m_Buttons[static_cast<size_t>(Index - 1)], &n = m_Buttons[static_cast<size_t>(j - 1)];
        // The mirror case: the neighbour moves to the front and the button is placed after it.
        n.Left = a.Left;
        a.Left = n.Left + n.Width + 2;
    } else {
        return 0;
    }
    // Buttons and states are swapped together to stay matched, and the positions set above go with
    // them, so Left still rises along the row.
    std::swap(m_Buttons[static_cast<size_t>(Index - 1)], m_Buttons[static_cast<size_t>(j - 1)]);
    std::swap(m_ButtonStates[static_cast<size_t>(Index - 1)], m_ButtonStates[static_cast<size_t>(j - 1)]);
    // The pair takes up the same stretch as before, so the other buttons stay where they are and
    // just these two are redrawn.
    int32_t from = std::min<int32_t>(Index, j), to = std::max<int32_t>(Index, j);
    DrawButtonRange(true, from, to);
    return static_cast<int16_t>(j);
}

// ---- Icons ----

plat::HICON USToolBar::CreateMaskedIcon(plat::HDC DC, plat::HBITMAP Bitmap, int32_t MaskColor)
{
    plat::BITMAP info{};
    // A handle that is no bitmap gives no icon.
    if (!plat::GetObject(Bitmap, &info))
        return 0;
    const int w = info.bmWidth, h = info.bmHeight;
    const plat::HDC m1 = plat::CreateCompatibleDC(DC);
    const plat::HGDIOBJ old1 = plat::SelectObject(m1, Bitmap);
    // With -1 the top left pixel names the colour to be made transparent.
    const plat::COLORREF key = MaskColor == -1 ? plat::GetPixel(m1, 0, 0) : static_cast<plat::COLORREF>(MaskColor);
    const plat::HDC m2 = plat::CreateCompatibleDC(DC);
    const plat::HBITMAP mask = plat::CreateBitmap(w, h, 1, 1, nullptr);
    const plat::HGDIOBJ old2 = plat::SelectObject(m2, mask);
    // Copying colour to a one-bit bitmap sets the bits that match the source's background colour,
    // so making the key that colour turns the copy into a mask with 1 for transparent pixels.
    const plat::COLORREF back = plat::SetBkColor(m1, key);
    plat::BitBlt(m2, 0, 0, w, h, m1, 0, 0, plat::SRCCOPY);
    plat::SetBkColor(m1, back);
    const plat::HDC m3 = plat::CreateCompatibleDC(DC);
    const plat::HBITMAP colour = plat::CreateCompatibleBitmap(DC, w, h);
    const plat::HGDIOBJ old3 = plat::SelectObject(m3, colour);
    plat::BitBlt(m3, 0, 0, w, h, m1, 0, 0, plat::SRCCOPY);
    // Going back from one bit to colour, set bits take the background colour and clear bits the
    // text colour. The mask thus becomes black where transparent and white elsewhere, and SRCAND
    // blackens the transparent pixels, as an icon's colour bitmap needs.
    plat::SetBkColor(m3, 0);
    plat::SetTextColor(m3, 0xFFFFFF);
    plat::BitBlt(m3, 0, 0, w, h, m2, 0, 0, plat::SRCAND);
    // The bitmaps must be out of their DCs before the icon is made from them and before they are
    // deleted.
    plat::SelectObject(m1, old1);
    plat::SelectObject(m2, old2);
    plat::SelectObject(m3, old3);
    plat::DeleteDC(m1);
    plat::ICONINFO icon;
    icon.fIcon = true;
    // A hotspot matters for cursors; with fIcon true it is ignored.
    icon.xHotspot = icon.yHotspot = 16;
    icon.hbmMask = mask;
    icon.hbmColor = colour;
    const plat::HICON result = plat::CreateIconIndirect(&icon);
    // The icon holds copies of both bitmaps, so these can be deleted; the icon itself passes to
    // the caller.
    plat::DeleteObject(mask);
    plat::DeleteObject(colour);
    plat::DeleteDC(m2);
    plat::DeleteDC(m3);
    return result;
}

PictureRef USToolBar::IconToPicture(plat::HICON IconHandle) { return IconHandle ? PictureFromHandle(IconHandle, PictureType::Icon) : nullptr; }

// Draws a picture at the given size into memory and returns its rows of bytes, with the device's
// nearest colour for each pixel. The other fields record what the result depends on, so that
// drawnPicture can tell when it may be used again.
USToolBar::DrawnPicture USToolBar::drawPicture(plat::HDC DestDC, int32_t Width, int32_t Height, const PictureRef& Picture, int32_t TransparentColor)
{
    const plat::HDC own = hDC();
    DrawnPicture drawn;
    drawn.picture = Picture;
    drawn.identity = Picture.get();
    drawn.transparent = TransparentColor;
    drawn.width = Width;
    drawn.height = Height;
    drawn.destBits = plat::GetDeviceCaps(DestDC, plat::BITSPIXEL);
    drawn.ownBits = plat::GetDeviceCaps(own, plat::BITSPIXEL);
    const plat::HDC source = plat::CreateCompatibleDC(own);
    plat::HBITMAP made = 0;
    if (Picture && Picture->Type() == PictureType::Bitmap) {
        // A bitmap keeps its own size here and is copied without stretching below, so what lies
        // beyond Width and Height is cut off. An icon is drawn at the size asked for.
        made = plat::CreateBitmapFromSurface(Picture->pixels());
    } else {
        made = plat::CreateCompatibleBitmap(DestDC, Width, Height);
    }
    const plat::HGDIOBJ oldSource = plat::SelectObject(source, made);
    if (Picture && Picture->Type() != PictureType::Bitmap) {
        // The ground behind an icon gets the transparent colour, so the pixels the icon leaves
        // open can later be recognised by their colour and skipped.
        const plat::HBRUSH brush = plat::CreateSolidBrush(static_cast<plat::COLORREF>(TransparentColor));
        const plat::RECT all{0, 0, Width, Height};
        plat::FillRect(source, &all, brush);
        plat::DeleteObject(brush);
        plat::DrawIconEx(source, 0, 0, Picture->Handle(), Width, Height, 0, 0, plat::DI_NORMAL);
    }
    const plat::HDC pictureDC = plat::CreateCompatibleDC(own);
    const plat::HBITMAP pictureBitmap = plat::CreateCompatibleBitmap(DestDC, Width, Height);
    const plat::HGDIOBJ oldPicture = plat::SelectObject(pictureDC, pictureBitmap);
    plat::BitBlt(pictureDC, 0, 0, Width, Height, source, 0, 0, plat::SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into a DC, so it is taken out first.
    plat::SelectObject(pictureDC, oldPicture);
    plat::BITMAPINFO info = rowsOfThreeBytes(Width, Height);
    const size_t row = rowBytesOfThree(Width);
    drawn.rows.resize(row * static_cast<size_t>(Height));
    plat::GetDIBits(own, pictureBitmap, 0, static_cast<unsigned>(Height), drawn.rows.data(), &info, plat::DIB_RGB_COLORS);
    // The device's nearest colours, asked once a colour (pictures hold few).
    struct Nearest {
        plat::COLORREF colour = plat::CLR_INVALID, nearest = 0;
    };
    // A small table with one place for a colour. Two colours that fall on the same place just push
    // each other out, which costs another query but gives no wrong answer. CLR_INVALID marks an
    // empty place because it is no 24-bit colour.
    std::array<Nearest, 256> nearestSeen{};
    drawn.nearest.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const size_t o = static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
            // The bytes lie blue, green, red, and the colour value wants red lowest: the bytes 10,
            // 20, 30 in hex become 0x102030.
            const auto colour = static_cast<plat::COLORREF>(drawn.rows[o + 2] + 256 * drawn.rows[o + 1] + 65536 * drawn.rows[o]);
            // The multiplication spreads the colours out, and the top eight bits give a place from
            // 0 to 255.
            Nearest& seen = nearestSeen[(colour * 0x9E3779B1u) >> 24];
            if (seen.colour != colour)
                seen = {colour, plat::GetNearestColor(own, colour)};
            drawn.nearest[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] = seen.nearest;
        }
    }
    plat::DeleteObject(pictureBitmap);
    plat::DeleteDC(pictureDC);
    plat::SelectObject(source, oldSource);
    plat::DeleteObject(made);
    plat::DeleteDC(source);
    return drawn;
}

// Returns a kept drawing if one fits, else makes and keeps one. The reference points into
// m_drawnPictures or to scratch, so it holds only until the next call and as long as the caller's
// scratch lives.
const USToolBar::DrawnPicture& USToolBar::drawnPicture(plat::HDC DestDC, int32_t Width, int32_t Height, const PictureRef& Picture,
                                                       int32_t TransparentColor, DrawnPicture& scratch)
{
    // Without a picture nothing names what was drawn: drawn afresh each time.
    if (!Picture || !plat::fastPaths()) {
        scratch = drawPicture(DestDC, Width, Height, Picture, TransparentColor);
        return scratch;
    }
    const int32_t destBits = plat::GetDeviceCaps(DestDC, plat::BITSPIXEL), ownBits = plat::GetDeviceCaps(hDC(), plat::BITSPIXEL);
    // The address alone could belong to a new picture put where an old one was freed. The weak
    // reference of a freed picture has expired, so such an entry does not match.
    for (const DrawnPicture& d : m_drawnPictures)
        if (d.identity == Picture.get() && !d.picture.expired() && d.transparent == TransparentColor && d.width == Width && d.height == Height &&
            d.destBits == destBits && d.ownBits == ownBits)
            return d;
    // A few kinds of pictures at a time: the oldest gives way.
    constexpr size_t kKept = 32;
    if (m_drawnPictures.size() >= kKept)
        m_drawnPictures.erase(m_drawnPictures.begin());
    m_drawnPictures.push_back(drawPicture(DestDC, Width, Height, Picture, TransparentColor));
    return m_drawnPictures.back();
}

// Paints a picture over what the DC shows at X, Y, skipping transparent pixels. BrushColor below 0
// uses the picture's colours, optionally grey or blended; 0 and above paints its shape in that one
// colour. m_IconUseMaskColor must be set beforehand.
void USToolBar::PaintButtonPicture(plat::HDC DestDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, const PictureRef& Picture, int32_t TransparentColor,
                                   int32_t BrushColor, bool MonoMask, bool Grey, bool Blend)
{
    // A size of 0 draws nothing, while a negative one stands for the picture's own size, so 0 has
    // to be tested before the negative sizes are replaced.
    if (Width == 0 || Height == 0)
        return;
    if (Picture && Width < 0)
        Width = Picture->widthPixels();
    if (Picture && Height < 0)
        Height = Picture->heightPixels();
    // Still negative here means that there was no picture to take a size from.
    if (Width <= 0 || Height <= 0)
        return;
    DrawnPicture scratch;
    // scratch is declared outside the call because `drawn` may refer to it until the end of this
    // method.
    const DrawnPicture& drawn = drawnPicture(DestDC, Width, Height, Picture, TransparentColor, scratch);
    const std::vector<uint8_t>& picture = drawn.rows;
    const size_t row = rowBytesOfThree(Width);
    uint8_t brushB = 0, brushG = 0, brushR = 0;
    // The colour is split into channels with red lowest. For 0 the three stay 0, which paints
    // black.
    if (BrushColor > 0) {
        brushB = static_cast<uint8_t>((BrushColor / 65536) & 255);
        brushG = static_cast<uint8_t>((BrushColor / 256) & 255);
        brushR = static_cast<uint8_t>(BrushColor & 255);
    }
    // -1 equals no colour, so with the mask off the whole picture is painted.
    if (!m_IconUseMaskColor)
        TransparentColor = -1;
    // `count` pixels of the back (blue, green, red first, `step` bytes
    // apart) under the picture's pixels from x0 on of its row y (rows bottom
    // first).
    const auto mixRow = [&](uint8_t* d, size_t step, int x0, int y, int count) {
        const uint8_t* s = &picture[static_cast<size_t>(y) * row + static_cast<size_t>(x0) * 3];
        const plat::COLORREF* nearest = &drawn.nearest[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x0)];
        for (int i = 0; i < count; ++i, d += step, s += 3) {
            // The device's nearest colour is compared, not the exact one. In 64 bits an unsigned
            // 0xFFFFFFFF stays a large positive number and is not taken for -1.
            if (static_cast<int64_t>(nearest[i]) == TransparentColor)
                continue;
            const int B = s[0], G = s[1], R = s[2];
            if (BrushColor <= -1) {
                if (Grey) {
                    // Weighted grey from the three channels: red 200, green 100 and blue 100 give
                    // 60 + 59 + 11 = 130.
                    const auto g = static_cast<uint8_t>(plat::roundToInt32Saturated(plat::roundToInt32Saturated(R * 0.3) + G * 0.59 + B * 0.11));
                    d[0] = d[1] = d[2] = g;
                } else if (Blend) {
                    // One part background to two parts picture: 30 under 120 gives (30 + 240) / 3
                    // = 90.
                    d[0] = static_cast<uint8_t>((d[0] + 2 * B) / 3);
                    d[1] = static_cast<uint8_t>((d[1] + 2 * G) / 3);
                    d[2] = static_cast<uint8_t>((d[2] + 2 * R) / 3);
                } else {
                    d[0] = static_cast<uint8_t>(B);
                    d[1] = static_cast<uint8_t>(G);
                    d[2] = static_cast<uint8_t>(R);
                }
            } else if (!MonoMask || R + G + B <= 384) {
                // With MonoMask the brush colours just the darker pixels, whose channels add up to
                // 384 or less; lighter ones leave the background as it is.
                d[0] = brushB;
                d[1] = brushG;
                d[2] = brushR;
            }
        }
    };
    // The DC's own pixels where it may draw, worked on in place: what the
    // copy below reads, works on and writes back, colour only, alpha cleared.
    if (plat::fastPaths() && plat::DrawDcPixels(DestDC, X, Y, Width, Height, [&](uint32_t* pixels, int column, int screenRow, int count) {
            // The callback counts rows from the top and the picture from the bottom: with a height
            // of 16, screen row 0 takes picture row 15. A step of 4 passes over the fourth byte of
            // the DC's pixels.
            mixRow(reinterpret_cast<uint8_t*>(pixels), 4, column, Height - 1 - screenRow, count);
            for (int i = 0; i < count; ++i)
                pixels[i] &= 0xFFFFFFu;
        }))
        return;
    const plat::HDC own = hDC();
    const plat::HDC backDC = plat::CreateCompatibleDC(own);
    const plat::HBITMAP backBitmap = plat::CreateCompatibleBitmap(DestDC, Width, Height);
    const plat::HGDIOBJ oldBack = plat::SelectObject(backDC, backBitmap);
    // The slower way, for when the pixels cannot be reached directly: the background is copied
    // out, mixed row by row and written back as a whole.
    plat::BitBlt(backDC, 0, 0, Width, Height, DestDC, X, Y, plat::SRCCOPY);
    plat::SelectObject(backDC, oldBack);

    plat::BITMAPINFO info = rowsOfThreeBytes(Width, Height);
    std::vector<uint8_t> back(row * static_cast<size_t>(Height));
    plat::GetDIBits(own, backBitmap, 0, static_cast<unsigned>(Height), back.data(), &info, plat::DIB_RGB_COLORS);
    for (int y = 0; y < Height; ++y)
        mixRow(&back[static_cast<size_t>(y) * row], 3, 0, y, Width);
    plat::SetDIBitsToDevice(DestDC, X, Y, static_cast<unsigned>(Width), static_cast<unsigned>(Height), 0, 0, 0, static_cast<unsigned>(Height), back.data(),
                            &info, plat::DIB_RGB_COLORS);
    plat::DeleteObject(backBitmap);
    plat::DeleteDC(backDC);
}

// ---- Icons from an image list ----

void USToolBar::DrawButtonsEx(USImageList* objUSImageList, const QString& ImageKey, int16_t ImageIconSize, bool PictureRedraw)
{
    if (!objUSImageList)
        return;
    // Icon sizes are held between 16 and 48; the upper limit is applied where the size is stored
    // in the loop below.
    if (ImageIconSize < 16)
        ImageIconSize = 16;
    // An unknown key or a missing list gives a count of 0, so nothing is rendered and the buttons
    // get the bare canvas as their picture.
    const std::shared_ptr<cImageList> list = objUSImageList->ImageLists() ? objUSImageList->ImageLists()->Item(ImageKey) : nullptr;
    const int32_t n = list && list->Images() ? list->Images()->Count() : 0;
    // Key and list are remembered because DrawToolbarButton renders from them while a button is
    // hovered.
    m_BoundImageKey = ImageKey;
    m_BoundImageList = objUSImageList;
    PictureBox* x = PictureX();
    if (!x)
        return;
    const auto render = [&](int32_t i, int32_t size) {
        // A row may be longer than the list; buttons past its end get no image. This test also
        // keeps `list` from being used when it is null, as n is 0 then.
        if (i > n)
            return;
        const bool disabled = m_Buttons[static_cast<size_t>(i - 1)].State == StateButtonDisabled;
        list->Images()->Render(QVariant(int(i)), x->hDC(), 0, 0, size, size, 0, 0, 0, 0, 100,
                               disabled ? ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL : ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone);
    };
    for (int32_t i = 1; i <= m_ButtonCount; ++i) {
        if (PictureRedraw) {
            PaintIconCanvas();
            render(i, 0);
            x->setPicture(x->Image());
        }
        ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        // The size must be stored before the row is measured, since measuring reads IconSize.
        b.IconSize = ImageIconSize > 48 ? int16_t(48) : ImageIconSize;
        b.Icon = m_ButtonStates[static_cast<size_t>(i - 1)].Picture = x->Picture();
    }
    // Setting the width can end the toolbar's life. The weak pointer shows whether it is still
    // there before its members are used again.
    const std::weak_ptr<const void> alive = lifetime();
    setControlWidth(m_PreferredWidth);
    if (alive.expired())
        return;
    // Widths and positions now follow the new icon size. The pictures are then rendered at that
    // size in the second pass, which replaces the ones set above.
    MeasureToolbarButtons(1, false);
    for (int32_t i = 1; i <= m_ButtonCount; ++i) {
        PaintIconCanvas();
        render(i, m_Buttons[static_cast<size_t>(i - 1)].IconSize);
        x->setPicture(x->Image());
        m_Buttons[static_cast<size_t>(i - 1)].Icon = m_ButtonStates[static_cast<size_t>(i - 1)].Picture = x->Picture();
        // The button and its state hold the picture by now, so the canvas can let go of it and
        // start empty for the next one.
        x->setPicture(nullptr);
    }
}

} // namespace vellumark
