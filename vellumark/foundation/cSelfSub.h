#pragma once
// cSelfSub: the simple self-subclassing class offered to programs. It
// subclasses windows of this process with per-window before and after
// message lists like cSelfSubHookCallback, and raises the messages as its
// own event zWndProc when no owner is given, so a program subclasses a
// window just by holding the object and handling that event.
//
// Differences from cSelfSubHookCallback: no failure reports (every failure
// just returns False), no release timer and no special handling of
// WM_NCDESTROY, the registry lives as long as the object and keeps the
// entries of unsubclassed windows (a second sc_Subclass of such a window
// through the same object returns False), and a list that already counts
// MSG_ENTRIES entries takes no more, even where deletions left free slots.
// Destroying the object unsubclasses its windows (sc_Terminate), so no
// window calls into a destroyed object.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "vellumark/foundation/SubclassTypes.h"

namespace vellumark {

class cSelfSub {
public:
    cSelfSub();
    ~cSelfSub();
    cSelfSub(const cSelfSub&) = delete;
    cSelfSub& operator=(const cSelfSub&) = delete;

    // Subclasses a window of this process; oCallback (held weakly) gets the
    // messages, else the zWndProc event. nOrdinal must be 1. bIdeSafety has
    // no effect in a running program.
    bool sc_Subclass(plat::HWND lng_hWnd, std::int32_t lParamUser = 0, std::int32_t nOrdinal = 1,
                     std::shared_ptr<ISubclassOwner> oCallback = nullptr, bool bIdeSafety = false);
    // Unsubclasses every window of this object; the registry stays.
    void sc_Terminate();
    // Switches the window's record off and empties its lists: the next
    // message passes through without events and the record is gone after it.
    void sc_UnSubclass(plat::HWND lng_hWnd);
    void sc_AddMsg(plat::HWND lng_hWnd, std::int32_t uMsg, eMsgWhen When = eMsgWhen::MSG_AFTER);
    void sc_DelMsg(plat::HWND lng_hWnd, std::int32_t uMsg, eMsgWhen When = eMsgWhen::MSG_AFTER);

    // Event zWndProc: raised for the subscribed messages of the windows
    // subclassed without an owner; the in/out arguments go back to the window.
    std::function<void(bool bBefore, bool& bHandled, plat::LRESULT& lReturn, plat::HWND lng_hWnd, plat::UINT uMsg,
                       plat::WPARAM wParam, plat::LPARAM lParam, std::int32_t& lParamUser)>
        zWndProc;

    struct Record;

private:
    std::shared_ptr<Record> lookup(plat::HWND lng_hWnd) const;

    std::vector<std::pair<QString, std::weak_ptr<Record>>> m_registry;
    std::shared_ptr<ISubclassOwner> m_self; // raises zWndProc
};

} // namespace vellumark
