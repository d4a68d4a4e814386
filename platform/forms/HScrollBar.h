#pragma once
// The runtime's horizontal scroll bar ("VB.HScrollBar"): the window scroll
// bar of a child window as tall as the bar, with Min, Max, SmallChange,
// LargeChange and Value. The arrows step by SmallChange and the page areas
// by LargeChange, each raising Change; dragging the thumb raises Scroll
// with Value following it, and Change where it is let go. Assigning Value
// raises Change when it changes. Min may be larger than Max: Value then
// runs from Min down to Max, left to right.

#include <algorithm>

#include "platform/forms/WindowedControl.h"

namespace plat::forms {

class HScrollBar : public WindowedControl {
public:
    HScrollBar() = default;

    int16_t Min() const { return m_min; }
    void setMin(int16_t value);
    int16_t Max() const { return m_max; }
    void setMax(int16_t value);
    int16_t SmallChange() const { return m_smallChange; }
    // Values below 1 are refused (false).
    bool setSmallChange(int16_t value);
    int16_t LargeChange() const { return m_largeChange; }
    bool setLargeChange(int16_t value);
    int16_t Value() const { return m_value; }
    // Values outside Min..Max are refused (false).
    bool setValue(int16_t value);

    // What the bar's window reports: an SB_* code and, for the thumb, its position.
    void scroll(int code, int position = 0);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return true; }
    void attach() override;

    Event<> Change;
    Event<> Scroll;
    Event<> GotFocus;
    Event<> LostFocus;

protected:
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void onGotFocus() override { GotFocus.raise(); }
    void onLostFocus() override { LostFocus.raise(); }
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;

private:
    int low() const { return std::min(m_min, m_max); }
    int high() const { return std::max(m_min, m_max); }
    // Value as a place on the bar (0 at the left) and back.
    int placeOf(int value) const { return m_min <= m_max ? value - m_min : m_min - value; }
    int valueAt(int place) const { return m_min <= m_max ? m_min + place : m_min - place; }
    // Moves Value by `places` towards the right, kept within the range.
    void step(int places);
    void moveTo(int value, bool scrolling);
    void syncBar();

    int16_t m_min = 0;
    int16_t m_max = 32767;
    int16_t m_smallChange = 1;
    int16_t m_largeChange = 1;
    int16_t m_value = 0;
};

} // namespace plat::forms
