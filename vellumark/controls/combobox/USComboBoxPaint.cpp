// The combo's face: theme colour sets, the face painter, the drop button,
// the arrow glyph, gradients, the rounded region and the size limits.

#include <algorithm>
#include <cmath>

#include "platform/forms/Painter.h"
#include "platform/runtime/Numbers.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {

constexpr int kTwips_USComboBoxPaint = 15;
constexpr plat::forms::OleColor kDisabledText = 0x99A8ACu;
constexpr plat::forms::OleColor kDisabledBorder = 0xC8D0D4u;
constexpr plat::forms::OleColor kDisabledSeparator = 0xC2C9C9u;
// 56 pixels. With the wider margin of 47 in DrawCombo this still leaves a text box of 56 - 47 - 1
// = 8 pixels.
constexpr int32_t kMinWidthTwips = 840;

// One theme's colours, held as 0xBBGGRR with red in the lowest byte. ApplyTheme copies them into
// the combo's fields, where properties set afterwards can replace them.
struct ComboLook {
    uint32_t BorderColor, BorderColorOver, ForeColor, GradientColor1, GradientColor2;
    int32_t GradientMode;
    // When true, ApplyTheme leaves both selected-item colours as they are and the zeros in those
    // two columns are not used.
    bool keepsSelectedColours;
    uint32_t ListItemSelectedColor1, ListItemSelectedColor2, ListForeColor;
    bool ListGradient;
    uint32_t ListItemSelectedBorderColor, ListItemSelectedForeColor;
    bool ShowCorner;
};

// Indexed directly by m_theme. A further row also needs the upper bound in ApplyTheme raised.
const ComboLook kLooks[7] = {
    {0xF2CEB3, 0xF2CEB3, 0xC56A31, 0xFEF9F4, 0xFFEADA, 0, true, 0, 0, 0xC56A31, false, 0xE7A665, 0xFDF4E2, true},
    {0xE7A665, 0xE7A665, 0xC56A31, 0xF8F4F1, 0xE7DCD6, 0, true, 0, 0, 0xC56A31, false, 0xE7A665, 0xFDF4E2, true},
    {0xDBC9BA, 0xEAB47E, 0x000000, 0xFFFFFF, 0xE5E5E5, 1, false, 0xFFFFFF, 0xFCEDDD, 0x000000, true, 0xEAB47E, 0x000000, false},
    {0x4BB062, 0x00C000, 0xFFFFFF, 0x4BB062, 0x4BB062, 1, false, 0x00C000, 0x00C000, 0xFFFFFF, true, 0x00C000, 0xFFFFFF, false},
    {0x5050C7, 0x4343E0, 0xFFFFFF, 0x5050C7, 0x5050C7, 1, false, 0x4343E0, 0x4343E0, 0xFFFFFF, true, 0x4343E0, 0xFFFFFF, false},
    {0x119CF3, 0x80C0FF, 0xFFFFFF, 0x119CF3, 0x119CF3, 1, false, 0x80C0FF, 0x80C0FF, 0xFFFFFF, true, 0x80C0FF, 0xFFFFFF, false},
    {0x000000, 0x808080, 0xFFFFFF, 0x000000, 0x000000, 1, false, 0x808080, 0x808080, 0xFFFFFF, true, 0x808080, 0xFFFFFF, false},
};

} // namespace

// Scales each channel and adds Amount: 0 keeps the colour, 255 gives white, a negative amount
// darkens all but full channels. Channel 218 with 70 gives 70 + 218 * 185 / 255 = 228; channel 244
// with -500 gives -500 + 244 * 755 / 255 = 222. The clamp keeps results in 0 to 255.
int32_t LightenColor(int32_t Color, int32_t Amount)
{
    // Channels as the Part computes them: \ truncates, Mod keeps the sign.
    const int64_t c = Color;
    const int64_t channels[3] = {c & 0xFF, (c / 256) % 256, (c / 65536) % 256};
    int64_t out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp<int64_t>(Amount + (channels[i] * (255 - int64_t(Amount))) / 255, 0, 255);
    return static_cast<int32_t>(out[2] * 65536 + out[1] * 256 + out[0]);
}

