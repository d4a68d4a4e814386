#include "vellumark/controls/checkbox/USCheckBox.h"

#include <cmath>
#include <limits>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Interaction.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const bool registered = ControlRegistry::global().add(QString::fromLatin1(USCheckBox::ClassName), [] { return std::make_unique<USCheckBox>(); });

constexpr OleColor DisabledText = 0x99A8ACu; // RGB(172, 168, 153)
constexpr OleColor DefaultBackColor = 0xF0F0F0u;
constexpr int Cell = 13;

int32_t roundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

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

USCheckBox::USCheckBox()
{
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
}

USCheckBox::~USCheckBox() = default;

void USCheckBox::UserControl_Initialize()
{
    m_Glyphs = checkStrip();
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM, std::int32_t&) {
                if (message != plat::WM_MOUSELEAVE || !m_UserMode)
                    return;
                m_IsTracking = false;
                m_IsOver = false;
                DrawCheckBox(0, true);
                MouseExit.raise();
            });
}

void USCheckBox::UserControl_InitProperties()
{
    const AmbientProperties ambient = Ambient();
    m_PaintEnabled = true;
    m_ShowFocusRect = true;
    m_Caption = ambient.DisplayName;
    UserControl::setFont(ambient.Font ? ambient.Font : StdFont::create());
    UserControl::setBackColor(ambient.BackColor);
    UserControl::setForeColor(0);
    m_Theme = 2;
}

void USCheckBox::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_UserMode = Ambient().UserMode;
    FontRef font = Font();
    PropBag.ReadProperty(QStringLiteral("Font"), font, Font());
    if (font)
        UserControl::setFont(font);
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, QString());
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    PropBag.ReadProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(0));
    PropBag.ReadProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    UserControl::setBackStyle(PropBag.readInteger(QStringLiteral("BackStyle"), 0));
    UserControl::setBackColor(PropBag.readColor(QStringLiteral("BackColor"), DefaultBackColor));
    UserControl::setForeColor(PropBag.readColor(QStringLiteral("ForeColor"), 0));
    UserControl::setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    UserControl::setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon")));
    PropBag.ReadProperty(QStringLiteral("Value"), m_Value, int16_t(0));
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    if (m_UserMode)
        setAccessKeys(FirstAccessKeyOf(m_Caption));
    Refresh();
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
}

void USCheckBox::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    // Every key but Theme is written whatever its value.
    PropBag.WriteProperty(QStringLiteral("Alignment"), m_Alignment);
    PropBag.WriteProperty(QStringLiteral("Caption"), m_Caption);
    PropBag.WriteProperty(QStringLiteral("Enabled"), UserControl::Enabled());
    PropBag.WriteProperty(QStringLiteral("Font"), Font());
    PropBag.WriteProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect);
    PropBag.WriteProperty(QStringLiteral("BackStyle"), BackStyle());
    PropBag.WriteProperty(QStringLiteral("BackColor"), BackColor());
    PropBag.WriteProperty(QStringLiteral("ForeColor"), ForeColor());
    PropBag.WriteProperty(QStringLiteral("MousePointer"), MousePointer());
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), MouseIcon());
    PropBag.WriteProperty(QStringLiteral("Value"), m_Value);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
}

void USCheckBox::UserControl_Terminate() { m_PaintEnabled = false; }

// ---- Properties ----

void USCheckBox::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    Refresh();
}

void USCheckBox::setAlignment(int32_t alignment)
{
    m_Alignment = alignment;
    PropertyChanged(QStringLiteral("Alignment"));
    Refresh();
}

