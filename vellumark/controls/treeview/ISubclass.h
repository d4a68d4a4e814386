#pragma once
// A client of modSubClass: it answers the messages it attached with
// WindowProc and says with MsgResponse when the window's previous procedure
// runs (0 never, 1 after the last client, 2 before the first). Each client
// has an id under which modSubClass registers it; a registration names the
// client without keeping it alive, so a client that is gone is skipped.

#include <cstdint>

#include "platform/win/Types.h"

namespace vellumark {

class ISubclass {
public:
    ISubclass();
    virtual ~ISubclass();
    ISubclass(const ISubclass&) = delete;
    ISubclass& operator=(const ISubclass&) = delete;

    virtual int32_t MsgResponse() const { return m_msgResponse; }
    virtual void setMsgResponse(int32_t value) { m_msgResponse = value; }
    virtual plat::LRESULT WindowProc(plat::HWND lnghWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam);

    // Never 0, never reused.
    int64_t subclassId() const { return m_id; }

private:
    int32_t m_msgResponse = 0;
    int64_t m_id;
};

} // namespace vellumark
