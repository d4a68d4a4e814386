// USForm window-message handling: the host form's size, paint, activation,
// maximised size and close command; the caption's hover looks, buttons,
// drag, sizing zones and double click; the edges' sizing.

#include "vellumark/controls/form/USForm.h"

#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// A plain form is never shorter than this (twips).
constexpr float MinimumHostHeight = 490;

} // namespace

void USForm::SubscribeHostMessages()
{
    if (!m_subclass)
        return;
    // These messages arrive after the host has handled them, so its size and state are already the
    // new ones.
    m_subclass->StartSubclass(m_hWnd, eMsgWhen::MSG_AFTER,
                              {plat::WM_LBUTTONDOWN, plat::WM_RBUTTONDOWN, plat::WM_LBUTTONUP, plat::WM_RBUTTONUP, plat::WM_NCLBUTTONDOWN,
                               plat::WM_NCRBUTTONDOWN, plat::WM_NCLBUTTONUP, plat::WM_NCRBUTTONUP, plat::WM_SIZE, plat::WM_PAINT,
                               plat::WM_GETMINMAXINFO, plat::WM_ACTIVATEAPP});
    // The close command is taken before the host's own handling, so that a
    // close runs once: one QueryUnload, one fade.
    m_subclass->AddMessages(m_hWnd, eMsgWhen::MSG_BEFORE, {plat::WM_SYSCOMMAND});
}

void USForm::SubscribeFrameMessages()
{
    if (!m_subclass)
        return;
    // WM_MOUSELEAVE comes only after captionMessage has asked for it through TrackMouseLeave.
    if (m_picT)
        m_subclass->StartSubclass(m_picT->hWnd(), eMsgWhen::MSG_AFTER,
                                  {plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONUP, plat::WM_LBUTTONDOWN, plat::WM_MOUSEMOVE, plat::WM_MOUSELEAVE});
    for (PictureBox* edge : {m_picL, m_picR, m_picB})
        if (edge)
            m_subclass->StartSubclass(edge->hWnd(), eMsgWhen::MSG_AFTER, {plat::WM_LBUTTONUP, plat::WM_LBUTTONDOWN, plat::WM_MOUSEMOVE});
}

// Stops the host window first, then the caption and the edges, and finalises the subclass object
// when no window of the frame is left on it.
void USForm::UnloadSubClass()
{
    if (!m_subclass)
        return;
    m_subclass->StopSubclass(m_hWnd, true);
    if (m_picT)
        m_subclass->StopSubclass(m_picT->hWnd());
    for (PictureBox* edge : {m_picB, m_picL, m_picR})
        if (edge)
            m_subclass->StopSubclass(edge->hWnd());
    m_subclass->FinalizeSubclass();
}

void USForm::DeactivateForm()
{
    // Cleared first: from here on FrameWindowProc drops further messages and HostWindowState
    // answers 0.
    m_inRunMode = false;
    UnloadSubClass();
    releaseTaskbar();
    // The handler only starts a timer, so the unload does not run inside the message that asked
    // for it.
    if (m_timerUnload)
        m_timerUnload->setEnabled(true);
}

int32_t USForm::HostWindowState() const
{
    // 0 is normal, 1 minimised and 2 maximised. Outside run mode or without a host the answer is
    // 0, as for a normal window.
    return m_inRunMode && host() ? host()->WindowState() : 0;
}

void USForm::ClearCaptionHover()
{
    if (!m_inRunMode || !m_showControlBox)
        return;
    // Forgetting the painted button makes the next move over a button repaint it, even if it is
    // the same one.
    m_paintedHoverButton = 0;
    if (m_hoverButton != 0 && m_picT) {
        m_picT->setToolTipText(QString());
        int16_t state = 0;
        PaintCaptionBar(state);
    }
}

