// The alpha image control towards the pointer and time: the hit shape from
// the picture's alpha, mouse enter and exit by the container's hit tests and
// a 100 ms poll, the hand-over between the controls of one container, the
// forwarded events and the opacity fade.

#include <algorithm>

#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"

#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace vellumark {

namespace {

// Milliseconds until the next hover check. If no further hit test reports that the pointer has
// left, the exit is noticed after about one interval.
constexpr plat::UINT pollInterval = 100;

} // namespace

// ---- Hit shape ----

void ZIDurirIdodi::BuildHitRegion()
{
    const plat::RECT whole{0, 0, static_cast<int32_t>(ScaleWidth()), static_cast<int32_t>(ScaleHeight())};
    // In the designer or when disabled, the picture's alpha plays no part and the rectangle covers
    // the control.
    if (!Enabled() || !m_userMode) {
        m_hitRect = whole;
        return;
    }
    if (m_dib && m_dib->Handle() && m_hitTest != 0) {
        if (m_hitRegion)
            plat::DeleteObject(m_hitRegion);
        m_hitRegion = 0;
        // The property counts from 1 and the region styles from 0, so hit test 3 asks for style 2.
        const auto style = static_cast<ENUM_REGION_STYLES>(m_hitTest - 1);
        if (!m_cacheDib) {
            // A cache of the moment: the picture as laid out on a control-sized surface.
            m_props |= propCacheActive;
            const bool shadow = ShadowEnabled();
            // The shadow bit is lowered only for this drawing and raised again if it was set, so
            // the user's setting survives.
            m_props &= ~propShadowEnabled; // the shadow is not part of the shape
            BuildRenderCache(true, false);
            if (shadow)
                m_props |= propShadowEnabled;
            if (m_cacheDib)
                m_hitRegion = m_cacheDib->CreateRegion(style, 0, 0);
            // This cache served the shape alone. Bit and picture go together, or later calls would
            // take it for a standing cache.
            m_props &= ~propCacheActive;
            m_cacheDib.reset();
        } else {
            m_hitRegion = m_cacheDib->CreateRegion(style, 0, 0);
        }
        // Mode 1 needs only the bounding box: a region reaching from (10, 5) to (40, 25) leaves
        // that rectangle and is deleted. Without a region the rectangle is empty and no point hits
        // it. A region handle of 0 tells HoverTick to test the rectangle.
        if (m_hitTest == 1) {
            m_hitRect = {};
            if (m_hitRegion)
                plat::GetRgnBox(m_hitRegion, &m_hitRect);
            if (m_hitRegion)
                plat::DeleteObject(m_hitRegion);
            m_hitRegion = 0;
        }
        // The shape follows the picture's drawing offsets.
        const int32_t dx = m_layout.imgOffsetX, dy = m_layout.imgOffsetY;
        if (m_hitRegion)
            plat::OffsetRgn(m_hitRegion, dx, dy);
        else
            m_hitRect = {m_hitRect.left + dx, m_hitRect.top + dy, m_hitRect.right + dx, m_hitRect.bottom + dy};
        return;
    }
    if (m_hitRegion)
        plat::DeleteObject(m_hitRegion);
    m_hitRegion = 0;
    m_hitRect = whole;
}

// ---- Hit test and mouse-over tracking ----

