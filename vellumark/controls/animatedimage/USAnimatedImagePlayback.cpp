// The frame timers of the animated image: playback and the deferred
// decoding of frames 2..N run under two ids on the container's window;
// their closures hold a weak handle to the control, so no tick reaches a
// control that is gone, and every reset kills both.

#include "platform/win/Timers.h"
#include "vellumark/controls/animatedimage/USAnimatedImage.h"

namespace vellumark {

// Picks the wait in milliseconds for the frame on show: a non-zero stepped delay wins outright,
// even below the minimum, otherwise a frame's own delay is raised to the minimum, so delay 0 with
// a minimum of 50 waits 50. The current frame counts from 1 and must not be 0 here.
int32_t USAnimatedImage::frameInterval() const
{
    if (m_steppedDelay != 0)
        return m_steppedDelay;
    return std::max<int32_t>(m_gif.Frames[size_t(m_currentFrame - 1)].Delay, m_minFrameDelay);
}

// The timers are killed on the window they were set on, so this has to run before m_timerWindow
// takes a new value.
void USAnimatedImage::killTimers()
{
    if (m_playbackTimer)
        plat::KillTimer(m_timerWindow, playbackTimerId());
    if (m_deferredTimer)
        plat::KillTimer(m_timerWindow, deferredTimerId());
    m_playbackTimer = m_deferredTimer = false;
}

// Off kills the playback timer alone and leaves a pending deferred decode running. On returns
// false when already playing, with fewer than two frames, or without a window.
bool USAnimatedImage::SetFrameTimer(bool bOn, bool bDeferredLoad)
{
    if (!userMode())
        return false;
    if (!bOn) {
        if (m_playbackTimer)
            plat::KillTimer(m_timerWindow, playbackTimerId());
        m_playbackTimer = false;
        m_action = 0;
        return true;
    }
    if (m_action == 1)
        return false;
    m_action = 0;
    if (!m_currentFrame || m_gif.FrameCount() < 2)
        return false;
    const plat::HWND window = containerWindow();
    if (!window)
        return false;
    if (m_timerWindow != window)
        killTimers();
    m_timerWindow = window;
    const std::weak_ptr<void> life = lifeToken();
    const auto tick = [this, life](plat::HWND hwnd, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        if (!life.expired())
            FrameTimerTick(hwnd, id);
    };
    if (bDeferredLoad) {
        // The action stays 0 while the rest of the frames wait to be decoded; only the playback
        // branch below sets it to 1.
        m_deferredTimer = plat::SetTimer(window, deferredTimerId(), 20, tick) != 0;
        return true;
    }
    m_playbackTimer = plat::SetTimer(window, playbackTimerId(), static_cast<plat::UINT>(frameInterval()), tick) != 0;
    m_action = 1;
    return true;
}

void USAnimatedImage::FrameTimerTick(plat::HWND hWnd, plat::UINT_PTR idEvent)
{
    // A window timer repeats until killed. Ending it here makes each tick a single shot, so the
    // next can be set with the new frame's own delay.
    plat::KillTimer(hWnd, idEvent);
    if (idEvent != playbackTimerId()) {
        if (!m_deferredTimer)
            return;
        m_deferredTimer = false;
        LoadGifFrame(false);
        return;
    }
    m_playbackTimer = false;
    if (!m_currentFrame)
        return;
    const int32_t count = m_gif.FrameCount();
    const int32_t previous = m_currentFrame;
    bool wrapped = false;
    if (++m_currentFrame > count) {
        m_currentFrame = 1;
        wrapped = true;
    }
    bool go = true;
    if (count == 1) {
        m_loopsRemaining = 0;
        m_action = 0;
        go = false;
    } else if (wrapped && m_gif.LogicalScreen.Loops != 0 && --m_loopsRemaining <= 0) {
        // With Loops 1 and three frames, the tick leaving frame 3 wraps to 1 and counts 1 down to
        // 0. The frame goes back to 3 and the loop count is refilled for the next start.
        m_action = 0;
        m_loopsRemaining = m_gif.LogicalScreen.Loops;
        m_currentFrame = count;
        go = false;
    }
    Refresh();
    // Both are copied before the event is raised, because a handler may destroy the control and
    // members cannot be read after that.
    const std::weak_ptr<void> life = lifeToken();
    const uint64_t generation = m_generation;
    raiseFrameChanged(previous, true);
    if (life.expired())
        return;
    if (!go) {
        LoopsEnded.raise();
        return;
    }
    // The handler may have stopped, paused or replaced the animation.
    if (generation != m_generation || m_action != 1 || m_playbackTimer)
        return;
    const std::weak_ptr<void> keep = life;
    m_playbackTimer = plat::SetTimer(hWnd, idEvent, static_cast<plat::UINT>(frameInterval()),
                                     [this, keep](plat::HWND hwnd, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
                                         if (!keep.expired())
                                             FrameTimerTick(hwnd, id);
                                     }) != 0;
}

} // namespace vellumark