void USForm::sendToHost(plat::UINT message, plat::WPARAM wParam)
{
    // SendMessage returns only after the host has handled the message, which for sizing and
    // dragging means at the end of the mouse action. Callers use no members after it, as the
    // control may be gone by then.
    plat::SendMessage(m_hWnd, message, wParam, 0);
}

void USForm::FrameWindowProc(bool bBefore, bool& bHandled, plat::LRESULT& lReturn, plat::HWND hWnd, plat::UINT uMsg,
                             plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (!m_inRunMode || !host())
        return;
    if (bBefore) {
        // Only a close command on a form that shows its close button is taken over; otherwise the
        // host handles it as usual.
        if (hWnd == m_hWnd && uMsg == plat::WM_SYSCOMMAND && wParam == plat::SC_CLOSE && m_showControlBox && m_showClose) {
            bHandled = true;
            lReturn = 0;
            DeactivateForm();
        }
        // Messages in the before phase end here. The rest is sorted below by the window that
        // received it: host, caption or one of the edges.
        return;
    }
    if (hWnd == m_hWnd)
        hostMessage(uMsg, wParam, lParam);
    else if (m_picT && hWnd == m_picT->hWnd())
        captionMessage(uMsg, wParam, lParam);
    else
        for (PictureBox* edge : {m_picL, m_picR, m_picB})
            if (edge && hWnd == edge->hWnd()) {
                edgeMessage(edge, uMsg, wParam, lParam);
                // Only one edge can match, and the handler may have run a whole sizing action, so
                // the loop does not go on.
                break;
            }
}

void USForm::hostMessage(plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    Form* h = host();
    switch (uMsg) {
    case plat::WM_SIZE: {
        m_hostHeightTwips = static_cast<float>(h->Height());
        m_hostWidthTwips = static_cast<float>(h->Width());
        const bool minimised = h->WindowState() == 1;
        // A minimised host keeps its frame as it is; only the stored sizes change.
        if (!minimised) {
            // The height is corrected in twips, so a form of 300 becomes 490. The move brings a
            // WM_SIZE of its own.
            SetParentScaleMode(true);
            if (m_hostHeightTwips < MinimumHostHeight)
                h->Move(h->Left(), h->Top(), h->Width(), static_cast<int32_t>(MinimumHostHeight));
            SetParentScaleMode(false);
            // The fade belongs to the first showing and is not repeated once the frame is built.
            if (!m_frameBuilt)
                FadeInHost();
            RefreshGradient();
            RedrawFrame();
        }
        break;
    }
    case plat::WM_PAINT:
        m_hostHeightTwips = static_cast<float>(h->Height());
        m_hostWidthTwips = static_cast<float>(h->Width());
        // The restyle inside the build lets pending events run, and a paint
        // among them must not start a second build.
        if (!m_frameBuilt && !m_picL && !m_buildingFrame) {
            const std::shared_ptr<bool> alive = m_alive;
            m_buildingFrame = true;
            CreateEdgePictures();
            // The build runs pending events; if they ended the control, no member may be written.
            if (!*alive)
                return;
            m_buildingFrame = false;
            // Set whatever the build achieved, so it is not tried again. RedrawFrame does nothing
            // before this point.
            m_frameBuilt = true;
        }
        RedrawFrame();
        break;
    case plat::WM_ACTIVATEAPP: {
        const std::shared_ptr<bool> alive = m_alive;
        m_hostActive = wParam != 0;
        // The frame takes its new colours before the event is raised, so a handler sees the host
        // in its new look.
        RedrawFrame();
        if (*alive)
            FormActivated.raise(m_hostActive);
        break;
    }
    case plat::WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<plat::MINMAXINFO*>(lParam)) {
            // Read anew each time, so a panel that was moved or resized counts. With a 40 pixel
            // panel on the left of a 1920 by 1080 screen the position is 40, 0 and the size 1880
            // by 1080.
            ReadWorkArea();
            // The work area itself, wherever the panels are.
            info->ptMaxSize = {m_workArea.width(), m_workArea.height()};
            info->ptMaxPosition = {m_workArea.left, m_workArea.top};
        }
        break;
    default:
        break;
    }
}

