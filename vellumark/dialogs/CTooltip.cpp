/*
 * Keeps a tip's settings in members and passes them by messages to a tool-tip window that exists
 * only between Create and Destroy. Title, icon, colours and text may change at any time: their
 * setters store the value and also tell a live tip. Style, centring and the two times are only
 * stored, so they must be set before Create to have an effect. addTipTool is the shared step that
 * hands a new window its tool and settings.
 */
#include "vellumark/dialogs/CTooltip.h"

#include "platform/forms/Painter.h"

#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace vellumark {

using namespace plat;

void addTipTool(HWND tip, const TOOLINFO& tool, const TipSettings& s)
{
    // The messages carry addresses of the caller's tool and title; SendMessage returns only when
    // they have been handled, so both need to live no longer than this call.
    SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    if (!s.title.isEmpty() || s.icon != 0)
        SendMessage(tip, TTM_SETTITLE, static_cast<WPARAM>(s.icon), reinterpret_cast<LPARAM>(&s.title));
    // 0 counts as no colour and leaves the class's own. The cast through uint32_t keeps a negative
    // value from being sign-extended in a wider WPARAM.
    if (s.foreColor != 0)
        SendMessage(tip, TTM_SETTIPTEXTCOLOR, static_cast<WPARAM>(static_cast<uint32_t>(s.foreColor)), 0);
    if (s.backColor != 0)
        SendMessage(tip, TTM_SETTIPBKCOLOR, static_cast<WPARAM>(static_cast<uint32_t>(s.backColor)), 0);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, s.autoPop);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, s.initial);
}

CTooltip::CTooltip()
{
    RegisterToolTipClass();
}

CTooltip::~CTooltip()
{
    Destroy();
}

void CTooltip::Create(HWND ownerWindow)
{
    Destroy();
    m_owner = ownerWindow;
    CreateWindowOptions o;
    o.className = TOOLTIPS_CLASS;
    o.style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (m_Style == 1 ? TTS_BALLOON : 0);
    o.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    // Owned by the window it tips: the desktop keeps it with that window.
    o.parent = IsWindow(ownerWindow) ? ownerWindow : 0;
    m_tip = CreateWindowEx(o);
    // With no window m_tip stays 0, and the setters go on storing values for a later Create.
    if (!m_tip)
        return;
    // TTF_IDISHWND makes uId a window handle, so the whole owner window is the tool; TTF_SUBCLASS
    // lets the tip watch that window's mouse messages itself. Text set before Create is already in
    // m_tool and goes out with it.
    m_tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | (m_Centered ? TTF_CENTERTIP : 0);
    m_tool.hwnd = ownerWindow;
    m_tool.uId = static_cast<UINT_PTR>(ownerWindow);
    addTipTool(m_tip, m_tool, {m_Title, m_Icon, m_ForeColor, m_BackColor, m_VisibleTime, m_DelayTime});
}

void CTooltip::sendTitle()
{
    if (m_tip && m_Icon != 0 && !m_Title.isEmpty())
        SendMessage(m_tip, TTM_SETTITLE, static_cast<WPARAM>(m_Icon), reinterpret_cast<LPARAM>(&m_Title));
}

void CTooltip::setIcon(int32_t icon)
{
    m_Icon = icon;
    sendTitle();
}

void CTooltip::setTitle(const QString& title)
{
    m_Title = title;
    sendTitle();
}

// Goes through the setters, so a live tip takes the new colours and text at once, while style,
// centring and times wait for the next Create.
void CTooltip::dress(const TooltipLook& look)
{
    setBackColor(static_cast<int32_t>(plat::forms::paint::rgb(look.backColor)));
    setCentered(look.centered);
    setDelayTime(look.delayTime);
    setForeColor(static_cast<int32_t>(plat::forms::paint::rgb(look.foreColor)));
    setIcon(look.icon);
    setStyle(look.style);
    setTipText(look.text);
    setTitle(look.title);
    setVisibleTime(look.visibleTime);
}

void CTooltip::setForeColor(int32_t colour)
{
    m_ForeColor = colour;
    if (m_tip)
        SendMessage(m_tip, TTM_SETTIPTEXTCOLOR, static_cast<WPARAM>(static_cast<uint32_t>(colour)), 0);
}

void CTooltip::setBackColor(int32_t colour)
{
    m_BackColor = colour;
    if (m_tip)
        SendMessage(m_tip, TTM_SETTIPBKCOLOR, static_cast<WPARAM>(static_cast<uint32_t>(colour)), 0);
}

void CTooltip::setTipText(const QString& text)
{
    m_tool.text = text;
    if (m_tip)
        SendMessage(m_tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&m_tool));
}

void CTooltip::Destroy()
{
    // The handle is cleared first, so code that runs during the destruction finds no tip. An owned
    // window goes with its owner, so the handle may already be dead; calling this twice does no
    // harm.
    const HWND tip = m_tip;
    m_tip = 0;
    if (tip && IsWindow(tip))
        DestroyWindow(tip);
}

} // namespace vellumark
