/*
 * Turns successive positions into a smoothed countdown; a report without progress only runs the
 * last estimate down.
 */
#include "vidlark/engines/RemainingTime.h"

#include <algorithm>

namespace vidlark {

namespace {

// How much a new estimate weighs against the last one.
constexpr double kWeight = 0.4;

} // namespace

void RemainingTime::reset()
{
    *this = RemainingTime();
}

std::optional<double> RemainingTime::report(double position, double clock, double duration)
{
    // Written as a negation so that NaN is turned away too.
    if (!(position > 0))
        return std::nullopt;
    if (m_startPosition < 0) {
        m_startPosition = position;
        m_startClock = clock;
        return std::nullopt;
    }
    const double media = position - m_startPosition;
    const double wall = clock - m_startClock;
    if (!(media > 0) || !(wall > 0))
        return m_estimate < 0 ? std::nullopt : std::optional<double>(std::max(0.0, m_estimate - (clock - m_estimateClock)));
    const double fresh = std::max(0.0, duration - position) / (media / wall);
    // With an estimate of 40 made 5 seconds ago and a fresh one of 30, the result is 0.4 * 30 +
    // 0.6 * 35 = 33.
    m_estimate = m_estimate < 0 ? fresh : kWeight * fresh + (1 - kWeight) * std::max(0.0, m_estimate - (clock - m_estimateClock));
    m_estimateClock = clock;
    return m_estimate;
}

} // namespace vidlark
