// The grid's own window scroll bars, counting whole rows and columns: a
// small wrapper over their range, page, position and visibility, and the
// layout that decides whether each is needed and how far it reaches.

#include <cmath>

#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/ScrollBars.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

namespace {
// The bar thickness the grid's own arithmetic assumes (the real bars are 17).
constexpr int32_t AssumedBar = 13;

// Odd sizes lose 5 twips, as the usable sizes always did.
int32_t evenedTwips(double v)
{
    // Half of an even whole number equals its own rounding, so any odd or fractional size takes
    // the cut: 301 gives 150.5 against 151 and becomes 296, while 300 stays.
    if (v / 2 != std::round(v / 2))
        v -= 5;
    return plat::roundToInt32Saturated(v);
}
} // namespace

// Window 0 detaches: from then on reads fail and writes do nothing.
void USFlexGrid::AttachScrollBars(uint64_t window)
{
    m_scrollOwner = window;
}

// False means info holds nothing usable, for want of a window or because the call failed, so
// callers test the result first. Bar 0 is horizontal, any other value vertical.
bool USFlexGrid::ReadScrollInfo(int32_t bar, plat::SCROLLINFO& info, uint32_t mask) const
{
    info.cbSize = sizeof(plat::SCROLLINFO);
    info.fMask = mask;
    return m_scrollOwner && plat::GetScrollInfo(static_cast<plat::HWND>(m_scrollOwner), bar ? plat::SB_VERT : plat::SB_HORZ, &info);
}

void USFlexGrid::WriteScrollInfo(int32_t bar, plat::SCROLLINFO& info, uint32_t mask)
{
    info.cbSize = sizeof(plat::SCROLLINFO);
    info.fMask = mask;
    if (m_scrollOwner)
        plat::SetScrollInfo(static_cast<plat::HWND>(m_scrollOwner), bar ? plat::SB_VERT : plat::SB_HORZ, &info, true);
}

int32_t USFlexGrid::GetScrollMax(int32_t bar) const
{
    plat::SCROLLINFO info;
    return ReadScrollInfo(bar, info, plat::SIF_RANGE | plat::SIF_PAGE) ? info.nMax : 0;
}

// SIF_RANGE writes both ends of the range, so the present one is read first and nMin goes back as
// it was.
void USFlexGrid::SetScrollMax(int32_t bar, int32_t value)
{
    plat::SCROLLINFO info;
    if (!ReadScrollInfo(bar, info, plat::SIF_RANGE) || info.nMax == value)
        return;
    info.nMax = value;
    WriteScrollInfo(bar, info, plat::SIF_RANGE);
}

void USFlexGrid::SetScrollMin(int32_t bar, int32_t value)
{
    plat::SCROLLINFO info;
    if (!ReadScrollInfo(bar, info, plat::SIF_RANGE) || info.nMin == value)
        return;
    info.nMin = value;
    WriteScrollInfo(bar, info, plat::SIF_RANGE);
}

void USFlexGrid::SetScrollLargeChange(int32_t bar, int32_t value)
{
    plat::SCROLLINFO info;
    if (!ReadScrollInfo(bar, info, plat::SIF_ALL))
        return;
    info.nPage = static_cast<plat::UINT>(value);
    WriteScrollInfo(bar, info, plat::SIF_RANGE | plat::SIF_PAGE);
}

int32_t USFlexGrid::GetScrollValue(int32_t bar) const
{
    plat::SCROLLINFO info;
    if (!ReadScrollInfo(bar, info, plat::SIF_POS))
        return 0;
    if (bar != 0 && info.nPos > m_lastRow)
        return m_lastRow;
    return info.nPos;
}

// A hidden bar takes no position, so a caller that resets the position must do so before hiding
// the bar.
void USFlexGrid::SetScrollValue(int32_t bar, int32_t value)
{
    if (m_scrollOwner && GetScrollBarVisible(bar)) {
        const int32_t max = GetScrollMax(bar);
        if (value > max)
            value = max;
        // Positions within the frozen columns are ignored: with FreezeAtCol 2 the first accepted
        // horizontal position is 3. This return also passes over the header drawing below.
        if (bar == 0 && value <= m_view->FreezeAtCol)
            return;
        if (value != GetScrollValue(bar)) {
            plat::SCROLLINFO info;
            info.nPos = value;
            WriteScrollInfo(bar, info, plat::SIF_POS);
        }
    }
    if (m_lastRow == -1)
        DrawHeaders(false);
}

bool USFlexGrid::GetScrollBarVisible(int32_t bar) const
{
    return bar != 0 ? m_scrollVisible[1] : m_scrollVisible[0];
}

void USFlexGrid::SetScrollBarVisible(int32_t bar, bool show)
{
    if (!m_scrollOwner)
        return;
    bool& cached = m_scrollVisible[bar != 0 ? 1 : 0];
    // In user mode ShowScrollBar is called each time, even when the cached flag already agrees.
    if (!m_userMode && cached == show)
        return;
    cached = show;
    plat::ShowScrollBar(static_cast<plat::HWND>(m_scrollOwner), bar != 0 ? plat::SB_VERT : plat::SB_HORZ, show);
}

