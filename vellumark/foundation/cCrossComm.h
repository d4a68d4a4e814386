#pragma once
// Shared state of the alpha-image controls of one container: which of them
// has the mouse over it (at most one shows a mouse-over state), and one
// running GDI+ per top-level window, shut down by a hidden marker window
// shortly after that top-level window is destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/Types.h"

namespace vellumark {

class cCrossComm;

// What every alpha-image control implements, so that a newcomer can fetch
// the group's shared object from a sibling and the shared object can tell
// the previous mouse holder to let go.
class ICrossComm {
public:
    virtual ~ICrossComm() = default;
    // The group's shared object once the implementer has joined; null before.
    virtual std::shared_ptr<cCrossComm> CrossTalkClass() { return nullptr; }
    // Ends the mouse-over state at once; tolerates being called without one.
    virtual void ReleaseMouseCapture() {}
};

class cCrossComm {
public:
    // The title of the marker window that keeps GDI+ alive for a top-level window.
    static constexpr const char* kMarkerTitle = "GDI+Safe Patch";

    // Setting a different control first tells the recorded one to let go
    // (also when setting null); setting the current one does nothing.
    void CapturedControl(ICrossComm* ucPointer);
    ICrossComm* CapturedControl() const { return m_captured; }

    // 0: no GDI+; -1: the top-level window runs GDI+ under another owner;
    // else the token started for this top-level window (owned by its marker).
    intptr_t gdiToken() const { return m_gdiToken; }

    // Joins the member list (null and repeats ignored).
    void AddRef(ICrossComm* ucPointer);
    // Leaves the member list; clears CapturedControl when it is this control
    // (without telling it), whether or not it was listed.
    void RemoveRef(ICrossComm* ucPointer);

    // Starts GDI+ for the top-level window of containerHwnd, or finds that it
    // runs there already; 0 leaves gdiToken unchanged.
    void ManageGDIToken(plat::HWND containerHwnd);
    // The one way GDI+ gets its marker on a top-level window, for this group
    // and for the image lists: the marker found (token -1) or made (token
    // the start made here); 0 and token 0 when GDI+ or the marker cannot be
    // had, 0 and token unchanged without a window.
    static plat::HWND AttachGDIplusMarker(plat::HWND containerHwnd, intptr_t& token);

    // The member list in its kept (ascending) order.
    const std::vector<ICrossComm*>& Members() const { return m_members; }

private:
    // Binary search: true and the index when found, else the insertion index.
    bool search(ICrossComm* p, size_t& at) const;

    std::vector<ICrossComm*> m_members;
    intptr_t m_gdiToken = 0;
    ICrossComm* m_captured = nullptr;
};

} // namespace vellumark
