// The button's layout (region, caption and picture boxes) and its painter:
// a face of gradient bands, the focus rectangle, the picture, the caption,
// the border and the corner pixels, in that order.

#include <algorithm>
#include <cmath>

#include "platform/forms/StdFont.h"
#include "platform/runtime/Numbers.h"
#include "platform/forms/StdPicture.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Signed ints, so that the differences between channels in the gradients and blends can go below
// zero.
struct Channels {
    int r, g, b;
};

// An OLE colour as RGB channels, system colours resolved.
Channels channelsOf(uint32_t oleColour)
{
    const uint32_t v = paint::rgb(oleColour);
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

// Nothing is masked here: each channel must already be 0 to 255, or it would spill into its
// neighbour.
uint32_t colourOf(int r, int g, int b) { return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16; }

// 0x00BBGGRR to a surface pixel's 0xRRGGBB.
uint32_t toPixel(uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

// Perceived brightness, 0 to 255.
int brightness(Channels c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// The caption colour, or black or white where it would hardly show on the
// face (a brightness difference under 125).
uint32_t readableOn(uint32_t caption, uint32_t face)
{
    // The fallback differs from the face by at least 128: a face of 200 gets black, a face of 100
    // gets white (255, a difference of 155). A white caption on the 200 face differs by only 55
    // and is replaced by black.
    const int f = brightness(channelsOf(face));
    if (std::abs(brightness(channelsOf(caption)) - f) >= 125)
        return caption;
    return f >= 128 ? 0x000000u : 0xFFFFFFu;
}

void move(USButton::Box& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

} // namespace

// Moves each channel towards 255 by a share of what is left. With amount 50, 0 becomes 50, 100
// becomes 50 + 100 * 205 / 255 = 130, and 255 stays 255.
uint32_t USButton::LightenColor(uint32_t colour, int amount)
{
    const Channels c = channelsOf(colour);
    auto lighten = [amount](int ch) { return std::min(255, amount + ch * (255 - amount) / 255); };
    return colourOf(lighten(c.r), lighten(c.g), lighten(c.b));
}

// Adds the same step, a fraction of 255, to each channel. Only the end it moves towards needs a
// limit: at -0.1 the step is -25.5, so a channel of 20 stops at 0.
uint32_t USButton::ShiftColor(uint32_t colour, float fraction)
{
    const Channels c = channelsOf(colour);
    auto shift = [fraction](int ch) {
        const int v = plat::roundToInt32Saturated(ch + static_cast<double>(fraction) * 255.0);
        return fraction > 0 ? std::min(v, 255) : std::max(v, 0);
    };
    return colourOf(shift(c.r), shift(c.g), shift(c.b));
}

// The painter uses these resolved copies, so this has to run again whenever BackColor or MaskColor
// changes. The checked colour has red in its low byte: 151, 199, 240, a pale blue.
void USButton::BuildDerivedColors()
{
    m_BackColorRGB = paint::rgb(m_BackColor);
    m_MaskColorRGB = paint::rgb(m_MaskColor);
    m_CheckedColor = 0xF0C797;
}

// ---- Layout ----

void USButton::relayout()
{
    // The flag only asks for a new layout. DrawButton() does the work, so the forced redraw has to
    // follow. On a hidden button the flag simply waits for the next paint.
    m_LayoutDirty = true;
    RedrawButton(-1, true);
}

void USButton::UserControl_Resize()
{
    m_ClientWidth = static_cast<int32_t>(ScaleWidth());
    m_ClientHeight = static_cast<int32_t>(ScaleHeight());
    // Neither side may be under 15 pixels. The setters take twips, and returning here leaves
    // layout and painting to the Resize they bring.
    if (m_ClientHeight < 15 || m_ClientWidth < 15) {
        // The new size brings a new Resize.
        if (m_ClientHeight < 15)
            setHeight(15 * TwipsPerPixel);
        if (m_ClientWidth < 15)
            setWidth(15 * TwipsPerPixel);
        return;
    }
    // Region and boxes depend on the size, so they are recomputed at the next paint even when none
    // is made here.
    m_LayoutDirty = true;
    if (m_UserMode || m_PropertiesReady)
        RedrawButton(-1, true);
}

// Shapes the window as a rounded rectangle, then fills the corners of each cut side by uniting
// that half as a plain rectangle. The extra pixel in width and height is there because GDI leaves
// the right and bottom edges out of a region.
void USButton::SetButtonRegion(int e1, int e2)
{
    const int w = m_ClientWidth, h = m_ClientHeight;
    const plat::HRGN region = plat::CreateRoundRectRgn(0, 0, w + 1, h + 1, e1, e2);
    const int half = plat::roundToInt32Saturated(w / 2.0);
    auto unite = [region](int l, int t, int r, int b) {
        const plat::HRGN part = plat::CreateRectRgn(l, t, r, b);
        plat::CombineRgn(region, region, part, plat::RGN_OR);
        plat::DeleteObject(part);
    };
    if (m_look.ButtonShape == CutLeft || m_look.ButtonShape == CutSides)
        unite(0, 0, half, h + 1);
    if (m_look.ButtonShape == CutRight || m_look.ButtonShape == CutSides)
        unite(half, 0, w + 1, h + 1);
    // The window gets the shape as a Region read from the handle, so the handle stays this
    // method's to delete.
    if (const std::optional<plat::Region> shape = plat::GetRegion(region); shape && hWnd())
        plat::SetWindowRgn(hWnd(), &*shape, true);
    plat::DeleteObject(region);
}

// Places the caption and picture boxes, with my and mx as the margins to the horizontal and
// vertical edges. Both boxes start at 0,0, so right and bottom serve as width and height until the
// first move. The examples below take W = 100, H = 60, margins of 4, a 16 by 16 picture and a
// caption 40 wide and 13 high.
void USButton::CalcButtonLayout(int my, int mx)
{
    const int W = m_ClientWidth, H = m_ClientHeight;
    m_LayoutDirty = false;
    Box c;
    if (!m_Caption.isEmpty()) {
        c = {0, 0, W, H};
        // DT_CALCRECT draws nothing: it shrinks or grows the box to the wrapped text. The other
        // flags must match those in DrawCaption(), or the text would wrap differently from its
        // box.
        if (const paint::Dc dc = hDC(); dc && Font())
            paint::drawText(dc, m_Caption, c, plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOCLIP | plat::DT_CALCRECT, *Font(), 0);
    }
    // Centring is the whole layout when there is no picture: the caption runs from 30 to 70
    // across.
    move(c, (W - c.right) / 2, (H - c.bottom) / 2);
    m_CaptionRect = c;
    if (!m_Picture && !m_DibLoaded)
        return;
    // The box is PictureSizeY wide and PictureSizeX high.
    Box p{0, 0, m_PictureSizeY, m_PictureSizeX};
    // The gap between picture and caption when side by side. It also tells the branches below
    // whether there is a caption at all; stacked layouts use it only for that.
    const int g = m_Caption.isEmpty() ? 0 : 2;
    switch (m_PictureAlignment) {
    case PictureBehindText:
        move(p, (W - p.right) / 2, (H - p.bottom) / 2);
        break;
    case PictureBottomEdge:
    case PictureBottomOfCaption:
        move(p, (W - p.right) / 2, 0);
        move(c, 0, -c.top);
        if (m_PictureAlignment == PictureBottomEdge) {
            // The picture sits at 40 to 56 and the caption first rests on it at 27 to 40. The 23
            // free pixels above are then halved, lifting the caption by 11 to 16 to 29.
            move(p, 0, H - p.bottom - my);
            if (g > 0) {
                move(c, 0, p.top - c.bottom);
                if (const int s = c.top - my; s > 1)
                    move(c, 0, -(s / 2));
            }
        } else if (g == 0) {
            move(p, 0, (H - p.bottom) / 2);
        } else {
            move(p, 0, c.bottom);
            // Caption and picture are centred as one block of 29, so s is 15: the caption lands at
            // 15 to 28, the picture at 28 to 44. For a block taller than the button s is negative,
            // which the correction at the end deals with.
            const int s = (H - p.bottom) / 2;
            move(p, 0, s);
            move(c, 0, s);
        }
        break;
    case PictureLeftEdge:
    case PictureLeftOfCaption:
        move(p, 0, (H - p.bottom) / 2);
        move(c, -c.left, 0);
        if (m_PictureAlignment == PictureLeftEdge) {
            // The picture takes 4 to 20 and the caption starts at 22 to 62. Half of the 34 pixels
            // left before the right margin moves it to 39 to 79. With no room to spare it stays
            // next to the picture.
            move(p, mx, 0);
            if (g > 0) {
                move(c, p.right + g, 0);
                if (const int s = W - mx - c.right; s > 1)
                    move(c, s / 2, 0);
            }
        } else if (g == 0) {
            move(p, (W - p.right) / 2, 0);
        } else {
            move(c, p.right + g, 0);
            // The row is 58 wide, so both move by 21: picture 21 to 37, caption 39 to 79.
            const int s = (W - c.right) / 2;
            move(c, s, 0);
            move(p, s, 0);
        }
        break;
    case PictureRightEdge:
    case PictureRightOfCaption:
        move(p, 0, (H - p.bottom) / 2);
        move(c, -c.left, 0);
        if (m_PictureAlignment == PictureRightEdge) {
            // Mirror of the left edge: picture 80 to 96, caption first 38 to 78, then back by 17
            // to 21 to 61.
            move(p, W - p.right - mx, 0);
            if (g > 0) {
                move(c, p.left - c.right - g, 0);
                if (const int s = c.left - mx; s > 1)
                    move(c, -(s / 2), 0);
            }
        } else if (g == 0) {
            move(p, (W - p.right) / 2, 0);
        } else {
            move(p, c.right + g, 0);
            const int s = (W - p.right) / 2;
            move(p, s, 0);
            move(c, s, 0);
        }
        break;
    case PictureTopEdge:
    case PictureTopOfCaption:
        move(p, (W - p.right) / 2, 0);
        move(c, 0, -c.top);
        if (m_PictureAlignment == PictureTopEdge) {
            // Picture 4 to 20, caption first 20 to 33, then down by half of the 23 free pixels to
            // 31 to 44.
            move(p, 0, my);
            if (g > 0) {
                move(c, 0, p.bottom);
                if (const int s = H - c.bottom - my; s > 1)
                    move(c, 0, s / 2);
            }
        } else if (g == 0) {
            move(p, 0, (H - p.bottom) / 2);
        } else {
            move(c, 0, p.bottom);
            const int s = (H - c.bottom) / 2;
            move(c, 0, s);
            move(p, 0, s);
        }
        break;
    default:
        break;
    }
    // Picture and caption stacked and taller than the button: the caption
    // stays whole inside it (its top kept when even it alone does not fit)
    // and the picture, moved with it, is what the edge cuts.
    const bool stacked = m_PictureAlignment == PictureBottomEdge || m_PictureAlignment == PictureBottomOfCaption ||
                         m_PictureAlignment == PictureTopEdge || m_PictureAlignment == PictureTopOfCaption;
    if (stacked && g > 0) {
        // With H = 20 and the picture below the caption, the block of 29 was centred to -4 to 9
        // and 9 to 25. The caption's top is above the button, so dy is 4: the caption takes 0 to
        // 13 and the picture 13 to 29, cut at 20. The top test comes second so that it wins when
        // the caption alone is too tall.
        int dy = c.bottom > H ? H - c.bottom : 0;
        if (c.top + dy < 0)
            dy = -c.top;
        move(c, 0, dy);
        move(p, 0, dy);
    }
    m_PictureRect = p;
    m_CaptionRect = c;
}

// ---- Painting ----

void USButton::RedrawButton(int32_t S, bool Force)
{
    if (m_IsHidden)
        return;
    // -1 repaints the current state, for changes of value, colour or layout that are not a change
    // of state.
    if (S == -1)
        S = m_State;
    // Mouse moves ask for the same state again and again, and this keeps them from repainting.
    // Only state and focus are compared, so a caller that changed anything else must force.
    if (!Force && S == m_State && m_PaintedFocus == m_HasFocus)
        return;
    if (m_ClientWidth <= 0 || m_ClientHeight <= 0) {
        m_ClientWidth = static_cast<int32_t>(ScaleWidth());
        m_ClientHeight = static_cast<int32_t>(ScaleHeight());
    }
    Cls();
    m_PaintedFocus = m_HasFocus;
    // The state has to be stored before painting: DrawButton() and PictureForLook() read m_State
    // and not just the argument.
    m_State = S;
    DrawButton(S);
    invalidate();
}

void USButton::DrawButton(int32_t P)
{
    const int W = m_ClientWidth, H = m_ClientHeight;
    // Layout is done on demand, so several property changes between two paints cost one pass.
    if (m_LayoutDirty) {
        SetButtonRegion(3, 3);
        CalcButtonLayout(4, 4);
    }
    const paint::Dc dc = hDC();
    if (!dc)
        return;
    OleColor caption = m_look.ForeColor;
    if (!UserControl::Enabled()) {
        // Disabled overrides whatever state was asked for. Storing 3 also means that the first
        // redraw in state 0 after enabling is not skipped as unchanged.
        m_State = 3;
        caption = m_look.ForeColorDisabled;
        DrawFace(m_look.GradientDisabled);
    } else {
        // A checked button held down keeps its checked face. Only P changes: m_State stays 2, so
        // the border and picture below still follow the press.
        if (m_CheckBoxMode && m_Value && m_Enabled && P == 2)
            P = 0;
        if ((P == 0 || P == 1) && m_Value) {
            // The checked face; its caption takes the normal colour, or the
            // hover colour while the pointer is over it, as far as it shows
            // on the pale face (the white captions of the coloured themes do not).
            const uint32_t top = ShiftColor(m_BackColorRGB, -0.1f);
            DrawGradientRect(top, m_CheckedColor, 50, 0, 0, -1, -1);
            // The caption is judged against the middle of the gradient, the average of its two
            // ends.
            const Channels a = channelsOf(top), b = channelsOf(m_CheckedColor);
            caption = readableOn(P == 1 ? m_look.ForeColorOver : m_look.ForeColor, colourOf((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2));
        } else if (P == 0) {
            DrawFace(m_look.Gradient);
        } else if (P == 1) {
            caption = m_look.ForeColorOver;
            DrawFace(m_look.GradientOver);
        } else if (P == 2) {
            caption = m_look.ForeColorDown;
            DrawFace(m_look.GradientDown);
            if (m_ShowFocusRectDown)
                DrawFocusRect(false);
        }
    }
    OleColor border;
    if (m_State == 3) {
        if (m_DibLoaded)
            DrawDibPicture();
        else
            DrawButtonPicture(m_Picture);
        border = m_look.BorderColorDisabled;
    } else {
        // The first case is a mouse press dragged off the button, which keeps the hover border
        // until the release.
        if ((P != 2 && m_MouseIsDown && !m_IsOver) || m_State == 1) {
            border = m_look.BorderColorOver;
            if (m_ShowFocusRect && (m_HasFocus || m_DisplayAsDefault))
                DrawFocusRect(false);
        } else if (m_State == 2 || (!m_HasFocus && !m_DisplayAsDefault)) {
            border = m_State == 2 ? m_look.BorderColorDown : m_look.BorderColor;
        } else {
            // A button at rest that has the focus, or is the default button, is marked by the
            // hover border.
            border = m_look.BorderColorOver;
            if (m_ShowFocusRect)
                DrawFocusRect(true);
        }
        // A loaded DIB takes precedence over the picture properties, and has no variants for hover
        // or press.
        if (m_DibLoaded)
            DrawDibPicture();
        else
            DrawButtonPicture(PictureForLook());
    }
    // The caption comes after the picture, so that PictureBehindText leaves the text on top.
    DrawCaption(caption);
    paint::frameRect(dc, {0, 0, W, H}, border);
    // The pixel diagonally inside each rounded corner closes the border there. Cut sides have
    // square corners and need none.
    if (m_look.ButtonShape != CutLeft && m_look.ButtonShape != CutSides) {
        paint::setPixel(dc, 1, 1, border);
        paint::setPixel(dc, 1, H - 2, border);
    }
    if (m_look.ButtonShape != CutRight && m_look.ButtonShape != CutSides) {
        paint::setPixel(dc, W - 2, 1, border);
        paint::setPixel(dc, W - 2, H - 2, border);
    }
}

void USButton::DrawFace(const OleColor (&colours)[4])
{
    const double sh = ScaleHeight();
    // Four colours make two stacked gradients, each running to a lightened second colour;
    // otherwise only the first two entries are used. At a height of 30 the halves meet on row 15,
    // which both paint and the lower one keeps.
    if (m_look.GradientColors == FourColors) {
        DrawGradientRect(colours[0], LightenColor(colours[1], 50), 50, 0, 0, -1, plat::roundToInt32Saturated(sh / 2));
        DrawGradientRect(colours[2], LightenColor(colours[3], 50), 50, 0, plat::roundToInt32Saturated(sh / 2), -1, plat::roundToInt32Saturated(sh));
    } else {
        DrawGradientRect(colours[0], colours[1], 50, 0, 0, -1, plat::roundToInt32Saturated(sh));
    }
}

// Fills the box row by row, from Colour1 to the halfway colour in the first Pct percent of the
// height, then on to Colour2. X2 and Y2 are inclusive, and -1 stands for the last client column or
// row.
void USButton::DrawGradientRect(uint32_t Colour1, uint32_t Colour2, int Pct, int X1, int Y1, int X2, int Y2)
{
    const paint::Dc dc = hDC();
    if (!dc)
        return;
    if (X2 == -1)
        X2 = m_ClientWidth - 1;
    if (Y2 == -1)
        Y2 = m_ClientHeight - 1;
    X2 = std::max(X1, X2);
    Y2 = std::max(Y1, Y2);
    Pct = std::clamp(Pct, 0, 100);
    const Channels c1 = channelsOf(Colour1), c2 = channelsOf(Colour2);
    const Channels m{plat::roundToInt32Saturated((c2.r - c1.r) * 0.5 + c1.r), plat::roundToInt32Saturated((c2.g - c1.g) * 0.5 + c1.g), plat::roundToInt32Saturated((c2.b - c1.b) * 0.5 + c1.b)};
    // S is the row where the halfway colour is reached: for rows 0 to 29 at 50 percent it is 50 *
    // 28 / 100 = 14. Row 0 is then Colour1 and row 29 Colour2.
    float S = static_cast<float>(Y1) + static_cast<float>(Pct) * static_cast<float>(Y2 - Y1 - 1) / 100.0f;
    // S equal to Y1, as with Pct 0 or a box of two rows, would make the first division below 0 /
    // 0.
    if (S == static_cast<float>(Y1))
        S = static_cast<float>(Y1 + 1);
    for (int y = Y1; y <= Y2; ++y) {
        Channels v;
        if (y <= S) {
            const double t = (y - Y1) / (static_cast<double>(S) - Y1);
            v = {plat::roundToInt32Saturated(t * (m.r - c1.r) + c1.r), plat::roundToInt32Saturated(t * (m.g - c1.g) + c1.g), plat::roundToInt32Saturated(t * (m.b - c1.b) + c1.b)};
        } else {
            // Only rows with S < y <= Y2 get here, so the divisor is above zero.
            const double t = (y - static_cast<double>(S)) / (Y2 - static_cast<double>(S));
            v = {plat::roundToInt32Saturated(t * (c2.r - m.r) + m.r), plat::roundToInt32Saturated(t * (c2.g - m.g) + m.g), plat::roundToInt32Saturated(t * (c2.b - m.b) + m.b)};
        }
        paint::fillRect(dc, {X1, y, X2 + 1, y + 1}, colourOf(v.r, v.g, v.b));
    }
}

void USButton::DrawFocusRect(bool inset)
{
    const paint::Dc dc = hDC();
    if (!dc)
        return;
    const int W = m_ClientWidth, H = m_ClientHeight;
    // Normally two pixels inside the edge; only a button cut on both sides, when not asked for the
    // inset form, has it along the whole edge.
    const Box box = !inset && m_look.ButtonShape == CutSides ? Box{0, 0, W, H} : Box{2, 2, W - 2, H - 2};
    paint::focusRect(dc, box);
}

void USButton::DrawCaption(OleColor colour)
{
    if (m_Caption.isEmpty())
        return;
    const paint::Dc dc = hDC();
    if (!dc || !Font())
        return;
    // Left and right alignment move only this copy sideways; the height chosen by the layout
    // stays. The width is kept too, so the lines wrap as measured and are centred on each other
    // within the box. On a width of 100 with a distance of 5, a caption 40 wide goes right-aligned
    // to 55 to 95.
    Box r = m_CaptionRect;
    const int w = r.right - r.left;
    if (m_Alignment == ToLeftJustify) {
        r.left = m_CaptionDistance;
        r.right = m_CaptionDistance + w;
    } else if (m_Alignment == ToRightJustify) {
        const int sw = static_cast<int>(ScaleWidth());
        r.left = sw - m_CaptionDistance - w;
        r.right = sw - m_CaptionDistance;
    }
    paint::drawText(dc, m_Caption, r, plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_NOCLIP, *Font(), colour);
}

void USButton::DrawDibPicture()
{
    const paint::Dc dc = hDC();
    if (!dc || !m_dib || !m_dib->Handle())
        return;
    // The box is PictureSizeY wide and PictureSizeX high; the picture fills it.
    m_dib->Render(dc, m_PictureRect.left, m_PictureRect.top, m_PictureSizeY, m_PictureSizeX, 0, 0, 0, 0, plat::roundToInt32Saturated(m_Opacity * 100.0), true,
                  true);
}

// Without m_Picture the other two are never shown. Hover uses m_PictureOn; pressed or checked
// prefers m_PictureOver, then m_PictureOn. Whatever is not set falls back to m_Picture.
USButton::PictureRef USButton::PictureForLook() const
{
    if (!m_Picture)
        return nullptr;
    if (m_State == 3)
        return m_Picture;
    if (m_State == 1 && m_PictureOn)
        return m_PictureOn;
    if (m_State == 2 || m_Value) {
        if (m_PictureOver)
            return m_PictureOver;
        if (m_PictureOn)
            return m_PictureOn;
    }
    return m_Picture;
}

// Builds the finished pixels in memory, mixing the picture with the face already on the control's
// surface, and copies them out opaque. The face therefore has to be painted first.
void USButton::DrawButtonPicture(const PictureRef& picture)
{
    // Metafiles show nothing.
    if (!picture || (picture->Type() != PictureType::Bitmap && picture->Type() != PictureType::Icon))
        return;
    const paint::Dc dc = hDC();
    if (!dc)
        return;
    const int W = m_ClientWidth, H = m_ClientHeight;
    Box r = m_PictureRect;
    int sx = 0, sy = 0;
    // At normal size the box is clipped to the client area, and sx and sy remember how much was
    // cut off at the left and top. A box from -6 to 26 gives sx = 6 and a width of 26.
    if (m_PictureSize == PictureNormal) {
        if (r.left < 0) {
            sx = -r.left;
            r.left = 0;
        }
        if (r.top < 0) {
            sy = -r.top;
            r.top = 0;
        }
        r.bottom = std::min(r.bottom, H);
        r.right = std::min(r.right, W);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1)
        return;
    const plat::Surface& pixels = picture->pixels();
    int pw = pixels.width(), ph = pixels.height();
    if (pw < 1 || ph < 1)
        return;

    // The transparent colour (0xRRGGBB), if any.
    const bool isBitmap = picture->Type() == PictureType::Bitmap;
    bool hasKey = true;
    uint32_t key = 0; // a new memory DC's first pixel: black
    // The mask colour has red in its low byte while surface pixels have blue there, so it is
    // converted before the two are compared.
    if (m_UseMaskColor)
        key = toPixel(m_MaskColorRGB);
    else if (isBitmap)
        hasKey = false;

    // The source: a bitmap as it is, an icon over its transparent colour.
    plat::Surface source(pw, ph);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const uint32_t p = pixels.pixel(x, y);
            if (isBitmap) {
                source.setPixel(x, y, p & 0xFFFFFF);
                continue;
            }
            // Premultiplied icon pixels over the key colour.
            const uint32_t a = p >> 24;
            auto over = [&](int shift) { return std::min<uint32_t>(255, ((p >> shift) & 0xFF) + ((key >> shift) & 0xFF) * (255 - a) / 255) << shift; };
            source.setPixel(x, y, over(16) | over(8) | over(0));
        }
    // A box clipped at the client edge (or ending on it) copies one to one and crops.
    if (sx > 0 || r.right == W)
        pw = w + sx;
    if (sy > 0 || r.bottom == H)
        ph = h + sy;
    // The part of the source spread over the box. After the cropping above it equals the box size,
    // which makes the copy one to one.
    const int spanX = pw - sx, spanY = ph - sy;
    if (spanX < 1 || spanY < 1)
        return;

    const plat::Surface& face = surface().Image();
    // A disabled picture is drawn at a fifth of its strength, whatever the opacity.
    const double f = m_State == 3 ? 0.2 : static_cast<double>(m_Opacity);
    const bool blend = f != 1.0;
    plat::Surface out(w, h);
    for (int y = 0; y < h; ++y) {
        // Nearest pixel scaling: 16 source rows in a box of 32 take row 5 from source row 2. As y
        // stays below h the result stays inside the span, and the 64-bit product cannot overflow.
        const int srcY = sy + static_cast<int>(static_cast<int64_t>(y) * spanY / h);
        for (int x = 0; x < w; ++x) {
            const int srcX = sx + static_cast<int>(static_cast<int64_t>(x) * spanX / w);
            const uint32_t pic = source.pixel(srcX, srcY) & 0xFFFFFF;
            const uint32_t under = face.pixel(r.left + x, r.top + y) & 0xFFFFFF;
            uint32_t result = pic;
            // The key test is exact and comes before blending, so transparent pixels show the face
            // unchanged.
            if (hasKey && pic == key) {
                result = under;
            } else if (blend) {
                auto mix = [&](int shift) {
                    const int pc = static_cast<int>((pic >> shift) & 0xFF), fc = static_cast<int>((under >> shift) & 0xFF);
                    // At f = 0.2 a picture channel of 0 over a face channel of 200 gives 0.2 * (0
                    // - 200) + 200 = 160.
                    return static_cast<uint32_t>(std::clamp(plat::roundToInt32Saturated(f * (pc - fc) + fc), 0, 255)) << shift;
                };
                result = mix(16) | mix(8) | mix(0);
            }
            out.setPixel(x, y, 0xFF000000u | result);
        }
    }
    paint::copySurface(dc, r.left, r.top, w, h, out, 0, 0, w, h, false);
}

} // namespace vellumark