void USForm::captionMessage(plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    const std::shared_ptr<bool> alive = m_alive;
    const bool flat = m_theme != 0 && m_theme != 1;
    switch (uMsg) {
    case plat::WM_MOUSEMOVE: {
        if (!m_showControlBox || !PointFromLParam(lParam) || !m_picT || !m_inRunMode)
            return;
        const int32_t x = m_mousePoint.x, y = m_mousePoint.y;
        const int32_t sw = m_picT->surface().widthPixels();
        bool hover = false;
        // The outer three columns on each side do not count as hover and go to the sizing pointer
        // below.
        if (x >= 3 && x <= sw - 3) {
            if (flat ? y <= 21 : (y >= 6 && y <= 26))
                hover = true;
            else if (flat || y >= 3)
                ClearCaptionHover();
        }
        if (hover) {
            HitTestCaptionButtons(x, y);
            // Repaints only when the pointer reaches another button or leaves one, not on each
            // move.
            if (m_hoverButton != m_paintedHoverButton) {
                // For mouse messages wParam holds the buttons and keys that are down, so a value
                // other than 0 gives the pressed look.
                int16_t state = CaptionButtonState(wParam != 0);
                PaintCaptionBar(state);
                m_paintedHoverButton = m_hoverButton;
            }
        } else {
            if (!m_allowResize)
                return;
            // 7 is the vertical sizing pointer, 8 and 6 are the diagonal ones for the left and
            // right corner, and 0 is the default. A maximised host gets the default, as do rows
            // from 6 down between the corners.
            int16_t pointer = 7;
            if (HostWindowState() == 2)
                pointer = 0;
            else if (x < 8)
                pointer = 8;
            else if (x > plat::roundToInt32Saturated(static_cast<float>(sw) - 8))
                pointer = 6;
            else if (y >= 6)
                pointer = 0;
            m_picT->setMousePointer(pointer);
        }
        // A leave request is used up by the leave it reports, so it is made again while the mouse
        // moves.
        modMain::TrackMouseLeave(m_picT->hWnd());
        break;
    }
    case plat::WM_MOUSELEAVE:
        ClearCaptionHover();
        break;
    case plat::WM_LBUTTONDOWN: {
        if (!PointFromLParam(lParam) || !m_picT || !m_inRunMode)
            return;
        const int32_t x = m_mousePoint.x, y = m_mousePoint.y;
        // On a flat bar every row counts as caption. In the bitmap themes the rows above 6 and
        // below 26 ask for sizing instead.
        const bool band = flat ? y < m_picT->surface().heightPixels() : (y >= 6 && y <= 26);
        if (!band) {
            if (!m_allowResize || !pump())
                return;
            // The button press gave the mouse to the caption picture; it must be released before
            // the host can start its own sizing loop.
            plat::ReleaseCapture();
            const int32_t sw = m_picT->surface().widthPixels();
            // On a bar 400 wide, x below 8 is the left corner and x above 392 the right one.
            sendToHost(plat::WM_NCLBUTTONDOWN, x < 8                                           ? plat::HTTOPLEFT
                                                : x > plat::roundToInt32Saturated(static_cast<float>(sw) - 8) ? plat::HTTOPRIGHT
                                                                                                 : plat::HTTOP);
            // The press ends with its sizing request: no drag follows it.
            return;
        }
        if (m_showControlBox) {
            HitTestCaptionButtons(x, y);
            int16_t state = CaptionButtonState(wParam != 0);
            PaintCaptionBar(state);
            m_paintedHoverButton = m_hoverButton;
        }
        // The comparison is exact, so a press with Shift or Ctrl held starts no drag. A maximised
        // host or a press on a button starts none either.
        if (wParam == plat::MK_LBUTTON && HostWindowState() < 2 && m_allowMove && m_paintedHoverButton == 0) {
            if (!pump())
                return;
            plat::ReleaseCapture();
            // The host takes this for a press on its own title bar and runs the system's move
            // loop.
            sendToHost(plat::WM_NCLBUTTONDOWN, plat::HTCAPTION);
            return;
        }
        pump();
        break;
    }
    case plat::WM_LBUTTONUP: {
        if (!PointFromLParam(lParam) || !m_picT || !m_inRunMode)
            return;
        const int32_t x = m_mousePoint.x, y = m_mousePoint.y;
        if (y < 6 || y > 26 || !m_showControlBox)
            return;
        HitTestCaptionButtons(x, y);
        int16_t state = CaptionButtonState(wParam != 0);
        PaintCaptionBar(state);
        m_paintedHoverButton = m_hoverButton;
        // Kept in a local, because the events run next may change m_hoverButton.
        const int16_t button = m_hoverButton;
        if (!pump() || !m_inRunMode)
            return;
        // Buttons act on release. HitTestCaptionButtons reports only enabled and shown buttons, so
        // a disabled one arrives here as 0.
        switch (button) {
        case 1:
            if (m_showControlBox && m_showMinimize)
                sendToHost(plat::WM_SYSCOMMAND, plat::SC_MINIMIZE);
            break;
        case 2:
            // The same button maximizes a normal host and restores any other.
            if (HostWindowState() == 0) {
                if (m_showControlBox && m_showMaximize)
                    sendToHost(plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE);
            } else {
                sendToHost(plat::WM_SYSCOMMAND, plat::SC_RESTORE);
            }
            break;
        case 3:
            // Close goes straight to the shutdown that the intercepted close command also uses.
            DeactivateForm();
            break;
        default:
            break;
        }
        break;
    }
    case plat::WM_LBUTTONDBLCLK:
        // A double click works as the maximize button does and needs that button shown and
        // enabled.
        if (!m_showControlBox || !m_enableMaximize || !m_showMaximize || !pump() || !m_inRunMode)
            return;
        sendToHost(plat::WM_SYSCOMMAND, HostWindowState() != 0 ? plat::SC_RESTORE : plat::SC_MAXIMIZE);
        break;
    default:
        break;
    }
    (void)alive;
}

