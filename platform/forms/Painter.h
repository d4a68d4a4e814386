#pragma once
// The drawing the runtime's controls and surfaces do, on device contexts of
// the GDI layer, with plain values (handles, coordinates, OLE colours) so
// that window code can use it without the GDI headers' own point and
// rectangle types.

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/gdi/Surface.h"

namespace plat::forms::paint {

using Dc = std::uint64_t;

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// OLE colour (system colours 0x800000nn) to 0x00BBGGRR; unknown values give black.
uint32_t rgb(uint32_t oleColor);

// A DC drawing onto `surface` with its (0, 0) at `origin` of the surface,
// clipped to `visible` (surface coordinates; empty: unclipped). Delete with deleteDC.
Dc surfaceDC(plat::Surface* surface, int originX, int originY, const std::vector<Box>& visible = {});
// A DC on the window's client area as it is at each drawing call (the part
// the window may draw on: its visible area less its child windows). Delete with deleteDC.
Dc windowDC(std::uint64_t hwnd);
bool deleteDC(Dc dc);

// Makes the font, the text colour and a transparent background the DC's
// own, as a surface's hDC carries its Font and ForeColor.
void selectTextAttributes(Dc dc, const StdFont& font, uint32_t oleColor);

// Answers WM_PAINT for a window: `draw` gets a DC clipped to the visible part
// of the update region (not called when nothing of it is visible). False when
// the window cannot be painted.
bool paintWindow(std::uint64_t hwnd, const std::function<void(Dc)>& draw);

void fillRect(Dc dc, const Box& box, uint32_t oleColor);
void frameRect(Dc dc, const Box& box, uint32_t oleColor);
void invertRect(Dc dc, const Box& box);
void focusRect(Dc dc, const Box& box);
// Pen styles are the GDI's (0 solid, 1 dash, 2 dot, ...); draw modes the
// runtime's (13 copy pen, 7 xor pen, ...).
void line(Dc dc, int x1, int y1, int x2, int y2, uint32_t oleColor, int width = 1, int style = 0, int drawMode = 13);
void setPixel(Dc dc, int x, int y, uint32_t oleColor);

enum class ShapeKind { Rectangle, Ellipse, RoundRectangle };
struct ShapeStyle {
    uint32_t borderColor = 0;
    int borderWidth = 1;
    int borderStyle = 0; // GDI pen style; 5 none
    bool filled = false;
    uint32_t fillColor = 0;
};
void shape(Dc dc, ShapeKind kind, const Box& box, const ShapeStyle& style);

// Copies (stretching when the sizes differ) part of a surface. With
// `blendAlpha` the premultiplied source is blended over the target.
void copySurface(Dc dc, int x, int y, int width, int height, const plat::Surface& source, int sx, int sy, int sw, int sh,
                 bool blendAlpha);

// A picture at its own size with its top-left at (x, y), only the part
// inside `within` when given: icons and pictures with alpha are blended, a
// bitmap whose pixels carry no alpha (drawn by GDI) is copied.
void drawPicture(Dc dc, int x, int y, const StdPicture& picture, const Box* within = nullptr);

// Text in the font, colour and alignment given. DrawText flags are the
// GDI's (DT_CENTER 1, DT_RIGHT 2, DT_VCENTER 4, DT_WORDBREAK 0x10,
// DT_SINGLELINE 0x20, DT_CALCRECT 0x400, DT_NOPREFIX 0x800, ...).
constexpr unsigned DrawCenter = 0x1;
constexpr unsigned DrawRight = 0x2;
constexpr unsigned DrawVCenter = 0x4;
constexpr unsigned DrawWordBreak = 0x10;
constexpr unsigned DrawSingleLine = 0x20;
constexpr unsigned DrawExpandTabs = 0x40;
constexpr unsigned DrawNoClip = 0x100;
constexpr unsigned DrawCalcRect = 0x400;
constexpr unsigned DrawNoPrefix = 0x800;
int drawText(Dc dc, const QString& text, Box& box, unsigned flags, const StdFont& font, uint32_t oleColor);
void textOut(Dc dc, int x, int y, const QString& text, const StdFont& font, uint32_t oleColor);

// Measuring, in pixels.
int textWidth(const StdFont& font, const QString& text);
// The advance of every UTF-16 unit of the text (a surrogate pair's on its
// first unit, 0 on its second): the width of any part of the text is the sum
// over its units, as textWidth gives it. Each distinct character is measured once.
std::vector<int> characterAdvances(const StdFont& font, const QString& text);
int lineHeight(const StdFont& font);

} // namespace plat::forms::paint
