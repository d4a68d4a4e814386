#pragma once
// The first free name of a sequence, for a file the program puts beside
// others without replacing any: a copy's result ("video.mp4", then
// "video(1).mp4"...), a kept list ("lista.Tb.bak", "lista.Tb(1).bak"...),
// something moved aside ("x.danificado-<time>", "-2"...). Each caller keeps
// its own names; the walk over them is this one. A name is free only when
// taking it succeeds (a create or rename that never replaces): a name found
// free by a look first may be taken by another before it is used.

#include <functional>

#include <QString>

namespace plat {

// Names held that are passed over before the walk gives up.
inline constexpr int kFreeNameAttempts = 1000;

// Tries `take` on `nameAt(0)`, `nameAt(1)`... in turn. `take` makes or
// moves something at the name without replacing what is there: true when it
// did; false with errno EEXIST when something holds the name (the next is
// tried), false with any other errno when the name cannot be had for
// another cause (the walk stops). The name taken; empty when none was, with
// errno EEXIST when every one of kFreeNameAttempts names was held.
QString takeFreeName(const std::function<QString(int)>& nameAt, const std::function<bool(const QString&)>& take);

// The n-th name of the copies of `path`: the path itself for 0, else
// "stem(n).ext", the extension read from the last path element (a name
// without one, or one whose only dot leads it, gets "(n)" at its end).
// Each holds within a name's limit: its stem is cut between characters
// as much as it needs (FittedNames.h).
QString numberedName(const QString& path, int n);

} // namespace plat
