/*
 * Keeps a value between Min and Max in step with a window scroll bar. Clicks arrive through
 * handleMessage and keys through onKey; both end in scroll, which picks the new value. Apart from
 * loading and the release of the thumb, m_value changes in moveTo, which updates the bar before it
 * raises an event. Min may exceed Max, so range checks use low() and high(), while movement is
 * counted in places from the left edge.
 */
#include "platform/forms/HScrollBar.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"

namespace plat::forms {

void HScrollBar::setMin(int16_t value)
{
    m_min = value;
    // A value left outside the new range is pulled to its nearest end, which raises Change: with
    // Value 0 and Max 100, setting Min to 10 makes Value 10.
    moveTo(std::clamp<int>(m_value, low(), high()), false);
    syncBar();
}

void HScrollBar::setMax(int16_t value)
{
    m_max = value;
    moveTo(std::clamp<int>(m_value, low(), high()), false);
    syncBar();
}

bool HScrollBar::setSmallChange(int16_t value)
{
    if (value < 1)
        return false;
    m_smallChange = value;
    return true;
}

bool HScrollBar::setLargeChange(int16_t value)
{
    if (value < 1)
        return false;
    m_largeChange = value;
    // The page length is part of what the window bar shows; SmallChange is not, so its setter
    // skips this.
    syncBar();
    return true;
}

bool HScrollBar::setValue(int16_t value)
{
    if (value < low() || value > high())
        return false;
    moveTo(value, false);
    return true;
}

// Stores the value first, so handlers read the new one. While scrolling it raises Scroll;
// otherwise it raises Change, and only if the value differs.
void HScrollBar::moveTo(int value, bool scrolling)
{
    const bool changed = value != m_value;
    m_value = static_cast<int16_t>(value);
    syncBar();
    if (scrolling)
        Scroll.raise();
    else if (changed)
        Change.raise();
}

void HScrollBar::step(int places)
{
    // Places grow to the right even when values fall. With Min 10, Max 0 and Value 4, the place is
    // 6; one step right gives place 7, which is value 3.
    const int place = std::clamp(placeOf(m_value) + places, 0, high() - low());
    moveTo(valueAt(place), false);
}

void HScrollBar::scroll(int code, int position)
{
    if (!isEffectivelyEnabled())
        return;
    switch (code) {
    case SB_LINELEFT: step(-m_smallChange); break;
    case SB_LINERIGHT: step(m_smallChange); break;
    case SB_PAGELEFT: step(-m_largeChange); break;
    case SB_PAGERIGHT: step(m_largeChange); break;
    // The left end is Min and the right end Max, even when Min is the larger.
    case SB_LEFT: moveTo(m_min, false); break;
    case SB_RIGHT: moveTo(m_max, false); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        const int value = valueAt(std::clamp(position, 0, high() - low()));
        if (code == SB_THUMBTRACK) {
            if (value != m_value)
                moveTo(value, true);
        } else {
            // Let go: Change even when the drag came back to where it began.
            m_value = static_cast<int16_t>(value);
            syncBar();
            Change.raise();
        }
        break;
    }
    default:
        break;
    }
}

void HScrollBar::syncBar()
{
    if (!hWnd())
        return;
    // The window bar's positions run 0..(range) with a page of LargeChange.
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // A window bar's thumb stops at nMax - nPage + 1, so the page is added to the range. For Min
    // 0, Max 100 and LargeChange 10, nMax is 109 and the last position is 100.
    info.nMax = high() - low() + m_largeChange - 1;
    info.nPage = static_cast<UINT>(m_largeChange);
    info.nPos = placeOf(m_value);
    SetScrollInfo(hWnd(), SB_HORZ, &info, true);
}

void HScrollBar::attach()
{
    WindowedControl::attach();
    // Properties set before there was a window never reached the bar, as syncBar returns early
    // then; they are sent here.
    syncBar();
}

void HScrollBar::InitProperties() {}

void HScrollBar::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Min"), m_min, int16_t(0));
    bag.ReadProperty(QStringLiteral("Max"), m_max, int16_t(32767));
    bag.ReadProperty(QStringLiteral("SmallChange"), m_smallChange, int16_t(1));
    bag.ReadProperty(QStringLiteral("LargeChange"), m_largeChange, int16_t(1));
    bag.ReadProperty(QStringLiteral("Value"), m_value, int16_t(0));
    m_smallChange = std::max<int16_t>(m_smallChange, 1);
    m_largeChange = std::max<int16_t>(m_largeChange, 1);
    // Clamped after Min and Max are known, and assigned directly so that loading raises no Change.
    m_value = static_cast<int16_t>(std::clamp<int>(m_value, low(), high()));
    syncBar();
}

void HScrollBar::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Min"), m_min, int16_t(0));
    bag.WriteProperty(QStringLiteral("Max"), m_max, int16_t(32767));
    bag.WriteProperty(QStringLiteral("SmallChange"), m_smallChange, int16_t(1));
    bag.WriteProperty(QStringLiteral("LargeChange"), m_largeChange, int16_t(1));
    bag.WriteProperty(QStringLiteral("Value"), m_value, int16_t(0));
}

int64_t HScrollBar::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    if (message == WM_HSCROLL) {
        // The low word holds the SB_* code and the next 16 bits the thumb position, which is
        // enough for the widest range, 65535 places.
        scroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
        return 0;
    }
    return WindowedControl::handleMessage(message, wParam, lParam);
}

void HScrollBar::onKey(uint32_t message, int virtualKey, int16_t, QChar)
{
    if (message != WM_KEYDOWN)
        return;
    switch (virtualKey) {
    case VK_LEFT: scroll(SB_LINELEFT); break;
    case VK_RIGHT: scroll(SB_LINERIGHT); break;
    case VK_PRIOR: scroll(SB_PAGELEFT); break;
    case VK_NEXT: scroll(SB_PAGERIGHT); break;
    case VK_HOME: scroll(SB_LEFT); break;
    case VK_END: scroll(SB_RIGHT); break;
    default: break;
    }
}

} // namespace plat::forms
