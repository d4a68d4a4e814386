/*
 * Draws a progress bar, horizontal or vertical, as a smooth fill, separate blocks or three search
 * bars, with optional text. The position is held as m_percent: setValue derives it from a value,
 * Value works back from it, and drawing clamps it to 0..100. Repaints go through DrawProgressBar,
 * whose steps share m_clientRect and m_barRect and so depend on their order. They paint on m_hDC,
 * normally a memory surface that surfaceStep enlarges when needed and that is copied to the
 * control at the end. With m_showInTaskBar set, the percentage also goes to the form's task-bar
 * button.
 */
#include "vellumark/controls/progressbar/USProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Painter.h"
#include "platform/forms/PropertyBag.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using plat::forms::PropertyBag;

namespace {

// Runs at static initialisation and registers a factory under the class name, so that a bar can be
// created by name.
const bool registeredUSProgressBar = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USProgressBar::ClassName),
                                                                    [] { return std::make_unique<USProgressBar>(); });

const QString kSearchText = QStringLiteral("Procurando...");

// Turns a property colour into one GDI can draw. A set top bit marks a system colour and the other
// bits are its index: 0x8000000F becomes GetSysColor(15). Other values pass unchanged.
plat::COLORREF ResolveColor(uint32_t color)
{
    return (color & 0x80000000u) ? plat::GetSysColor(static_cast<int>(color & 0x7FFFFFFF)) : color;
}

void FillRectSolid(const plat::RECT& r, uint32_t color, plat::HDC dc)
{
    const plat::HBRUSH brush = plat::CreateSolidBrush(ResolveColor(color));
    plat::FillRect(dc, &r, brush);
    plat::DeleteObject(brush);
}

// The frame brush takes the raw value.
void FrameRectSolid(const plat::RECT& r, uint32_t color, plat::HDC dc)
{
    const plat::HBRUSH brush = plat::CreateSolidBrush(color);
    plat::FrameRect(dc, &r, brush);
    plat::DeleteObject(brush);
}

// LineTo leaves out the end pixel: a line from x 1 to 9 colours 1 to 8. The old pen goes back
// before the new one is deleted, because a pen must not be deleted while selected.
void DrawLineUSProgressBar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, plat::HDC dc, uint32_t color)
{
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, ResolveColor(color));
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, x1, y1, nullptr);
    plat::LineTo(dc, x2, y2);
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

// Colours keep red in the low byte: 0x4BB062 is red 0x62, green 0xB0, blue 0x4B. The theme number
// is the row index in the table below and is saved with the form, so the rows must keep their
// order.
struct ThemeColors {
    uint32_t bar1, bar2, back, border, fore1, fore2;
};

// The two "Office" themes fill with a mid blue and a mid grey: their own
// pale button colours hardly stood out from the empty part.
constexpr ThemeColors kThemes_USProgressBar[] = {
    {0xF5C99B, 0xE2A981, 0xFFEFE3, 0xE2A981, 0x000000, 0x000000}, {0xD8D8D8, 0xA8A8A8, 0xFFFFFF, 0x808080, 0x000000, 0x000000},
    {0x4BB062, 0x4BB062, 0xE6E6E6, 0xBCBCBC, 0x000000, 0xFFFFFF}, {0x4BB062, 0x4BB062, 0xE6E6E6, 0xBCBCBC, 0x000000, 0xFFFFFF},
    {0x5050C7, 0x5050C7, 0xE6E6E6, 0xBCBCBC, 0x000000, 0xFFFFFF}, {0x119CF3, 0x119CF3, 0xE6E6E6, 0xBCBCBC, 0x000000, 0xFFFFFF},
    {0x000000, 0x000000, 0xE6E6E6, 0xBCBCBC, 0x000000, 0xFFFFFF},
};

} // namespace

USProgressBar::USProgressBar() = default;

USProgressBar::~USProgressBar()
{
    // Does nothing if UserControl_Terminate has already released the surface, since the handles
    // are zeroed there.
    DestroyMemDC();
}

