#include "DateSerial.h"

#include <cmath>

namespace plat {

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
// 1 January 100 and 31 December 9999, the range the serials may cover.
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958465.99999999;

} // namespace

double toDateSerial(const QDate& date)
{
    return static_cast<double>(kDayZero.daysTo(date));
}

double toDateSerial(const QDateTime& dateTime)
{
    const double days = toDateSerial(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

std::optional<QDateTime> fromDateSerial(double serial)
{
    if (!std::isfinite(serial) || serial < kMinSerial || serial > kMaxSerial)
        return std::nullopt;
    const double days = std::trunc(serial);
    auto ms = static_cast<qint64>(std::llround(std::fabs(serial - days) * kMsPerDay));
    qint64 wholeDays = static_cast<qint64>(days);
    // A fraction that rounds up to a whole day is the next midnight, also
    // before day zero: the time of a negative serial still runs forward.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++wholeDays;
    }
    return QDateTime(kDayZero.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace plat
