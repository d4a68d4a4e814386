/*
 * Keeps the group's controls in a list sorted by address, passes the mouse from one holder to the
 * next, and ties a GDI+ start to the life of a top-level window. AttachGDIplusMarker looks for a
 * marker child there before it starts GDI+ and makes one. From then on markerProcedure waits for
 * the marker's WM_DESTROY and shuts GDI+ down from a timer. That state belongs to the marker's
 * procedure, so it does not depend on the cCrossComm that asked for it.
 */
#include "vellumark/foundation/cCrossComm.h"

#include <algorithm>
#include <functional>

#include "platform/gdi/gdiplus/GdiPlus.h"
#include "platform/runtime/Errors.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace vellumark {

namespace {

// The marker window's state: messages in progress, whether WM_DESTROY came,
// and the token it shuts down.
struct MarkerState {
    // A depth, not a flag: DefWindowProc can send the window further messages while one is still
    // being handled.
    int inUse = 0;
    bool destroyed = false;
    bool shutdownStarted = false;
    uintptr_t token = 0;
};

plat::LRESULT markerProcedure(const std::shared_ptr<MarkerState>& state, plat::HWND hwnd, plat::UINT msg, plat::WPARAM w, plat::LPARAM l)
{
    state->inUse++;
    const plat::LRESULT result = plat::DefWindowProc(hwnd, msg, w, l);
    state->inUse--;
    if (msg == plat::WM_DESTROY)
        state->destroyed = true;
    // Only the outermost message starts the shutdown: a WM_DESTROY nested in another message
    // leaves inUse at 1, and the outer one finishes the job at 0. shutdownStarted keeps later
    // messages, such as WM_NCDESTROY, from shutting the same token down twice.
    if (state->inUse == 0 && state->destroyed && !state->shutdownStarted) {
        // GDI+ ends a little after the top-level window, once every control
        // of that window is gone.
        state->shutdownStarted = true;
        // The callback holds state, so the token is still there after the window has gone;
        // KillTimer makes it fire once.
        plat::SetTimer(0, 0, 50, [state](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            plat::gdiplus::GdiplusShutdown(state->token);
        });
    }
    return result;
}

} // namespace

bool cCrossComm::search(ICrossComm* p, size_t& at) const
{
    // std::less orders unrelated pointers reliably, which a plain < does not promise. In a list of
    // A and C, searching for B between them gives false and index 1.
    const std::less<ICrossComm*> less;
    auto it = std::lower_bound(m_members.begin(), m_members.end(), p, less);
    at = static_cast<size_t>(it - m_members.begin());
    return it != m_members.end() && *it == p;
}

void cCrossComm::CapturedControl(ICrossComm* ucPointer)
{
    if (m_captured && m_captured != ucPointer) {
        // The holder lets go before another takes over.
        ICrossComm* previous = m_captured;
        plat::guard(0, [&] {
            previous->ReleaseMouseCapture();
            return 0;
        });
    }
    // Set after the old holder was told, so the new one stands even if that call came back here
    // and changed m_captured.
    m_captured = ucPointer;
}

void cCrossComm::AddRef(ICrossComm* ucPointer)
{
    if (!ucPointer)
        return;
    size_t at = 0;
    if (search(ucPointer, at))
        return;
    m_members.insert(m_members.begin() + static_cast<ptrdiff_t>(at), ucPointer);
}

void cCrossComm::RemoveRef(ICrossComm* ucPointer)
{
    size_t at = 0;
    if (!m_members.empty() && search(ucPointer, at))
        m_members.erase(m_members.begin() + static_cast<ptrdiff_t>(at));
    if (m_members.empty())
        m_members.shrink_to_fit();
    // Keeps a later CapturedControl from calling ReleaseMouseCapture on a control that has left;
    // the pointers here own nothing.
    if (m_captured == ucPointer)
        m_captured = nullptr;
}

void cCrossComm::ManageGDIToken(plat::HWND containerHwnd)
{
    if (!containerHwnd)
        return;
    intptr_t token = m_gdiToken;
    AttachGDIplusMarker(containerHwnd, token);
    m_gdiToken = token;
}

plat::HWND cCrossComm::AttachGDIplusMarker(plat::HWND containerHwnd, intptr_t& token)
{
    if (!containerHwnd)
        return 0;
    return plat::guard(plat::HWND(0), [&]() -> plat::HWND {
        // The top-level window: parents first, then owners.
        plat::HWND top = containerHwnd;
        for (plat::HWND up = plat::GetParent(top); up; up = plat::GetParent(top))
            top = up;
        // A control in a dialog owned by a main window climbs to the dialog first and then to the
        // main window, so both share one marker.
        for (plat::HWND up = plat::GetWindow(top, plat::GW_OWNER); up; up = plat::GetWindow(top, plat::GW_OWNER))
            top = up;
        for (plat::HWND child : plat::ChildWindows(top)) {
            if (plat::GetClassName(child) == QLatin1String("Static") && plat::GetWindowText(child) == QLatin1String(kMarkerTitle)) {
                // GDI+ runs here already, but its token belongs to the existing marker, so the
                // caller gets no token it could shut down.
                token = -1;
                return child;
            }
        }
        uintptr_t started = 0;
        plat::gdiplus::GdiplusStartupInput input;
        if (plat::gdiplus::GdiplusStartup(&started, &input, nullptr) != plat::gdiplus::Status::Ok || started == 0) {
            token = 0;
            return 0;
        }
        auto state = std::make_shared<MarkerState>();
        state->token = started;
        plat::CreateWindowOptions marker;
        marker.className = QStringLiteral("Static");
        marker.text = QLatin1String(kMarkerTitle);
        // As a child the marker is destroyed with the top-level window, which is what delivers its
        // WM_DESTROY. Without WS_VISIBLE it stays hidden.
        marker.style = plat::WS_CHILD;
        marker.parent = top;
        marker.procedure = [state](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return markerProcedure(state, h, m, w, l); };
        const plat::HWND made = plat::CreateWindowEx(marker);
        if (!made) {
            // Nobody would stop it: GDI+ ends here again.
            plat::gdiplus::GdiplusShutdown(started);
            token = 0;
            return 0;
        }
        token = static_cast<intptr_t>(started);
        return made;
    });
}

} // namespace vellumark
