// The grid's life: what it makes when born (the inner editor, the tip box,
// its subclassing control), resizing, showing and ending, and the messages
// of its window: focus, the mouse entering and leaving, the scroll bars and
// the wheel.

#include <memory>

#include "platform/forms/DataObject.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/flexgrid/pages/ppgUSFlexGrid.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

void USFlexGrid::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setAutoRedraw(true);
    // The grid sees the keys of its editor first: Enter, Esc and the arrows
    // at the text's edges end the edit before the editor takes them.
    setKeyPreview(true);
    m_columnOrder.assign(1, 0);
    setOLEDropMode(1); // drops reach the host as OLEDragDrop

    plat::forms::ControlDefinition edit;
    edit.className = QStringLiteral("VB.TextBox");
    edit.name = QStringLiteral("txtEdit");
    edit.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    m_txtEdit = dynamic_cast<plat::forms::TextBox*>(ControlsAdd(edit));
    if (m_txtEdit) {
        m_txtEdit->setVisible(false);
        m_txtEdit->KeyPress.connect([this](int16_t& KeyAscii) { txtEdit_KeyPress(KeyAscii); });
        m_txtEdit->DblClick.connect([this] { UserControl_DblClick(); });
    }

    plat::forms::ControlDefinition tip;
    tip.className = QStringLiteral("VB.PictureBox");
    tip.name = QStringLiteral("picToolTip");
    tip.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
    tip.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(1));
    tip.properties.WriteProperty(QStringLiteral("Appearance"), int16_t(0));
    tip.properties.WriteProperty(QStringLiteral("BackColor"), OleColor(0x80000018u));
    tip.properties.WriteProperty(QStringLiteral("ForeColor"), OleColor(0));
    m_picToolTip = dynamic_cast<plat::forms::PictureBox*>(ControlsAdd(tip));
    if (m_picToolTip) {
        m_picToolTip->setVisible(false);
        m_picToolTip->setEnabled(false);
    }

    m_subclass = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_subclass)
        m_subclass->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam, int32_t&) {
                USSubClass1_WndProc(uMsg, wParam, lParam);
            });
}

void USFlexGrid::startSubclassing()
{
    if (!m_userMode || !m_subclass || !hWnd())
        return;
    m_subclass->StartSubclass(static_cast<plat::HWND>(hWnd()), eMsgWhen::MSG_AFTER,
                              {static_cast<int32_t>(plat::WM_SETFOCUS), static_cast<int32_t>(plat::WM_KILLFOCUS),
                               static_cast<int32_t>(plat::WM_HSCROLL), static_cast<int32_t>(plat::WM_VSCROLL),
                               static_cast<int32_t>(plat::WM_MOUSEMOVE), static_cast<int32_t>(plat::WM_MOUSELEAVE),
                               static_cast<int32_t>(plat::WM_MOUSEHOVER), static_cast<int32_t>(plat::WM_MOUSEWHEEL)});
}

void USFlexGrid::UserControl_Resize()
{
    if (!m_userMode) {
        Cls();
        // The designer shows the columns of the text as they stand.
        ParseHeaderFormatString();
        DrawGridBorder(true);
        return;
    }
    // At run time the rows, widths, order, sort and looks stay: only the
    // layout follows the new size. The image is painted again whatever
    // Redraw says (a grid its host has not switched on yet would otherwise
    // stay blank); the pass clears it first.
    CalcLayoutMetrics();
    UpdateScrollBars(true);
    DrawGrid(true);
}

void USFlexGrid::UserControl_Show()
{
    m_controlShown = true;
    // The tip box floats over everything: a tool window of the desktop.
    if (m_userMode && m_picToolTip && m_picToolTip->hWnd() && !m_toolTipFloating) {
        const auto box = static_cast<plat::HWND>(m_picToolTip->hWnd());
        plat::SetParent(box, plat::GetDesktopWindow());
        plat::SetWindowLongPtr(box, plat::GWL_EXSTYLE, plat::WS_EX_TOOLWINDOW);
        m_toolTipFloating = true;
    }
}

void USFlexGrid::UserControl_Terminate()
{
    // Routines still on the stack below a host handler stop here.
    *m_alive = false;
    releaseTaskbar();
    // The page goes with its grid, while the windows still exist.
    m_page.reset();
    m_shutDown = true;
    m_paintSuppressed = true;
    m_scrollOwner = 0;
    m_painting = false;
    m_redrawSetting = false;
    m_editPending = false;
    m_columns.clear();
    m_rows.clear();
    cellsTouched();
    m_columnOrder.clear();
    m_rowOrder.clear();
    ++m_rowOrderChanges;
    m_formats.clear();
    m_lastRow = -1;
}

void USFlexGrid::UserControl_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    OLEDragDrop.raise(Data, Effect, Button, Shift, X, Y);
}

// ------------------------------------------------------------- messages