void ZIDurirIdodi::UserControl_HitTest(float X, float Y, int16_t& HitResult)
{
    if (!m_userMode) {
        if (HitResult == 0)
            HitResult = 3; // the whole rectangle can be picked in the designer
        return;
    }
    if (!m_crossTalk)
        return;
    ICrossComm* holder = m_crossTalk->CapturedControl();
    ICrossComm* me = this;
    // This control already has the pointer, so only a miss matters. The timer and tag are cleared
    // before the holder, which leaves ReleaseMouseCapture nothing to stop, only the event to
    // raise.
    if (holder == me) {
        if (HitResult == 0) {
            killPollTimer();
            setTag(QString());
            m_crossTalk->CapturedControl(nullptr); // raises MouseExit through ReleaseMouseCapture
        }
        return;
    }
    // The previous holder is let go first, so its MouseExit comes before this control's
    // MouseEnter. A handler may change things meanwhile, which is why m_crossTalk is tested again
    // below.
    if (holder)
        m_crossTalk->CapturedControl(nullptr);
    if (HitResult != 3 || !m_crossTalk)
        return;
    plat::POINT cursor{}, origin{0, 0};
    plat::GetCursorPos(&cursor);
    plat::ClientToScreen(m_containerHwnd, &origin);
    // Works out where the control lies in the container. With the cursor at (530, 320), the
    // container's origin at (500, 300) and a hit at (10, 5), the offset is (20, 15). HoverTick
    // subtracts it to get back to control coordinates.
    m_containerOffset = {cursor.x - origin.x - static_cast<int32_t>(X), cursor.y - origin.y - static_cast<int32_t>(Y)};
    m_crossTalk->CapturedControl(me);
    // A MouseEnter handler may destroy the control. The weak token shows this without touching a
    // member, and the poll starts only if the control still lives.
    const std::weak_ptr<void> life = lifeToken();
    MouseEnter.raise();
    if (life.expired())
        return;
    setPollTimer();
}

void ZIDurirIdodi::setPollTimer()
{
    if (!m_containerHwnd)
        return;
    const std::weak_ptr<void> life = lifeToken();
    // The callback can outlast the control, so it checks the token before it uses this.
    plat::SetTimer(m_containerHwnd, pollTimerId(), pollInterval, [this, life](plat::HWND hwnd, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        if (!life.expired())
            HoverTick(hwnd, id);
    });
    setTag(QStringLiteral("Timer"));
}

void ZIDurirIdodi::killPollTimer()
{
    if (m_containerHwnd)
        plat::KillTimer(m_containerHwnd, pollTimerId());
}

void ZIDurirIdodi::killFadeTimer()
{
    if (m_containerHwnd)
        plat::KillTimer(m_containerHwnd, fadeTimerId());
}

void ZIDurirIdodi::HoverTick(plat::HWND hWnd, plat::UINT_PTR timerId)
{
    // Each tick stops its timer, and setPollTimer starts it anew only while the pointer is inside.
    // No second tick can therefore arrive during the exit handling.
    plat::KillTimer(hWnd, timerId);
    if (!m_crossTalk || m_crossTalk->CapturedControl() != static_cast<ICrossComm*>(this)) {
        setTag(QString());
        return;
    }
    plat::POINT cursor{}, origin{0, 0};
    plat::GetCursorPos(&cursor);
    bool inside = false;
    // If another window covers the container at the cursor, the pointer counts as outside.
    if (plat::WindowFromPoint(cursor) == m_containerHwnd) {
        plat::ClientToScreen(m_containerHwnd, &origin);
        const int32_t x = cursor.x - origin.x - m_containerOffset.x;
        const int32_t y = cursor.y - origin.y - m_containerOffset.y;
        inside = m_hitRegion ? plat::PtInRegion(m_hitRegion, x, y) : plat::PtInRect(&m_hitRect, plat::POINT{x, y});
    }
    if (inside) {
        setPollTimer();
        return;
    }
    // Clearing the holder has it let go: ReleaseMouseCapture raises MouseExit.
    m_crossTalk->CapturedControl(nullptr);
    setTag(QString());
}

void ZIDurirIdodi::ReleaseMouseCapture()
{
    // The timer is stopped before the event, so a MouseExit handler finds no poll running.
    if (pollTimerRunning()) {
        killPollTimer();
        setTag(QString());
    }
    MouseExit.raise();
}

// ---- Forwarded events ----

void ZIDurirIdodi::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    // Positions arrive in pixels and are passed on in the container's scale mode, as last read
    // into m_containerScaleMode. The other mouse and drag events do the same.
    const auto mode = static_cast<plat::forms::ScaleMode>(m_containerScaleMode);
    MouseDown.raise(Button, Shift, ScaleX(X, plat::forms::ScaleMode::Pixels, mode), ScaleY(Y, plat::forms::ScaleMode::Pixels, mode));
}

void ZIDurirIdodi::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const auto mode = static_cast<plat::forms::ScaleMode>(m_containerScaleMode);
    MouseUp.raise(Button, Shift, ScaleX(X, plat::forms::ScaleMode::Pixels, mode), ScaleY(Y, plat::forms::ScaleMode::Pixels, mode));
}

