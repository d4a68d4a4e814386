/*
 * Draws a scroll bar of two end buttons, two page areas and a thumb, and turns mouse and timer
 * messages into value changes. Properties and sizes feed layoutAll, which works out the part
 * rectangles that both painting and hit testing use. At run time the subclass control passes
 * window messages to onMessage, and from there a press, a move, a release or a timer tick updates
 * the shared pressed and hot flags, the value and the thumb. Steps raise Change as they happen,
 * while a drag raises Scroll on the way and Change once at its end. A pending layout must be done
 * before the rectangles are used.
 */
#include "vellumark/controls/scrollbar/USScrollBar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PropertyBag.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/controls/scrollbar/cScrollbarDraw.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using plat::forms::PropertyBag;

namespace {

// Registration runs during static initialisation, so forms can create the bar by its class name
// without naming the type.
const bool registeredUSScrollBar = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USScrollBar::ClassName),
                                                                    [] { return std::make_unique<USScrollBar>(); });

constexpr plat::RECT kEmpty{0, 0, 0, 0};

// Left and top edges count as inside, right and bottom do not, so neighbouring parts never both
// claim a pixel. An empty or inverted rectangle contains nothing, as with the page area before a
// thumb that stands at its start.
bool contains(const plat::RECT& r, int32_t x, int32_t y)
{
    return r.right > r.left && r.bottom > r.top && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Locks drawing of the bar's window for a change of several parts.
class ScrollBarUpdateLock {
public:
    // The lock lasts for the enclosing block, so event handlers raised from inside that block run
    // while it is held.
    explicit ScrollBarUpdateLock(plat::HWND hwnd) { plat::LockWindowUpdate(hwnd); }
    ~ScrollBarUpdateLock() { plat::LockWindowUpdate(0); }
};

} // namespace

USScrollBar::USScrollBar() = default;

USScrollBar::~USScrollBar() = default;

// ---- Lifecycle ----

void USScrollBar::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    // If the control cannot be created the pointer stays null. The bar then still lays out and
    // paints, but receives no messages.
    m_subclass = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam,
                                           int32_t&) { onMessage(hWnd, uMsg, wParam, lParam); });
}

void USScrollBar::layoutAll()
{
    // The order matters: the buttons bound the track, the thumb size needs the track, the thumb
    // position needs the size, and the page areas need both.
    m_layoutStale = false;
    CalcButtonRects();
    m_thumbSize = CalcThumbSize();
    m_thumbPos = ThumbPosFromValue();
    CalcPartRects();
}

void USScrollBar::relayout()
{
    // The drawing follows only the parts' places: a list growing by one
    // item mostly leaves them where they were, and then nothing is redrawn.
    const auto places = [this] { return std::array{m_first, m_second, m_pageBefore, m_pageAfter, m_thumb}; };
    const auto before = places();
    const bool trackBefore = m_trackVisible;
    layoutAll();
    if (trackBefore != m_trackVisible || before != places())
        repaint();
}

void USScrollBar::UserControl_InitProperties()
{
    // Matches the default Min of 0 and Max of 100 that ReadProperties uses. The thumb calculations
    // in layoutAll depend on it.
    m_range = 100;
    layoutAll();
}

void USScrollBar::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_runMode = Ambient().UserMode;
    setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    m_min = PropBag.readLong(QStringLiteral("Min"), 0);
    m_max = PropBag.readLong(QStringLiteral("Max"), 100);
    m_value = PropBag.readLong(QStringLiteral("Value"), 0);
    m_smallChange = PropBag.readLong(QStringLiteral("SmallChange"), 1);
    m_largeChange = PropBag.readLong(QStringLiteral("LargeChange"), 10);
    m_changeDelay = PropBag.readLong(QStringLiteral("ChangeDelay"), 500);
    m_changeFrequency = PropBag.readLong(QStringLiteral("ChangeFrequency"), 50);
    m_orientation = PropBag.readLong(QStringLiteral("Orientation"), 0);
    m_showButtons = PropBag.readBoolean(QStringLiteral("ShowButtons"), true);
    // Computed in 64 bits, because Min -2147483648 with Max 2147483647 gives 4294967295, which a
    // 32-bit integer cannot hold.
    m_range = int64_t(m_max) - m_min;
    layoutAll();
    // Started last, so the first message finds the properties read and the parts laid out. No
    // leave message is asked for: timers 3 and 4 find out when the pointer has gone.
    if (m_subclass)
        m_subclass->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER,
                                  {int32_t(plat::WM_SIZE), int32_t(plat::WM_CANCELMODE), int32_t(plat::WM_MOUSEMOVE), int32_t(plat::WM_LBUTTONDOWN),
                                   int32_t(plat::WM_LBUTTONUP), int32_t(plat::WM_LBUTTONDBLCLK), int32_t(plat::WM_TIMER)});
}