void USFlexGrid::USSubClass1_WndProc(uint32_t uMsg, uint64_t wParam, int64_t lParam)
{
    (void)lParam;
    if (!m_userMode || m_inPaint || m_shutDown)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    switch (uMsg) {
    case plat::WM_SETFOCUS:
        if (m_view->FocusRectHide && m_mouseInside)
            DrawGrid(m_painting, false);
        break;
    case plat::WM_KILLFOCUS:
        // The focus going to the grid's own editor under the mouse keeps the edit open.
        if (!m_mouseInside && m_editPending) {
            UpdateCell(false);
            if (ended(alive))
                return;
        }
        if (m_view->FocusRectHide && !m_mouseInside) {
            DrawGrid(m_painting, true);
            if (ended(alive))
                return;
        }
        m_mouseInside = false;
        break;
    case plat::WM_MOUSEMOVE:
        if (!m_mouseInside) {
            m_mouseInside = true;
            modMain::TrackMouseLeave(static_cast<plat::HWND>(hWnd()));
            MouseEnter.raise();
        }
        break;
    case plat::WM_MOUSELEAVE:
        if (m_mouseInside) {
            m_mouseInside = false;
            HideCellToolTip();
            setMousePointer(0);
            DrawHeaders(false);
            if (ended(alive))
                return;
            plat::forms::UserControl::Refresh();
            MouseExit.raise();
        }
        break;
    case plat::WM_HSCROLL:
    case plat::WM_VSCROLL:
    case plat::WM_MOUSEWHEEL:
        handleScrollMessage(uMsg, wParam);
        break;
    default:
        break;
    }
}

void USFlexGrid::handleScrollMessage(uint32_t uMsg, uint64_t wParam)
{
    const std::weak_ptr<bool> alive = m_alive;
    setMousePointer(0);
    m_scrolling = true;
    m_lastEditKey = 0;
    const int32_t oldH = GetScrollValue(0);
    const int32_t oldV = GetScrollValue(1);
    int32_t bar = uMsg == plat::WM_HSCROLL ? 0 : 1;
    int32_t code = static_cast<int32_t>(wParam & 0xFFFF);
    const bool wheel = uMsg == plat::WM_MOUSEWHEEL;
    if (wheel) {
        if (wParam & plat::MK_CONTROL)
            bar = 0; // Ctrl + wheel scrolls sideways
        const auto distance = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
        code = distance < 0 ? plat::SB_LINEDOWN : plat::SB_LINEUP;
    }
    HideCellToolTip();
    bool repaint = true;
    const int32_t position = GetScrollValue(bar);

    // One visible row (three for the wheel) or column on from the bar's
    // position; locked rows are stops, hidden ones are passed over.
    const auto step = [&](bool forward) {
        int32_t target = position;
        if (bar == 1) {
            const int32_t count = wheel ? 3 : 1;
            const int32_t current = m_row;
            m_row = position;
            target = forward ? NextVisibleRow(count, true) : PreviousVisibleRow(count, true);
            m_row = current;
        } else {
            const int32_t next = visibleColumnFrom(position, forward ? 1 : -1);
            if (next >= 0)
                target = next;
        }
        return target;
    };
    switch (code) {
    case plat::SB_LINEUP:
        if (GetScrollBarVisible(bar)) {
            int32_t target = step(false);
            if (target > position)
                target = 0;
            SetScrollValue(bar, target);
        }
        break;
    case plat::SB_LINEDOWN:
        if (GetScrollBarVisible(bar)) {
            int32_t target = step(true);
            if (target < position)
                target = GetScrollMax(bar);
            SetScrollValue(bar, std::min(target, GetScrollMax(bar)));
        }
        break;
    case plat::SB_PAGEUP:
        SetScrollValue(bar, position - 1);
        break;
    case plat::SB_PAGEDOWN:
        SetScrollValue(bar, position + 1);
        break;
    case plat::SB_THUMBTRACK: {
        plat::SCROLLINFO info;
        if (ReadScrollInfo(bar, info, plat::SIF_TRACKPOS))
            SetScrollValue(bar, info.nTrackPos);
        repaint = m_view->ScrollTrack;
        break;
    }
    case plat::SB_TOP: {
        plat::SCROLLINFO info;
        if (ReadScrollInfo(bar, info, plat::SIF_RANGE))
            SetScrollValue(bar, info.nMin);
        break;
    }
    case plat::SB_BOTTOM:
        SetScrollValue(bar, GetScrollMax(bar));
        break;
    case plat::SB_ENDSCROLL:
        if (!m_view->ScrollTrack) {
            DrawGrid(m_painting, false);
            if (ended(alive))
                return;
            repaint = false;
        }
        break;
    default:
        break;
    }
    if (GetScrollValue(0) != oldH || GetScrollValue(1) != oldV) {
        UpdateCell(false);
        if (ended(alive))
            return;
        if (repaint) {
            DrawGrid(m_painting, false);
            if (ended(alive))
                return;
        }
        Scroll.raise();
        if (ended(alive))
            return;
    }
    m_scrolling = false;
}

} // namespace vellumark
