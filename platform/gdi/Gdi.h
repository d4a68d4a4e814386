#pragma once
// The drawing interface every control paints through: device contexts with
// selected pens, brushes, fonts, bitmaps and clip regions, and the drawing
// calls with the pixel rules the controls rely on:
// - a line leaves out its end point; an outline drawn by Rectangle covers
//   right - left by bottom - top pixels, a closed outline through the four
//   corners (w + 1) x (h + 1);
// - drawing writes 0 into the alpha byte of 32-bit pixels; only AlphaBlend,
//   the GDI+ stand-in and direct pixel access write alpha;
// - colours are COLORREF values 0x00BBGGRR, pixels BGRA with B in the low byte.
//
// Objects live in one handle table: a handle is a 64-bit id that is never
// reused, so a deleted or stale handle fails cleanly (0, false, CLR_INVALID).
// All calls belong to the user-interface thread; the table is locked so that
// tests on other threads stay safe. No call throws.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace plat {

using HGDIOBJ = uint64_t;
using HDC = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HICON = HGDIOBJ;
using HCURSOR = HICON;

// ---- object kinds (GetObjectType) ----
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
constexpr int OBJ_PAL = 5;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_MEMDC = 10;
constexpr int OBJ_EXTPEN = 11;

// ---- stock objects ----
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// ---- DC state values ----
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// ---- raster operations ----
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
constexpr uint32_t NOMIRRORBITMAP = 0x80000000;
constexpr uint32_t CAPTUREBLT = 0x40000000;

// ---- clip and region modes ----
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// ---- pens and brushes ----
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_ALTERNATE = 8;
constexpr int PS_STYLE_MASK = 0x0F;
constexpr int PS_COSMETIC = 0;
constexpr int PS_GEOMETRIC = 0x10000;

constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
    uint32_t lopnStyle = PS_SOLID;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};
struct LOGBRUSH {
    uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0; // hatch style, or the pattern bitmap for BS_PATTERN
};

// ---- bitmaps ----
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr unsigned DIB_RGB_COLORS = 0;
constexpr unsigned DIB_PAL_COLORS = 1;
constexpr uint32_t CBM_INIT = 4;

struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0; // padded to 2 bytes for device bitmaps, 4 for sections
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr; // the pixels of a section, else null
};

struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: bottom row first; negative: top row first
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// The header and a colour table long enough for any 8-bit bitmap.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    std::array<RGBQUAD, 256> bmiColors{};
};

