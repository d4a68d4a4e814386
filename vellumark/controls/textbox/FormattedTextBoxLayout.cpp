// The box's face: theme presets, the three looks with border and required
// mark, the placing of the inner boxes, resizing and the rich tool tip.

#include <cmath>

#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/textbox/FormattedTextBox.h"
#include "vellumark/dialogs/CTooltip.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The high bit marks a system colour by index, here 0x11 (17), so disabled text follows the user's
// desktop colours rather than a fixed RGB value.
constexpr OleColor GrayText = 0x80000011u;

// The rows below are filled by position, so moving a field here shifts every preset. Values are
// 0xBBGGRR: 0x5050C7 is red C7, green 50, blue 50. The normal back colour has no field, so a
// preset leaves BackColor alone.
struct TextBoxThemeColours {
    OleColor border, borderDisabled, borderOver, fore, foreDisabled, foreOver, backDisabled, backOver;
};

// clang-format off
constexpr TextBoxThemeColours TextBoxThemes[7] = {
    {0xE2A981, 0xC8D0D4, 0x78A8C1, 0x000000, GrayText, 0x000000, 0xFFFFFF, 0xD7FCFE}, // Office Blue
    {0x808080, 0xC8D0D4, 0x78A8C1, 0x000000, GrayText, 0x000000, 0xFFFFFF, 0xD7FCFE}, // Office Silver
    {0xDBC9BA, 0xD9D9D9, 0xEAB47E, 0x000000, GrayText, 0x000000, 0xFFFFFF, 0xFCFCFC}, // Windows 8
    {0x4BB062, 0xC8D0D4, 0x00C000, 0xFFFFFF, GrayText, 0xFFFFFF, 0xFFFFFF, 0xFCFCFC}, // Windows 8 Green
    {0x5050C7, 0xC8D0D4, 0x4343E0, 0xFFFFFF, GrayText, 0xFFFFFF, 0xFFFFFF, 0xFCFCFC}, // Windows 8 Red
    {0x119CF3, 0xC8D0D4, 0x80C0FF, 0xFFFFFF, GrayText, 0xFFFFFF, 0xFFFFFF, 0xFCFCFC}, // Windows 8 Orange
    {0x000000, 0xC8D0D4, 0x808080, 0xFFFFFF, GrayText, 0xFFFFFF, 0xFFFFFF, 0xFCFCFC}, // Windows 8 Black
};
// clang-format on

