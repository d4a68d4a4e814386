/*
 * Paints a round option button and keeps one selection per container. GlyphToggle supplies the
 * layout, the caption and the shared properties; this class adds the value, the glyph strip and
 * the group. An assignment enters through setValue, a click or the space key through selectByUser,
 * and a selection on either path calls ResetGroup before the button's own value changes. drawGlyph
 * then picks the strip row from state and value.
 */
#include "vellumark/controls/optionbutton/USOptionButton.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const bool registeredUSOptionButton =
    ControlRegistry::global().add(QString::fromLatin1(USOptionButton::ClassName), [] { return std::make_unique<USOptionButton>(); });

constexpr int GlyphSize = 12;

} // namespace

USOptionButton::USOptionButton() = default;

USOptionButton::~USOptionButton() = default;

void USOptionButton::UserControl_Initialize()
{
    // The glyph strip: eight 12 x 12 cells, cell n at y 13 n.
    m_Glyphs = std::make_unique<c32bppDIB>();
    m_Glyphs->LoadPicture_Resource(101, QStringLiteral("OPTIONBUTTON"), QString(), 32, 32, 0, 0, 32);
    GlyphToggle::UserControl_Initialize();
}

void USOptionButton::UserControl_InitProperties()
{
    initCommon();
    m_Value = false;
}

void USOptionButton::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    readCommon(PropBag, Ambient().DisplayName);
    // Restored as saved: two selected buttons of a group stay so.
    PropBag.ReadProperty(QStringLiteral("Value"), m_Value, false);
    finishRead();
}

void USOptionButton::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    writeCommon(PropBag);
    PropBag.WriteProperty(QStringLiteral("Value"), m_Value);
}

void USOptionButton::UserControl_Terminate()
{
    GlyphToggle::UserControl_Terminate();
    m_Glyphs.reset();
}

// ---- Value and group ----

void USOptionButton::setValue(bool value)
{
    // Only a selection clears the group: assigning False leaves the other
    // buttons as they are.
    if (value)
        ResetGroup();
    storeValue(value);
}

void USOptionButton::storeValue(bool value)
{
    m_Value = value;
    PropertyChanged(QStringLiteral("Value"));
    drawToggle(0, true);
}

void USOptionButton::ResetGroup()
{
    // Controls() covers the whole form, so the Container comparison below keeps the groups apart.
    // Without a form, or when Host() is set, nothing is cleared.
    Form* form = Parent();
    if (!form || Host())
        return;
    for (Control* c : form->Controls()) {
        auto* other = dynamic_cast<USOptionButton*>(c);
        if (other && other != this && other->Container() == Container() && other->m_Value)
            other->storeValue(false);
    }
}

// Sets m_Value directly, so this button raises no Value notification, while the cleared ones do.
// The value is already set when Click runs, so a handler reads True.
void USOptionButton::selectByUser(bool force)
{
    ResetGroup();
    m_Value = true;
    if (force)
        Click.raise();
    drawToggle(0, force);
    updateNow();
}

// ---- Input ----

void USOptionButton::UserControl_Click()
{
    if (m_PressButton == 1)
        selectByUser(true);
}

void USOptionButton::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
    // The last key down must have been space too, so a lone release selects nothing.
    if (KeyCode == 32 && m_LastKeyDown == 32)
        selectByUser(false);
}

// ---- Painting ----

void USOptionButton::drawGlyph(uint8_t State)
{
    int row;
    if (UserControl::Enabled()) {
        // Hover replaces the normal state alone: a selected, pressed button stays at 2, so its row
        // is 13 * 2 + 52 = 78.
        const int state = State == 0 && m_MouseOver ? 1 : State;
        row = 13 * state + (m_Value ? 52 : 0);
    } else {
        row = 39 + (m_Value ? 52 : 0);
    }
    m_glyphRow = row;
    if (const paint::Dc dc = hDC(); dc && m_Glyphs && m_Glyphs->Handle())
        m_Glyphs->Render(dc, m_layout.glyph.left, m_layout.glyph.top, GlyphSize, GlyphSize, 0, row, GlyphSize, GlyphSize, 100, true, true);
}

} // namespace vellumark
