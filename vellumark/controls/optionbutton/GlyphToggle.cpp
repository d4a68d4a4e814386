/*
 * Drives a two-part control, a glyph beside a caption, from window events and property changes.
 * Setters store a value, announce it through PropertyChanged and, where the look depends on it,
 * repaint through drawToggle; the mouse, key and focus handlers reach the same function with the
 * state to show. drawToggle places the boxes, clears the surface and has the glyph, focus
 * rectangle and caption drawn in that order. It draws nothing until m_RefreshEnabled is set and a
 * resize has given a non-zero height. A control that loads saved values calls readCommon first and
 * finishRead after it.
 */
#include "vellumark/controls/optionbutton/GlyphToggle.h"
#include "platform/runtime/Numbers.h"

#include <cmath>

#include "platform/forms/Interaction.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

constexpr OleColor DisabledText = 0x99A8ACu; // RGB(172, 168, 153)
constexpr OleColor DefaultBackColorGlyphToggle = 0xF0F0F0u;

} // namespace

GlyphToggle::GlyphToggle()
{
    // Layout works in whole pixels, so ScaleWidth and ScaleHeight must report pixels before the
    // first resize stores them.
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
}

GlyphToggle::~GlyphToggle() = default;

// ---- Lifecycle ----

void GlyphToggle::UserControl_Initialize()
{
    // The cast gives null if the added control is not a USSubClass, which is why later uses test
    // the pointer.
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM, std::int32_t&) {
                if (message != plat::WM_MOUSELEAVE || !m_UserMode)
                    return;
                // Clearing this lets the next mouse move ask for leave tracking again and raise
                // MouseEnter.
                m_LeaveTracked = false;
                m_MouseOver = false;
                // Forced, since hover is not part of the state drawToggle compares: leaving with
                // state 0 already shown would otherwise keep the hover look.
                drawToggle(0, true);
                MouseExit.raise();
            });
}

void GlyphToggle::initCommon()
{
    const AmbientProperties ambient = Ambient();
    m_RefreshEnabled = true;
    m_ShowFocusRect = true;
    m_Caption = ambient.DisplayName;
    UserControl::setFont(ambient.Font ? ambient.Font : StdFont::create());
    UserControl::setBackColor(ambient.BackColor);
    UserControl::setForeColor(0);
}

void GlyphToggle::readCommon(const PropertyBag& PropBag, const QString& captionDefault)
{
    // Needed by finishRead, which sets access keys only in user mode. The values below go to the
    // UserControl setters, not to this class's own, so loading neither announces changes nor
    // repaints at each key.
    m_UserMode = Ambient().UserMode;
    FontRef font = Font();
    PropBag.ReadProperty(QStringLiteral("Font"), font, Font());
    if (font)
        UserControl::setFont(font);
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, captionDefault);
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    PropBag.ReadProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(0));
    PropBag.ReadProperty(QStringLiteral("ShowFocusRect"), m_ShowFocusRect, true);
    UserControl::setBackStyle(PropBag.readInteger(QStringLiteral("BackStyle"), 0));
    UserControl::setBackColor(PropBag.readColor(QStringLiteral("BackColor"), DefaultBackColorGlyphToggle));
    UserControl::setForeColor(PropBag.readColor(QStringLiteral("ForeColor"), 0));
    UserControl::setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    UserControl::setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon")));
}

void GlyphToggle::finishRead()
{
    if (m_UserMode)
        setAccessKeys(FirstAccessKeyOf(m_Caption));
    // Refresh rather than drawToggle, because m_RefreshEnabled starts false and readCommon does
    // not set it.
    Refresh();
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
}

// Each name must match the one readCommon asks for, or the saved value is lost and the default
// comes back on load.
void GlyphToggle::writeCommon(PropertyBag& PropBag) const
{
    // Written whatever their values.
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
}

// ---- Properties ----

void GlyphToggle::setAlignment(int32_t alignment)
{
    m_Alignment = alignment;
    PropertyChanged(QStringLiteral("Alignment"));
    // Refresh also turns painting back on, so this ends an earlier DisableRefresh, unlike the
    // setters that call drawToggle.
    Refresh();
}

void GlyphToggle::setBackColor(OleColor color)
{
    UserControl::setBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
    drawToggle(m_LastState, true);
}

