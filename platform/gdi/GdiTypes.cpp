/*
 * Computes the overlap and the bounding box of two rectangles, returning false with an empty
 * result when nothing remains, and false without writing when a pointer is null.
 */
#include "platform/gdi/GdiTypes.h"

#include <algorithm>

namespace plat {

bool IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return false;
    // Built in a local first, so `out` may be the same rectangle as `a` or `b`.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (r.isEmpty()) {
        *out = {};
        return false;
    }
    *out = r;
    return true;
}

bool UnionRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return false;
    if (a->isEmpty() && b->isEmpty()) {
        *out = {};
        return false;
    }
    if (a->isEmpty()) {
        *out = *b;
        return true;
    }
    if (b->isEmpty()) {
        *out = *a;
        return true;
    }
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return true;
}

} // namespace plat