void USScrollBar::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("Min"), m_min, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Max"), m_max, int32_t(100));
    PropBag.WriteProperty(QStringLiteral("Value"), m_value, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("SmallChange"), m_smallChange, int32_t(1));
    PropBag.WriteProperty(QStringLiteral("LargeChange"), m_largeChange, int32_t(10));
    PropBag.WriteProperty(QStringLiteral("ChangeDelay"), m_changeDelay, int32_t(500));
    PropBag.WriteProperty(QStringLiteral("ChangeFrequency"), m_changeFrequency, int32_t(50));
    PropBag.WriteProperty(QStringLiteral("Orientation"), m_orientation, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("ShowButtons"), m_showButtons, true);
}

void USScrollBar::UserControl_Resize()
{
    // At run time WM_SIZE reaches onMessage and does this work there, so here it would be done
    // twice.
    if (!m_runMode)
        UpdateLayout();
}

void USScrollBar::UserControl_Paint()
{
    // Being painted already: a late layout needs no second repaint.
    if (m_layoutStale)
        layoutAll();
    PaintParts(static_cast<plat::HDC>(hDC()));
}

void USScrollBar::UserControl_Terminate()
{
    StopTimer(3);
    StopTimer(1);
    StopTimer(2);
    StopTimer(4);
}

// ---- Members ----

void USScrollBar::repaint()
{
    if (hWnd())
        plat::InvalidateRect(hWnd(), nullptr, false);
}

void USScrollBar::Refresh()
{
    repaint();
}

void USScrollBar::setEnabledProperty(bool value)
{
    setEnabled(value);
    repaint();
}

void USScrollBar::setMax(int32_t value)
{
    if (value == m_max)
        return;
    // A maximum below Min is raised to Min: with Min 10, assigning 5 gives 10. The value is pulled
    // down with it, and no Change is raised for that. The range must be renewed before relayout,
    // which sizes the thumb from it.
    m_max = std::max(value, m_min);
    m_range = int64_t(m_max) - m_min;
    m_value = std::min(m_value, m_max);
    relayout();
}

void USScrollBar::setMin(int32_t value)
{
    if (value == m_min)
        return;
    m_min = std::min(value, m_max);
    m_range = int64_t(m_max) - m_min;
    m_value = std::max(m_value, m_min);
    relayout();
}

void USScrollBar::setValue(int32_t value)
{
    if (value == m_value)
        return;
    // The thumb position is computed from the button rectangles, so a waiting layout has to be
    // finished first.
    ensureLayout();
    const int32_t old = m_value;
    // Clamping needs its lower bound not to exceed the upper one, and ReadProperties accepts Min
    // and Max unchecked, hence the inner max. With the value already at a Max of 100, assigning
    // 150 ends at 100 again and raises no Change.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
    m_thumbPos = ThumbPosFromValue();
    CalcPartRects();
    repaint();
    if (m_value != old)
        Change.raise();
}

void USScrollBar::setSmallChange(int32_t value)
{
    m_smallChange = std::max(value, 1);
    relayout();
}

void USScrollBar::setLargeChange(int32_t value)
{
    // The thumb size divides by this value, so it is kept at 1 or more. A saved 0 can still arrive
    // through ReadProperties, and CalcThumbSize handles that itself.
    m_largeChange = std::max(value, 1);
    relayout();
}

void USScrollBar::layoutLater()
{
    // Many calls in a row share one posted task: the first queues it, the later ones just leave
    // the layout marked as stale.
    m_layoutStale = true;
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    // Posted work runs ahead of WM_PAINT: the bar is laid out before it is
    // painted.
    plat::PostTask([this, life = std::weak_ptr<int>(m_life)] {
        // The task may run after the bar has been destroyed. The weak reference tells so before
        // any member is touched.
        if (!life.lock())
            return;
        m_layoutQueued = false;
        ensureLayout();
    });
}

void USScrollBar::setOrientation(int32_t value)
{
    // 0 is the vertical bar and 1 the horizontal one.
    m_orientation = std::clamp(value, 0, 1);
    UpdateLayout();
}

void USScrollBar::setShowButtons(bool value)
{
    m_showButtons = value;
    UpdateLayout();
}