void GlyphToggle::setBackStyle(int16_t style)
{
    UserControl::setBackStyle(style);
    PropertyChanged(QStringLiteral("BackStyle"));
    drawToggle(m_LastState, true);
}

void GlyphToggle::setCaption(const QString& caption)
{
    m_Caption = caption;
    PropertyChanged(QStringLiteral("Caption"));
    if (m_UserMode)
        setAccessKeys(FirstAccessKeyOf(m_Caption));
    drawToggle(0, true);
}

void GlyphToggle::setEnabled(bool enabled)
{
    UserControl::setEnabled(enabled);
    PropertyChanged(QStringLiteral("Enabled"));
    drawToggle(0, true);
}

void GlyphToggle::setFont(const FontRef& font)
{
    // A null font leaves the current one in place, yet the change is still announced and the
    // control redrawn.
    if (font)
        UserControl::setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    drawToggle(0, true);
}

bool GlyphToggle::FontBold() const { return Font() && Font()->Bold(); }
bool GlyphToggle::FontItalic() const { return Font() && Font()->Italic(); }
int16_t GlyphToggle::FontSize() const { return static_cast<int16_t>(Font() ? plat::roundToInt32Saturated(Font()->Size()) : 0); }
bool GlyphToggle::FontUnderline() const { return Font() && Font()->Underline(); }
bool GlyphToggle::FontStrikeThru() const { return Font() && Font()->Strikethrough(); }

// Edits the current font object in place. Neither state nor caption changes by that, so the
// repaint has to be forced; the other font style setters work the same way.
void GlyphToggle::setFontBold(bool on)
{
    if (Font())
        Font()->setBold(on);
    PropertyChanged(QStringLiteral("FontBold"));
    drawToggle(0, true);
}

void GlyphToggle::setFontItalic(bool on)
{
    if (Font())
        Font()->setItalic(on);
    PropertyChanged(QStringLiteral("FontItalic"));
    drawToggle(0, true);
}

void GlyphToggle::setFontSize(float points)
{
    if (Font())
        Font()->setSize(points);
    PropertyChanged(QStringLiteral("FontSize"));
    drawToggle(0, true);
}

void GlyphToggle::setFontUnderline(bool on)
{
    if (Font())
        Font()->setUnderline(on);
    PropertyChanged(QStringLiteral("FontUnderline"));
    drawToggle(0, true);
}

void GlyphToggle::setFontStrikeThru(bool on)
{
    if (Font())
        Font()->setStrikethrough(on);
    PropertyChanged(QStringLiteral("FontStrikethru"));
    drawToggle(0, true);
}

void GlyphToggle::setForeColor(OleColor color)
{
    UserControl::setForeColor(color);
    PropertyChanged(QStringLiteral("ForeColor"));
    drawToggle(m_LastState, true);
}

void GlyphToggle::setMouseIcon(const PictureRef& icon)
{
    UserControl::setMouseIcon(icon);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

void GlyphToggle::setMousePointer(int16_t pointer)
{
    UserControl::setMousePointer(pointer);
    PropertyChanged(QStringLiteral("MousePointer"));
}

void GlyphToggle::Refresh()
{
    m_RefreshEnabled = true;
    drawToggle(m_LastState, true);
}

void GlyphToggle::setShowFocusRect(bool on)
{
    m_ShowFocusRect = on;
    PropertyChanged(QStringLiteral("ShowFocusRect"));
    drawToggle(m_LastState, true);
}

// ---- Input ----

void GlyphToggle::updateNow()
{
    if (hWnd())
        plat::UpdateWindow(hWnd());
}

void GlyphToggle::UserControl_Resize()
{
    // These stay 0 until the first resize, and drawToggle draws nothing while the height is 0.
    m_ClientWidth = plat::roundToInt32Saturated(ScaleWidth());
    m_ClientHeight = plat::roundToInt32Saturated(ScaleHeight());
    drawToggle(m_LastState, true);
}

void GlyphToggle::UserControl_AmbientChanged(const QString&) { drawToggle(m_LastState, true); }

void GlyphToggle::UserControl_GotFocus()
{
    m_HasFocus = true;
    drawToggle(m_LastState, true);
    updateNow();
}

void GlyphToggle::UserControl_LostFocus()
{
    m_HasFocus = false;
    drawToggle(m_LastState, true);
}

void GlyphToggle::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseDown.raise(Button, Shift, X, Y);
    // The range test guards the narrowing to a byte; a value outside 0 to 255 keeps the earlier
    // button. Handlers get Button by reference, so it is tested after they may have changed it.
    if (Button >= 0 && Button <= 255)
        m_PressButton = static_cast<uint8_t>(Button);
    if (Button == 1)
        drawToggle(2, false);
}

