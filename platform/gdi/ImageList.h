#pragma once
// Image lists of the common controls as handles: equal-sized pictures kept
// in order, drawn by index (ImageList_Draw) or handed out as icons. A stale
// handle or an index outside the list fails cleanly (false, 0 or -1).

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace plat {

using HIMAGELIST = uint64_t;

constexpr unsigned ILC_MASK = 0x0001;
constexpr unsigned ILC_COLOR32 = 0x0020;
constexpr unsigned ILD_NORMAL = 0x0000;
constexpr unsigned ILD_TRANSPARENT = 0x0001;

// A list of cx x cy pictures (both at least 1); 0 otherwise.
HIMAGELIST ImageList_Create(int cx, int cy, unsigned flags, int initial, int grow);
bool ImageList_Destroy(HIMAGELIST list);
// Puts a copy of the icon at `index`, or at the end for -1; the new index,
// -1 on failure. The list shows it at its own size.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
int ImageList_GetImageCount(HIMAGELIST list);
bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Where image `index` lies in the list's strip: (index * cx, 0) to ((index + 1) * cx, cy).
bool ImageList_GetImageRect(HIMAGELIST list, int index, RECT* rect);
// Draws image `index` with its top-left corner at (x, y), see-through where
// the picture is (ILD_NORMAL and ILD_TRANSPARENT draw alike: the lists have
// no background colour).
bool ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, unsigned style);
// A new icon of image `index`, owned by the caller (DestroyIcon); 0 on failure.
HICON ImageList_GetIcon(HIMAGELIST list, int index, unsigned flags);

} // namespace plat
