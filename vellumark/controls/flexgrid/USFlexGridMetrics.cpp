// Layout metrics, row geometry and the small shared routines: colours,
// flag words, row-height fitting.

#include <algorithm>
#include <cmath>

#include "platform/forms/Units.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/imagelists/IImageList.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {
} // namespace

// The result is a float so that dividing twips by it keeps the fraction until the caller rounds.
float USFlexGrid::twipsPerPixelX() const
{
    return static_cast<float>(plat::forms::TwipsPerPixel);
}

float USFlexGrid::twipsPerPixelY() const
{
    return static_cast<float>(plat::forms::TwipsPerPixel);
}

// Measures on the grid's own surface by swapping the font in and putting the previous one back,
// which is why a const method casts constness away. A null font measures with whatever font the
// surface holds now. Halves round to the even number, so 12.5 gives 12 and 13.5 gives 14.
int32_t USFlexGrid::textHeight(const plat::forms::FontRef& font, const QString& text) const
{
    auto& s = const_cast<USFlexGrid*>(this)->surface();
    const plat::forms::FontRef previous = s.Font();
    if (font)
        s.setFont(font);
    const float h = s.TextHeight(text);
    if (font && previous)
        s.setFont(previous);
    return static_cast<int32_t>(plat::roundHalfEven(h));
}

// Needs HeaderTextHeight and CaptionBandHeight set first, and updates the horizontal scroll bar on
// the way, so it is more than a getter. With no caption, one header line and a text height of 13,
// small headers give 13 + 13/3, rounded to 17, and normal ones 26.
int32_t USFlexGrid::GetHeaderHeight()
{
    UpdateHorizontalScrollBar(true);
    const double t = m_metrics.HeaderTextHeight;
    double h = m_metrics.CaptionBandHeight;
    if (m_columnHeaders) {
        if (m_columnHeaderSmall)
            h += t + t * m_columnHeaderLines / 3.0;
        else
            h += t * (m_columnHeaderLines + 1);
    }
    return static_cast<int32_t>(plat::roundHalfEven(h));
}

void USFlexGrid::CalcLayoutMetrics()
{
    GridLayoutMetrics& m = m_metrics;
    m.CheckBoxSize = m_defaultRowHeight > 16 ? 16 : m_defaultRowHeight - 4;
    m.RowImageLeft = m_rowCheckBoxes ? m.CheckBoxSize + 2 : 3;
    m.FirstColumnTextLeft = m.RowImageLeft;
    if (!m_imageList) {
        m.HasImageList = false;
    } else {
        m.HasImageList = true;
        m.ImageHeight = m_imageList->imageHeight();
        m.ImageWidth = m_imageList->imageWidth();
        // One row with an image is enough to move the first column's text right in the whole grid,
        // so the search stops at the first.
        for (int32_t s = 0; s <= m_lastRow && static_cast<size_t>(s) < m_rows.size(); ++s) {
            if (m_rows[static_cast<size_t>(s)].image != 0) {
                m.FirstColumnTextLeft += m_imageList->imageWidth() + 2;
                break;
            }
        }
    }
    m.HeaderTextHeight = textHeight(m_fontHeader ? m_fontHeader : m_font, QStringLiteral("ABCDWXYZ"));
    m.CaptionBandHeight = m_caption.isEmpty() ? 0 : m_captionHeight;
    // GetHeaderHeight reads the two metrics set just above, so this has to follow them.
    m.HeaderBottom = GetHeaderHeight();
    if (m_font)
        surface().setFont(m_font);
    int32_t h = 0;
    // The minimum height is in twips: at 15 twips per pixel, 300 becomes 20 pixels.
    if (m_minRowHeight > 0)
        h = static_cast<int32_t>(plat::roundHalfEven(m_minRowHeight / twipsPerPixelY()));
    if (h < m.HeaderTextHeight)
        h = m.HeaderTextHeight;
    // A row is never set lower than the header text plus its padding: text 13 and offset 1 give 13
    // + 2 + 2 = 17.
    m_defaultRowHeight = h + 2 * m_minVerticalOffset + 2;
    m.EllipsisFlag = m_displayEllipsis ? plat::DT_WORD_ELLIPSIS : 0;
}

