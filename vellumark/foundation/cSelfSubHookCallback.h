#pragma once
// cSelfSubHookCallback: lets an object receive the messages of any window of
// this process without owning the window's procedure. Each subclassed window
// gets a procedure (a closure installed with SetWindowProc) that calls the
// owner before and/or after the previous procedure for the messages the
// owner subscribed, and that undoes itself: a window told to stop, whose
// window is destroyed (WM_NCDESTROY) or whose owner is gone, gets its
// previous procedure back once no message is inside (with another procedure
// above ours: once that one has gone, see SubclassLink.h), and its record is
// released by a 100 ms thread timer.
//
// The class offers subclassing only (no hooks, no callback thunks). Every
// member traps its own errors; failures show only in the results, and each
// is reported to zReportError, which does nothing unless a subclass
// overrides it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "vellumark/foundation/SubclassTypes.h"

namespace vellumark {

class cSelfSubHookCallback {
public:
    cSelfSubHookCallback();
    virtual ~cSelfSubHookCallback(); // runs ssc_Terminate
    cSelfSubHookCallback(const cSelfSubHookCallback&) = delete;
    cSelfSubHookCallback& operator=(const cSelfSubHookCallback&) = delete;

    // Subclasses a window of this process. oCallback (held weakly) receives
    // the messages; without one the engine's own callback, which does
    // nothing, is used. nOrdinal picks the owner's callback method: 1, the
    // only one an owner has. bIdeSafety has no effect. bUnicode (in/out):
    // when true it becomes whether the window is a Unicode window.
    // bIsAPIwindow: when the owner is gone, the window is destroyed after
    // its procedure is put back. False on every failure.
    bool ssc_Subclass(plat::HWND lng_hWnd, std::int32_t lParamUser = 0, std::int32_t nOrdinal = 1,
                      std::shared_ptr<ISubclassOwner> oCallback = nullptr, bool bIdeSafety = true, bool* bUnicode = nullptr,
                      bool bIsAPIwindow = false);
    // Unsubclasses every registered window and drops the registry.
    void ssc_Terminate();
    // Switches the window's record off (unless SkipIDX_SHUTDOWN), empties its
    // lists and forgets the window. The procedure unhooks itself when the
    // next message that reaches it has returned.
    void ssc_UnSubclass(plat::HWND lng_hWnd);
    // As ssc_UnSubclass, but deletes only the given messages: When 1 from the
    // before list, 2 from the after list, 3 from both.
    void ssc_UnSubclassEx(plat::HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages);
    void ssc_AddMsg(plat::HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages);
    void ssc_DelMsg(plat::HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages);
    // While true, unsubclassing forgets a window without switching it off:
    // its procedure stays, passing every message through, until the window
    // is destroyed. Kept until ssc_Terminate resets it.
    void SkipIDX_SHUTDOWN(bool value) { m_skipShutdown = value; }

    struct Record;

protected:
    // Receives every failure report (routine name, message).
    virtual void zReportError(const QString& routine, const QString& message);

private:
    std::shared_ptr<Record> zMap_VFunction(plat::HWND lng_hWnd, bool silent);
    bool zAddMsg(std::int32_t uMsg, bool before, Record& record);
    void removeKey(plat::HWND lng_hWnd);

    // The registry: the window's key ("1234h") and its record, in the order
    // added. Absent until the first subclassing, dropped by ssc_Terminate.
    bool m_hasRegistry = false;
    std::vector<std::pair<QString, std::weak_ptr<Record>>> m_registry;
    bool m_skipShutdown = false;
    // The engine's own do-nothing callback, used when no owner is given.
    std::shared_ptr<ISubclassOwner> m_self;
};

} // namespace vellumark
