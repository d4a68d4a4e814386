#include "vellumark/controls/optionbutton/USOptionButton.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Interaction.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/gdi/Font.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/optionbutton/GlyphToggleLayout.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const bool registered =
    ControlRegistry::global().add(QString::fromLatin1(USOptionButton::ClassName), [] { return std::make_unique<USOptionButton>(); });

constexpr OleColor DisabledText = 0x99A8ACu; // RGB(172, 168, 153)
constexpr OleColor DefaultBackColor = 0xF0F0F0u;
constexpr int GlyphSize = 12;

int32_t roundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

USOptionButton::USOptionButton()
{
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
}

USOptionButton::~USOptionButton() = default;

void USOptionButton::UserControl_Initialize()
{
    // The glyph strip: eight 12 x 12 cells, cell n at y 13 n.
    m_Glyphs = std::make_unique<c32bppDIB>();
    m_Glyphs->LoadPicture_Resource(101, QStringLiteral("OPTIONBUTTON"), QString(), 32, 32, 0, 0, 32);
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM, std::int32_t&) {
                if (message != plat::WM_MOUSELEAVE || !m_UserMode)
                    return;
                m_LeaveTracked = false;
                m_MouseOver = false;
                DrawOptionButton(0, true);
                MouseExit.raise();
            });
}

void USOptionButton::UserControl_InitProperties()
{
    const AmbientProperties ambient = Ambient();
    m_RefreshEnabled = true;
    m_ShowFocusRect = true;
    m_Value = false;
    m_Caption = ambient.DisplayName;
    UserControl::setFont(ambient.Font ? ambient.Font : StdFont::create());
    UserControl::setBackColor(ambient.BackColor);
    UserControl::setForeColor(0);
}

void USOptionButton::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_UserMode = Ambient().UserMode;
    FontRef font = Font();
    PropBag.ReadProperty(QStringLiteral("Font"), font, Font());
    if (font)
        UserControl::setFont(font);
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, Ambient().DisplayName);
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    PropBag.ReadProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(LeftJustify));
    PropBag.ReadProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    UserControl::setBackStyle(PropBag.readInteger(QStringLiteral("BackStyle"), 0));
    UserControl::setBackColor(PropBag.readColor(QStringLiteral("BackColor"), DefaultBackColor));
    UserControl::setForeColor(PropBag.readColor(QStringLiteral("ForeColor"), 0));
    UserControl::setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    UserControl::setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon")));
    // Restored as saved: two selected buttons of a group stay so.
    PropBag.ReadProperty(QStringLiteral("Value"), m_Value, false);
    if (m_UserMode)
        SetAccessKey();
    Refresh();
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
}

void USOptionButton::UserControl_WriteProperties(PropertyBag& PropBag) const
{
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
}

void USOptionButton::UserControl_Terminate()
{
    m_RefreshEnabled = false;
    m_Glyphs.reset();
}

// ---- Properties ----

void USOptionButton::setAlignment(int32_t alignment)
{
    m_Alignment = alignment;
    PropertyChanged(QStringLiteral("Alignment"));
    Refresh();
}

