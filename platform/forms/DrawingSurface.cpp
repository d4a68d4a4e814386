/*
 * Draws in scale units either into a kept image or straight to the window, depending on
 * AutoRedraw. A drawing method takes its DC from hDC(), which makes it at first use, turns its
 * coordinates into pixels, draws through the paint layer and ends in drew(), which marks the
 * window dirty in direct mode. Cls() is the common reset, and a new back colour or picture ends in
 * it too. The DCs outlive single calls, so changes of font, colour, size and window have to reach
 * them or drop them. The owner calls setWindow() first, then resized() on size changes and
 * paintBackground() when it repaints.
 */
#include "platform/forms/DrawingSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/Gdi.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

DrawingSurface::DrawingSurface() : m_font(StdFont::create()) {}

DrawingSurface::~DrawingSurface()
{
    // The DCs go in the destructor's body, while m_image, which the image DCs refer to, still
    // exists.
    releaseWindowDC();
    if (m_imageDc)
        paint::deleteDC(m_imageDc);
    if (m_imageSourceDc)
        paint::deleteDC(m_imageSourceDc);
}

void DrawingSurface::setWindow(uint64_t hwnd)
{
    // The DC belongs to the old window, so it goes before the handle changes; hDC() makes a new
    // one when it is next needed. If GetClientRect fails, the old size stays.
    releaseWindowDC();
    m_window = hwnd;
    RECT r;
    if (GetClientRect(hwnd, &r))
        resized(r.width(), r.height());
}

void DrawingSurface::releaseWindowDC()
{
    if (m_windowDc)
        paint::deleteDC(m_windowDc);
    m_windowDc = 0;
}

void DrawingSurface::resized(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    if (!m_autoRedraw)
        return;
    // The persistent image follows the size, keeping what fits.
    plat::Surface grown = makeCappedImage(m_width, m_height, colorToBackPixel());
    // Only the overlap is copied: going from 100x50 to 120x40 keeps 100 columns of 40 rows.
    const int rows = std::min(grown.height(), m_image.height());
    const int columns = std::min(grown.width(), m_image.width());
    for (int y = 0; y < rows; ++y)
        std::copy_n(m_image.row(y), columns, grown.row(y));
    // Read before the move below, after which m_image already has the new size.
    const int oldWidth = m_image.width(), oldHeight = m_image.height();
    // The DC was made for the old pixels. Zeroing it lets hDC() make one for the new image, with
    // font and colour selected again.
    if (m_imageDc)
        paint::deleteDC(m_imageDc);
    m_imageDc = 0;
    m_image = std::move(grown);
    // Shrinking uncovers nothing, and without a picture the back colour given to makeCappedImage
    // is enough. Growing from 100x50 to 120x80 paints the boxes (100, 0)-(120, 80) and (0,
    // 50)-(100, 80).
    if (m_picture && (m_width > oldWidth || m_height > oldHeight))
        paintUnderlay(hDC(), oldWidth, oldHeight);
}

void DrawingSurface::paintUnderlay(paint::Dc dc, int fromX, int fromY)
{
    if (!dc)
        return;
    // Only what lies right of fromX or below fromY.
    const std::vector<paint::Box> parts = fromX == 0 && fromY == 0
        ? std::vector<paint::Box>{{0, 0, m_width, m_height}}
        : std::vector<paint::Box>{{fromX, 0, m_width, m_height}, {0, fromY, fromX, m_height}};
    for (const paint::Box& part : parts) {
        // One side may have shrunk while the other grew: from 100x50 to 120x40 the lower box would
        // run from row 50 to row 40, so it is skipped.
        if (part.width() <= 0 || part.height() <= 0)
            continue;
        // The picture is drawn from (0, 0) for each part and only clipped to it, so a newly
        // uncovered part lines up with what was kept.
        paint::fillRect(dc, part, m_backColor);
        if (m_picture)
            paint::drawPicture(dc, 0, 0, *m_picture, &part);
    }
}

