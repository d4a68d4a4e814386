#pragma once
// The one comparison of keys that collections look up without regard to
// letter case: the runtime locale's collation (QLocale() at the time of the
// call) with case ignored, so "Ação" and "AÇÃO" are one key and keys sort
// as the user's locale sorts text. Collections keep their key tables sorted
// by it and search them by halving.

#include <QString>

namespace plat {

// Negative, 0 or positive as `a` sorts before, with or after `b`.
int compareKeys(const QString& a, const QString& b);

inline bool sameKey(const QString& a, const QString& b)
{
    return compareKeys(a, b) == 0;
}

} // namespace plat
