// Trimming transparent borders, mirroring in place and tiling.
#include <algorithm>
#include <cstring>

#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

namespace {

// Storage row r (from the bottom) of a bitmap.
uint8_t* storageRow(const c32bppDIB& dib, int r) { return dib.BitsPointer() + size_t(r) * size_t(dib.scanWidth()); }

// Copies `count` pixels of `rows` rows, row by row downwards from the given
// storage rows.
void copyRowsDown(const c32bppDIB& from, int fromTopRow, int fromCol, c32bppDIB& to, int toTopRow, int toCol, int rows, int count)
{
    // Rows are named by storage index and counted down, which moves down the picture. memmove is
    // used because TileImage passes the same bitmap as source and destination.
    for (int i = 0; i < rows; ++i)
        std::memmove(storageRow(to, toTopRow - i) + size_t(toCol) * 4, storageRow(from, fromTopRow - i) + size_t(fromCol) * 4, size_t(count) * 4);
}

} // namespace

// Finds the smallest rectangle that keeps all pixels with some alpha, looking just at the sides
// named in Method. With UpdateDIB false it merely measures. A picture found fully transparent
// gives false and an all-zero rectangle, and is not changed.
bool c32bppDIB::TrimImage(bool UpdateDIB, int32_t Method, int32_t& x, int32_t& y, int32_t& Width, int32_t& Height)
{
    if (!m_Handle || Method < 0)
        return false;
    if (Method == TrimAll)
        Method = TrimLeft | TrimTop | TrimRight | TrimBottom;
    auto alpha = [&](int col, int row) { return storageRow(*this, row)[size_t(col) * 4 + 3]; };
    auto rowVisible = [&](int row) {
        for (int c = 0; c < m_Width; ++c)
            if (alpha(c, row))
                return true;
        return false;
    };
    auto transparent = [&] {
        x = y = Width = Height = 0;
        return false;
    };

    // These are storage rows, so top is the larger number. A side that Method does not name keeps
    // its value from here, which is the picture's edge.
    int top = m_Height - 1, bottom = 0, left = 0, right = m_Width - 1;
    if (Method & TrimTop) {
        while (top >= 0 && !rowVisible(top))
            --top;
        if (top < 0)
            return transparent();
    }
    if (Method & TrimBottom) {
        // The search starts after the top is known and stops there, so rows already ruled out are
        // not read again.
        while (bottom <= top && !rowVisible(bottom))
            ++bottom;
        if (bottom > top)
            return transparent();
    }
    if (Method & TrimLeft) {
        left = m_Width; // the smallest visible column so far; each row stops there
        // Each row is searched only left of the best column so far, and the scan ends once column
        // 0 is visible, as nothing can improve on that.
        for (int r = bottom; r <= top && left > 0; ++r)
            for (int c = 0; c < left; ++c)
                if (alpha(c, r)) {
                    left = c;
                    break;
                }
        if (left == m_Width)
            return transparent();
    }
    if (Method & TrimRight) {
        right = -1;
        // The same from the right: a row is read only as far as the best column so far, and the
        // scan ends at the last column.
        for (int r = bottom; r <= top && right < m_Width - 1; ++r)
            for (int c = m_Width - 1; c >= left && c > right; --c)
                if (alpha(c, r)) {
                    right = c;
                    break;
                }
        if (right < 0)
            return transparent();
    }
    x = left;
    // Back to counting from the top: with height 100, top 89 and bottom 20, y is 10 and Height is
    // 70.
    y = m_Height - 1 - top;
    Width = right - left + 1;
    Height = top - bottom + 1;
    if (UpdateDIB && (Width != m_Width || Height != m_Height)) {
        std::unique_ptr<c32bppDIB> trimmed = makeSibling(Width, Height, false);
        if (!trimmed)
            return false; // no memory for the cropped picture: it stays as it was
        copyRowsDown(*this, top, left, *trimmed, Height - 1, 0, Height, Width);
        SwapDIBs(trimmed.get());
        // The rectangle now refers to the cropped picture. A caller who needs the old offset has
        // to measure first with UpdateDIB false.
        x = y = 0;
    }
    return true;
}

// MirrorAxisX swaps left and right, MirrorAxisY swaps top and bottom. The mirrored pixels are made
// in a separate array, since writing straight into the picture would overwrite rows still to be
// read.
bool c32bppDIB::MirrorImage(bool MirrorAxisX, bool MirrorAxisY)
{
    if (!m_Handle || (!MirrorAxisX && !MirrorAxisY))
        return false;
    PixelArray mirrored;
    int32_t x = 0, y = 0, mw = MirrorAxisX ? -m_Width : m_Width, mh = MirrorAxisY ? -m_Height : m_Height;
    float light = 0;
    if (!MirrorCopy(x, y, m_Width, m_Height, mw, mh, mirrored, nullptr, light))
        return false;
    std::memcpy(m_Pointer, mirrored.bits(), mirrored.byteCount());
    return true;
}