void USFlexGrid::UpdateHorizontalScrollBar(bool bUpdateRange)
{
    if (!m_userMode)
        return;
    const ViewSettings& v = *m_view;
    bool needed = false;
    if (Cols() < 1) {
        if (bUpdateRange) {
            SetScrollMax(0, 0);
            SetScrollValue(0, 0);
        }
    } else {
        const double tpp = twipsPerPixelX();
        const double border = m_borderStyle == 1 ? 2 * tpp : 0;
        double available, margin;
        // UpdateScrollBars settles this bar first, so the vertical flag is still that of the
        // previous layout.
        if (m_scrollVisible[1]) {
            available = Width() - AssumedBar * tpp - border;
            margin = 20;
        } else {
            available = Width() - border;
            margin = -20;
        }
        if (v.ShowRowNumbers)
            available -= m_rowNumberWidth * tpp;
        int32_t count = 0;
        // Counts the leading columns from which the rest still does not fit; that count becomes
        // the maximum. Three columns of 1000 with 2100 available and margin -20: from column 0,
        // 2980 is too wide; from column 1, 1980 fits, so the maximum is 1. Hidden columns add no
        // width but still count as starts.
        for (int32_t start = 0; start <= LastColIndex(); ++start) {
            double sum = 0;
            for (int32_t c = start; c <= LastColIndex(); ++c)
                if (m_columns[static_cast<size_t>(c)].visible)
                    sum += m_columns[static_cast<size_t>(c)].width;
            if (sum + margin > available) {
                ++count;
                needed = true;
            } else {
                break;
            }
        }
        if (bUpdateRange) {
            if (needed) {
                SetScrollMax(0, count);
            } else {
                // The position is reset before the call below hides the bar, as SetScrollValue
                // would ignore it afterwards.
                SetScrollMax(0, 0);
                SetScrollValue(0, 0);
            }
        }
    }
    // ScrollBars 0 allows this bar alone, 1 the vertical one alone, 2 both; any other value shows
    // neither.
    SetScrollBarVisible(0, needed && (v.ScrollBars == 0 || v.ScrollBars == 2));
}

void USFlexGrid::UpdateScrollBars(bool bUpdateRange)
{
    if (!m_userMode)
        return;
    const ViewSettings& v = *m_view;
    if (!m_scrollOwner)
        AttachScrollBars(hWnd());
    // The horizontal bar comes first because its thickness is taken from the height left for the
    // rows.
    UpdateHorizontalScrollBar(bUpdateRange);
    bool needed = false;
    const bool horizontal = m_scrollVisible[0];
    auto notNeeded = [&] {
        if (bUpdateRange) {
            SetScrollMax(1, 0);
            SetScrollValue(1, 0);
        }
    };
    // A grid of no rows or one row never gets a vertical bar, however tall that row is.
    if (m_lastRow <= 0) {
        notNeeded();
    } else {
        const double available = ScaleHeight() - (m_borderStyle == 1 ? 2 : 0) - (horizontal ? AssumedBar : 0);
        double used = m_metrics.HeaderBottom - 1;
        for (int32_t r = 0; r <= m_lastRow && !needed; ++r) {
            const GridRow* row = storedRow(r);
            if (row && row->visible)
                used += row->height;
            if (used > available)
                needed = true;
        }
        if (!needed) {
            used += (m_totalLineShow ? m_defaultRowHeight : 0) - (horizontal ? AssumedBar : 0);
            needed = used > available;
        }
        if (!needed) {
            notNeeded();
        } else {
            used = m_metrics.HeaderBottom + (m_totalLineShow ? m_defaultRowHeight : 0) - (horizontal ? AssumedBar : 0);
            int32_t fit = -1;
            bool overflow = false;
            // fit ends as the index of the last row that fits counting from the top, or -1 if not
            // even the first does; hidden rows count without adding height.
            for (int32_t r = 0; r <= m_lastRow; ++r) {
                const GridRow* row = storedRow(r);
                if (row && row->visible)
                    used += row->height;
                if (used > available) {
                    overflow = true;
                    break;
                }
                ++fit;
            }
            // With m_lastRow 99 and fit 19, twenty rows fit and the maximum is 80, so that rows 80
            // to 99 fill the last page. Where heights may differ the maximum is one more, 81,
            // since fit was measured on the top rows only.
            if (bUpdateRange)
                SetScrollMax(1, (v.AllowRowResizing || (m_allowWordWrap && overflow)) ? m_lastRow - fit + 1 : m_lastRow - fit);
        }
    }
    SetScrollBarVisible(1, needed && (v.ScrollBars == 1 || v.ScrollBars == 2));
}

int32_t USFlexGrid::VisibleHeight() const
{
    // Height 5000 with the horizontal bar shown leaves 4725, which is odd and becomes 4720;
    // without the bar it is 4980.
    return evenedTwips(static_cast<double>(Height()) - (m_scrollVisible[0] ? 275 : 20));
}

int32_t USFlexGrid::VisibleWidth() const
{
    double w = static_cast<double>(Width()) - (m_scrollVisible[1] ? 275 : 20);
    if (m_view->ShowRowNumbers)
        w -= m_rowNumberWidth * twipsPerPixelX();
    return evenedTwips(w);
}

// Not a plain read: it runs the whole layout, which may change ranges, positions and both bars.
// Outside user mode the layout returns at once and the last stored flag is the answer.
bool USFlexGrid::VerticalScrollBarVisible()
{
    UpdateScrollBars(true);
    return m_scrollVisible[1];
}

bool USFlexGrid::HorizontalScrollBarVisible()
{
    UpdateScrollBars(true);
    return m_scrollVisible[0];
}

int32_t USFlexGrid::ScrollBars() const
{
    return m_view->ScrollBars;
}

void USFlexGrid::setScrollBars(int32_t value)
{
    m_view->ScrollBars = value;
    PropertyChanged(QStringLiteral("ScrollBars"));
}

bool USFlexGrid::ScrollTrack() const
{
    return m_view->ScrollTrack;
}

void USFlexGrid::setScrollTrack(bool value)
{
    m_view->ScrollTrack = value;
    PropertyChanged(QStringLiteral("ScrollTrack"));
}

} // namespace vellumark
