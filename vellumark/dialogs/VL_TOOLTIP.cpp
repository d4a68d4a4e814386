/*
 * Shows a balloon tip at a control by building a new tip window for each call, so one object has
 * at most one balloon. ShowToolTip stores the texts and colours, create makes the window and
 * registers the control with it, and trackAt positions and activates it. A failed create leaves
 * the tip handle 0, which trackAt takes as nothing to show.
 */
#include "vellumark/dialogs/VL_TOOLTIP.h"

#include "platform/forms/Control.h"
#include "vellumark/dialogs/CTooltip.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace vellumark {

using namespace plat;

VL_TOOLTIP::~VL_TOOLTIP()
{
    DestroyToolTip();
}

void VL_TOOLTIP::DestroyToolTip()
{
    const HWND tip = m_tip;
    m_tip = 0;
    if (tip && IsWindow(tip))
        DestroyWindow(tip);
}

void VL_TOOLTIP::ShowToolTip(const QString& Titulo, const QString& Mensagem, forms::Control& Controle, iIconType Tipo,
                             bool Centralizado, int32_t CorFundo, int32_t CorTexto)
{
    // A disabled window cannot take the focus, so it is asked only of an enabled control.
    if (Controle.Enabled())
        Controle.SetFocus();
    if (const uint64_t h = Controle.hWnd())
        m_ToolhWnd = static_cast<HWND>(h);
    m_ForeColor = CorTexto;
    m_BackColor = CorFundo;
    m_Centered = Centralizado;
    m_Icon = Tipo;
    m_Title = Titulo;
    m_tool.text = Mensagem;
    create(m_ToolhWnd);
    trackAt(m_ToolhWnd, POINT{1, 4});
}

void VL_TOOLTIP::create(HWND control)
{
    DestroyToolTip();
    if (!IsWindow(control))
        return;
    RegisterToolTipClass(); // the layer's class is there for every user
    CreateWindowOptions o;
    o.className = TOOLTIPS_CLASS;
    o.style = WS_POPUP | TTS_BALLOON; // the balloon style alone among the tip styles
    o.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    o.parent = control;
    m_tip = CreateWindowEx(o);
    if (!m_tip)
        return;
    // TTF_TRACK is in both sets because the tip is placed and shown by the tracking messages, not
    // by hovering. TTF_IDISHWND makes uId a window handle, hence the control's handle below.
    m_tool.uFlags = m_Centered ? (TTF_IDISHWND | TTF_CENTERTIP | TTF_TRACK) : (TTF_IDISHWND | TTF_TRACK | TTF_TRANSPARENT);
    m_tool.hwnd = control;
    m_tool.uId = static_cast<UINT_PTR>(control);
    // The delays stay 0: a tracked tip takes no notice of them.
    addTipTool(m_tip, m_tool, {m_Title, m_Icon, m_ForeColor, m_BackColor, 0, 0});
}

void VL_TOOLTIP::trackAt(HWND control, POINT point)
{
    if (!m_tip)
        return;
    ClientToScreen(control, &point);
    // The position goes first, so the balloon appears in its place instead of jumping there.
    SendMessage(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(point.x, point.y));
    SendMessage(m_tip, TTM_TRACKACTIVATE, 1, reinterpret_cast<LPARAM>(&m_tool));
}

} // namespace vellumark