void USCheckBox::setBackColor(OleColor color)
{
    UserControl::setBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::setBackStyle(int16_t style)
{
    UserControl::setBackStyle(style);
    PropertyChanged(QStringLiteral("BackStyle"));
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::setCaption(const QString& caption)
{
    m_Caption = caption;
    PropertyChanged(QStringLiteral("Caption"));
    if (m_UserMode)
        setAccessKeys(FirstAccessKeyOf(m_Caption));
    DrawCheckBox(0, true);
}

void USCheckBox::setEnabled(bool enabled)
{
    UserControl::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
    DrawCheckBox(0, true);
}

void USCheckBox::setFont(const FontRef& font)
{
    if (font)
        UserControl::setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    DrawCheckBox(0, true);
}

bool USCheckBox::FontBold() const { return Font() && Font()->Bold(); }
bool USCheckBox::FontItalic() const { return Font() && Font()->Italic(); }
int16_t USCheckBox::FontSize() const { return static_cast<int16_t>(Font() ? roundHalfEven(Font()->Size()) : 0); }
bool USCheckBox::FontUnderline() const { return Font() && Font()->Underline(); }
bool USCheckBox::FontStrikeThru() const { return Font() && Font()->Strikethrough(); }

void USCheckBox::setFontBold(bool on)
{
    if (Font())
        Font()->setBold(on);
    PropertyChanged(QStringLiteral("FontBold"));
    DrawCheckBox(0, true);
}

void USCheckBox::setFontItalic(bool on)
{
    if (Font())
        Font()->setItalic(on);
    PropertyChanged(QStringLiteral("FontItalic"));
    DrawCheckBox(0, true);
}

void USCheckBox::setFontSize(float points)
{
    if (Font())
        Font()->setSize(points);
    PropertyChanged(QStringLiteral("FontSize"));
    DrawCheckBox(0, true);
}

void USCheckBox::setFontUnderline(bool on)
{
    if (Font())
        Font()->setUnderline(on);
    PropertyChanged(QStringLiteral("FontUnderline"));
    DrawCheckBox(0, true);
}

void USCheckBox::setFontStrikeThru(bool on)
{
    if (Font())
        Font()->setStrikethrough(on);
    PropertyChanged(QStringLiteral("FontStrikethru"));
    DrawCheckBox(0, true);
}

void USCheckBox::setForeColor(OleColor color)
{
    UserControl::setForeColor(color);
    PropertyChanged(QStringLiteral("ForeColor"));
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::setMouseIcon(const PictureRef& icon)
{
    UserControl::setMouseIcon(icon);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void USCheckBox::setMousePointer(int16_t pointer)
{
    UserControl::setMousePointer(pointer);
    PropertyChanged(QStringLiteral("MousePointer"));
}

void USCheckBox::Refresh()
{
    m_PaintEnabled = true;
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::setShowFocusRect(bool on)
{
    m_ShowFocusRect = on;
    PropertyChanged(QStringLiteral("ShowFocusRect"));
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::setValue(int32_t value)
{
    if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())
        m_Value = static_cast<int16_t>(value);
    PropertyChanged(QStringLiteral("Value"));
    DrawCheckBox(0, true);
}

// ---- Input ----

void USCheckBox::updateNow()
{
    if (hWnd())
        plat::UpdateWindow(hWnd());
}

void USCheckBox::toggle() { m_Value = m_Value != 0 ? 0 : 1; }

void USCheckBox::UserControl_Resize()
{
    m_ClientWidth = roundHalfEven(ScaleWidth());
    m_ClientHeight = roundHalfEven(ScaleHeight());
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::UserControl_GotFocus()
{
    m_HasFocus = true;
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::UserControl_LostFocus()
{
    m_HasFocus = false;
    DrawCheckBox(m_PaintedState, true);
}

void USCheckBox::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseDown.raise(Button, Shift, X, Y);
    m_LastButton = static_cast<uint8_t>(Button & 0xFF);
    if (Button == 1)
        DrawCheckBox(2, false);
}

void USCheckBox::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseUp.raise(Button, Shift, X, Y);
    if (Button == 1)
        DrawCheckBox(0, false);
}

void USCheckBox::UserControl_Click()
{
    if (m_LastButton != 1)
        return;
    toggle();
    Click.raise();
    DrawCheckBox(0, true);
    updateNow();
}

void USCheckBox::UserControl_DblClick()
{
    if (m_LastButton != 1)
        return;
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    UserControl_MouseDown(button, shift, x, y);
    if (hWnd())
        plat::SetCapture(hWnd());
}

void USCheckBox::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_UserMode)
        return;
    plat::POINT cursor{};
    plat::GetCursorPos(&cursor);
    if (plat::WindowFromPoint(cursor) == hWnd()) {
        m_IsOver = true;
        if (m_IsTracking) {
            MouseMove.raise(Button, Shift, X, Y);
        } else {
            m_IsTracking = true;
            modMain::TrackMouseLeave(hWnd());
            DrawCheckBox(0, true);
            MouseEnter.raise();
        }
    } else if (m_IsOver) {
        m_IsOver = false;
        MouseExit.raise();
    }
}

void USCheckBox::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    KeyDown.raise(KeyCode, Shift);
    m_LastKey = static_cast<uint8_t>(KeyCode & 0xFF);
    switch (KeyCode) {
    case 32:
        DrawCheckBox(2, false);
        break;
    case 37:
    case 38:
        SendKeys(QStringLiteral("+{TAB}"));
        break;
    case 39:
    case 40:
        SendKeys(QStringLiteral("{TAB}"));
        break;
    default:
        break;
    }
}

void USCheckBox::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
    if (KeyCode != 32 || m_LastKey != 32)
        return;
    toggle();
    DrawCheckBox(0, false);
    updateNow();
    Click.raise();
}

void USCheckBox::UserControl_AccessKeyPress(int16_t&)
{
    m_LastButton = 1;
    UserControl_Click();
}

// ---- Painting ----

void USCheckBox::DrawCheckBox(uint8_t State, bool Force)
{
    if (!m_PaintEnabled)
        return;
    m_layout.place(m_Alignment, m_ClientWidth, m_ClientHeight);
    if (!Force && State == m_PaintedState && m_Caption == m_PaintedCaption)
        return;
    if (m_ClientHeight == 0)
        return;
    m_PaintedState = State;
    m_PaintedCaption = m_Caption;
    const bool enabled = UserControl::Enabled();
    int y;
    switch (m_Value) {
    case 0:
        y = enabled ? 0 : 156;
        break;
    case 1:
    case -1:
        y = !enabled ? 169 : (State == 0 && m_IsOver ? 26 : 52);
        break;
    case 2:
        y = enabled ? 117 : 182;
        break;
    default:
        y = 0;
        break;
    }
    surface().Cls();
    m_glyphX = m_Theme == 0 || m_Theme == 1 ? Cell : 0;
    if (enabled)
        y += Cell * (State == 0 && m_IsOver ? 1 : State);
    m_glyphY = y;
    if (const paint::Dc dc = hDC(); dc && !m_Glyphs.isNull())
        paint::copySurface(dc, m_layout.glyph.left, m_layout.glyph.top, Cell, Cell, m_Glyphs, m_glyphX, y, Cell, Cell, false);
    DrawFocus();
    DrawCaption();
    invalidate();
}

void USCheckBox::DrawCaption()
{
    m_layout.measure(hDC(), m_Caption, Font().get(), m_Alignment, roundHalfEven(ScaleWidth()), roundHalfEven(ScaleHeight()));
    setMaskColor(BackColor());
    if (const paint::Dc dc = hDC(); dc && Font()) {
        paint::Box box = m_layout.caption;
        paint::drawText(dc, m_Caption, box, m_layout.captionFlags, *Font(), UserControl::Enabled() ? ForeColor() : DisabledText);
    }
    setMaskPicture(StdPicture::fromSurface(surface().Image()));
}

void USCheckBox::DrawFocus()
{
    if (m_ShowFocusRect && m_HasFocus)
        if (const paint::Dc dc = hDC())
            paint::focusRect(dc, m_layout.focus);
}

} // namespace vellumark