int textBoxPixels(float v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

void FormattedTextBox::ApplyTheme()
{
    // An index outside 0 to 6 keeps the present colours but still lays out. A valid one overwrites
    // colours set one by one, so UserControl_ReadProperties restores Theme without calling this.
    if (m_Theme >= 0 && m_Theme < 7) {
        const TextBoxThemeColours& t = TextBoxThemes[m_Theme];
        m_BorderColor = t.border;
        m_BorderColorDisabled = t.borderDisabled;
        m_BorderColorOver = t.borderOver;
        m_ForeColor = t.fore;
        m_ForeColorDisabled = t.foreDisabled;
        m_ForeColorOver = t.foreOver;
        m_BackColorDisabled = t.backDisabled;
        m_BackColorOver = t.backOver;
    }
    Relayout();
}

void FormattedTextBox::PaintState(int16_t state)
{
    LookState look = static_cast<LookState>(state);
    PaintState(look);
}

void FormattedTextBox::PaintState(LookState& state)
{
    // Disabled wins over the look asked for, and the reference hands that back to the caller.
    if (!UserControl::Enabled())
        state = LookDisabled;
    const bool disabled = state == LookDisabled, over = state == LookOver;
    TextBox* box = active();
    const FontRef& font = disabled ? m_FontDisabled : over ? m_FontOver : UserControl::Font();
    const OleColor back = disabled ? m_BackColorDisabled : over ? m_BackColorOver : m_BackColor;
    const OleColor fore = disabled ? m_ForeColorDisabled : over ? m_ForeColorOver : m_ForeColor;
    const OleColor border = disabled ? m_BorderColorDisabled : over ? m_BorderColorOver : m_BorderColor;
    if (box && font)
        box->setFont(font);
    // Colours go first: assigning the back colour clears the surface and would wipe a border
    // already drawn.
    UserControl::setBackColor(back);
    UserControl::setForeColor(fore);
    if (box) {
        box->setBackColor(back);
        box->setForeColor(fore);
    }
    Cls();
    const float w = ScaleWidth(), h = ScaleHeight();
    surface().Line(0, 0, w - 1, h - 1, border, true);
    if (m_Required) {
        // The mark is drawn in twips, as the corner square of 90 twips.
        setScaleMode(ScaleMode::Twips);
        // At 96 dpi a pixel is 15 twips, so 90 gives a 6-pixel square. Pixels must be restored
        // afterwards, because Relayout reads ScaleWidth and ScaleHeight as pixels right after
        // painting.
        surface().Line(0, 0, 90, 90, border, true);
        surface().Line(60, 60, 30, 60, m_RequiredColor, true);
        surface().Line(60, 40, 50, 50, m_RequiredColor, true);
        surface().Line(60, 30, 60, 60, m_RequiredColor, true);
        setScaleMode(ScaleMode::Pixels);
    }
}

void FormattedTextBox::Relayout()
{
    TextBox* box = active();
    if (!box)
        return;
    // Held at -1 while the layout reassigns the box's text, and set to 0 only on the last line; a
    // return added in between would leave it raised.
    m_engine.EngineBusy = -1;
    const int buttonRoom = ConfigureButton();
    // LookNormal is a temporary and cannot bind to LookState&, so this call picks the int16_t
    // overload.
    PaintState(LookNormal);
    // The surface clears itself when its back colour is assigned: only a
    // different colour is, so the border just painted stays.
    if (UserControl::BackColor() != box->BackColor())
        UserControl::setBackColor(box->BackColor());
    const int width = textBoxPixels(ScaleWidth()), height = textBoxPixels(ScaleHeight());
    const int left = m_Required ? 10 : 4;
    // For a control 100 wide without a button: 4 + 94 or, when required, 10 + 88. Both end at 98,
    // two pixels short of the edge; buttonRoom comes off the right.
    const int boxWidth = std::max(0, width - (m_Required ? 12 : 6) - buttonRoom);
    int boxHeight = 0, top = 0;
    if (!m_input.Multiline) {
        int line = 0;
        // The label takes the box's font and its height serves as the line height. A 16-pixel line
        // in a 24-pixel control gives top 4.
        if (m_lblT) {
            m_lblT->setFont(box->Font());
            line = textBoxPixels(ScaleY(static_cast<float>(m_lblT->Height()), ScaleMode::Twips, ScaleMode::Pixels));
        }
        boxHeight = line;
        top = (height - boxHeight) / 2;
    } else {
        boxHeight = std::max(0, height - 2);
        top = 1;
    }
    box->setEnabled(UserControl::Enabled());
    const auto twipsX = [this](int px) { return static_cast<int32_t>(std::lround(ScaleX(static_cast<float>(px), ScaleMode::Pixels, ScaleMode::Twips))); };
    const auto twipsY = [this](int px) { return static_cast<int32_t>(std::lround(ScaleY(static_cast<float>(px), ScaleMode::Pixels, ScaleMode::Twips))); };
    box->Move(twipsX(left), twipsY(top), twipsX(boxWidth), twipsY(boxHeight));
    // The stored text, not the other box's, fills the active box, so it survives a switch of
    // Multiline.
    box->setText(m_StoredText);
    box->setToolTipText(ToolTipDescription());
    box->setVisible(true);
    if (TextBox* other = m_input.Multiline ? m_TextN : m_TextM)
        other->setVisible(false);
    m_engine.EngineBusy = 0;
}

void FormattedTextBox::UserControl_Resize()
{
    Cls();
    TextBox* box = active();
    if (box) {
        const int boxHeight = textBoxPixels(ScaleY(static_cast<float>(box->Height()), ScaleMode::Twips, ScaleMode::Pixels));
        // Two pixels are kept for the border: a 16-pixel box in a 15-pixel control asks for 18, or
        // 270 twips at 96 dpi.
        if (boxHeight + 2 > textBoxPixels(ScaleHeight())) {
            // With the inner button the box keeps the one height the button fits.
            const float wanted = ButtonShown() ? 285.0f : ScaleY(static_cast<float>(boxHeight + 2), ScaleMode::Pixels, ScaleMode::Twips);
            Extender().setHeight(static_cast<int32_t>(std::lround(wanted)));
        }
    }
    Relayout();
}

void FormattedTextBox::UserControl_Show()
{
    CreateToolTip();
}

plat::HWND FormattedTextBox::hWndTextBox() const
{
    return active() ? static_cast<plat::HWND>(active()->hWnd()) : 0;
}

void FormattedTextBox::CreateToolTip()
{
    if (!Ambient().UserMode || ToolTipDescription().isEmpty() || !m_tip)
        return;
    // The standard tips are emptied so that they do not appear beside the rich one.
    for (TextBox* box : {m_TextN, m_TextM})
        if (box)
            box->setToolTipText(QString());
    m_tip->dress(toolTipLook());
    m_tip->Create(hWndTextBox());
}

void FormattedTextBox::DestroyToolTip()
{
    if (!Ambient().UserMode || ToolTipDescription().isEmpty() || !m_tip)
        return;
    // The CTooltip object itself stays for a later CreateToolTip; UserControl_Terminate frees it.
    m_tip->Destroy();
}

} // namespace vellumark