namespace {

#if defined(__x86_64__)
// Copies 32-bit pixels sixteen, then eight, a round, and adds the alpha bytes
// of those it copied to `alpha`; gives how many it copied.
__attribute__((target("avx2"))) int copyNotingAlphaAvx2(uint32_t* out, const uint32_t* in, int count, uint32_t& alpha)
{
    __m256i seen = _mm256_setzero_si256();
    int i = 0;
    // The loads and stores are the unaligned kind, since a run may start at any column.
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), b);
        seen = _mm256_or_si256(seen, _mm256_or_si256(a, b));
    }
    // Fewer than eight pixels stay for the caller: of 29, sixteen and then eight are copied, 24 is
    // returned and five are left.
    for (; i + 8 <= count; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
        seen = _mm256_or_si256(seen, a);
    }
    // The top bytes of all the lanes, ORed into one.
    const __m256i tops = _mm256_srli_epi32(seen, 24);
    // Folds eight lanes to four, then to two, and the last line joins those two; a bit set in any
    // pixel's alpha survives to the end.
    const __m128i half = _mm_or_si128(_mm256_castsi256_si128(tops), _mm256_extracti128_si256(tops, 1));
    const __m128i quarter = _mm_or_si128(half, _mm_unpackhi_epi64(half, half));
    alpha |= static_cast<uint32_t>(_mm_cvtsi128_si32(quarter)) | static_cast<uint32_t>(_mm_extract_epi32(quarter, 1));
    return i;
}
#endif

} // namespace

// Copies and checks in the same pass, so false may come after part of the image has been
// overwritten. A caller that gets false must therefore repaint the whole image, as Cls() does.
bool DrawingSurface::copyOpaquePicture()
{
    // A bitmap without alpha that covers the whole image is copied over the
    // back colour as it is: its pixels are all that shows.
    if (!plat::fastPaths() || !m_picture || m_picture->Type() != PictureType::Bitmap || m_image.isNull())
        return false;
    const plat::Surface& pixels = m_picture->pixels();
    const int w = m_image.width(), h = m_image.height();
    // A larger picture is fine, since only its top-left part of the image's size is copied; a
    // smaller one would leave back colour showing.
    if (w != m_width || h != m_height || pixels.width() < w || pixels.height() < h)
        return false;
    const paint::Dc dc = hDC();
    // Pixels the image's DC may not draw on (a clip area, moved origins) keep
    // the back colour instead: the plain way then.
    int64_t copied = 0;
    uint32_t alpha = 0;
    // The copy starts at (0, 0), so the column and row of each run are also its place in the
    // picture.
    const bool drawable = dc && plat::DrawDcPixels(dc, 0, 0, w, h, [&](uint32_t* out, int column, int row, int count) {
        // Copied as they are; any alpha seen sends the whole image the plain way.
        const uint32_t* in = pixels.row(row) + column;
        int i = 0;
#if defined(__x86_64__)
        if (plat::cpuHasAvx2())
            i = copyNotingAlphaAvx2(out, in, count, alpha);
#endif
        // Copies what the vector loop left, or the whole run when that loop did not run.
        std::memcpy(out + i, in + i, static_cast<size_t>(count - i) * sizeof(uint32_t));
        uint64_t seen = 0;
        for (; i + 2 <= count; i += 2) {
            // Two pixels are checked at a time; memcpy reads them without needing 8-byte
            // alignment.
            uint64_t two;
            std::memcpy(&two, in + i, sizeof two);
            seen |= two;
        }
        if (i < count)
            seen |= in[i];
        // The alpha bytes of the pair sit in bits 24-31 and 56-63. An odd last pixel went into the
        // low half, so the same line covers it.
        alpha |= static_cast<uint32_t>(((seen >> 24) & 0xFF) | (seen >> 56));
        copied += count;
    }, pixels.bits(), pixels.pixelCount() * sizeof(uint32_t));
    // Half copied with alpha or left uncovered: the plain way clears it all again.
    return drawable && alpha == 0 && copied == int64_t(w) * h;
}

void DrawingSurface::setPicture(const PictureRef& picture)
{
    // Stored before Cls(), which paints from m_picture.
    m_picture = picture;
    Cls();
}

PictureRef DrawingSurface::ImagePicture() const
{
    if (!m_autoRedraw || m_image.isNull())
        return StdPicture::empty();
    return StdPicture::fromSurface(m_image);
}

