#pragma once
// The halving search shared by the key and identity tables of the image
// lists, and the enumeration cursor their collections share with every
// enumerator over them.

#include <cstdint>

namespace vellumark::imagelists {

struct TableSearch {
    int32_t position = 1; // 1-based: where the value is, or where it belongs
    bool isNew = true;
};

// Over records 1..n kept ascending; `compare(i)` is negative, 0 or positive
// as the value sorts before, with or after record i (1-based).
template <typename Compare>
TableSearch halvingSearch(int32_t n, Compare compare)
{
    TableSearch r;
    int32_t lo = 1, hi = n, mid = 1, c = 0;
    if (n <= 0)
        return r;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        c = compare(mid);
        if (c == 0) {
            r.position = mid;
            r.isNew = false;
            return r;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    r.position = c <= 0 ? mid : mid + 1;
    return r;
}

// Data Reset / Data Next / Data Item of a collection of `count` items.
struct EnumCursor {
    int32_t position = 0;
    void reset() { position = 0; }
    // True (-1) while the advanced position holds an item.
    int32_t next(int32_t count)
    {
        ++position;
        return onItem(count) ? -1 : 0;
    }
    bool onItem(int32_t count) const { return position >= 1 && position <= count; }
};

} // namespace vellumark::imagelists
