#pragma once
// The skinned scroll bar: two arrow buttons, two page areas and a thumb,
// painted by cScrollbarDraw. Value runs from Min to Max; the arrows step by
// SmallChange, the page areas by LargeChange (which also sizes the thumb),
// a held step repeats after ChangeDelay every ChangeFrequency ms, the thumb
// drags (back to where it started once the cursor is far off the bar).
// Change follows every change of Value but a drag's, which raises Scroll
// while it moves and one Change at the release.
//
// Orientation keeps its names as the type library has them: 0 ("Orientation
// Horizontal") lays the bar out vertically, 1 horizontally. Input reaches it
// through its USSubClass1 at run time; a bar made at run time without saved
// properties paints but takes no mouse input. A double click is a second
// press. No member throws.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/forms/UserControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Types.h"

namespace vellumark {

class cScrollbarDraw;
class USSubClass;

enum class ENUM_SCROLLBAR_ORIENTATION : int32_t { Orientation_Horizontal = 0, Orientation_Vertical = 1, Orientation_Both = 2 };

class USScrollBar : public plat::forms::UserControl {
public:
    static constexpr const char* ClassName = "Vellumark2013.USScrollBar";

    USScrollBar();
    ~USScrollBar() override;

    plat::forms::Event<> Change;
    plat::forms::Event<> Scroll;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;

    void Refresh();
    bool EnabledProperty() const { return Enabled(); }
    void setEnabledProperty(bool value);
    int32_t Max() const { return m_max; }
    void setMax(int32_t value);
    int32_t Min() const { return m_min; }
    void setMin(int32_t value);
    int32_t Value() const { return m_value; }
    void setValue(int32_t value);
    int32_t SmallChange() const { return m_smallChange; }
    void setSmallChange(int32_t value);
    int32_t LargeChange() const { return m_largeChange; }
    void setLargeChange(int32_t value);
    // setMax, then setLargeChange, in one. The values hold at once; the
    // parts are laid out at their next use or when the message loop comes
    // back, and repainted then if one moved: a list that grows by many
    // items in a row sets a range at each of them.
    void setMaxAndLargeChange(int32_t max, int32_t largeChange)
    {
        const bool newRange = max != m_max;
        if (newRange) {
            m_max = std::max(max, m_min);
            m_range = int64_t(m_max) - m_min;
            m_value = std::min(m_value, m_max);
        }
        m_largeChange = std::max(largeChange, 1);
        // A layout of an empty range leaves it at 1 for the next one: that
        // one lays out at once, as does a call that brings no new range.
        if (!newRange || m_range == 0)
            relayout();
        else if (!m_layoutStale)
            layoutLater();
    }
    int32_t ChangeDelay() const { return m_changeDelay; }
    void setChangeDelay(int32_t value) { m_changeDelay = std::max(value, 0); }
    int32_t ChangeFrequency() const { return m_changeFrequency; }
    void setChangeFrequency(int32_t value) { m_changeFrequency = std::max(value, 25); }
    int32_t Orientation() const { return m_orientation; }
    void setOrientation(int32_t value);
    bool ShowButtons() const { return m_showButtons; }
    void setShowButtons(bool value);

    // The part rectangles for the current values (for tests).
    const plat::RECT& firstButton()
    {
        ensureLayout();
        return m_first;
    }
    const plat::RECT& secondButton()
    {
        ensureLayout();
        return m_second;
    }
    const plat::RECT& thumb()
    {
        ensureLayout();
        return m_thumb;
    }
    bool trackVisible()
    {
        ensureLayout();
        return m_trackVisible;
    }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override { MouseDown.raise(Button, Shift, X, Y); }
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override { MouseMove.raise(Button, Shift, X, Y); }
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override { MouseUp.raise(Button, Shift, X, Y); }

private:
    void onMessage(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);
    void UpdateLayout();
    void layoutAll();
    // layoutAll, repainting only when a part moved.
    void relayout();
    // Marks the parts stale and queues their layout.
    void layoutLater();
    // relayout when a range came in since the last layout.
    void ensureLayout()
    {
        if (m_layoutStale)
            relayout();
    }
    void PaintParts(plat::HDC hDC);
    void OnButtonDown(plat::WPARAM wParam, plat::LPARAM lParam);
    void OnMouseMove(plat::WPARAM wParam, plat::LPARAM lParam);
    void OnButtonUp();
    void OnTimer(plat::WPARAM id);
    void CalcButtonRects();
    void CalcPartRects();
    int32_t CalcThumbSize() const;
    int32_t ThumbPosFromValue();
    int32_t ValueFromThumbPos(int32_t position) const;
    bool StepBack(int32_t amount, bool repaintAlways);
    bool StepForward(int32_t amount, bool repaintAlways);
    bool stepBy(int64_t delta, bool repaintAlways);
    int PartFromPoint(int32_t x, int32_t y) const;
    void StartTimer(plat::UINT_PTR id, int32_t ms);
    void StopTimer(plat::UINT_PTR id);
    void repaint();
    int32_t firstEnd() const;
    int32_t secondStart() const;
    int32_t along(int32_t x, int32_t y) const { return m_orientation == 0 ? y : x; }

    std::unique_ptr<cScrollbarDraw> m_painter;
    USSubClass* m_subclass = nullptr;
    bool m_runMode = false;
    int32_t m_min = 0;
    int32_t m_max = 100;
    int32_t m_value = 0;
    int32_t m_smallChange = 1;
    int32_t m_largeChange = 10;
    int32_t m_changeDelay = 500;
    int32_t m_changeFrequency = 50;
    int32_t m_orientation = 0;
    bool m_showButtons = true;
    int64_t m_range = 100; // Max - Min: 32 bits do not hold it
    bool m_trackVisible = false;
    // The values changed since the parts were last laid out; a task to lay
    // them out is queued (it holds m_life weakly).
    bool m_layoutStale = false;
    bool m_layoutQueued = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    plat::RECT m_first{}, m_second{}, m_pageBefore{}, m_pageAfter{}, m_thumb{}, m_dragTolerance{};
    int32_t m_thumbSize = 0;
    int32_t m_thumbPos = 0;
    plat::POINT m_cursor{};
    int m_pressedPart = 0;
    int m_hoverPart = 0;
    int32_t m_grabOffset = 0;
    int32_t m_dragStartValue = 0;
    bool m_firstPressed = false, m_secondPressed = false, m_pageBeforePressed = false, m_pageAfterPressed = false;
    bool m_thumbDragged = false;
    bool m_firstHot = false, m_secondHot = false, m_thumbHot = false;
    bool m_mouseInside = false;
};

} // namespace vellumark
