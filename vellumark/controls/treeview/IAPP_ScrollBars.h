#pragma once
// The two window scroll bars of one window as an object: range, page,
// position and line step per bar (0 horizontal, 1 vertical), visibility,
// enabling, and four events. It attaches the window's scroll, wheel and
// frame-press messages through modSubClass and moves the positions itself.
// Range, page and position live in the bar: Max reads maximum - page, so a
// bar with a page reaches Max + 1. A bar other than 0 or 1 reads 0 or False
// and takes nothing.

#include <cstdint>
#include <memory>

#include "platform/forms/Event.h"
#include "platform/win/Types.h"
#include "vellumark/controls/treeview/ISubclass.h"

namespace vellumark {

class IAPP_ScrollBars : public ISubclass, public std::enable_shared_from_this<IAPP_ScrollBars> {
public:
    IAPP_ScrollBars() = default;
    ~IAPP_ScrollBars() override;

    bool CanBeFlat() const { return !m_bFlatUnavailable; }
    void Create(plat::HWND hWndA);
    bool Enabled(int32_t eBar) const;
    void setEnabled(int32_t eBar, bool bEnabled);
    int32_t LargeChange(int32_t eBar) const;
    void setLargeChange(int32_t eBar, int32_t iLargeChange);
    int32_t Max(int32_t eBar) const;
    void setMax(int32_t eBar, int32_t iMax);
    int32_t Min(int32_t eBar) const;
    void setMin(int32_t eBar, int32_t iMin);
    int32_t Orientation() const { return m_eOrientation; }
    void setOrientation(int32_t eOrientation);
    bool SetFlat() const { return m_bSetFlat; }
    void setSetFlat(bool value) { m_bSetFlat = value; }
    int32_t SmallChange(int32_t eBar) const;
    void setSmallChange(int32_t eBar, int32_t lSmallChange);
    int32_t Style() const { return m_eStyle; }
    void setStyle(int32_t eStyle);
    int32_t Value(int32_t eBar) const;
    void setValue(int32_t eBar, int32_t iValue);
    bool Visible(int32_t eBar) const;
    void setVisible(int32_t eBar, bool bState);
    plat::HWND hWnd() const { return m_hWndBars; }

    // ISubclass: the previous procedure runs after this object.
    int32_t MsgResponse() const override { return 1; }
    void setMsgResponse(int32_t) override {}
    plat::LRESULT WindowProc(plat::HWND lnghWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam) override;

    plat::forms::Event<int32_t&, int32_t&> ScrollClick; // eBar, eButton (1 left, 2 right)
    plat::forms::Event<int32_t&> Scroll;                // eBar
    plat::forms::Event<int32_t&> Change;                // eBar
    plat::forms::Event<int32_t&, int32_t&> MouseWheel;  // eBar, lAmount

private:
    static bool validBar(int32_t eBar) { return eBar == 0 || eBar == 1; }
    void NotifyChange(int32_t eBar, bool scroll);
    void detachMessages();
    bool readInfo(int32_t eBar, plat::UINT mask, int32_t* min, int32_t* max, int32_t* page, int32_t* pos) const;
    void writeRange(int32_t eBar, int32_t min, int32_t max, const int32_t* page = nullptr);

    plat::HWND m_hWndBars = 0;
    bool m_bFlatUnavailable = false;
    int32_t m_eOrientation = 2;
    int32_t m_eStyle = 0;
    int32_t m_lSmallChangeH = 1;
    int32_t m_lSmallChangeV = 1;
    int32_t m_lWheelLines = 0;
    int32_t m_aLastValue[2] = {0, 0};
    bool m_bVisibleH = false;
    bool m_bVisibleV = false;
    bool m_bEnabledH = false;
    bool m_bEnabledV = false;
    bool m_bSetFlat = false;
};

} // namespace vellumark