void USFlexGrid::FitRowHeight(int32_t vRow)
{
    if (!m_allowWordWrap)
        return;
    GridRow* row = storedRow(vRow);
    if (!row)
        return;
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    int32_t tallest = 0;
    for (size_t c = 0; c < row->cells.size() && c < m_columns.size(); ++c) {
        const GridCell cell = cellRecord(*row, static_cast<int32_t>(c));
        plat::RECT r{};
        // DT_CALCRECT only measures: it extends the rectangle's bottom to fit the text and draws
        // nothing.
        unsigned flags = m_metrics.EllipsisFlag | plat::DT_NOPREFIX | plat::DT_CALCRECT;
        if (cell.flags & GridCellFlag::WordWrap) {
            r.top = 2;
            r.right = m_columns[c].widthPixels - 5;
            flags |= plat::DT_WORDBREAK;
        } else {
            r.right = m_columns[c].widthPixels;
        }
        modMain::DrawTextCompat(dc, cell.text, -1, &r, static_cast<int32_t>(flags));
        tallest = std::max(tallest, static_cast<int32_t>(r.bottom));
    }
    // Takes the padding off again to get one line's height. With a default of 17 and offset 1 a
    // line is 13, so a limit of 3 lines caps the text at 39 and the row at 41. A limit of 0 means
    // no cap.
    const int32_t line = m_defaultRowHeight - 2 * m_minVerticalOffset - 2;
    if (tallest < line)
        tallest = line;
    else if (m_maxLineCount > 0 && tallest > line * m_maxLineCount)
        tallest = line * m_maxLineCount;
    row->height = 2 * m_minVerticalOffset + tallest;
}

// A startRow of -1 means the first scrolled row; a row above the start gives -1. Hidden rows add
// nothing: with the header ending at 26 and visible rows of 17, row 4 seen from row 2 starts at
// 60.
int32_t USFlexGrid::GetRowTop(int32_t row, int32_t startRow) const
{
    if (startRow == -1)
        startRow = GetScrollValue(1);
    if (row < startRow)
        return -1;
    int32_t y = m_metrics.HeaderBottom;
    for (int32_t r = startRow; r < row; ++r) {
        const GridRow* rec = storedRow(r);
        if (rec && rec->visible)
            y += rec->height;
    }
    return y;
}

// Counts by the default row height, not the real ones, and rounds: 270 free pixels over 17 is
// 15.9, so 16, with the last row partly cut off.
int32_t USFlexGrid::GetPageRowCount() const
{
    const double b = m_borderStyle == 1 ? 4 : 0;
    const double available = ScaleHeight() - m_metrics.HeaderBottom - b;
    const double h = m_defaultRowHeight == 0 ? 1 : m_defaultRowHeight;
    const auto n = plat::roundToInt32(available / h);
    return n ? *n : 0;
}

int32_t USFlexGrid::TranslateColor(OleColor color)
{
    plat::COLORREF rgb = 0;
    if (!plat::OleTranslateColor(color, 0, &rgb))
        return -1;
    return static_cast<int32_t>(rgb);
}

// Each channel is shifted and clamped on its own, red being the lowest byte. Adding 32 to a pure
// red of 240 gives red 255 and green and blue 32.
int32_t USFlexGrid::AdjustColor(OleColor color, int16_t amount)
{
    const uint32_t c = static_cast<uint32_t>(TranslateColor(color));
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    const int r = clamp(static_cast<int>(c & 255) + amount);
    const int g = clamp(static_cast<int>((c >> 8) & 255) + amount);
    const int b = clamp(static_cast<int>((c >> 16) & 255) + amount);
    return r + 256 * g + 65536 * b;
}

// Reads an unsigned 16-bit word as signed: 65535 becomes -1 and 40000 becomes -25536. Values
// outside -32768 to 98303 give 0.
int16_t USFlexGrid::WordToInteger(int32_t value)
{
    if (value < -32768 || value > 98303)
        return 0;
    return static_cast<int16_t>(value > 32767 ? value - 65536 : value);
}

// Filters characters but does not check that the result is a number: "12a3" gives "123", and with
// decimals allowed "1-2/3" passes unchanged.
QString USFlexGrid::FilterNumericText(const QVariant& value, bool allowDecimals)
{
    const QString text = value.toString().trimmed();
    QString out;
    for (QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (allowDecimals && (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/'))))
            out += c;
    }
    return out.trimmed();
}

} // namespace vellumark
