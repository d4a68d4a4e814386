// Themes of USForm: the caption height and colour set per theme, and the
// theme push to the themed controls of the host form.

#include "vellumark/controls/form/USForm.h"

#include <optional>

#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Applies a theme number to the frame in a fixed order: caption height, colours from the table,
// push to the host's themed controls, then one repaint. The table row supplies the colours, and an
// empty optional in it means that the frame keeps its present value. Numbers without a row still
// set the height, get stored and are pushed.
struct ThemeColoursUSFormThemes {
    OleColor hostBack, fore, foreDelimiter, gradient1, gradient2;
    // Kept (nullopt) in the bitmap themes.
    std::optional<OleColor> back, backDisabled, border, borderDisabled;
    std::optional<int32_t> borderWidth;
};

// The row index is the theme number. Colours hold red in the low byte: 12354642 is hex BC8452,
// which shows as RGB 5284BC.
const ThemeColoursUSFormThemes Colours[7] = {
    {16575969, 3881787, 12017457, 16777215, 16575969, {}, {}, {}, {}, {}},
    {16777215, 3881787, 12017457, 16777215, 15591653, {}, {}, {}, {}, {}},
    {16777215, 0, 14737632, 16382457, 16382457, 16166251, 15461355, 12354642, 13882323, 8},
    {16777215, 0, 14737632, 16382457, 16382457, 4960354, 15461355, 32768, 13882323, 8},
    {16777215, 0, 14737632, 16382457, 16382457, 5263559, 15461355, 128, 13882323, 8},
    {16777215, 0, 14737632, 16382457, 16382457, 1154291, 15461355, 16576, 13882323, 8},
    {16777215, 16777215, 14737632, 16382457, 16382457, 0, 15461355, 4210752, 13882323, 8},
};

} // namespace

void USForm::setTheme(int32_t theme)
{
    m_theme = theme;
    const bool bitmap = theme == 0 || theme == 1;
    // At 15 twips to the pixel, 28 pixels give 420 twips and 31 give 465. A number outside the
    // table gets 31.
    const int32_t height = static_cast<int32_t>(ScaleY(bitmap ? 28.0f : 31.0f, ScaleMode::Pixels, ScaleMode::Twips));
    if (Extender().Height() != height)
        Extender().setHeight(height);
    // Written directly: no change marks and no repaints of their own.
    if (theme >= 0 && theme <= 6) {
        const ThemeColoursUSFormThemes& c = Colours[theme];
        if (m_picT && host())
            host()->setBackColor(c.hostBack);
        m_foreColor = c.fore;
        m_foreColorDelimiter = c.foreDelimiter;
        m_gradientColor1 = c.gradient1;
        m_gradientColor2 = c.gradient2;
        // From here on a bitmap theme keeps what the last flat theme or a setter left, so the
        // result depends on the theme before it.
        m_backColor = c.back.value_or(m_backColor);
        m_backColorDisabled = c.backDisabled.value_or(m_backColorDisabled);
        m_borderColor = c.border.value_or(m_borderColor);
        m_borderColorDisabled = c.borderDisabled.value_or(m_borderColorDisabled);
        m_borderWidth = c.borderWidth.value_or(m_borderWidth);
    }
    if (ChangeThemeControls() && host()) {
        for (Control* c : host()->Controls())
            if (auto* themed = dynamic_cast<IThemedControl*>(c))
                themed->setTheme(theme);
        // When pump() returns false the method ends with no painting, though height, colours and
        // push are already done.
        if (!pump())
            return;
    }
    if (m_inRunMode) {
        RedrawFrame();
    } else {
        int16_t state = 0;
        PaintCaptionBar(state);
    }
}

} // namespace vellumark
