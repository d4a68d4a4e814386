/*
 * Wraps the GDI calls that controls need for drawing and measuring, taking plain coordinates, OLE
 * colours and StdFont objects. Drawing functions create their pen or brush, select it, draw, put
 * the old object back and delete their own. Fonts are different: they come from a cache and are
 * never deleted here. Most callers get their DC from surfaceDC, windowDC or paintWindow, while the
 * measuring functions use the screen DC and need none from the caller.
 */
#include "platform/forms/Painter.h"

#include <algorithm>

#include <map>
#include <unordered_map>
#include <tuple>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Painting.h"

namespace plat::forms::paint {

namespace {

RECT toRect(const Box& b)
{
    return RECT{b.left, b.top, b.right, b.bottom};
}

// One GDI font per distinct description, kept for the life of the process
// (the forms of a program use a handful).
HFONT fontHandle(const StdFont& font)
{
    using Key = std::tuple<QString, float, int, bool, bool, bool, int>;
    // Handles in here are shared by all later callers with the same description, so no caller may
    // delete one.
    static std::map<Key, HFONT> cache;
    // The font asked for last, by its name as given: a control draws many
    // texts in one font, and the name in small letters costs a new text.
    thread_local Key lastAsked;
    thread_local HFONT lastHandle = 0;
    const Key asked{font.Name(), font.Size(), font.Weight(), font.Italic(), font.Underline(), font.Strikethrough(), font.Charset()};
    if (lastHandle && asked == lastAsked)
        return lastHandle;
    // Names that differ only in case share one font: "Arial" and "ARIAL" are both looked up as
    // "arial". The name as given goes into lastAsked, so the quick comparison above needs no
    // lower-case copy.
    Key key = asked;
    std::get<0>(key) = std::get<0>(key).toLower();
    auto it = cache.find(key);
    if (it != cache.end()) {
        lastAsked = asked;
        lastHandle = it->second;
        return it->second;
    }
    LOGFONT lf;
    lf.lfHeight = fontHeightFromPoints(font.Size());
    lf.lfWeight = font.Weight();
    lf.lfItalic = font.Italic() ? 1 : 0;
    lf.lfUnderline = font.Underline() ? 1 : 0;
    lf.lfStrikeOut = font.Strikethrough() ? 1 : 0;
    lf.lfCharSet = static_cast<uint8_t>(font.Charset());
    lf.lfFaceName = font.Name();
    const HFONT handle = CreateFontIndirect(&lf);
    cache.emplace(key, handle);
    lastAsked = asked;
    lastHandle = handle;
    return handle;
}

// Selects an object for the length of a scope and puts the previous one back at its end. Close the
// scope before deleting the object, because GDI objects must not be deleted while selected in a
// DC.
struct Selected {
    HDC dc;
    HGDIOBJ old;
    Selected(HDC d, HGDIOBJ obj) : dc(d), old(SelectObject(d, obj)) {}
    ~Selected()
    {
        if (old)
            SelectObject(dc, old);
    }
};

// Draw modes outside 1 to 16 fall back to copy pen, so 0 or 17 draws as 13.
int rop2For(int drawMode)
{
    return drawMode >= R2_BLACK && drawMode <= R2_WHITE ? drawMode : R2_COPYPEN;
}

} // namespace

uint32_t rgb(uint32_t oleColor)
{
    COLORREF out = 0;
    if (!OleTranslateColor(oleColor, 0, &out))
        return 0;
    return out;
}

Dc surfaceDC(plat::Surface* surface, int originX, int originY, const std::vector<Box>& visible)
{
    if (!surface)
        return 0;
    std::optional<Region> clip;
    // An empty list leaves the clip unset, which means no clipping. An empty region in its place
    // would hide all drawing. Otherwise the boxes are joined, and overlapping ones do no harm.
    if (!visible.empty()) {
        Region r;
        for (const Box& b : visible)
            r = Region::combine(r, Region::fromRect(toRect(b)), RegionOp::Or);
        clip = r;
    }
    return CreateSurfaceDC(surface, POINT{originX, originY}, clip);
}

Dc windowDC(std::uint64_t hwnd)
{
    // The window's surface, origin and clip are looked up by this function when the DC needs them,
    // not stored now. It keeps its own copy of hwnd because it outlives this call. Without a
    // surface it answers false.
    return CreateSourcedSurfaceDC([hwnd](plat::Surface** surface, POINT* origin, std::optional<Region>* visible) {
        PaintTarget target = GetWindowPaintTarget(hwnd);
        if (!target.surface)
            return false;
        *surface = target.surface;
        *origin = target.origin;
        *visible = std::move(target.clip);
        return true;
    });
}

bool deleteDC(Dc dc)
{
    return DeleteDC(dc);
}

bool paintWindow(std::uint64_t hwnd, const std::function<void(Dc)>& draw)
{
    PAINTSTRUCT ps;
    if (!BeginPaint(hwnd, &ps))
        return false;
    // With nothing visible the drawing is skipped, but EndPaint below must still run to match
    // BeginPaint. The DC is deleted right after draw returns, so draw must not keep it.
    if (ps.target.surface && !ps.target.clip.isEmpty()) {
        const Dc dc = CreateSurfaceDC(ps.target.surface, ps.target.origin, ps.target.clip);
        draw(dc);
        DeleteDC(dc);
    }
    EndPaint(hwnd, &ps);
    return true;
}

void selectTextAttributes(Dc dc, const StdFont& font, uint32_t oleColor)
{
    if (!dc)
        return;
    // Unlike drawText and textOut, nothing is put back here: the settings are meant to stay. The
    // font may remain selected because cached fonts are not deleted.
    SelectObject(dc, fontHandle(font));
    SetTextColor(dc, rgb(oleColor));
    SetBkMode(dc, TRANSPARENT);
}

void fillRect(Dc dc, const Box& box, uint32_t oleColor)
{
    const HBRUSH brush = CreateSolidBrush(rgb(oleColor));
    const RECT r = toRect(box);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void frameRect(Dc dc, const Box& box, uint32_t oleColor)
{
    const HBRUSH brush = CreateSolidBrush(rgb(oleColor));
    const RECT r = toRect(box);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void invertRect(Dc dc, const Box& box)
{
    const RECT r = toRect(box);
    InvertRect(dc, &r);
}

void focusRect(Dc dc, const Box& box)
{
    const RECT r = toRect(box);
    DrawFocusRect(dc, &r);
}

void line(Dc dc, int x1, int y1, int x2, int y2, uint32_t oleColor, int width, int style, int drawMode)
{
    const HPEN pen = CreatePen(style, width, rgb(oleColor));
    {
        // The inner block ends before DeleteObject, so the pen is out of the DC by then. LineTo
        // leaves out the end point; callers that want that pixel must draw it themselves.
        Selected s(dc, pen);
        const int oldRop = SetROP2(dc, rop2For(drawMode));
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SetROP2(dc, oldRop);
    }
    DeleteObject(pen);
}

void setPixel(Dc dc, int x, int y, uint32_t oleColor)
{
    SetPixelV(dc, x, y, rgb(oleColor));
}

void shape(Dc dc, ShapeKind kind, const Box& box, const ShapeStyle& style)
{
    // Stock objects stand for "no border" and "no fill". They are not ours to delete, so the
    // conditions at the end of the function must stay the same as the ones here.
    const HPEN pen = style.borderStyle == PS_NULL ? GetStockObject(NULL_PEN)
                                                  : CreatePen(style.borderStyle, style.borderWidth, rgb(style.borderColor));
    const HBRUSH brush = style.filled ? CreateSolidBrush(rgb(style.fillColor)) : GetStockObject(NULL_BRUSH);
    {
        Selected p(dc, pen);
        Selected b(dc, brush);
        switch (kind) {
        case ShapeKind::Rectangle:
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
            break;
        case ShapeKind::Ellipse:
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            break;
        case ShapeKind::RoundRectangle: {
            // The corner size is a quarter of the shorter side: a box of 80 by 40 gets 10.
            const int corner = std::min(box.width(), box.height()) / 4;
            RoundRect(dc, box.left, box.top, box.right, box.bottom, corner, corner);
            break;
        }
        }
    }
    if (style.borderStyle != PS_NULL)
        DeleteObject(pen);
    if (style.filled)
        DeleteObject(brush);
}

void copySurface(Dc dc, int x, int y, int width, int height, const plat::Surface& source, int sx, int sy, int sw, int sh,
                 bool blendAlpha)
{
    if (source.isNull() || width == 0 || height == 0)
        return;
    // The source is read in place: a copy of the whole picture for every
    // blit cost more than the blit itself.
    const HDC memory = CreateSurfaceDC(const_cast<plat::Surface*>(&source));
    if (blendAlpha) {
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        AlphaBlend(dc, x, y, width, height, memory, sx, sy, sw, sh, blend);
    } else if (width == sw && height == sh) {
        BitBlt(dc, x, y, width, height, memory, sx, sy, SRCCOPY);
    } else {
        // This mode drops or repeats pixels and does not mix them, so no new colours appear. The
        // DC belongs to the caller, hence the old mode is put back.
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, width, height, memory, sx, sy, sw, sh, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
    }
    DeleteDC(memory);
}

void drawPicture(Dc dc, int x, int y, const StdPicture& picture, const Box* within)
{
    const plat::Surface& pixels = picture.pixels();
    if (picture.Type() == PictureType::None || pixels.isNull())
        return;
    Box b{x, y, x + pixels.width(), y + pixels.height()};
    if (within)
        b = {std::max(b.left, within->left), std::max(b.top, within->top), std::min(b.right, within->right),
             std::min(b.bottom, within->bottom)};
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // Icons are blended without looking at their pixels. For other pictures one pixel with a
    // non-zero alpha is enough, and the search stops there; a bitmap with alpha 0 throughout must
    // be copied, as blending would treat it as see-through.
    const bool blend = picture.Type() == PictureType::Icon
        || std::any_of(pixels.bits(), pixels.bits() + pixels.pixelCount(), [](uint32_t p) { return (p >> 24) != 0; });
    // What `within` cuts off at the left and top is skipped in the source too. A picture 100 wide
    // at x 10, with `within` from 20 to 60, is copied from source column 10, 40 pixels wide,
    // without stretching.
    copySurface(dc, b.left, b.top, b.width(), b.height(), pixels, b.left - x, b.top - y, b.width(), b.height(), blend);
}

int drawText(Dc dc, const QString& text, Box& box, unsigned flags, const StdFont& font, uint32_t oleColor)
{
    Selected f(dc, fontHandle(font));
    const COLORREF oldColor = SetTextColor(dc, rgb(oleColor));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT r = toRect(box);
    const int height = DrawText(dc, text, -1, &r, flags);
    // With DrawCalcRect, DrawText draws nothing and writes the measured rectangle, which the
    // caller gets back through box. Pass a copy if the original box is still needed.
    box = {r.left, r.top, r.right, r.bottom};
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    return height;
}

void textOut(Dc dc, int x, int y, const QString& text, const StdFont& font, uint32_t oleColor)
{
    Selected f(dc, fontHandle(font));
    const COLORREF oldColor = SetTextColor(dc, rgb(oleColor));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, x, y, text);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
}

int textWidth(const StdFont& font, const QString& text)
{
    const HDC dc = GetScreenDC();
    Selected f(dc, fontHandle(font));
    SIZE size;
    if (!GetTextExtentPoint32(dc, text, static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

std::vector<int> characterAdvances(const StdFont& font, const QString& text)
{
    const HDC dc = GetScreenDC();
    Selected f(dc, fontHandle(font));
    // Lives for one call only, since the widths hold for this font alone.
    std::unordered_map<char32_t, int> measured;
    auto advance = [&](char32_t c, const QString& units) {
        auto it = measured.find(c);
        if (it != measured.end())
            return it->second;
        SIZE size;
        const int width = GetTextExtentPoint32(dc, units, static_cast<int>(units.size()), &size) ? size.cx : 0;
        measured.emplace(c, width);
        return width;
    };
    const qsizetype n = text.size();
    std::vector<int> out(static_cast<size_t>(n), 0);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Both halves of a pair are measured together and the second keeps its initial 0: "a", a
        // pair and "b" give four entries, the third being 0. A half without its partner is
        // measured as a character of its own.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out[static_cast<size_t>(i)] = advance(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2));
            ++i; // the second unit adds nothing
        } else {
            out[static_cast<size_t>(i)] = advance(c.unicode(), QString(c));
        }
    }
    return out;
}

int lineHeight(const StdFont& font)
{
    const HDC dc = GetScreenDC();
    Selected f(dc, fontHandle(font));
    TEXTMETRIC tm;
    // A failed measurement gives 0, as in textWidth, so callers that divide by the height must
    // check it.
    if (!GetTextMetrics(dc, &tm))
        return 0;
    return tm.tmHeight;
}

} // namespace plat::forms::paint