// The percentage on the form's task-bar button, clamped to 0..100.
void USProgressBar::mirror()
{
    // The progress calls of ITaskbarList3 came with Windows 7, and the button belongs to the
    // parent form's window, so both conditions must hold.
    if (modMain::IsVistaOrOlder() || !Parent())
        return;
    const auto form = static_cast<intptr_t>(Parent()->hWnd());
    // setValue calls this before DrawProgressBar has clamped m_percent, hence the clamp here.
    const int32_t percent = std::clamp(m_percent, 0, 100);
    // At 0 the progress display is removed from the button.
    if (percent != 0)
        taskbar().SetProgressValue(form, static_cast<uint32_t>(percent), 100);
    else
        taskbar().SetProgressState(form, 0);
}

// ---- Lifecycle ----

void USProgressBar::UserControl_Initialize()
{
    UserControl::setBackColor(0xFFFFFF);
    // Must come before surfaceStep, which takes ScaleWidth and ScaleHeight as the surface's size
    // in pixels.
    setScaleMode(plat::forms::ScaleMode::Pixels);
    m_searchText = kSearchText;
    surfaceStep();
    m_paintWindow = hWnd();
}

// A new bar gets theme 2, whose colours equal the fallbacks in UserControl_ReadProperties.
void USProgressBar::UserControl_InitProperties()
{
    UserControl::setFont(Ambient().Font);
    DrawProgressBar();
    setTheme(2);
}

// Fills the fields directly, not through the setters. The stored Theme therefore does not run
// ApplyTheme, which would overwrite colours that were saved on their own.
void USProgressBar::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_inRunMode = Ambient().UserMode;
    UserControl::setFont(PropBag.readFont(QStringLiteral("Font"), Ambient().Font));
    m_backColor = PropBag.readColor(QStringLiteral("BackColor"), 0xE6E6E6);
    m_barColor1 = PropBag.readColor(QStringLiteral("BarColor1"), 0x4BB062);
    m_barColor2 = PropBag.readColor(QStringLiteral("BarColor2"), 0x4BB062);
    m_borderColor = PropBag.readColor(QStringLiteral("BorderColor"), 0xBCBCBC);
    m_foreColor1 = PropBag.readColor(QStringLiteral("ForeColor1"), 0);
    m_foreColor2 = PropBag.readColor(QStringLiteral("ForeColor2"), 0xFFFFFF);
    m_max = PropBag.readLong(QStringLiteral("Max"), 100);
    m_min = PropBag.readLong(QStringLiteral("Min"), 0);
    m_orientation = PropBag.readLong(QStringLiteral("Orientation"), 0);
    m_scrolling = PropBag.readLong(QStringLiteral("Scrolling"), 1);
    m_searchText = PropBag.readString(QStringLiteral("SearchText"), m_searchText);
    m_showBorder = PropBag.readBoolean(QStringLiteral("ShowBorder"), false);
    m_showInTaskBar = PropBag.readBoolean(QStringLiteral("ShowInTaskBar"), false);
    m_showText = PropBag.readBoolean(QStringLiteral("ShowText"), true);
    m_theme = PropBag.readLong(QStringLiteral("Theme"), 2);
    m_percent = PropBag.readLong(QStringLiteral("Percent"), 0);
    // Only a bar that mirrors its percentage touches the task bar on load.
    if (m_inRunMode && m_showInTaskBar)
        mirror();
}

// The defaults given here have to equal the fallbacks in UserControl_ReadProperties; otherwise a
// bar saved without a key would load with a different value.
void USProgressBar::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0xE6E6E6));
    PropBag.WriteProperty(QStringLiteral("BarColor1"), m_barColor1, OleColor(0x4BB062));
    PropBag.WriteProperty(QStringLiteral("BarColor2"), m_barColor2, OleColor(0x4BB062));
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0xBCBCBC));
    PropBag.WriteProperty(QStringLiteral("Font"), Font(), Ambient().Font);
    PropBag.WriteProperty(QStringLiteral("ForeColor1"), m_foreColor1, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("ForeColor2"), m_foreColor2, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("Max"), m_max, int32_t(100));
    PropBag.WriteProperty(QStringLiteral("Min"), m_min, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Orientation"), m_orientation, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Percent"), m_percent, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Scrolling"), m_scrolling, int32_t(1));
    PropBag.WriteProperty(QStringLiteral("SearchText"), m_searchText, kSearchText);
    PropBag.WriteProperty(QStringLiteral("ShowBorder"), m_showBorder, false);
    PropBag.WriteProperty(QStringLiteral("ShowInTaskBar"), m_showInTaskBar, false);
    PropBag.WriteProperty(QStringLiteral("ShowText"), m_showText, true);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_theme, int32_t(2));
    // The formula of Value(), unrounded. Loading takes the position from Percent and does not read
    // this key.
    const double value = double(m_percent) / 100.0 * m_max / (m_min > 0 ? m_min : 1);
    if (value != 0)
        PropBag.WriteProperty(QStringLiteral("Value"), value);
}

