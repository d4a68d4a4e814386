#pragma once
// A count shared by the processes of one user's login session: the number of
// times it was stepped since the session's runtime folder was made. It is a
// 4-byte little-endian signed file in $XDG_RUNTIME_DIR (in VIDLARK_HOME when
// that is set), made with mode 0600, opened without following links and
// stepped under an exclusive lock, so two processes never get one number.
// The file outlives the processes: numbers keep rising within the session.

#include <cstdint>

#include <QString>

namespace plat {

// Adds one and returns the new count. 0 when there is no runtime folder,
// `name` is no plain file name, or the file cannot be made, locked, read or
// written, belongs to another user or does not hold exactly 4 bytes.
std::int32_t StepSessionCounter(const QString& name);

} // namespace plat