void USOptionButton::setBackColor(OleColor color)
{
    UserControl::setBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::setBackStyle(int16_t style)
{
    UserControl::setBackStyle(style);
    PropertyChanged(QStringLiteral("BackStyle"));
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::setCaption(const QString& caption)
{
    m_Caption = caption;
    PropertyChanged(QStringLiteral("Caption"));
    if (m_UserMode)
        SetAccessKey();
    DrawOptionButton(0, true);
}

void USOptionButton::setEnabled(bool enabled)
{
    UserControl::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
    DrawOptionButton(0, true);
}

void USOptionButton::setFont(const FontRef& font)
{
    if (font)
        UserControl::setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    DrawOptionButton(0, true);
}

bool USOptionButton::FontBold() const { return Font() && Font()->Bold(); }
bool USOptionButton::FontItalic() const { return Font() && Font()->Italic(); }
int16_t USOptionButton::FontSize() const { return static_cast<int16_t>(Font() ? roundHalfEven(Font()->Size()) : 0); }
bool USOptionButton::FontUnderline() const { return Font() && Font()->Underline(); }
bool USOptionButton::FontStrikeThru() const { return Font() && Font()->Strikethrough(); }

void USOptionButton::setFontBold(bool on)
{
    if (Font())
        Font()->setBold(on);
    PropertyChanged(QStringLiteral("FontBold"));
    DrawOptionButton(0, true);
}

void USOptionButton::setFontItalic(bool on)
{
    if (Font())
        Font()->setItalic(on);
    PropertyChanged(QStringLiteral("FontItalic"));
    DrawOptionButton(0, true);
}

void USOptionButton::setFontSize(float points)
{
    if (Font())
        Font()->setSize(points);
    PropertyChanged(QStringLiteral("FontSize"));
    DrawOptionButton(0, true);
}

void USOptionButton::setFontUnderline(bool on)
{
    if (Font())
        Font()->setUnderline(on);
    PropertyChanged(QStringLiteral("FontUnderline"));
    DrawOptionButton(0, true);
}

void USOptionButton::setFontStrikeThru(bool on)
{
    if (Font())
        Font()->setStrikethrough(on);
    PropertyChanged(QStringLiteral("FontStrikethru"));
    DrawOptionButton(0, true);
}

void USOptionButton::setForeColor(OleColor color)
{
    UserControl::setForeColor(color);
    PropertyChanged(QStringLiteral("ForeColor"));
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::setMouseIcon(const PictureRef& icon)
{
    UserControl::setMouseIcon(icon);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void USOptionButton::setMousePointer(int16_t pointer)
{
    UserControl::setMousePointer(pointer);
    PropertyChanged(QStringLiteral("MousePointer"));
}

void USOptionButton::Refresh()
{
    m_RefreshEnabled = true;
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::setShowFocusRect(bool on)
{
    m_ShowFocusRect = on;
    PropertyChanged(QStringLiteral("ShowFocusRect"));
    DrawOptionButton(m_LastState, true);
}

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
    DrawOptionButton(0, true);
}

void USOptionButton::ResetGroup()
{
    Form* form = Parent();
    if (!form || Host())
        return;
    for (Control* c : form->Controls()) {
        auto* other = dynamic_cast<USOptionButton*>(c);
        if (other && other != this && other->Container() == Container() && other->m_Value)
            other->storeValue(false);
    }
}

// ---- Input ----

void USOptionButton::updateNow()
{
    if (hWnd())
        plat::UpdateWindow(hWnd());
}

void USOptionButton::selectByUser(bool force)
{
    ResetGroup();
    m_Value = true;
    if (force)
        Click.raise();
    DrawOptionButton(0, force);
    updateNow();
}

void USOptionButton::UserControl_Resize()
{
    m_ClientWidth = static_cast<int32_t>(ScaleWidth());
    m_ClientHeight = static_cast<int32_t>(ScaleHeight());
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::UserControl_AmbientChanged(const QString&) { DrawOptionButton(m_LastState, true); }

void USOptionButton::UserControl_GotFocus()
{
    m_HasFocus = true;
    DrawOptionButton(m_LastState, true);
    updateNow();
}

void USOptionButton::UserControl_LostFocus()
{
    m_HasFocus = false;
    DrawOptionButton(m_LastState, true);
}

void USOptionButton::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseDown.raise(Button, Shift, X, Y);
    if (Button >= 0 && Button <= 255)
        m_PressButton = static_cast<uint8_t>(Button);
    if (Button == 1)
        DrawOptionButton(2, true);
}

void USOptionButton::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseUp.raise(Button, Shift, X, Y);
    if (Button == 1)
        DrawOptionButton(0, false);
}

void USOptionButton::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_UserMode)
        return;
    plat::POINT cursor{};
    plat::GetCursorPos(&cursor);
    if (plat::WindowFromPoint(cursor) == hWnd()) {
        m_MouseOver = true;
        if (m_LeaveTracked) {
            MouseMove.raise(Button, Shift, X, Y);
        } else {
            m_LeaveTracked = true;
            modMain::TrackMouseLeave(hWnd());
            DrawOptionButton(0, true);
            MouseEnter.raise();
        }
    } else if (m_MouseOver) {
        m_MouseOver = false;
        MouseExit.raise();
    }
}

void USOptionButton::UserControl_Click()
{
    if (m_PressButton == 1)
        selectByUser(true);
}

void USOptionButton::UserControl_DblClick()
{
    if (m_PressButton != 1)
        return;
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    UserControl_MouseDown(button, shift, x, y);
    if (hWnd())
        plat::SetCapture(hWnd());
}

void USOptionButton::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    KeyDown.raise(KeyCode, Shift);
    if (KeyCode >= 0 && KeyCode <= 255)
        m_LastKeyDown = static_cast<uint8_t>(KeyCode);
    switch (KeyCode) {
    case 32:
        DrawOptionButton(2, false);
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

void USOptionButton::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
    if (KeyCode == 32 && m_LastKeyDown == 32)
        selectByUser(false);
}

void USOptionButton::UserControl_AccessKeyPress(int16_t&)
{
    m_PressButton = 1;
    UserControl_Click();
}

void USOptionButton::SetAccessKey() { setAccessKeys(FirstAccessKeyOf(m_Caption)); }

// ---- Painting ----

void USOptionButton::DrawOptionButton(uint8_t State, bool Force)
{
    if (!m_RefreshEnabled)
        return;
    LayoutFocus();
    if ((Force || State != m_LastState || m_Caption != m_LastCaption) && m_ClientHeight != 0) {
        m_LastState = State;
        m_LastCaption = m_Caption;
        surface().Cls();
        int row;
        if (UserControl::Enabled()) {
            const int state = State == 0 && m_MouseOver ? 1 : State;
            row = 13 * state + (m_Value ? 52 : 0);
        } else {
            row = 39 + (m_Value ? 52 : 0);
        }
        m_glyphRow = row;
        if (const paint::Dc dc = hDC(); dc && m_Glyphs && m_Glyphs->Handle())
            m_Glyphs->Render(dc, m_layout.glyph.left, m_layout.glyph.top, GlyphSize, GlyphSize, 0, row, GlyphSize, GlyphSize, 100, true, true);
        DrawFocus();
    }
    DrawCaption();
    invalidate();
}

void USOptionButton::LayoutFocus() { m_layout.place(m_Alignment, m_ClientWidth, m_ClientHeight); }

void USOptionButton::MeasureCaption()
{
    m_layout.measure(hDC(), m_Caption, Font().get(), m_Alignment, static_cast<int>(ScaleWidth()), static_cast<int>(ScaleHeight()));
}

void USOptionButton::DrawCaption()
{
    MeasureCaption();
    setMaskColor(BackColor());
    if (const paint::Dc dc = hDC(); dc && Font()) {
        paint::Box box = m_layout.caption;
        paint::drawText(dc, m_Caption, box, m_layout.captionFlags, *Font(), UserControl::Enabled() ? ForeColor() : DisabledText);
    }
    setMaskPicture(StdPicture::fromSurface(surface().Image()));
}

void USOptionButton::DrawFocus()
{
    if (m_ShowFocusRect && m_HasFocus)
        if (const paint::Dc dc = hDC())
            paint::focusRect(dc, m_layout.focus);
}

} // namespace vellumark