// ---- Geometry ----

void USScrollBar::UpdateLayout()
{
    layoutAll();
    repaint();
}

// Together with secondStart this gives the limits of the track along the bar, so the thumb
// arithmetic is the same for both orientations.
int32_t USScrollBar::firstEnd() const
{
    return m_orientation == 0 ? m_first.bottom : m_first.right;
}

int32_t USScrollBar::secondStart() const
{
    return m_orientation == 0 ? m_second.top : m_second.left;
}

void USScrollBar::CalcButtonRects()
{
    plat::RECT client{};
    plat::GetClientRect(hWnd(), &client);
    const int32_t W = client.right, H = client.bottom;
    m_trackVisible = false;
    // With 18-pixel buttons the track and an 8-pixel thumb need a length of 44. From 37 to 43 the
    // buttons keep their size and the gap between them stays without a track. At 36 or less they
    // share the length: 25 gives 0 to 12 and 13 to 25, leaving the middle pixel to neither.
    const int32_t B = m_showButtons ? 18 : 0;
    if (m_orientation == 0) {
        if (H >= 2 * B + 8 || 2 * B < H) {
            m_trackVisible = H >= 2 * B + 8;
            m_first = {0, 0, W, B};
            m_second = {0, H - B, W, H};
        } else {
            m_first = {0, 0, W, H / 2};
            m_second = {0, H / 2 + H % 2, W, H};
        }
        // A drag may stray 250 pixels to the sides and 25 past the ends. Beyond that, OnMouseMove
        // puts the value from the start of the drag back.
        m_dragTolerance = {-250, -25, W + 250, H + 25};
    } else if (m_orientation == 1) {
        if (W >= 2 * B + 8 || 2 * B < W) {
            m_trackVisible = W >= 2 * B + 8;
            m_first = {0, 0, B, H};
            m_second = {W - B, 0, W, H};
        } else {
            m_first = {0, 0, W / 2, H};
            m_second = {W / 2 + W % 2, 0, W, H};
        }
        m_dragTolerance = {-25, -250, W + 25, H + 250};
    }
    // CalcPartRects does nothing without a track, so the old rectangles must be emptied here or
    // they would still be hit.
    if (!m_trackVisible)
        m_pageBefore = m_pageAfter = m_thumb = kEmpty;
}

int32_t USScrollBar::CalcThumbSize() const
{
    if (m_orientation != 0 && m_orientation != 1)
        return 0;
    const int32_t track = secondStart() - firstEnd();
    if (m_largeChange == 0)
        return 8;
    // The thumb takes one page's share of the track, but at least 8 pixels. A vertical bar 200
    // high has a track of 164; range 100 and large change 10 give 100 / 10 + 1 = 11, and 164 / 11
    // is 14. The divisor becomes 0 with a range of -100 and a large change of 100, which unchecked
    // saved values allow.
    const int64_t divisor = m_range / m_largeChange + 1;
    if (divisor == 0)
        return 8;
    return std::max<int32_t>(static_cast<int32_t>(track / divisor), 8);
}

int32_t USScrollBar::ThumbPosFromValue()
{
    // Keeps the division below defined when Min equals Max.
    if (m_range == 0)
        m_range = 1;
    if (m_orientation != 0 && m_orientation != 1)
        return 0;
    const double track = secondStart() - firstEnd();
    // Spreads the range over the track less the thumb. With the track from 18 to 182, a thumb of
    // 14 and range 100, the value 50 gives 18 + 150 / 100 * 50 = 93.
    return plat::roundToInt32Saturated(firstEnd() + (track - m_thumbSize) / double(m_range) * (double(m_value) - m_min));
}

int32_t USScrollBar::ValueFromThumbPos(int32_t position) const
{
    const int32_t travel = secondStart() - firstEnd() - m_thumbSize;
    // A thumb as long as its track cannot tell a value.
    if (travel <= 0)
        return m_value;
    // The inverse of ThumbPosFromValue: position 93 on that bar gives (93 - 18) / 150 * 100 = 50.
    return plat::roundToInt32Saturated(m_min + double(position - firstEnd()) / travel * double(m_range));
}

