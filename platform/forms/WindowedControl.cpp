#include "platform/forms/WindowedControl.h"

#include <algorithm>
#include <vector>

#include "platform/forms/ControlCollection.h"
#include "platform/forms/Form.h"
#include "platform/forms/MouseEvents.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/WindowlessUserControl.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

namespace {

// The user controls a control lies in, itself first when it is one, then its
// hosts outwards.
std::vector<UserControl*> userControlsAround(Control* control)
{
    std::vector<UserControl*> out;
    if (auto* self = dynamic_cast<UserControl*>(control))
        out.push_back(self);
    for (UserControl* h = control ? control->Host() : nullptr; h; h = h->Host())
        out.push_back(h);
    return out;
}

// The window is `outer` or lies inside it.
bool windowWithin(HWND window, HWND outer)
{
    return window && outer && (window == outer || IsChild(outer, window));
}

} // namespace

namespace {

const QString ControlWindowClass = QStringLiteral("PlatFormsControl");

void registerControlClass()
{
    if (IsClassRegistered(ControlWindowClass))
        return;
    WindowClass c;
    c.name = ControlWindowClass;
    c.style = CS_DBLCLKS;
    c.cursor = IDC_ARROW;
    RegisterClass(c);
}

int16_t buttonOf(uint32_t message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return vbLeftButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return vbRightButton;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return vbMiddleButton;
    default:
        return 0;
    }
}

} // namespace

WindowedControl::~WindowedControl()
{
    detach();
}

int16_t WindowedControl::currentShift()
{
    int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        shift |= vbShiftMask;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        shift |= vbCtrlMask;
    if (GetKeyState(VK_MENU) & 0x8000)
        shift |= vbAltMask;
    return shift;
}

void WindowedControl::attach()
{
    if (m_hwnd)
        return;
    registerControlClass();
    const paint::Box box = pixelBox();

    CreateWindowOptions o;
    o.className = ControlWindowClass;
    o.style = WS_CHILD | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED);
    o.parent = containerWindow();
    o.x = box.left;
    o.y = box.top;
    o.width = box.width();
    o.height = box.height();
    o.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Messages of the creation come before CreateWindowEx returns the handle.
        if (!m_hwnd)
            m_hwnd = h;
        return handleMessage(m, w, l);
    };
    m_hwnd = CreateWindowEx(o);
    if (m_hwnd && !ToolTipText().isEmpty() && Parent())
        Parent()->toolTipTextChanged(this);
}

void WindowedControl::detach()
{
    const HWND h = m_hwnd;
    m_hwnd = 0;
    if (h && IsWindow(h)) {
        // The window may outlive this object inside a message: send it to the default.
        SetWindowProc(h, makeWindowProc([](HWND hw, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(hw, m, w, l); }));
        DestroyWindow(h);
    }
}

void WindowedControl::followWindowlessTip(const Control* under, uint64_t wParam, int64_t lParam)
{
    const QString tip = under && !under->ToolTipText().isEmpty() ? under->ToolTipText() : ToolTipText();
    if (tip == m_shownTip || !Parent())
        return;
    m_shownTip = tip;
    Parent()->setWindowToolTip(m_hwnd, tip);
    // The tip saw this move before the tool changed: it sees it again for the new tool.
    Parent()->relayToolTipMessage(m_hwnd, WM_MOUSEMOVE, wParam, lParam);
}

void WindowedControl::invalidate() const
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, false);
}

void WindowedControl::geometryChanged()
{
    if (!m_hwnd)
        return;
    const paint::Box box = pixelBox();
    MoveWindow(m_hwnd, box.left, box.top, box.width(), box.height(), true);
}

void WindowedControl::visibilityChanged()
{
    if (m_hwnd)
        ShowWindow(m_hwnd, Visible() ? SW_SHOWNA : SW_HIDE);
}

void WindowedControl::enabledChanged()
{
    if (m_hwnd)
        EnableWindow(m_hwnd, Enabled());
}

int64_t WindowedControl::defaultHandling(uint32_t message, uint64_t wParam, int64_t lParam)
{
    return m_hwnd ? DefWindowProc(m_hwnd, message, wParam, lParam) : 0;
}