void ZIDurirIdodi::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const auto mode = static_cast<plat::forms::ScaleMode>(m_containerScaleMode);
    MouseMove.raise(Button, Shift, ScaleX(X, plat::forms::ScaleMode::Pixels, mode), ScaleY(Y, plat::forms::ScaleMode::Pixels, mode));
}

void ZIDurirIdodi::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    KeyDown.raise(KeyCode, Shift);
}

void ZIDurirIdodi::UserControl_KeyPress(int16_t& KeyAscii)
{
    KeyPress.raise(KeyAscii);
}

void ZIDurirIdodi::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
}

void ZIDurirIdodi::UserControl_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const auto mode = static_cast<plat::forms::ScaleMode>(m_containerScaleMode);
    OLEDragDrop.raise(Data, Effect, Button, Shift, ScaleX(X, plat::forms::ScaleMode::Pixels, mode), ScaleY(Y, plat::forms::ScaleMode::Pixels, mode));
}

void ZIDurirIdodi::UserControl_OLEDragOver(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                                           int16_t& State)
{
    const auto mode = static_cast<plat::forms::ScaleMode>(m_containerScaleMode);
    OLEDragOver.raise(Data, Effect, Button, Shift, ScaleX(X, plat::forms::ScaleMode::Pixels, mode), ScaleY(Y, plat::forms::ScaleMode::Pixels, mode),
                      State);
}

// ---- Fade ----

void ZIDurirIdodi::FadeInOut(int32_t FinalOpacity, int32_t FadeStepPercent, int32_t FadeDelayInterval)
{
    // A new call ends a running fade without FadeTerminated. As this comes before the tests below,
    // a step of 0 simply stops the fade.
    if (m_fadeStep != 0) {
        killFadeTimer();
        m_fadeStep = 0;
    }
    FinalOpacity = std::clamp(FinalOpacity, 0, 100);
    if (FadeStepPercent == 0 || FinalOpacity == m_opacity)
        return;
    // The direction comes from the target, so the sign of the step is dropped. INT32_MIN is
    // handled apart because its absolute value does not fit.
    const int32_t step = FadeStepPercent == INT32_MIN ? INT32_MAX : std::abs(FadeStepPercent);
    m_fadeStep = FinalOpacity < m_opacity ? -step : step;
    m_fadeTarget = FinalOpacity;
    m_fadeInterval = std::max(FadeDelayInterval, 10);
    if (!m_containerHwnd)
        m_containerHwnd = containerWindow();
    // The first step happens at once; the timer only spaces the following ones, by at least 10 ms.
    FadeTick(m_containerHwnd, fadeTimerId());
}

void ZIDurirIdodi::FadeTick(plat::HWND hWnd, plat::UINT_PTR timerId)
{
    plat::KillTimer(hWnd, timerId);
    if (m_fadeStep == 0)
        return;
    // Added in 64 bits because the step may be as large as INT32_MAX.
    const int64_t next = static_cast<int64_t>(m_opacity) + m_fadeStep;
    // A step that would pass the target lands on it. From 100 to 25 in steps of 30 the opacity
    // goes 70, 40, 25. Values on the way lie between start and target, so Opacity does not fold
    // them.
    if ((m_fadeStep < 0 && next <= m_fadeTarget) || (m_fadeStep >= 0 && next >= m_fadeTarget)) {
        // Cleared before Opacity announces the change, so a handler finds no fade running and may
        // start another.
        m_fadeStep = 0;
        const std::weak_ptr<void> life = lifeToken();
        Opacity(m_fadeTarget);
        if (life.expired())
            return;
        FadeTerminated.raise(m_opacity);
        return;
    }
    const std::weak_ptr<void> life = lifeToken();
    Opacity(static_cast<int32_t>(next));
    // The announcement in Opacity may have led to the control's destruction or to the end of the
    // fade. In both cases no further tick may be set.
    if (life.expired() || m_fadeStep == 0)
        return;
    plat::SetTimer(hWnd, timerId, static_cast<plat::UINT>(m_fadeInterval), [this, life](plat::HWND h, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        if (!life.expired())
            FadeTick(h, id);
    });
}

} // namespace vellumark
