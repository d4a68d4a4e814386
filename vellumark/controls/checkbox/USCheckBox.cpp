#include "vellumark/controls/checkbox/USCheckBox.h"

#include <limits>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/StdPicture.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const bool registeredUSCheckBox = ControlRegistry::global().add(QString::fromLatin1(USCheckBox::ClassName), [] { return std::make_unique<USCheckBox>(); });

constexpr int Cell = 13;

// The check strip: two columns (flat, shaded) of fifteen 13 x 13 cells.
const plat::Surface& checkStrip()
{
    static const plat::Surface strip = [] {
        const PictureRef p = StdPicture::loadFile(ResourceFolder() + QStringLiteral("/CHECKBOX/101.png"));
        return p ? p->pixels() : plat::Surface();
    }();
    return strip;
}

} // namespace

USCheckBox::USCheckBox() = default;

USCheckBox::~USCheckBox() = default;

void USCheckBox::UserControl_Initialize()
{
    m_Glyphs = checkStrip();
    GlyphToggle::UserControl_Initialize();
}

void USCheckBox::UserControl_InitProperties()
{
    initCommon();
    m_Theme = 2;
}

void USCheckBox::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    readCommon(PropBag, QString());
    PropBag.ReadProperty(QStringLiteral("Value"), m_Value, int16_t(0));
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    finishRead();
}

void USCheckBox::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    // Every key but Theme is written whatever its value.
    writeCommon(PropBag);
    PropBag.WriteProperty(QStringLiteral("Value"), m_Value);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
}

// ---- Properties ----

void USCheckBox::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    Refresh();
}

void USCheckBox::setValue(int32_t value)
{
    if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())
        m_Value = static_cast<int16_t>(value);
    PropertyChanged(QStringLiteral("Value"));
    drawToggle(0, true);
}

// ---- Input ----

void USCheckBox::toggle() { m_Value = m_Value != 0 ? 0 : 1; }

void USCheckBox::UserControl_Click()
{
    if (m_PressButton != 1)
        return;
    toggle();
    Click.raise();
    drawToggle(0, true);
    updateNow();
}

void USCheckBox::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
    if (KeyCode != 32 || m_LastKeyDown != 32)
        return;
    toggle();
    drawToggle(0, false);
    updateNow();
    Click.raise();
}

// ---- Painting ----

void USCheckBox::drawGlyph(uint8_t State)
{
    const bool enabled = UserControl::Enabled();
    int y;
    switch (m_Value) {
    case 0:
        y = enabled ? 0 : 156;
        break;
    case 1:
    case -1:
        y = !enabled ? 169 : (State == 0 && m_MouseOver ? 26 : 52);
        break;
    case 2:
        y = enabled ? 117 : 182;
        break;
    default:
        y = 0;
        break;
    }
    m_glyphX = m_Theme == 0 || m_Theme == 1 ? Cell : 0;
    if (enabled)
        y += Cell * (State == 0 && m_MouseOver ? 1 : State);
    m_glyphY = y;
    if (const paint::Dc dc = hDC(); dc && !m_Glyphs.isNull())
        paint::copySurface(dc, m_layout.glyph.left, m_layout.glyph.top, Cell, Cell, m_Glyphs, m_glyphX, y, Cell, Cell, false);
}

} // namespace vellumark