uint32_t DrawingSurface::colorToBackPixel() const
{
    // Swaps the lowest and third bytes to get the image's pixel order: 0x123456 becomes 0x563412.
    // The top byte stays 0.
    const uint32_t c = paint::rgb(m_backColor);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void DrawingSurface::setBackColor(OleColor color)
{
    m_backColor = color;
    Cls();
}

void DrawingSurface::setFont(const FontRef& font)
{
    // A null font leaves the current one in place, because the text methods dereference m_font
    // without a test.
    if (font)
        m_font = font;
    selectTextAttributes();
}

void DrawingSurface::setForeColor(OleColor color)
{
    m_foreColor = color;
    selectTextAttributes();
}

void DrawingSurface::selectTextAttributes()
{
    // Covers the DCs that already exist; one made later gets the current font and colour in hDC().
    for (paint::Dc dc : {m_imageDc, m_windowDc})
        if (dc)
            paint::selectTextAttributes(dc, *m_font, m_foreColor);
}

void DrawingSurface::setAutoRedraw(bool on)
{
    // Switching on what is already on must not wipe the drawing in the image.
    if (on == m_autoRedraw)
        return;
    // Set before painting, since hDC() picks its target by this flag.
    m_autoRedraw = on;
    if (on) {
        m_image = makeCappedImage(m_width, m_height, colorToBackPixel());
        if (m_picture)
            paintUnderlay(hDC());
    }
}

float DrawingSurface::ScaleWidth() const
{
    return static_cast<float>(convertScale(m_width, ScaleMode::Pixels, m_scaleMode, false));
}

float DrawingSurface::ScaleHeight() const
{
    return static_cast<float>(convertScale(m_height, ScaleMode::Pixels, m_scaleMode, true));
}

float DrawingSurface::ScaleX(float value, ScaleMode from, ScaleMode to) const
{
    // User stands for the surface's own mode. setScaleMode() stores Twips in place of User, so the
    // replaced value is a real unit.
    if (from == ScaleMode::User)
        from = m_scaleMode;
    if (to == ScaleMode::User)
        to = m_scaleMode;
    return static_cast<float>(convertScale(value, from, to, false));
}

float DrawingSurface::ScaleY(float value, ScaleMode from, ScaleMode to) const
{
    if (from == ScaleMode::User)
        from = m_scaleMode;
    if (to == ScaleMode::User)
        to = m_scaleMode;
    return static_cast<float>(convertScale(value, from, to, true));
}

int DrawingSurface::toPixelsX(float value) const
{
    // A value that cannot be rounded to a 32-bit number lands on pixel 0.
    return plat::roundToInt32(convertScale(value, m_scaleMode, ScaleMode::Pixels, false)).value_or(0);
}

int DrawingSurface::toPixelsY(float value) const
{
    return plat::roundToInt32(convertScale(value, m_scaleMode, ScaleMode::Pixels, true)).value_or(0);
}

paint::Dc DrawingSurface::hDC()
{
    // The DC stays the surface's own. resized() and setWindow() delete it, so fetch it anew for
    // each drawing instead of keeping it.
    if (m_autoRedraw) {
        if (!m_imageDc && !m_image.isNull()) {
            m_imageDc = paint::surfaceDC(&m_image, 0, 0);
            paint::selectTextAttributes(m_imageDc, *m_font, m_foreColor);
        }
        return m_imageDc;
    }
    if (!m_windowDc && m_window) {
        m_windowDc = paint::windowDC(m_window);
        paint::selectTextAttributes(m_windowDc, *m_font, m_foreColor);
    }
    return m_windowDc;
}

void DrawingSurface::drew()
{
    // No bounds of the drawing are tracked, so the whole client area is marked. With AutoRedraw
    // nothing is marked: the image waits for the next repaint or Refresh().
    if (!m_autoRedraw && m_window) {
        RECT all{0, 0, m_width, m_height};
        MarkSurfaceDirty(m_window, all);
    }
}

void DrawingSurface::Cls()
{
    CurrentX = 0;
    CurrentY = 0;
    if (m_autoRedraw) {
        // After a false the fill has to cover the whole image, because part of the picture may
        // already be in it.
        if (!copyOpaquePicture()) {
            m_image.fill(colorToBackPixel());
            if (m_picture)
                paintUnderlay(hDC());
        }
        if (m_window)
            InvalidateRect(m_window, nullptr, false);
        return;
    }
    // Nothing is kept in this mode, so the clearing is left to the repaint, asked for with
    // erasing.
    if (m_window)
        InvalidateRect(m_window, nullptr, true);
}

void DrawingSurface::Line(float x1, float y1, float x2, float y2, OleColor color, bool box, bool fill)
{
    const paint::Dc dc = hDC();
    // The position moves even when there is no DC to draw on, so code that continues from it gets
    // the same coordinates.
    CurrentX = x2;
    CurrentY = y2;
    if (!dc)
        return;
    const int px1 = toPixelsX(x1), py1 = toPixelsY(y1), px2 = toPixelsX(x2), py2 = toPixelsY(y2);
    if (box) {
        // The corners may come in any order, and both belong to the box. As right and bottom are
        // exclusive, (2, 3)-(5, 3) becomes 2, 3, 6, 4: four pixels wide and one high.
        const paint::Box b{std::min(px1, px2), std::min(py1, py2), std::max(px1, px2) + 1, std::max(py1, py2) + 1};
        if (fill) {
            paint::fillRect(dc, b, color);
        } else {
            paint::ShapeStyle style;
            style.borderColor = color;
            style.borderWidth = m_drawWidth;
            style.borderStyle = m_drawStyle;
            // An outlined box may still be filled inside, with FillColor when FillStyle is 0;
            // `fill` instead paints it all in the line's colour.
            style.filled = m_fillStyle == 0;
            style.fillColor = m_fillColor;
            paint::shape(dc, paint::ShapeKind::Rectangle, b, style);
        }
    } else {
        paint::line(dc, px1, py1, px2, py2, color, m_drawWidth, m_drawStyle, m_drawMode);
    }
    drew();
}

void DrawingSurface::PSet(float x, float y, OleColor color)
{
    const paint::Dc dc = hDC();
    CurrentX = x;
    CurrentY = y;
    if (!dc)
        return;
    paint::setPixel(dc, toPixelsX(x), toPixelsY(y), color);
    drew();
}

void DrawingSurface::PaintPicture(const PictureRef& picture, float x, float y, float width, float height)
{
    const paint::Dc dc = hDC();
    if (!dc || !picture || picture->Type() == PictureType::None)
        return;
    // Width and height are judged separately, so one may be given while the other comes from the
    // picture; the whole picture is then fitted to the result.
    const int w = width < 0 ? picture->widthPixels() : toPixelsX(width);
    const int h = height < 0 ? picture->heightPixels() : toPixelsY(height);
    paint::copySurface(dc, toPixelsX(x), toPixelsY(y), w, h, picture->pixels(), 0, 0, picture->widthPixels(),
                       picture->heightPixels(), picture->Type() == PictureType::Icon);
    drew();
}

float DrawingSurface::TextWidth(const QString& text) const
{
    int widest = 0;
    // Removing the CR after splitting at LF makes both line endings measure alike.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, paint::textWidth(*m_font, QString(line).remove(QLatin1Char('\r'))));
    return static_cast<float>(convertScale(widest, ScaleMode::Pixels, m_scaleMode, false));
}

float DrawingSurface::TextHeight(const QString& text) const
{
    // Empty text is one line high, and a line break at the end counts one line more.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    return static_cast<float>(convertScale(lines * paint::lineHeight(*m_font), ScaleMode::Pixels, m_scaleMode, true));
}

void DrawingSurface::Print(const QString& text, bool endLine)
{
    const paint::Dc dc = hDC();
    const float lineHeight = static_cast<float>(convertScale(paint::lineHeight(*m_font), ScaleMode::Pixels, m_scaleMode, true));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (dc && !lines[i].isEmpty())
            paint::textOut(dc, toPixelsX(CurrentX), toPixelsY(CurrentY), lines[i], *m_font, m_foreColor);
        // For "a", CR LF, "b" without `endLine`, the cursor goes to the start of the second line
        // after "a", and then moves right by the width of "b".
        if (i + 1 < lines.size() || endLine) {
            CurrentX = 0;
            CurrentY += lineHeight;
        } else {
            CurrentX += static_cast<float>(convertScale(paint::textWidth(*m_font, lines[i]), ScaleMode::Pixels, m_scaleMode, false));
        }
    }
    if (dc)
        drew();
}

void DrawingSurface::Refresh()
{
    if (!m_window)
        return;
    InvalidateRect(m_window, nullptr, false);
    // Makes the pending repaint happen before this returns, instead of when the queue is next
    // pumped.
    UpdateWindow(m_window);
}

void DrawingSurface::paintBackground(paint::Dc target)
{
    if (m_autoRedraw && !m_image.isNull()) {
        // What copySurface does for a copy at the same size, from a DC made once.
        if (plat::fastPaths()) {
            if (!m_imageSourceDc)
                m_imageSourceDc = CreateSurfaceDC(&m_image);
            BitBlt(target, 0, 0, m_image.width(), m_image.height(), m_imageSourceDc, 0, 0, SRCCOPY);
            return;
        }
        paint::copySurface(target, 0, 0, m_image.width(), m_image.height(), m_image, 0, 0, m_image.width(), m_image.height(),
                           false);
        return;
    }
    // Reached with AutoRedraw off, and also when the image is empty.
    paintUnderlay(target);
}

} // namespace plat::forms