void USProgressBar::UserControl_Resize()
{
    surfaceStep();
    DrawProgressBar();
}

void USProgressBar::UserControl_Paint()
{
    DrawProgressBar();
}

void USProgressBar::UserControl_Terminate()
{
    releaseTaskbar();
    DestroyMemDC();
}

// ---- Properties ----

void USProgressBar::changed(const char* key, bool repaint)
{
    PropertyChanged(QString::fromLatin1(key));
    if (repaint)
        DrawProgressBar();
}

// Orientation, Scrolling and ShowText paint, then lay out the surface and paint again.
void USProgressBar::repaintTwice(const char* key)
{
    changed(key);
    surfaceStep();
    DrawProgressBar();
}

// A known theme overwrites all six colours, including those set one by one. A number outside the
// table is stored but leaves the colours alone; the bar is repainted either way.
void USProgressBar::setTheme(int32_t theme)
{
    m_theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void USProgressBar::ApplyTheme()
{
    if (m_theme >= 0 && m_theme < int32_t(std::size(kThemes_USProgressBar))) {
        const ThemeColors& t = kThemes_USProgressBar[m_theme];
        m_barColor1 = t.bar1;
        m_barColor2 = t.bar2;
        m_backColor = t.back;
        m_borderColor = t.border;
        m_foreColor1 = t.fore1;
        m_foreColor2 = t.fore2;
    }
    DrawProgressBar();
}

void USProgressBar::setShowInTaskBar(bool value)
{
    m_showInTaskBar = value;
    changed("ShowInTaskBar");
}

void USProgressBar::setShowBorder(bool value)
{
    m_showBorder = value;
    changed("ShowBorder");
}

void USProgressBar::setSearchText(const QString& value)
{
    m_searchText = value;
    changed("SearchText");
}

void USProgressBar::setBarColor1(OleColor value)
{
    m_barColor1 = value;
    changed("BarColor1");
}

void USProgressBar::setBarColor2(OleColor value)
{
    m_barColor2 = value;
    changed("BarColor2");
}

void USProgressBar::setBackColor(OleColor value)
{
    m_backColor = value;
    changed("BackColor");
}

void USProgressBar::setBorderColor(OleColor value)
{
    m_borderColor = value;
    changed("BorderColor");
}

void USProgressBar::setForeColor1(OleColor value)
{
    m_foreColor1 = value;
    DrawProgressBar();
}

void USProgressBar::setForeColor2(OleColor value)
{
    m_foreColor2 = value;
    DrawProgressBar();
}

void USProgressBar::setFont(const plat::forms::FontRef& font)
{
    UserControl::setFont(font);
    changed("Font");
}

// Only the client rectangle is taken from this window; the finished picture is still copied to the
// control's own device context.
void USProgressBar::sethWnd(uint64_t value)
{
    m_paintWindow = value;
    changed("hWnd", false);
}

// The handle passed in is ignored; the call just runs the surface step again.
void USProgressBar::sethDC(plat::HDC)
{
    surfaceStep();
}

void USProgressBar::setOrientation(int32_t value)
{
    m_orientation = value;
    repaintTwice("Orientation");
}

void USProgressBar::setScrolling(int32_t value)
{
    m_scrolling = value;
    repaintTwice("Scrolling");
}

void USProgressBar::setShowText(bool value)
{
    m_showText = value;
    repaintTwice("ShowText");
}

void USProgressBar::setMin(int32_t value)
{
    if (value == m_min)
        return;
    m_min = value;
    changed("Min");
}

// m_percent stays as it is, so Value() moves instead: at 25 percent with Min 0, raising Max from
// 200 to 400 turns 50 into 100.
void USProgressBar::setMax(int32_t value)
{
    if (value == m_max)
        return;
    m_max = value;
    changed("Max");
}

// Works back from a whole percentage, so detail is lost: with Min 0 and Max 1000, setting 126
// stores 13 percent and reads back as 130.
int32_t USProgressBar::Value() const
{
    return plat::roundToInt32Saturated(double(m_percent) / 100.0 * m_max / (m_min > 0 ? m_min : 1));
}

// With Min 0 and Max 200, a value of 50 gives 25 percent. A Max of 0 or less counts as 1, which
// avoids dividing by zero. An unchanged percentage returns without a repaint.
void USProgressBar::setValue(int32_t value)
{
    // The hundredfold in 64 bits: no value overflows it.
    const double p = double(m_min) + double(int64_t(value) * 100) / double(m_max > 0 ? m_max : 1);
    if (p == double(m_percent))
        return;
    m_percent = plat::roundToInt32Saturated(p);
    if (m_showInTaskBar)
        mirror();
    DrawProgressBar();
}

// ---- Painting ----

void USProgressBar::DrawProgressBar()
{
    m_percent = std::clamp(m_percent, 0, 100);
    if (!m_hDC)
        return;
    const plat::HDC dc = m_hDC;
    plat::GetClientRect(m_paintWindow, &m_clientRect);
    FillRectSolid(m_clientRect, m_backColor, dc);
    // Only a new colour: setting it asks for a paint, and this runs in the paint.
    if (UserControl::BackColor() != m_backColor)
        UserControl::setBackColor(m_backColor);
    // The order matters: the border needs the full rectangle, and CalcBarRect then moves its left
    // edge in by 3. The gaps come last and so cut through both fill and text.
    DrawBorder();
    CalcBarRect();
    DrawBarFill();
    DrawBarText();
    if (m_scrolling == 0)
        DrawBlockGaps();
    // Up to here the drawing is in memory; a single copy shows the finished picture, so the
    // separate steps do not flicker.
    if (m_drawOffscreen) {
        const plat::HDC own = static_cast<plat::HDC>(UserControl::hDC());
        plat::BitBlt(own, 0, 0, static_cast<int>(std::lround(ScaleWidth())), static_cast<int>(std::lround(ScaleHeight())), m_memDC, 0, 0,
                     plat::SRCCOPY);
    }
}

void USProgressBar::DrawBorder()
{
    // CalcBarRect has moved this edge in by the time DrawBarFill calls here again.
    m_clientRect.left = 0;
    FrameRectSolid(m_clientRect, m_borderColor, m_hDC);
}

void USProgressBar::CalcBarRect()
{
    // Block mode steps by 8 and the others by 2. The gap counts in every mode, so the remainders
    // below never divide by 0.
    m_blockWidth = m_scrolling == 0 ? 6 : 0;
    m_gapWidth = 2;
    m_step = m_blockWidth + m_gapWidth;
    m_clientRect.left += 3;
    m_barRect = m_clientRect;
    // Dividing by 98 lets the bar reach its end at 98 percent; above that the fraction exceeds 1.
    double fraction = std::max(m_percent / 98.0, 0.0);
    if (m_orientation == 0) {
        // In a client 200 wide, 50 percent gives 197 * 0.5102 + 3, rounded to 104. In block mode
        // the length of 101 is then cut to 96, twelve whole steps, and the right edge becomes 99.
        m_barRect.right = plat::roundToInt32Saturated((m_clientRect.right - m_clientRect.left) * fraction + m_clientRect.left);
        m_barRect.right -= (m_barRect.right - m_barRect.left) % m_step;
        if (m_barRect.right < m_clientRect.left)
            m_barRect.right = m_clientRect.left;
    } else {
        fraction = 1 - fraction;
        m_barRect.top = plat::roundToInt32Saturated((m_clientRect.bottom - m_clientRect.top) * fraction + m_clientRect.top);
        // The difference is negative and its remainder keeps the sign, so subtracting it moves the
        // top down to a whole step. With a height of 200 in block mode, 49 percent gives 100; -100
        // % 8 is -4, and the top becomes 104.
        m_barRect.top -= (m_barRect.top - m_barRect.bottom) % m_step;
        if (m_barRect.top > m_clientRect.bottom)
            m_barRect.top = m_clientRect.bottom;
    }
}

void USProgressBar::DrawBarFill()
{
    if (Value() <= 0)
        return;
    const bool search = m_scrolling == 2;
    if (m_orientation == 0) {
        // A very short bar gets a fixed right edge, so a small value is still visible.
        if (m_barRect.right <= 14)
            m_barRect.right = 12;
        int32_t fillRight = m_barRect.right;
        // The edge now lies past the client: a smooth bar in a client 200 wide gets 203, and
        // taking off 5 ends the fill at 198.
        if (m_percent == 100)
            fillRight = m_barRect.right - 5;
        else if (m_barRect.right + 2 > m_clientRect.right)
            fillRight = m_barRect.right - 2;
        if (search) {
            // Each search bar is 10 columns wide, because DrawGradient draws one line more than
            // the 9 passed. Starts 12 apart leave 2 columns free between them.
            for (int k = 0; k < 3; ++k)
                DrawGradient(m_barColor1, m_barColor2, m_barRect.right + (m_gapWidth + 10) * k, 3, 9, m_clientRect.bottom - 2, true);
        } else {
            DrawGradient(m_barColor1, m_barColor2, 1, 1, fillRight, m_clientRect.bottom - m_clientRect.top, false);
            // The gradient runs over the bottom row of the frame, so the frame is drawn again.
            DrawBorder();
        }
        return;
    }
    if (search) {
        for (int k = 0; k < 3; ++k)
            DrawGradient(m_barColor1, m_barColor2, m_clientRect.right - 2, m_barRect.top + (m_gapWidth + 10) * k, 2, 9, false);
    } else {
        FillRectSolid({1, m_barRect.top - 1, m_clientRect.right - 1, m_clientRect.bottom - 1}, m_barColor1, m_hDC);
    }
}

// System colours are resolved here only: the properties keep what was set.
void USProgressBar::DrawGradient(OleColor color1, OleColor color2, int32_t X, int32_t Y, int32_t W, int32_t H, bool verticalLines)
{
    const plat::COLORREF c1 = ResolveColor(color1), c2 = ResolveColor(color2);
    const float r1 = float(c1 & 0xFF), g1 = float((c1 >> 8) & 0xFF), b1 = float((c1 & 0xFF0000) >> 16);
    const float r2 = float(c2 & 0xFF), g2 = float((c2 >> 8) & 0xFF), b2 = float((c2 & 0xFF0000) >> 16);
    // W and H swap roles. For vertical lines W is the line count and H the end y; for horizontal
    // lines H is the count and W the end x.
    const int32_t n = verticalLines ? W : H;
    const float sr = n ? (r2 - r1) / float(n) : 0, sg = n ? (g2 - g1) / float(n) : 0, sb = n ? (b2 - b1) / float(n) : 0;
    // Including i == n gives the last line exactly the second colour: red from 155 to 129 with n =
    // 26 drops by 1 per line over 27 lines. A count of 0 or less draws one line in the first
    // colour.
    for (int32_t i = 0; i <= std::max(n, 0); ++i) {
        const auto channel = [i](float start, float step) { return uint32_t(std::clamp(plat::roundToInt32Saturated(start + step * float(i)), 0, 255)); };
        const plat::COLORREF c = channel(r1, sr) | channel(g1, sg) << 8 | channel(b1, sb) << 16;
        if (verticalLines)
            DrawLineUSProgressBar(X + i, Y, X + i, H, m_hDC, c);
        else
            DrawLineUSProgressBar(X, Y + i, W, Y + i, m_hDC, c);
    }
}

void USProgressBar::DrawBarText()
{
    if (!m_showText || !Font())
        return;
    const bool search = m_scrolling == 2;
    const QString text = search ? m_searchText : QString::number(m_percent) + QLatin1Char('%');
    // Above 50 percent a horizontal fill has passed the middle, where the text is centred, so the
    // second colour is used. The search text keeps the first.
    const OleColor color = (search || m_percent <= 50) ? m_foreColor1 : m_foreColor2;
    // The font must be selected before CalcTextRect, which measures with it.
    plat::forms::paint::selectTextAttributes(m_hDC, *Font(), ResolveColor(color));
    plat::SetBkMode(m_hDC, plat::TRANSPARENT);
    plat::SetTextColor(m_hDC, ResolveColor(color));
    CalcTextRect(text);
    modMain::DrawTextCompat(m_hDC, text, -1, &m_textRect, plat::DT_SINGLELINE);
}

void USProgressBar::CalcTextRect(const QString& text)
{
    // DT_CALCRECT measures without drawing. Only the height is taken from it: 16 in a client 30
    // high puts the top at 15 - 8 = 7.
    modMain::DrawTextCompat(m_hDC, text, -1, &m_textRect, plat::DT_CALCRECT);
    const double w = TextWidth(text);
    m_textRect.left = plat::roundToInt32Saturated((ScaleWidth() - w) / 2);
    m_textRect.right = plat::roundToInt32Saturated(w + m_textRect.left);
    m_textRect.top = plat::roundToInt32Saturated(m_clientRect.bottom / 2.0 - (m_textRect.bottom - m_textRect.top) / 2.0);
}

void USProgressBar::DrawBlockGaps()
{
    const plat::HBRUSH brush = plat::CreateSolidBrush(0xFFFFFF);
    plat::RECT gap = m_clientRect;
    if (m_orientation == 0) {
        // With the bar's left edge at 3, the first gap covers x 10 and 11 and the next 18 and 19.
        for (int32_t x = m_barRect.left + m_blockWidth; x <= m_barRect.right; x += m_step) {
            gap.left = x + 1;
            gap.right = x + 1 + m_gapWidth;
            plat::FillRect(m_hDC, &gap, brush);
        }
    } else {
        // Goes up from the bottom, as the bar does: with the bottom at 200 the first gap covers
        // rows 198 and 199, the next 190 and 191.
        for (int32_t y = m_barRect.bottom; y >= m_barRect.top + m_blockWidth; y -= m_step) {
            gap.top = y - 2;
            gap.bottom = y - 2 + m_gapWidth;
            plat::FillRect(m_hDC, &gap, brush);
        }
    }
    plat::DeleteObject(brush);
}

// ---- Off-screen surface ----

void USProgressBar::surfaceStep()
{
    const int32_t W = static_cast<int32_t>(std::lround(ScaleWidth())), H = static_cast<int32_t>(std::lround(ScaleHeight()));
    // Gives 0 if no surface exists yet and the control has no area, or if creating one failed;
    // drawing then goes to the control's own device context.
    m_hDC = GetMemDC(W, H);
    if (m_hDC)
        m_drawOffscreen = true;
    else
        m_hDC = static_cast<plat::HDC>(UserControl::hDC());
    PropertyChanged(QStringLiteral("hDc"));
}

plat::HDC USProgressBar::GetMemDC(int32_t W, int32_t H)
{
    if (!m_memDC) {
        if (W > 0 && H > 0)
            CreateMemDC(W, H);
    } else if (W > m_memWidth || H > m_memHeight) {
        // Neither side shrinks: a 200 by 20 surface asked for 100 by 30 becomes 200 by 30. Smaller
        // requests reuse the surface.
        CreateMemDC(std::max(W, m_memWidth), std::max(H, m_memHeight));
    }
    return m_memDC;
}

void USProgressBar::CreateMemDC(int32_t W, int32_t H)
{
    DestroyMemDC();
    const plat::HDC display = plat::CreateDC(QStringLiteral("DISPLAY"));
    m_memDC = plat::CreateCompatibleDC(display);
    // Made from the display, not from m_memDC: a new memory device context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    m_memBitmap = plat::CreateCompatibleBitmap(display, W, H);
    if (m_memDC && m_memBitmap) {
        m_memOldBitmap = plat::SelectObject(m_memDC, m_memBitmap);
        m_memWidth = W;
        m_memHeight = H;
    }
    if (display)
        plat::DeleteDC(display);
    // DestroyMemDC zeroed the width and only full success sets it, so 0 here means that one of the
    // two handles may be left over and has to be released.
    if (!m_memWidth)
        DestroyMemDC();
}

void USProgressBar::DestroyMemDC()
{
    // The original bitmap goes back first, because a bitmap cannot be deleted while it is
    // selected.
    if (m_memDC && m_memOldBitmap)
        plat::SelectObject(m_memDC, m_memOldBitmap);
    if (m_memBitmap)
        plat::DeleteObject(m_memBitmap);
    if (m_memDC)
        plat::DeleteDC(m_memDC);
    // Must run before m_memDC is zeroed. Otherwise m_hDC would keep the deleted handle, and
    // DrawProgressBar, which stops only at 0, would paint on it.
    if (m_hDC == m_memDC)
        m_hDC = 0;
    m_memDC = 0;
    m_memBitmap = 0;
    m_memOldBitmap = 0;
    m_memWidth = m_memHeight = 0;
}

} // namespace vellumark