void USComboBox::ApplyTheme()
{
    // A theme outside 0 to 6 changes no colour and only causes a repaint. A valid one overwrites
    // individually set colours.
    if (m_theme >= 0 && m_theme <= 6) {
        const ComboLook& l = kLooks[m_theme];
        m_backColor = m_backColorOver = 0xFFFFFFu;
        m_listBackColorEvenRows = 0xFBFBFBu;
        m_listShadowColor = 0x004080u;
        m_borderColor = l.BorderColor;
        m_borderColorOver = l.BorderColorOver;
        m_foreColor = l.ForeColor;
        m_gradientColor1 = l.GradientColor1;
        m_gradientColor2 = l.GradientColor2;
        m_gradientMode = l.GradientMode;
        if (!l.keepsSelectedColours) {
            m_listItemSelectedColor1 = l.ListItemSelectedColor1;
            m_listItemSelectedColor2 = l.ListItemSelectedColor2;
        }
        m_listForeColor = m_listForeColorSelected = l.ListForeColor;
        m_listGradient = l.ListGradient;
        m_listItemSelectedBorderColor = l.ListItemSelectedBorderColor;
        m_listItemSelectedForeColor = l.ListItemSelectedForeColor;
        m_showCorner = l.ShowCorner;
        m_useGradient = true;
    }
    DrawCombo(1);
}

int32_t USComboBox::textWidth(const QString& text) const
{
    const FontRef& f = Font();
    // Without a font each text measures 0, so DrawCombo does not shorten the caption.
    return f ? plat::forms::paint::textWidth(*f, text) : 0;
}

int32_t USComboBox::textHeight() const
{
    const FontRef& f = Font();
    // 13 pixels stand in for the line height while there is no font, which keeps the minimum
    // height in UserControl_Resize meaningful.
    return f ? plat::forms::paint::lineHeight(*f) : 13;
}

void USComboBox::refreshWindow()
{
    // The last argument is false: the background is not erased first, which avoids flicker.
    if (hWnd())
        plat::InvalidateRect(hWnd(), nullptr, false);
}

void USComboBox::FillGradient(plat::HDC hDC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, OleColor Color1, OleColor Color2)
{
    // With gradients off the fill is flat in m_gradientColor1, and the two colours passed in are
    // ignored.
    if (!m_useGradient) {
        const VertexRGB c = ColorToVertexRGB(m_gradientColor1);
        GradientFillRect(hDC, {Left, Top, Right, Bottom}, c, c, 0);
        return;
    }
    GradientFillRect(hDC, {Left, Top, Right, Bottom}, ColorToVertexRGB(Color1), ColorToVertexRGB(Color2), m_gradientMode == 1 ? 1 : 0);
}

void USComboBox::DrawSegment(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, OleColor Color)
{
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    if (!dc)
        return;
    // The old pen goes back before the new one is deleted, since GDI must not delete a pen still
    // selected in a device context. LineTo leaves out the end point itself.
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, Color);
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, X1, Y1, nullptr);
    plat::LineTo(dc, X2, Y2);
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

void USComboBox::ApplyCornerRegion(int32_t CornerWidth, int32_t CornerHeight)
{
    const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
    // A region's right and bottom edges are exclusive, hence the extra pixel.
    const plat::HRGN a = plat::CreateRoundRectRgn(0, 0, sw + 1, sh + 1, CornerWidth, CornerHeight);
    const plat::HRGN b = plat::CreateRectRgn(CornerWidth, CornerHeight, plat::roundToInt32Saturated(sw / 2.0), sh + 1);
    plat::CombineRgn(a, a, b, plat::RGN_OR);
    plat::DeleteObject(b);
    // The window receives the shape read out of the region, so both handles remain this method's
    // to delete. If no shape can be read, the window keeps its present one.
    if (const std::optional<plat::Region> shape = plat::GetRegion(a); shape && hWnd())
        plat::SetWindowRgn(hWnd(), &*shape, true);
    plat::DeleteObject(a);
}