void GlyphToggle::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseUp.raise(Button, Shift, X, Y);
    // Not forced, so a release repaints only if another state was showing or the caption differs.
    if (Button == 1)
        drawToggle(0, false);
}

void GlyphToggle::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_UserMode)
        return;
    plat::POINT cursor{};
    plat::GetCursorPos(&cursor);
    // Moves can also come from outside the control while it holds the mouse capture, so the window
    // under the cursor decides.
    if (plat::WindowFromPoint(cursor) == hWnd()) {
        m_MouseOver = true;
        // The first move after entering raises MouseEnter in place of MouseMove; only the
        // following ones are passed on.
        if (m_LeaveTracked) {
            MouseMove.raise(Button, Shift, X, Y);
        } else {
            m_LeaveTracked = true;
            modMain::TrackMouseLeave(hWnd());
            drawToggle(0, true);
            MouseEnter.raise();
        }
    } else if (m_MouseOver) {
        m_MouseOver = false;
        MouseExit.raise();
    }
}

void GlyphToggle::UserControl_DblClick()
{
    // The second press of a double click: pressed look and capture again.
    if (m_PressButton != 1)
        return;
    // MouseDown handlers get fixed arguments here: left button, no shift keys, position 0, 0.
    int16_t button = 1, shift = 0;
    float x = 0, y = 0;
    UserControl_MouseDown(button, shift, x, y);
    if (hWnd())
        plat::SetCapture(hWnd());
}

void GlyphToggle::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    KeyDown.raise(KeyCode, Shift);
    if (KeyCode >= 0 && KeyCode <= 255)
        m_LastKeyDown = static_cast<uint8_t>(KeyCode);
    switch (KeyCode) {
    case 32:
        drawToggle(2, false);
        break;
    // 37 and 38 are left and up, sent as Shift+Tab; 39 and 40 are right and down, sent as Tab.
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

void GlyphToggle::UserControl_AccessKeyPress(int16_t&)
{
    // An access key counts as a left press, so the click handler finds the same m_PressButton as
    // after a left mouse click.
    m_PressButton = 1;
    UserControl_Click();
}

// ---- Painting ----

void GlyphToggle::drawToggle(uint8_t state, bool force)
{
    if (!m_RefreshEnabled)
        return;
    // Placed before the skip test, so the glyph and focus boxes follow the current size and
    // alignment even when no repaint follows.
    m_layout.place(m_Alignment, m_ClientWidth, m_ClientHeight);
    // With state 2 already showing, drawToggle(2, false) stops here unless the caption changed,
    // which spares a held space bar repeated repaints.
    if ((!force && state == m_LastState && m_Caption == m_LastCaption) || m_ClientHeight == 0)
        return;
    m_LastState = state;
    m_LastCaption = m_Caption;
    surface().Cls();
    drawGlyph(state);
    drawFocus();
    // The caption comes last because drawCaption also takes the mask from the finished surface;
    // anything drawn after it would be missing from the mask.
    drawCaption();
    invalidate();
}

void GlyphToggle::drawCaption()
{
    m_layout.measure(hDC(), m_Caption, Font().get(), m_Alignment, plat::roundToInt32Saturated(ScaleWidth()), plat::roundToInt32Saturated(ScaleHeight()));
    setMaskColor(BackColor());
    if (const paint::Dc dc = hDC(); dc && Font()) {
        paint::Box box = m_layout.caption;
        paint::drawText(dc, m_Caption, box, m_layout.captionFlags, *Font(), UserControl::Enabled() ? ForeColor() : DisabledText);
    }
    setMaskPicture(StdPicture::fromSurface(surface().Image()));
}

void GlyphToggle::drawFocus()
{
    if (m_ShowFocusRect && m_HasFocus)
        if (const paint::Dc dc = hDC())
            paint::focusRect(dc, m_layout.focus);
}

} // namespace vellumark
