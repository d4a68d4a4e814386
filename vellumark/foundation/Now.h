#pragma once
// The library's clock: the current local date and time. Tests pin it.

#include <optional>

#include <QDateTime>

namespace vellumark {

QDateTime Now();
// std::nullopt returns to the system clock.
void setNowForTests(std::optional<QDateTime> fixed);

} // namespace vellumark
