#pragma once
// A fixture for window-layer tests: a fresh layer per test, a manual clock,
// and windows whose procedure records every message before passing it to
// DefWindowProc (or to a per-test handler).

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/DisplayBackend.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/WindowLayerFixture.h"

// A display that notes what the layer tells it: the windows changed and the
// parts of surfaces presented.
class RecordingDisplay : public plat::DisplayBackend {
public:
    void windowChanged(plat::HWND topLevel, plat::WindowChange what) override { changes.emplace_back(topLevel, what); }
    void present(plat::HWND topLevel, const plat::RECT& dirty) override { presented.emplace_back(topLevel, dirty); }
    bool told(plat::HWND topLevel, plat::WindowChange what) const
    {
        return std::find(changes.begin(), changes.end(), std::make_pair(topLevel, what)) != changes.end();
    }
    std::vector<std::pair<plat::HWND, plat::WindowChange>> changes;
    std::vector<std::pair<plat::HWND, plat::RECT>> presented;
};

struct Recorded {
    plat::HWND hwnd;
    plat::UINT message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};

class WindowFixture : public testing_support::WindowLayerFixture {
protected:
    WindowFixture() : WindowLayerFixture({.headlessDisplay = false, .manualClock = true}) {}

    // A recording window; `handler` (optional) may answer a message itself
    // by returning true and setting the result.
    plat::HWND makeWindow(plat::CreateWindowOptions options = {})
    {
        if (options.width == 0)
            options.width = 100;
        if (options.height == 0)
            options.height = 80;
        if (options.className.isEmpty())
            options.className = QStringLiteral("TestWindow");
        options.procedure = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            log.push_back({h, m, w, l});
            plat::LRESULT result = 0;
            if (handler && handler(h, m, w, l, result))
                return result;
            return plat::DefWindowProc(h, m, w, l);
        };
        return plat::CreateWindowEx(options);
    }

    plat::HWND makeChild(plat::HWND parent, int x, int y, int w, int h, plat::DWORD extraStyle = plat::WS_VISIBLE)
    {
        plat::CreateWindowOptions o;
        o.style = plat::WS_CHILD | extraStyle;
        o.parent = parent;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        return makeWindow(o);
    }

    plat::HWND makeTopLevel(int x, int y, int w, int h, plat::DWORD style = plat::WS_VISIBLE | plat::WS_POPUP)
    {
        plat::CreateWindowOptions o;
        o.style = style;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        return makeWindow(o);
    }

    // The recorded messages of the given numbers (all windows), in order.
    std::vector<Recorded> only(std::initializer_list<plat::UINT> messages) const
    {
        std::vector<Recorded> out;
        for (const Recorded& r : log)
            for (plat::UINT m : messages)
                if (r.message == m)
                    out.push_back(r);
        return out;
    }
    std::vector<plat::UINT> numbers(std::initializer_list<plat::UINT> messages) const
    {
        std::vector<plat::UINT> out;
        for (const Recorded& r : only(messages))
            out.push_back(r.message);
        return out;
    }

    std::vector<Recorded> log;
    std::function<bool(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&)> handler;
};
