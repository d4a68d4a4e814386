#pragma once
// The time a conversion has left, from the converter's reported positions.
// The pace is measured from the first position that moves, so the
// converter's start-up does not count, and each new estimate is blended
// with the last one (run down by the time since), so it settles instead
// of jumping from report to report.

#include <optional>

namespace vidlark {

class RemainingTime {
public:
    // Forgets the run: the next position starts a new one.
    void reset();
    // The converter is at `position` seconds of the media (of `duration`)
    // at `clock` seconds. The time left in seconds once the pace is known.
    std::optional<double> report(double position, double clock, double duration);

private:
    // The first moving position and when it came.
    double m_startPosition = -1;
    double m_startClock = 0;
    // The last estimate and when it was made.
    double m_estimate = -1;
    double m_estimateClock = 0;
};

} // namespace vidlark