void USScrollBar::CalcPartRects()
{
    if (!m_trackVisible)
        return;
    // The page areas fill what lies between the buttons and the thumb. With the thumb at 93 to 107
    // they run from 18 to 93 and from 107 to 182, and one of them has no length when the thumb
    // stands at an end.
    const int32_t p = m_thumbPos, s = m_thumbSize;
    if (m_orientation == 0) {
        m_pageBefore = {0, m_first.bottom, m_first.right, p};
        m_pageAfter = {0, p + s, m_second.right, m_second.top};
        m_thumb = {0, p, m_second.right, p + s};
    } else if (m_orientation == 1) {
        m_pageBefore = {m_first.right, 0, p, m_first.bottom};
        m_pageAfter = {p + s, 0, m_second.left, m_second.bottom};
        m_thumb = {p, 0, p + s, m_second.bottom};
    }
}

int USScrollBar::PartFromPoint(int32_t x, int32_t y) const
{
    // The order here fixes the part numbers: 1 and 2 are the buttons, 3 and 4 the page areas, 5
    // the thumb. OnButtonDown, OnMouseMove and OnTimer rely on them, and 0 means no part.
    const plat::RECT* parts[] = {&m_first, &m_second, &m_pageBefore, &m_pageAfter, &m_thumb};
    for (int i = 0; i < 5; ++i)
        if (contains(*parts[i], x, y))
            return i + 1;
    return 0;
}

// ---- Painting ----

void USScrollBar::PaintParts(plat::HDC hDC)
{
    if (!m_painter)
        m_painter = std::make_unique<cScrollbarDraw>();
    const auto o = static_cast<int16_t>(m_orientation);
    // These are the disabled looks. When enabled, hot wins over pressed and pressed over the
    // pointer merely being inside, which is why a press has to clear the hot flag to show.
    int16_t first = 4, second = 4, before = 0, after = 0, bar = 3;
    if (Enabled()) {
        first = m_firstHot ? 2 : m_firstPressed ? 3 : m_mouseInside ? 1 : 0;
        second = m_secondHot ? 2 : m_secondPressed ? 3 : m_mouseInside ? 1 : 0;
        before = m_pageBeforePressed ? 1 : 0;
        after = m_pageAfterPressed ? 1 : 0;
        bar = m_thumbHot ? 1 : m_thumbDragged ? 2 : 0;
    }
    m_painter->DrawTopLeftButton(hDC, o, first, m_first);
    m_painter->DrawBottomRightButton(hDC, o, second, m_second);
    if (m_trackVisible) {
        m_painter->DrawBack(hDC, o, before, m_pageBefore);
        m_painter->DrawBack(hDC, o, after, m_pageAfter);
        m_painter->DrawBar(hDC, o, bar, m_thumb);
    }
}

// ---- Input ----

void USScrollBar::onMessage(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (!m_runMode || hWnd != this->hWnd())
        return;
    // Hit tests and thumb arithmetic below read the rectangles, so a waiting layout is done before
    // any message is handled.
    ensureLayout();
    switch (uMsg) {
    case plat::WM_SIZE: {
        ScrollBarUpdateLock lock(hWnd);
        UpdateLayout();
        break;
    }
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONDBLCLK: {
        // A double click is the second press of the pair.
        ScrollBarUpdateLock lock(hWnd);
        OnButtonDown(wParam, lParam);
        break;
    }
    case plat::WM_MOUSEMOVE:
        OnMouseMove(wParam, lParam);
        break;
    case plat::WM_LBUTTONUP:
    case plat::WM_CANCELMODE: {
        ScrollBarUpdateLock lock(hWnd);
        OnButtonUp();
        break;
    }
    case plat::WM_TIMER: {
        ScrollBarUpdateLock lock(hWnd);
        OnTimer(wParam);
        break;
    }
    default:
        break;
    }
}