// Needs m_buttonRect from the current DrawCombo. In a combo 24 pixels high the rectangle runs from
// 2 to 22, so the glyph's top is (22 - 6) / 2 + 2 = 10. Image 1 is the enabled arrow, image 2 the
// disabled one.
void USComboBox::DrawArrowGlyph()
{
    if (!m_imageList)
        return;
    const auto list = m_imageList->ImageLists()->Item(QStringLiteral("Key"));
    if (!list)
        return;
    const plat::RECT& b = m_buttonRect;
    list->Images()->Render(Enabled() ? 1 : 2, static_cast<plat::HDC>(hDC()), b.right - 10, plat::roundToInt32Saturated((b.bottom - 6) / 2.0 + b.top));
}

// States 2 and 3 fill the button and draw its separator; any other state adds only the outline.
void USComboBox::DrawDropButton(int32_t State)
{
    const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
    const plat::RECT& r = m_buttonRect;
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    if (State == 2 || State == 3) {
        const int32_t d = r.bottom - r.top;
        const int32_t third = plat::roundToInt32Saturated(d / 3.0), half = plat::roundToInt32Saturated(d / 2.0);
        auto band = [&](int32_t top, int32_t bottom) { FillGradient(dc, r.left + 1, top, r.right + 1, bottom, m_gradientColor1, m_gradientColor2); };
        // Each band runs through the whole gradient anew, which gives the stepped look. For a
        // combo 24 pixels high, d is 20, third 7 and half 10, so the bands of theme 0 are 1 to 7,
        // 7 to 10 and 10 to 23.
        if (m_theme == 0) {
            band(r.top - 1, third);
            band(third, half);
            band(half, r.bottom + 1);
        } else if (m_theme == 1) {
            band(r.top - 1, half);
            band(half, r.bottom + 1);
        } else {
            band(r.top - 1, r.bottom + 1);
        }
        // Drawn after the bands because it lies on their first column, r.left + 1.
        DrawSegment(sw - 17, 0, sw - 17, sh, Enabled() ? m_borderColor : kDisabledSeparator);
    }
    // Comes last so that the bands do not cover it. The disabled colour wins over focus.
    DrawOutline(dc, 0, 0, sw - 1, sh - 1, !Enabled() ? kDisabledBorder : (m_hasFocus ? m_borderColorOver : m_borderColor));
}

