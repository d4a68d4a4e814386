#pragma once
// Windows and owners for the subclassing tests.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/foundation/SubclassTypes.h"

struct Call {
    int owner;
    bool before;
    plat::UINT message;
    plat::LRESULT lReturnOnEntry;
    std::int32_t user;
};

// Shared between owners and the window so the order of calls across them shows.
struct CallLog {
    std::vector<Call> calls;
    std::vector<plat::UINT> original; // messages that reached the window's own procedure
};

class TestOwner : public vellumark::ISubclassOwner {
public:
    TestOwner(int id, CallLog& log) : m_id(id), m_log(log) {}
    void SubclassCallback(bool bBefore, bool& bHandled, plat::LRESULT& lReturn, plat::HWND hwnd, plat::UINT uMsg, plat::WPARAM wParam,
                          plat::LPARAM lParam, std::int32_t& lParamUser) override
    {
        m_log.calls.push_back({m_id, bBefore, uMsg, lReturn, lParamUser});
        if (action)
            action(bBefore, bHandled, lReturn, hwnd, uMsg, wParam, lParam, lParamUser);
    }
    std::function<void(bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM, std::int32_t&)> action;

private:
    int m_id;
    CallLog& m_log;
};

class SubclassFixture : public testing_support::WindowLayerFixture {
protected:
    SubclassFixture() : WindowLayerFixture({.headlessDisplay = false, .manualClock = true}) {}

    // A window whose own procedure answers WM_USER with 7 and logs what reaches it.
    plat::HWND makeWindow(bool unicode = true)
    {
        plat::CreateWindowOptions o;
        o.className = QStringLiteral("Subclassed");
        o.width = 50;
        o.height = 50;
        o.unicode = unicode;
        CallLog* log = &calls;
        o.procedure = [log](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            log->original.push_back(m);
            if (m == plat::WM_USER)
                return 7;
            return plat::DefWindowProc(h, m, w, l);
        };
        return plat::CreateWindowEx(o);
    }

    std::shared_ptr<TestOwner> owner(int id) { return std::make_shared<TestOwner>(id, calls); }

    // The calls for one message, as (owner, before) pairs.
    std::vector<std::pair<int, bool>> callsFor(plat::UINT message) const
    {
        std::vector<std::pair<int, bool>> out;
        for (const Call& c : calls.calls)
            if (c.message == message)
                out.emplace_back(c.owner, c.before);
        return out;
    }

    CallLog calls;
};