// Bytes per row of a bitmap whose rows are padded to 4 bytes.
constexpr int32_t dibRowBytes(int32_t width, int bitCount)
{
    return static_cast<int32_t>(((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4);
}

// ---- device capabilities ----
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int CAPS1 = 94;
constexpr int C1_TRANSPARENT = 1;
constexpr int NEWTRANSPARENT = 3;
constexpr int RC_PALETTE = 0x0100;

// Display DCs describe the screen of platform/gdi/Screen.h at this density.
constexpr int kScreenDpi = 96;

// ==== objects ====
HGDIOBJ GetStockObject(int which);
// A solid brush of system colour `index` (COLOR_*), shared: deleting it does
// nothing. 0 for an index outside the table.
HBRUSH GetSysColorBrush(int index);
// Returns the object it replaced; 0 on failure. A region is copied into the
// clip area instead and the result is the region kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
bool DeleteObject(HGDIOBJ obj);
int GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, int objectType);
// Size of the record written (the 32-bit layouts: BITMAP 24, LOGPEN 16,
// LOGBRUSH 12), 0 when the handle is no such object.
int GetObject(HGDIOBJ obj, BITMAP* out);
int GetObject(HGDIOBJ obj, LOGPEN* out);
int GetObject(HGDIOBJ obj, LOGBRUSH* out);

// ==== device contexts ====
HDC CreateCompatibleDC(HDC reference); // 0: compatible with the screen
// Only the "DISPLAY" driver exists: a DC of the screen.
HDC CreateDC(const QString& driver, const QString& device = {}, const QString& output = {}, const void* init = nullptr);
bool DeleteDC(HDC dc);
// A DC drawing onto a surface owned by someone else (the windows' surfaces).
// `origin` is where the DC's (0, 0) lies on the surface; drawing is clipped
// to `visible` (surface coordinates) when given. The surface must outlive the DC.
HDC CreateSurfaceDC(Surface* surface, POINT origin = {}, const std::optional<Region>& visible = std::nullopt);
// Changes where a surface DC draws (windows moved or resized).
bool SetSurfaceDCOrigin(HDC dc, POINT origin, const std::optional<Region>& visible);
// A surface DC that asks where to draw before every call (window DCs: the
// window may have moved, changed size or gone). The source fills the surface,
// the origin and the visible area (surface coordinates), or returns false
// when there is nothing to draw on: the DC then draws nowhere.
using SurfaceSource = std::function<bool(Surface** surface, POINT* origin, std::optional<Region>* visible)>;
HDC CreateSourcedSurfaceDC(SurfaceSource source);
// The screen DC (GetDC of no window): draws nowhere, measures like the screen.
HDC GetScreenDC();
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
unsigned SetTextAlign(HDC dc, unsigned align);
unsigned GetTextAlign(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
bool SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
bool GetWindowOrgEx(HDC dc, POINT* out);
bool OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
bool GetViewportOrgEx(HDC dc, POINT* out);
bool OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
bool SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
bool GetBrushOrgEx(HDC dc, POINT* out);
bool LPtoDP(HDC dc, POINT* points, int count);
bool DPtoLP(HDC dc, POINT* points, int count);
bool MoveToEx(HDC dc, int x, int y, POINT* old);
bool GetCurrentPositionEx(HDC dc, POINT* out);

// ==== clipping (regions in device coordinates, rectangles logical) ====
int SelectClipRgn(HDC dc, HRGN rgn); // 0 removes the clip area
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* out);
// 1 and a copy in `rgn` when a clip area is set, 0 when none, -1 on error.
int GetClipRgn(HDC dc, HRGN rgn);
bool PtVisible(HDC dc, int x, int y);
bool RectVisible(HDC dc, const RECT* r);

// ==== regions ====
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
// The union of the rectangles (the rectangle list of a region-data record).
HRGN ExtCreateRegion(const std::vector<RECT>& rects);
HRGN CreateRegionHandle(Region region);
// A copy of the region, or nothing for a bad handle.
std::optional<Region> GetRegion(HRGN rgn);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
bool SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
bool PtInRegion(HRGN rgn, int x, int y);
bool RectInRegion(HRGN rgn, const RECT* r);
int GetRgnBox(HRGN rgn, RECT* out);
bool EqualRgn(HRGN a, HRGN b);
std::vector<RECT> GetRegionRects(HRGN rgn);
bool FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
bool PaintRgn(HDC dc, HRGN rgn);
bool FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
bool InvertRgn(HDC dc, HRGN rgn);

// ==== pens, brushes, palettes ====
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t styleCount = 0, const uint32_t* styles = nullptr);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPALETTE CreateHalftonePalette(HDC dc);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, bool forceBackground);
unsigned RealizePalette(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF color);

// ==== bitmaps ====
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitCount, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A section whose pixels the caller addresses through *bits (rows padded to
// 4 bytes, bottom row first for a positive height), all zero at first. 1, 4,
// 8, 24 and 32 bits.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits, void* section = nullptr, uint32_t offset = 0);
// The same section with its pixels left as the memory was, for a caller
// that writes every byte before anything reads one.
HBITMAP CreateDIBSectionForOverwrite(HDC dc, const BITMAPINFO* info, unsigned usage, void** bits);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits, const BITMAPINFO* info, unsigned usage);
// Reads rows [start, start + lines) counted from the bottom of a bottom-up
// layout (from the top for a negative height). With `bits` null only the
// header (and colour table) is filled. Returns the lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned usage);
int SetDIBits(HDC dc, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info, unsigned usage);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, uint32_t width, uint32_t height, int xSrc, int ySrc, unsigned startScan, unsigned lines,
                      const void* bits, const BITMAPINFO* info, unsigned usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, unsigned usage, uint32_t rop);
unsigned SetDIBColorTable(HDC dc, unsigned start, unsigned count, const RGBQUAD* colors);
unsigned GetDIBColorTable(HDC dc, unsigned start, unsigned count, RGBQUAD* colors);
// A 32-bit bitmap holding a copy of the surface, and the other way round
// (what the forms layer uses for pictures).
HBITMAP CreateBitmapFromSurface(const Surface& surface);
std::optional<Surface> GetBitmapSurface(HBITMAP bitmap);
// For drawing code that works on a DC's pixels itself: when the DC draws on
// 32-bit pixels, calls `draw` for every row piece of the logical rectangle
// that the DC may draw on (clip area, visible part, bitmap bounds), with the
// piece's first pixel, its column and row inside the rectangle and its
// length; true then, false (nothing called) otherwise, or when the DC's
// pixels share memory with `apart`. Writing them is drawing: GDI's alpha of 0
// is the writer's to keep.
bool DrawDcPixels(HDC dc, int x, int y, int width, int height, const std::function<void(uint32_t* pixels, int column, int row, int count)>& draw,
                  const void* apart = nullptr, size_t apartBytes = 0);