namespace {

plat::POINT SplitPoint(plat::LPARAM lParam)
{
    // Each half is taken as a signed 16-bit number, since a drag can go left of or above the
    // window: 0xFFFB is -5, not 65531.
    return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

} // namespace

bool USScrollBar::StepBack(int32_t amount, bool repaintAlways)
{
    // Widened before the sign changes, because the smallest 32-bit integer has no positive
    // counterpart. The result says whether the value moved, and the repeat timer stops when it did
    // not.
    return stepBy(-int64_t(amount), repaintAlways);
}

bool USScrollBar::StepForward(int32_t amount, bool repaintAlways)
{
    return stepBy(amount, repaintAlways);
}

// Back (a negative delta) stops at Min, forward at Max.
bool USScrollBar::stepBy(int64_t delta, bool repaintAlways)
{
    ensureLayout();
    const int32_t old = m_value;
    // Added in 64 bits, so a step near the largest 32-bit value meets the limit instead of
    // overflowing.
    const int64_t moved = int64_t(m_value) + delta;
    m_value = static_cast<int32_t>(delta < 0 ? std::max<int64_t>(moved, m_min) : std::min<int64_t>(moved, m_max));
    const bool changed = m_value != old;
    if (changed) {
        m_thumbPos = ThumbPosFromValue();
        CalcPartRects();
    }
    // A pressed button changes its look even when the value already stands at its limit, so button
    // presses ask for the repaint in any case.
    if (changed || repaintAlways)
        repaint();
    if (changed)
        Change.raise();
    return changed;
}

void USScrollBar::StartTimer(plat::UINT_PTR id, int32_t ms)
{
    // A negative delay, which saved properties may hold, counts as 0.
    if (hWnd())
        plat::SetTimer(hWnd(), id, static_cast<plat::UINT>(std::max(ms, 0)));
}

void USScrollBar::StopTimer(plat::UINT_PTR id)
{
    if (hWnd())
        plat::KillTimer(hWnd(), id);
    m_hoverPart = 0;
}

void USScrollBar::OnButtonDown(plat::WPARAM wParam, plat::LPARAM lParam)
{
    // The argument holds flags for the mouse buttons and keys that are down. Zero means no button
    // is held, so there is no press to handle.
    if (wParam == 0)
        return;
    m_cursor = SplitPoint(lParam);
    m_pressedPart = PartFromPoint(m_cursor.x, m_cursor.y);
    switch (m_pressedPart) {
    case 1:
        m_firstPressed = true;
        m_firstHot = false;
        StepBack(m_smallChange, true);
        break;
    case 2:
        m_secondPressed = true;
        m_secondHot = false;
        StepForward(m_smallChange, true);
        break;
    case 3:
        m_pageBeforePressed = true;
        StepBack(m_largeChange, false);
        break;
    case 4:
        m_pageAfterPressed = true;
        StepForward(m_largeChange, false);
        break;
    case 5:
        // The distance from the cursor to the thumb's start keeps the grabbed point under the
        // pointer. With the thumb at 93 and the cursor at 100 it is -7, so moving to 120 puts the
        // thumb at 113.
        m_grabOffset = m_orientation == 0 ? m_thumb.top - m_cursor.y : m_thumb.left - m_cursor.x;
        m_thumbDragged = true;
        m_thumbHot = false;
        // Kept for two uses: a drag that strays too far returns to it, and OnButtonUp compares
        // against it to decide on Change.
        m_dragStartValue = m_value;
        repaint();
        return;
    default:
        return;
    }
    // Timer 1 waits out the first delay, then OnTimer swaps it for timer 2, which repeats the
    // step. A drag has returned above and starts no repeat.
    StopTimer(1);
    StartTimer(1, m_changeDelay);
}

void USScrollBar::OnMouseMove(plat::WPARAM wParam, plat::LPARAM lParam)
{
    m_cursor = SplitPoint(lParam);
    if (wParam != 0) {
        // A held button pops up when the pointer slides off it and goes down again on return.
        // Timer 2 makes the same test and does not step meanwhile.
        if (m_pressedPart == 1 || m_pressedPart == 2) {
            bool& pressed = m_pressedPart == 1 ? m_firstPressed : m_secondPressed;
            const bool inside = contains(m_pressedPart == 1 ? m_first : m_second, m_cursor.x, m_cursor.y);
            if (inside != pressed) {
                pressed = inside;
                repaint();
            }
        } else if (m_pressedPart == 5) {
            const int32_t oldValue = m_value, oldPos = m_thumbPos;
            if (!contains(m_dragTolerance, m_cursor.x, m_cursor.y)) {
                m_value = m_dragStartValue;
                m_thumbPos = ThumbPosFromValue();
            } else {
                int32_t pos = along(m_cursor.x, m_cursor.y) + m_grabOffset;
                // The thumb stays within the track: with a track from 18 to 182 and a thumb of 14,
                // its start lies between 18 and 168.
                pos = std::max(pos, firstEnd());
                if (pos + m_thumbSize > secondStart())
                    pos = secondStart() - m_thumbSize;
                m_thumbPos = pos;
                m_value = ValueFromThumbPos(pos);
            }
            // The thumb can move without reaching another value: a range of 5 over 137 pixels of
            // travel has about 27 pixels per value. The thumb is then redrawn, but Scroll is not
            // raised.
            if (m_thumbPos != oldPos) {
                CalcPartRects();
                repaint();
                if (m_value != oldValue)
                    Scroll.raise();
            }
        }
        return;
    }
    m_hoverPart = PartFromPoint(m_cursor.x, m_cursor.y);
    // Timer 4 looks every 25 milliseconds whether the pointer still is over the window, so the
    // buttons can return to their resting look.
    if (!m_mouseInside) {
        m_mouseInside = true;
        repaint();
        StopTimer(4);
        StartTimer(4, 25);
    }
    const auto hover = [this](bool& hot) {
        if (hot)
            return;
        // One part at most is hot, so the others are cleared first. Timer 3 then watches for the
        // pointer leaving that part.
        m_firstHot = m_secondHot = m_thumbHot = false;
        hot = true;
        repaint();
        StopTimer(3);
        StartTimer(3, 25);
    };
    if (m_hoverPart == 1)
        hover(m_firstHot);
    else if (m_hoverPart == 2)
        hover(m_secondHot);
    else if (m_hoverPart == 5)
        hover(m_thumbHot);
}

void USScrollBar::OnButtonUp()
{
    StopTimer(3);
    StopTimer(1);
    StopTimer(2);
    // Must be worked out before the pressed part is reset, which would hide that this was a drag.
    const bool dragChanged = m_pressedPart == 5 && m_value != m_dragStartValue;
    m_pressedPart = 0;
    m_firstPressed = m_secondPressed = m_thumbDragged = m_pageBeforePressed = m_pageAfterPressed = false;
    // A drag can end between two values, and this snaps the thumb to the value's own place. With a
    // track of 164, range 5 and a thumb of 27, releasing at 40 means value 1, and the thumb goes
    // to 45.
    m_thumbPos = ThumbPosFromValue();
    CalcPartRects();
    repaint();
    if (dragChanged)
        Change.raise();
}

void USScrollBar::OnTimer(plat::WPARAM id)
{
    switch (id) {
    case 1:
        StopTimer(1);
        StartTimer(2, m_changeFrequency);
        break;
    case 2: {
        const int32_t cursor = along(m_cursor.x, m_cursor.y);
        if (m_pressedPart == 1) {
            // Off the button the step is skipped but the timer runs on, so stepping resumes when
            // the pointer returns. A step that changes nothing has met the limit and ends the
            // repeat.
            if (contains(m_first, m_cursor.x, m_cursor.y) && !StepBack(m_smallChange, false))
                StopTimer(2);
        } else if (m_pressedPart == 2) {
            if (contains(m_second, m_cursor.x, m_cursor.y) && !StepForward(m_smallChange, false))
                StopTimer(2);
        } else if (m_pressedPart == 3) {
            // Paging goes on until the thumb reaches the pointer. With the thumb at 93 and the
            // cursor at 60, steps of 10 put it at 78, 63 and 48; then the cursor is no longer
            // before it and the pressed look is dropped.
            if (cursor < m_thumbPos) {
                m_pageBeforePressed = true;
                StepBack(m_largeChange, false);
            } else {
                m_pageBeforePressed = false;
                repaint();
            }
        } else if (m_pressedPart == 4) {
            // Here the thumb's far end is compared, since the thumb approaches the pointer from
            // the other side.
            if (m_thumbPos + m_thumbSize < cursor) {
                m_pageAfterPressed = true;
                StepForward(m_largeChange, false);
            } else {
                m_pageAfterPressed = false;
                repaint();
            }
        }
        break;
    }
    case 3: {
        plat::POINT p{};
        // The pointer is asked for directly, because the stored cursor is as old as the last mouse
        // message and none may come once the pointer is outside.
        plat::GetCursorPos(&p);
        plat::ScreenToClient(hWnd(), &p);
        const auto leave = [&](bool& hot, const plat::RECT& r) {
            if (!contains(r, p.x, p.y)) {
                hot = false;
                StopTimer(3);
                repaint();
            }
        };
        if (m_firstHot)
            leave(m_firstHot, m_first);
        else if (m_secondHot)
            leave(m_secondHot, m_second);
        else if (m_thumbHot)
            leave(m_thumbHot, m_thumb);
        break;
    }
    case 4: {
        plat::POINT p{};
        plat::GetCursorPos(&p);
        // While a part is held the pointer counts as inside, even over another window. The timer
        // keeps running then, so the look is dropped at the first tick after the release.
        if (plat::WindowFromPoint(p) != hWnd() && m_mouseInside && m_pressedPart == 0) {
            m_mouseInside = false;
            StopTimer(4);
            repaint();
        }
        break;
    }
    default:
        break;
    }
}

} // namespace vellumark
