#pragma once
// Counts the WM_PAINT messages a window receives, by subclassing it for the
// counter's life: a control that repaints at every change of a series shows
// as many paints as changes, one that waits for the paint cycle as one.

#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace testing_support {

class PaintCounter {
public:
    explicit PaintCounter(plat::HWND hwnd) : m_hwnd(hwnd)
    {
        m_previous = plat::SetWindowProc(hwnd, plat::makeWindowProc([this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            if (m == plat::WM_PAINT)
                ++m_paints;
            return plat::CallWindowProc(m_previous, h, m, w, l);
        }));
    }
    ~PaintCounter()
    {
        if (m_previous && plat::IsWindow(m_hwnd))
            plat::SetWindowProc(m_hwnd, m_previous);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int paints() const { return m_paints; }

private:
    plat::HWND m_hwnd;
    plat::WNDPROC m_previous;
    int m_paints = 0;
};

} // namespace testing_support