// ==== drawing ====
bool LineTo(HDC dc, int x, int y);
bool Polyline(HDC dc, const POINT* points, int count);
bool PolylineTo(HDC dc, const POINT* points, int count);
bool Polygon(HDC dc, const POINT* points, int count);
bool PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
bool InvertRect(HDC dc, const RECT* r);
bool DrawFocusRect(HDC dc, const RECT* r);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
bool SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
bool PatBlt(HDC dc, int x, int y, int width, int height, uint32_t rop);
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, uint32_t rop);
// Negative extents mirror; source and destination may be the same DC.
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight, uint32_t rop);

constexpr uint8_t AC_SRC_OVER = 0;
constexpr uint8_t AC_SRC_ALPHA = 1;
struct BLENDFUNCTION {
    uint8_t BlendOp = AC_SRC_OVER;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0;
};
// Blends premultiplied source pixels over the destination (both 32-bit for
// per-pixel alpha); stretches by nearest pixels when the sizes differ.
bool AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight, BLENDFUNCTION blend);

struct TRIVERTEX {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t Red = 0; // 16-bit channels: 0xFF00 is full
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;
};
struct GRADIENT_RECT {
    uint32_t UpperLeft = 0;
    uint32_t LowerRight = 0;
};
struct GRADIENT_TRIANGLE {
    uint32_t Vertex1 = 0;
    uint32_t Vertex2 = 0;
    uint32_t Vertex3 = 0;
};
constexpr uint32_t GRADIENT_FILL_RECT_H = 0;
constexpr uint32_t GRADIENT_FILL_RECT_V = 1;
constexpr uint32_t GRADIENT_FILL_TRIANGLE = 2;
// Rectangles: `mesh` holds GRADIENT_RECT records; triangles GRADIENT_TRIANGLE.
bool GradientFill(HDC dc, const TRIVERTEX* vertices, uint32_t vertexCount, const void* mesh, uint32_t meshCount, uint32_t mode);
// Copies, stretched by nearest pixels, leaving out source pixels of colour `transparent`.
bool TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight, COLORREF transparent);

// ==== edges ====
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = 0x000F;
constexpr unsigned BF_MIDDLE = 0x0800;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;
bool DrawEdge(HDC dc, RECT* r, unsigned edge, unsigned flags);

// ==== icons ====
struct ICONINFO {
    bool fIcon = true;
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    HBITMAP hbmMask = 0;  // AND mask; twice the height when there is no colour bitmap
    HBITMAP hbmColor = 0; // XOR colours (may carry alpha)
};
constexpr unsigned DI_MASK = 1;
constexpr unsigned DI_IMAGE = 2;
constexpr unsigned DI_NORMAL = 3;
constexpr unsigned DI_COMPAT = 4;
constexpr unsigned DI_DEFAULTSIZE = 8;
// The icon keeps copies of the two bitmaps.
HICON CreateIconIndirect(const ICONINFO* info);
// Fresh copies of the two bitmaps, owned by the caller.
bool GetIconInfo(HICON icon, ICONINFO* out);
// An icon (or cursor: the resource then starts with its 16-bit hot spot)
// from an icon resource in memory: BITMAPINFOHEADER with the doubled
// height, colour table, colour rows and AND mask. `version` 0x00030000;
// desired sizes 0 keep the resource's own. 0 for bytes that hold none.
HICON CreateIconFromResourceEx(const uint8_t* bits, uint32_t size, bool icon, uint32_t version, int cxDesired, int cyDesired, unsigned flags);
constexpr unsigned LR_DEFAULTCOLOR = 0;
// The picture of an icon as the desktop shows it: its colour bitmap, made
// see-through by the mask when the colours carry no alpha of their own
// (premultiplied BGRA); a null surface for anything that is no icon.
Surface GetIconPicture(HICON icon);
bool DestroyIcon(HICON icon);
HICON CopyIcon(HICON icon);
bool DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, unsigned step, HBRUSH flicker, unsigned flags);
bool DrawIcon(HDC dc, int x, int y, HICON icon);

// DrawState of an icon (DST_ICON in the low bits of `flags`, the HICON in
// `data`) at (x, y), cx x cy (0: the icon's own size): as it is, or with
// DSS_MONO every pixel the icon covers filled with the brush's colour (the
// DC's text colour without a brush).
constexpr unsigned DST_ICON = 0x0003;
constexpr unsigned DSS_NORMAL = 0x0000;
constexpr unsigned DSS_MONO = 0x0080;
bool DrawState(HDC dc, HBRUSH brush, HGDIOBJ data, int x, int y, int cx, int cy, unsigned flags);

} // namespace plat