int64_t WindowedControl::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    Form* form = Parent();
    if (form && ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE))
        form->relayToolTipMessage(m_hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        paint::paintWindow(m_hwnd, [this](paint::Dc dc) {
            paintContents(dc);
            paintWindowlessChildren(dc);
        });
        return 0;
    }
    case WM_SIZE: {
        // The client size itself: the message's 16-bit halves cut sizes beyond 65535.
        RECT client;
        GetClientRect(m_hwnd, &client);
        onResized(client.width(), client.height());
        return 0;
    }
    case WM_SETFOCUS: {
        if (form)
            form->noteFocus(this);
        // EnterFocus of the user controls the focus enters, outermost first.
        std::vector<UserControl*> entered = userControlsAround(this);
        std::reverse(entered.begin(), entered.end());
        for (UserControl* u : entered)
            if (!windowWithin(static_cast<HWND>(wParam), u->hWnd()))
                u->focusEntered();
        onGotFocus();
        return 0;
    }
    case WM_KILLFOCUS: {
        const std::vector<UserControl*> around = userControlsAround(this);
        std::vector<HWND> left;
        for (UserControl* u : around)
            if (!windowWithin(static_cast<HWND>(wParam), u->hWnd()))
                left.push_back(u->hWnd());
        onLostFocus();
        // ExitFocus of the user controls it leaves, innermost first (each
        // still there after the handlers before it).
        for (const HWND h : left)
            for (UserControl* u : userControlsAround(this))
                if (u->hWnd() == h && IsWindow(h))
                    u->focusLeft();
        return 0;
    }
    case WM_DROPFILES:
        dropOnWindowless({siblings(), constituents()}, this, static_cast<HDROP>(wParam),
                         [this](DataObject& data, int16_t shift, int x, int y) { onFilesDropped(data, shift, x, y); });
        return 0;
    case WM_DRAGFILES:
        return dragOverWindowless({siblings(), constituents()}, this, m_hwnd, static_cast<HDROP>(wParam),
                                  [this](DataObject& data, int16_t shift, int x, int y, int16_t state) {
                                      return onFilesDraggedOver(data, shift, x, y, state);
                                  });
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        message = pressOfDoubleClick(message);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        int16_t button = buttonOf(message);
        if (message == WM_MOUSEMOVE)
            button = static_cast<int16_t>(((wParam & MK_LBUTTON) ? vbLeftButton : 0) | ((wParam & MK_RBUTTON) ? vbRightButton : 0)
                                          | ((wParam & MK_MBUTTON) ? vbMiddleButton : 0));
        const int16_t shift = currentShift();
        if (GetCapture() != m_hwnd) {
            Control* child = windowlessChildAt(x, y);
            if (message == WM_MOUSEMOVE)
                followWindowlessTip(child, wParam, lParam);
            if (child) {
                child->mouseEvent(message, button, shift, x, y);
                return 0;
            }
        }
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
            // A window that takes no activation (a floating drop list)
            // leaves the focus where it is.
            const bool activates = !(GetWindowLongPtr(GetAncestor(m_hwnd, GA_ROOT), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
            if (activates && canFocus() && GetFocus() != m_hwnd)
                plat::SetFocus(m_hwnd);
            SetCapture(m_hwnd);
        } else if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        // The handler may unload the form and this control with it.
        onMouse(message, button, shift, x, y);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: {
        if (form && form->routeKey(this, message, wParam, lParam))
            return 0;
        // Hosts with KeyPreview see the key first; one that cancels it keeps
        // it from this control. A key pressed with Alt reaches user controls
        // as a KeyDown with Alt in Shift.
        const bool sys = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR;
        const uint32_t plain = message == WM_SYSKEYDOWN ? WM_KEYDOWN : message == WM_SYSKEYUP ? WM_KEYUP : message == WM_SYSCHAR ? WM_CHAR : message;
        const int vk = plain == WM_CHAR ? 0 : static_cast<int>(wParam);
        const QChar ch = plain == WM_CHAR ? QChar(static_cast<char16_t>(wParam)) : QChar();
        std::vector<UserControl*> hosts = userControlsAround(this);
        std::reverse(hosts.begin(), hosts.end());
        // Of the keys typed with Alt only the key itself goes down to them
        // (Alt with an arrow); Alt alone and the releases stay the form's.
        const bool passes = !sys || (message == WM_SYSKEYDOWN && vk != VK_MENU);
        for (UserControl* u : hosts)
            if (passes && u != this && u->KeyPreview() && !u->previewKey(plain, vk, currentShift(), ch))
                return 0;
        if (sys) {
            if (message == WM_SYSKEYDOWN && vk != VK_MENU && dynamic_cast<UserControl*>(this))
                onKey(plain, vk, currentShift(), QChar());
            return defaultHandling(message, wParam, lParam);
        }
        if (message == WM_KEYDOWN || message == WM_KEYUP)
            onKey(message, static_cast<int>(wParam), currentShift(), QChar());
        else if (message == WM_CHAR)
            onKey(message, 0, currentShift(), QChar(static_cast<char16_t>(wParam)));
        else
            return defaultHandling(message, wParam, lParam);
        return 0;
    }
    default:
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

} // namespace plat::forms