void USForm::edgeMessage(PictureBox* edge, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // Edges size the host only in its normal state.
    if (!m_allowResize || HostWindowState() != 0)
        return;
    const int32_t x = plat::LOWORD(static_cast<uint64_t>(lParam));
    const float sw = edge->surface().ScaleWidth();
    if (uMsg == plat::WM_MOUSEMOVE) {
        // On the bottom edge the ends show the diagonal pointers and the rest the vertical one;
        // the side edges use 9, the horizontal one.
        if (edge == m_picB)
            edge->setMousePointer(x < 3 ? 6 : x > plat::roundToInt32Saturated(sw - 3) ? 8 : 7);
        else
            edge->setMousePointer(9);
        return;
    }
    // Sizing starts with the left button alone; with another button or key held the press is
    // ignored.
    if (uMsg != plat::WM_LBUTTONDOWN || wParam != plat::MK_LBUTTON)
        return;
    // The edge must give up the mouse before the host can start sizing. On a bottom edge 300 wide,
    // x above 292 sizes from the right corner and x below 8 from the left.
    plat::ReleaseCapture();
    if (edge == m_picL)
        sendToHost(plat::WM_NCLBUTTONDOWN, plat::HTLEFT);
    else if (edge == m_picR)
        sendToHost(plat::WM_NCLBUTTONDOWN, plat::HTRIGHT);
    else
        sendToHost(plat::WM_NCLBUTTONDOWN, x > plat::roundToInt32Saturated(sw - 8) ? plat::HTBOTTOMRIGHT : x < 8 ? plat::HTBOTTOMLEFT : plat::HTBOTTOM);
}

} // namespace vellumark
