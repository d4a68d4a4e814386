#pragma once
// Date serial numbers: whole days since 30 December 1899 (day 0), the time of
// day as the fraction. Before day 0 the whole part counts back and the
// fraction still adds the time of day (-1.25 is 29 December 1899, 06:00).
// Times are local, without a time zone, as the programs keep them.

#include <optional>

#include <QDate>
#include <QDateTime>

namespace plat {

double toDateSerial(const QDateTime& dateTime);
double toDateSerial(const QDate& date);
// std::nullopt for NaN, infinities and serials outside years 100..9999.
std::optional<QDateTime> fromDateSerial(double serial);

} // namespace plat