// Repaints the whole face from the current fields. State matters only to DrawDropButton, thus only
// for a Dropdown Combo; focus and enabled state are read directly.
void USComboBox::DrawCombo(int32_t State)
{
    if (!hWnd())
        return;
    // Never narrower than 840 twips: the resize paints first.
    if (Width() < kMinWidthTwips) {
        setWidth(kMinWidthTwips);
    }
    const int32_t sw = plat::roundToInt32Saturated(ScaleWidth()), sh = plat::roundToInt32Saturated(ScaleHeight());
    Cls();
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    const OleColor face = m_style == DropdownList ? m_backColor : (m_hasFocus ? m_backColorOver : m_backColor);
    plat::forms::paint::fillRect(hDC(), {0, 0, sw, sh}, face);
    const bool enabled = Enabled();
    if (m_txtCombo) {
        m_txtCombo->setForeColor(enabled ? m_foreColor : kDisabledText);
        // UserControl_GotFocus relies on this visibility to decide whether the text box takes the
        // focus.
        m_txtCombo->setVisible(m_style != DropdownList);
    }
    // Must be set before DrawDropButton and DrawArrowGlyph, which both take their place from it.
    m_buttonRect = {sw - 18, 2, sw - 2, sh - 2};
    if (m_style == DropdownCombo)
        DrawDropButton(State);
    if (m_runMode)
        plat::SetWindowRgn(hWnd(), nullptr, true);
    // Pixels kept free beside the text box, widened to 47 when there is a current item. At a width
    // of 120 the box gets 93 or 72 pixels.
    int32_t margin = 26;
    if (m_picList && m_selectedPosition >= 1 && m_selectedPosition <= m_picList->ListCount()) {
        if (!m_picList->ItemEnabled(m_selectedPosition) && m_openPosition > 0)
            m_selectedPosition = m_openPosition;
        margin = 47;
    }
    if (m_style == DropdownList) {
        OleColor text = enabled ? m_foreColor : kDisabledText;
        if (m_theme == 0 || m_theme == 1) {
            const int32_t h2 = plat::roundToInt32Saturated(sh / 2.0);
            // Themes 0 and 1 paint two halves: the upper fades from colour 1 to a lighter colour
            // 2, the lower from colour 2 to a darker colour 1. The other themes use one fill.
            FillGradient(dc, 0, 0, sw, h2, m_gradientColor1, static_cast<OleColor>(LightenColor(int32_t(m_gradientColor2), 70)));
            FillGradient(dc, 0, h2, sw, sh, m_gradientColor2, static_cast<OleColor>(LightenColor(int32_t(m_gradientColor1), -500)));
        } else {
            FillGradient(dc, 0, 0, sw, sh, m_gradientColor1, m_gradientColor2);
        }
        const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, m_borderColor);
        const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
        // The null brush keeps RoundRect from painting over the gradient; only its border is
        // drawn.
        const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
        const int corner = m_showCorner ? 2 : 0;
        plat::RoundRect(dc, 0, 0, sw, sh, corner, corner);
        plat::SelectObject(dc, oldBrush);
        plat::SelectObject(dc, oldPen);
        plat::DeleteObject(pen);
        DrawArrowGlyph();
        if (m_hasFocus) {
            text = 0;
            // DrawFocusRect inverts pixels, so drawing it twice would remove it; the face painted
            // afresh above prevents that.
            const plat::RECT focus{2, 2, sw - 18, sh - 2};
            plat::DrawFocusRect(dc, &focus);
        }
        // The caption loses characters until it fits; "..." only at the exact width.
        QString caption = m_text;
        while (!caption.isEmpty() && sw - 27 < textWidth(caption))
            caption.chop(1);
        // At the exact width the last two characters give way to the dots: "Amsterdam" becomes
        // "Amsterd...". The max covers a caption of one character.
        if (!caption.isEmpty() && textWidth(caption) == sw - 27)
            caption = caption.left(std::max<int>(0, int(caption.size()) - 2)) + QStringLiteral("...");
        // Lets the gradient show between the letters.
        plat::SetBkMode(dc, plat::TRANSPARENT);
        plat::SetTextColor(dc, text);
        plat::RECT r{8, 2, sw - 2, sh - 2};
        modMain::DrawTextCompat(dc, caption, int32_t(caption.size()), &r, 0x20 | 0x4 | 0x40000);
    } else if (m_txtCombo) {
        const int32_t h = textHeight();
        // One line high and centred: with a height of 375 twips and a 13-pixel line the top is
        // (375 - 195) / 2 = 90.
        m_txtCombo->Move(8 * kTwips_USComboBoxPaint, (Height() - h * kTwips_USComboBoxPaint) / 2, (std::abs(sw - margin) - 1) * kTwips_USComboBoxPaint, h * kTwips_USComboBoxPaint);
        m_txtCombo->setBackColor(face);
    }
    // After the button's bands, which would otherwise cover the arrow. A Dropdown List has drawn
    // its arrow already.
    if (m_style != DropdownList)
        DrawArrowGlyph();
    refreshWindow();
}

void USComboBox::UserControl_Resize()
{
    const int32_t h = textHeight();
    // The combo is kept at least one text line plus 4 pixels high: a 13-pixel line gives 17
    // pixels, or 255 twips. Once corrected, the height no longer meets this test, so a repeated
    // resize stops here.
    if (h + 4 > Height() / kTwips_USComboBoxPaint)
        setHeight((h + 4) * kTwips_USComboBoxPaint);
    DrawCombo(1);
}

} // namespace vellumark