// Renders one tile into a canvas of the destination's size, spreads it by copying ever larger
// blocks, and draws the finished canvas once. Cell sizes of 0 stand for the picture's own size,
// negative ones mirror the tile, and the signs of the spacings are ignored.
bool c32bppDIB::TileImage(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t cellWidth,
                          int32_t cellHeight, int32_t spacingX, int32_t spacingY, bool brickOffset, bool alternateMirrorX, bool alternateMirrorY,
                          int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment)
{
    if (!destinationDC || !m_Handle || destWidth <= 0 || destHeight <= 0)
        return false;
    if (cellWidth == 0)
        cellWidth = m_Width;
    if (cellHeight == 0)
        cellHeight = m_Height;
    spacingX = std::abs(spacingX);
    spacingY = std::abs(spacingY);
    const int32_t cellW = std::abs(cellWidth), cellH = std::abs(cellHeight);
    // When not even one cell fits in either direction, the picture is drawn once at the
    // destination's size.
    if (destWidth < cellW && destHeight < cellH)
        return Render(destinationDC, destX, destY, destWidth, destHeight, 0, 0, 0, 0, Opacity, true, true, nullptr, grayScale, LightAdjustment);

    // A tile rendered into `target` at the top-left: opaque pictures tile
    // without interpolation.
    auto renderTile = [&](c32bppDIB& target, int32_t w, int32_t h) {
        const bool quality = m_HighQuality;
        if (m_AlphaType == ENUM_ALPHA_TYPE::AlphaNone)
            m_HighQuality = false;
        // Opacity is 100 here because the final Render applies the caller's value; using it in
        // both places would fade the tiles twice. Grey scale and light go the other way: they are
        // applied here and not again at the end.
        const bool ok = Render(0, 0, 0, w, h, 0, 0, m_Width, m_Height, 100, true, true, &target, grayScale, LightAdjustment);
        m_HighQuality = quality;
        return ok;
    };

    c32bppDIB alternate;
    // The alternate tile is also needed for bricks when the canvas is narrower than a cell,
    // because the tile's right half is then not complete on the canvas.
    const bool hasAlternate = alternateMirrorX || alternateMirrorY || (brickOffset && destWidth < cellW);
    if (hasAlternate &&
        (!alternate.InitializeDIB(cellW, cellH) || !renderTile(alternate, alternateMirrorX ? -cellWidth : cellWidth,
                                                               alternateMirrorY ? -cellHeight : cellHeight)))
        return false;
    c32bppDIB canvas;
    if (!canvas.InitializeDIB(destWidth, destHeight) || !renderTile(canvas, cellWidth, cellHeight))
        return false;

    const int32_t top = destHeight - 1; // storage row of the canvas's top row
    // A cell of 32 with spacing 4 has a pitch of 36; the gap travels with the tile in each later
    // copy.
    const int32_t pitchX = cellW + spacingX, pitchY = cellH + spacingY;
    int32_t coveredW = pitchX, coveredH = pitchY;
    if (alternateMirrorX || alternateMirrorY) {
        // The second tile is cut at the canvas edge: with that pitch, a width of 60 leaves 24
        // columns, while a width of 100 takes all 32 and coveredW becomes 72.
        const int32_t w = destWidth > 2 * pitchX - spacingX ? cellW : destWidth - pitchX;
        if (w > 0) {
            copyRowsDown(alternate, cellH - 1, 0, canvas, top, pitchX, std::min(cellH, destHeight), w);
            coveredW = pitchX + w + spacingX;
        }
    }
    if (brickOffset) {
        // The second band starts with the tile's right half.
        const int32_t h = destHeight > 2 * pitchY - spacingY ? cellH : destHeight - pitchY;
        if (h > 0) {
            // A cell of 32 puts its columns 16 to 31 at the left edge of the second band.
            const int32_t half = cellW / 2;
            const c32bppDIB& from = hasAlternate ? alternate : canvas;
            copyRowsDown(from, from.Height() - 1, half, canvas, destHeight - pitchY - 1, 0, h, std::min(half, destWidth));
        }
    }
    // The covered part doubles with each pass: from 36 towards 200 it grows to 72, 144 and 200. As
    // w is at most coveredW, source and destination columns do not overlap.
    while (coveredW < destWidth) {
        const int32_t w = destWidth > 2 * coveredW ? coveredW : destWidth - coveredW;
        if (w < 1)
            break;
        copyRowsDown(canvas, top, 0, canvas, top, coveredW, std::min(pitchY, destHeight), w);
        coveredW += w;
    }
    if (brickOffset) {
        const int32_t h = destHeight > 2 * pitchY ? pitchY : destHeight - pitchY;
        if (h > 0) {
            // The rest of the band starts after the half tile and one gap: (36 + 4) / 2 is 20,
            // which is 16 + 4. This copies the first band, so it must follow the loop that
            // completes it.
            const int32_t start = (pitchX + spacingX) / 2;
            if (destWidth - start > 0)
                copyRowsDown(canvas, top, 0, canvas, destHeight - pitchY - 1, start, h, destWidth - start);
            // Both bands now count as one block, so the loop below repeats them in turn.
            coveredH = pitchY + h;
        }
    }
    while (coveredH < destHeight) {
        // The covered block (or its top part) moves down below itself.
        const int32_t h = destHeight > 2 * coveredH ? coveredH : destHeight - coveredH;
        // As h is at most coveredH, memcpy never overlaps: with height 100 and 36 rows covered,
        // storage rows 64 to 99 go to 28 to 63, then 72 to 99 go to 0 to 27.
        if (h < 1)
            break;
        std::memcpy(storageRow(canvas, destHeight - coveredH - h), storageRow(canvas, destHeight - h), size_t(canvas.scanWidth()) * size_t(h));
        coveredH += h;
    }
    return canvas.Render(destinationDC, destX, destY, destWidth, destHeight, 0, 0, destWidth, destHeight, Opacity, true, true);
}

} // namespace vellumark
