/*
 * Controls the two scroll bars of one window and reports their movement as events. Create binds
 * the object to a window, attaches its messages and reads the wheel setting; WindowProc then turns
 * those messages into setValue calls. Range, page and position are read from and written to the
 * window's bar through readInfo and writeRange, while steps, flags and the last reported positions
 * live in the object. NotifyChange compares the bar with that last position, so repeated calls for
 * one movement raise one event. Messages are attached only if a shared_ptr owns the object.
 */
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"

#include <algorithm>

#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemParameters.h"
#include "platform/win/Window.h"
#include "vellumark/controls/treeview/modSubClass.h"

namespace vellumark {

namespace {

// Shared by Create and detachMessages, so what is attached and what is detached stay the same set.
constexpr plat::UINT AttachedMessages[] = {plat::WM_HSCROLL, plat::WM_VSCROLL, plat::WM_MOUSEWHEEL,
                                           plat::WM_NCLBUTTONDOWN, plat::WM_NCMBUTTONDOWN, plat::WM_NCRBUTTONDOWN};

} // namespace

IAPP_ScrollBars::~IAPP_ScrollBars() { detachMessages(); }

// Passes the plain this pointer, because the destructor calls it too and weak_from_this() yields
// nothing by then. Without a window it does nothing.
void IAPP_ScrollBars::detachMessages()
{
    if (!m_hWndBars)
        return;
    for (plat::UINT message : AttachedMessages)
        modSubClass::DetachMessage(this, m_hWndBars, message);
    m_hWndBars = 0;
}

void IAPP_ScrollBars::Create(plat::HWND hWndA)
{
    // Lets Create be called again for another window without leaving the former one attached.
    detachMessages();
    m_hWndBars = hWndA;
    if (m_eStyle != 0) {
        // A failure here is remembered for the object's lifetime: setStyle then refuses nonzero
        // styles and setVisible uses the ordinary call.
        if (!plat::InitializeFlatSB(hWndA))
            m_bFlatUnavailable = true;
        else
            setStyle(m_eStyle);
    } else {
        plat::ShowScrollBar(hWndA, plat::SB_VERT, true);
        setStyle(m_eStyle);
    }
    if (!hWndA)
        return;
    const std::shared_ptr<IAPP_ScrollBars> self = weak_from_this().lock();
    if (self)
        for (plat::UINT message : AttachedMessages)
            modSubClass::AttachMessage(self, hWndA, message);
    plat::UINT lines = 0;
    plat::SystemParametersInfo(plat::SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // A failed query leaves 0, and the system's page-at-a-time setting, 0xFFFFFFFF, becomes -1 as
    // a signed number; both fall back to 3 lines.
    m_lWheelLines = static_cast<int32_t>(lines) > 0 ? static_cast<int32_t>(lines) : 3;
}

// Null outputs are skipped. On an invalid bar or a failed query the outputs keep their values, so
// callers set them to 0 beforehand.
bool IAPP_ScrollBars::readInfo(int32_t eBar, plat::UINT mask, int32_t* min, int32_t* max, int32_t* page, int32_t* pos) const
{
    plat::SCROLLINFO si;
    si.fMask = mask;
    if (!validBar(eBar) || !plat::GetScrollInfo(m_hWndBars, eBar, &si))
        return false;
    if (min)
        *min = si.nMin;
    if (max)
        *max = si.nMax;
    if (page)
        *page = static_cast<int32_t>(si.nPage);
    // SIF_ALL includes SIF_TRACKPOS, so a caller that wants the settled position must ask for
    // SIF_POS, as Value does.
    if (pos)
        *pos = (mask & plat::SIF_TRACKPOS) ? si.nTrackPos : si.nPos;
    return true;
}

// Without a page the mask leaves SIF_PAGE out and the bar keeps its page. A negative page becomes
// 0, since nPage is unsigned.
void IAPP_ScrollBars::writeRange(int32_t eBar, int32_t min, int32_t max, const int32_t* page)
{
    plat::SCROLLINFO si;
    si.fMask = plat::SIF_RANGE | (page ? plat::SIF_PAGE : 0u);
    si.nMin = min;
    si.nMax = max;
    si.nPage = page ? static_cast<plat::UINT>(std::max(*page, 0)) : 0u;
    plat::SetScrollInfo(m_hWndBars, eBar, &si, true);
}

bool IAPP_ScrollBars::Enabled(int32_t eBar) const { return eBar == 0 ? m_bEnabledH : eBar == 1 && m_bEnabledV; }

// Enabled() answers from the flag stored here and does not ask the window.
void IAPP_ScrollBars::setEnabled(int32_t eBar, bool bEnabled)
{
    if (!validBar(eBar))
        return;
    plat::EnableScrollBar(m_hWndBars, eBar, bEnabled ? plat::ESB_ENABLE_BOTH : plat::ESB_DISABLE_BOTH);
    (eBar == 0 ? m_bEnabledH : m_bEnabledV) = bEnabled;
}

int32_t IAPP_ScrollBars::LargeChange(int32_t eBar) const
{
    int32_t page = 0;
    return readInfo(eBar, plat::SIF_PAGE, nullptr, nullptr, &page, nullptr) ? page : 0;
}

void IAPP_ScrollBars::setLargeChange(int32_t eBar, int32_t iLargeChange)
{
    int32_t min = 0, max = 0, page = 0;
    if (!readInfo(eBar, plat::SIF_ALL, &min, &max, &page, nullptr))
        return;
    // Moves the stored maximum along with the page so that Max stays put: with maximum 110 and
    // page 10, Max is 100; a page of 20 stores 120, and 120 - 20 is still 100.
    writeRange(eBar, min, static_cast<int32_t>(int64_t(max) - page + iLargeChange), &iLargeChange);
}

int32_t IAPP_ScrollBars::Max(int32_t eBar) const
{
    int32_t max = 0, page = 0;
    return readInfo(eBar, plat::SIF_RANGE | plat::SIF_PAGE, nullptr, &max, &page, nullptr) ? max - page : 0;
}

void IAPP_ScrollBars::setMax(int32_t eBar, int32_t iMax)
{
    if (!validBar(eBar) || !plat::IsWindow(m_hWndBars))
        return;
    // The page is added because Max subtracts it again when reading.
    writeRange(eBar, Min(eBar), static_cast<int32_t>(int64_t(iMax) + LargeChange(eBar)));
    // A smaller range can make the system pull the position back, which has to be reported like
    // any other move.
    NotifyChange(eBar, false);
}

int32_t IAPP_ScrollBars::Min(int32_t eBar) const
{
    int32_t min = 0;
    return readInfo(eBar, plat::SIF_RANGE, &min, nullptr, nullptr, nullptr) ? min : 0;
}

void IAPP_ScrollBars::setMin(int32_t eBar, int32_t iMin)
{
    if (!validBar(eBar) || !plat::IsWindow(m_hWndBars))
        return;
    // Max plus page is the maximum already stored, so only the lower end changes.
    writeRange(eBar, iMin, static_cast<int32_t>(int64_t(Max(eBar)) + LargeChange(eBar)));
}

// 0 shows the horizontal bar, 1 the vertical, 2 both; another value hides both.
void IAPP_ScrollBars::setOrientation(int32_t eOrientation)
{
    m_eOrientation = eOrientation;
    plat::ShowScrollBar(m_hWndBars, plat::SB_HORZ, eOrientation == 0 || eOrientation == 2);
    plat::ShowScrollBar(m_hWndBars, plat::SB_VERT, eOrientation == 1 || eOrientation == 2);
}

int32_t IAPP_ScrollBars::SmallChange(int32_t eBar) const { return eBar == 0 ? m_lSmallChangeH : eBar == 1 ? m_lSmallChangeV : 0; }

void IAPP_ScrollBars::setSmallChange(int32_t eBar, int32_t lSmallChange)
{
    if (validBar(eBar))
        (eBar == 0 ? m_lSmallChangeH : m_lSmallChangeV) = lSmallChange;
}

void IAPP_ScrollBars::setStyle(int32_t eStyle)
{
    if (eStyle != 0 && m_bFlatUnavailable)
        return;
    plat::ShowScrollBar(m_hWndBars, plat::SB_VERT, true);
    m_eStyle = eStyle;
}

int32_t IAPP_ScrollBars::Value(int32_t eBar) const
{
    int32_t pos = 0;
    return readInfo(eBar, plat::SIF_POS, nullptr, nullptr, nullptr, &pos) ? pos : 0;
}

// An unchanged position returns early. The system limits the position to the range, so
// NotifyChange reads it back instead of relying on iValue.
void IAPP_ScrollBars::setValue(int32_t eBar, int32_t iValue)
{
    if (!validBar(eBar) || !plat::IsWindow(m_hWndBars) || iValue == Value(eBar))
        return;
    plat::SCROLLINFO si;
    si.fMask = plat::SIF_POS;
    si.nPos = iValue;
    plat::SetScrollInfo(m_hWndBars, eBar, &si, true);
    NotifyChange(eBar, false);
}

bool IAPP_ScrollBars::Visible(int32_t eBar) const { return eBar == 0 ? m_bVisibleH : eBar == 1 && m_bVisibleV; }

void IAPP_ScrollBars::setVisible(int32_t eBar, bool bState)
{
    if (!validBar(eBar))
        return;
    (eBar == 0 ? m_bVisibleH : m_bVisibleV) = bState;
    if (m_bFlatUnavailable)
        plat::ShowScrollBar(m_hWndBars, eBar, bState);
    else
        plat::FlatSB_ShowScrollBar(m_hWndBars, eBar, bState);
}

// The last value is updated after the handler returns, so a handler that moves the bar can set off
// a nested event. The bar number goes out by reference and may come back changed.
void IAPP_ScrollBars::NotifyChange(int32_t eBar, bool scroll)
{
    if (!validBar(eBar) || Value(eBar) == m_aLastValue[eBar])
        return;
    int32_t bar = eBar;
    if (scroll)
        Scroll.raise(bar);
    else
        Change.raise(bar);
    // The handler may have moved to another bar or another position.
    if (validBar(bar))
        m_aLastValue[bar] = Value(bar);
}

plat::LRESULT IAPP_ScrollBars::WindowProc(plat::HWND, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM)
{
    // Events may end this object's owner: keep it alive for the message.
    const std::shared_ptr<IAPP_ScrollBars> self = weak_from_this().lock();
    switch (iMsg) {
    case plat::WM_HSCROLL:
    case plat::WM_VSCROLL: {
        const int32_t bar = iMsg == plat::WM_HSCROLL ? 0 : 1;
        switch (plat::LOWORD(wParam)) {
        case plat::SB_LINEUP: {
            const int32_t v = Value(bar), s = SmallChange(bar);
            // The subtraction is done in 64 bits so that it cannot wrap, then held at Min:
            // position 2 with step 5 and Min 0 gives 0.
            setValue(bar, int64_t(v) - s < Min(bar) ? Min(bar) : v - s);
            NotifyChange(bar, false);
            break;
        }
        case plat::SB_LINEDOWN:
            // No upper check here; the system keeps the position within the range.
            setValue(bar, Value(bar) + SmallChange(bar));
            NotifyChange(bar, false);
            break;
        case plat::SB_PAGEUP:
            setValue(bar, Value(bar) - LargeChange(bar));
            NotifyChange(bar, false);
            break;
        case plat::SB_PAGEDOWN:
            setValue(bar, Value(bar) + LargeChange(bar));
            NotifyChange(bar, false);
            break;
        case plat::SB_THUMBTRACK: {
            int32_t track = 0;
            // The drag position is read from the bar because the message itself carries just 16
            // bits of it.
            readInfo(bar, plat::SIF_TRACKPOS, nullptr, nullptr, nullptr, &track);
            setValue(bar, track);
            NotifyChange(bar, true);
            break;
        }
        case plat::SB_TOP:
            setValue(bar, Min(bar));
            NotifyChange(bar, false);
            break;
        case plat::SB_BOTTOM:
            setValue(bar, Max(bar));
            NotifyChange(bar, false);
            break;
        case plat::SB_ENDSCROLL:
            NotifyChange(bar, false);
            break;
        default:
            break;
        }
        return 0;
    }
    case plat::WM_MOUSEWHEEL: {
        // The high word is a signed distance, so without the cast a turn toward the user would
        // read as a large positive number.
        const int32_t distance = static_cast<int16_t>(plat::HIWORD(wParam));
        int32_t bar = 1;
        // One notch toward the user is -120; with step 1 and 3 lines that gives +3, further down.
        // The division is whole, so a turn of less than 120 gives 0.
        int32_t amount = (-distance / 120) * SmallChange(1) * m_lWheelLines;
        // Both arguments go by reference: a handler can cancel the scroll by setting the amount to
        // 0, or send it to the horizontal bar by setting bar to 0.
        MouseWheel.raise(bar, amount);
        if (amount == 0)
            return 0;
        setValue(bar, static_cast<int32_t>(int64_t(Value(bar)) + amount));
        return 1;
    }
    case plat::WM_NCLBUTTONDOWN:
    case plat::WM_NCRBUTTONDOWN: {
        int32_t button = iMsg == plat::WM_NCLBUTTONDOWN ? 1 : 2;
        // By meaning: a press on the vertical bar is bar 1.
        int32_t bar = wParam == static_cast<plat::WPARAM>(plat::HTVSCROLL) ? 1 : wParam == static_cast<plat::WPARAM>(plat::HTHSCROLL) ? 0 : -1;
        // Presses on other parts of the frame, such as the caption, have bar -1 and raise nothing.
        if (bar >= 0)
            ScrollClick.raise(bar, button);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace vellumark
