/*
 * Runs the control on a windowless platform timer whose callback raises Timer_. Changes of
 * interval, attachment or enabled state lead to restart, which drops the old timer and sets a new
 * one only when all conditions hold, so a change also begins the interval afresh.
 */
#include "platform/forms/Timer.h"

#include "platform/win/Timers.h"

namespace plat::forms {

Timer::~Timer()
{
    // The callback holds this object's address, so the timer must end first.
    stop();
}

void Timer::setInterval(int32_t milliseconds)
{
    m_interval = milliseconds < 0 ? 0 : milliseconds;
    restart();
}

void Timer::attach()
{
    m_attached = true;
    restart();
}

void Timer::detach()
{
    m_attached = false;
    stop();
}

void Timer::stop()
{
    if (m_id)
        KillTimer(0, m_id);
    m_id = 0;
}

void Timer::restart()
{
    stop();
    if (!m_attached || !Enabled() || m_interval <= 0)
        return;
    m_id = SetTimer(0, 0, static_cast<UINT>(m_interval), [this](HWND, UINT, UINT_PTR, DWORD) { Timer_.raise(); });
}

void Timer::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Interval"), m_interval, 0);
    restart();
}

void Timer::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Interval"), m_interval, 0);
}

} // namespace plat::forms
