// DrawText: prefix characters, tabs, line breaks, word wrapping, ellipses,
// alignment and measuring.
#include <algorithm>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/TextLayout.h"

namespace plat {

using namespace gdi;

namespace {

// The underline flag travels with its character, so wrapping and shortening can drop characters
// without adjusting any positions.
struct Ch {
    char32_t c = 0;
    bool underline = false;
};
using Run = std::vector<Ch>;

QString toText(const Run& run)
{
    QString s;
    for (const Ch& ch : run) {
        // Code points above U+FFFF take two UTF-16 units, so the string can be longer than the
        // run, while advances() gives one entry per code point.
        if (QChar::requiresSurrogates(ch.c)) {
            s += QChar(QChar::highSurrogate(ch.c));
            s += QChar(QChar::lowSurrogate(ch.c));
        } else {
            s += QChar(static_cast<char16_t>(ch.c));
        }
    }
    return s;
}

struct Layout {
    FontFace& face;
    bool expandTabs;
    int tabWidth;

    // Advance of each character, with tabs jumping to the next stop.
    std::vector<int> advances(const Run& run) const
    {
        std::vector<int> out;
        out.reserve(run.size());
        int64_t pen = 0;
        for (const Ch& ch : run) {
            int a;
            // With stops 48 apart, a tab at pen 50 advances (1 + 1) * 48 - 50 = 46, and one
            // exactly on a stop goes a full 48. A tab width of 0 gives tabs no width and avoids
            // the division.
            if (ch.c == U'\t' && expandTabs)
                a = tabWidth > 0 ? static_cast<int>(((pen / tabWidth) + 1) * tabWidth - pen) : 0;
            else
                a = faceAdvance(face, ch.c);
            out.push_back(a);
            pen += a;
        }
        return out;
    }
    // Measures from pen 0. A tab's advance depends on what stands before it, so widths of pieces
    // do not simply add up, and callers measure whole candidate lines.
    int64_t width(const Run& run) const
    {
        int64_t w = 0;
        for (int a : advances(run))
            w += a;
        return w;
    }
};

bool isSpace(char32_t c) { return c == U' '; }

Run withoutTrailingSpaces(Run run)
{
    while (!run.empty() && isSpace(run.back().c))
        run.pop_back();
    return run;
}

// Greedy wrapping at spaces; a word wider than the width stands alone.
std::vector<Run> wrap(const Run& para, const Layout& layout, int64_t maxWidth)
{
    std::vector<Run> lines;
    size_t i = 0;
    while (i < para.size()) {
        Run line;
        size_t end = i;
        while (end < para.size()) {
            // Each round looks at one word, up to w, and the spaces after it, up to next. The fit
            // test leaves those spaces out, but the line takes them. At one unit a character and a
            // width of 5, "aa bb cc" gives "aa bb" and "cc".
            size_t w = end;
            while (w < para.size() && !isSpace(para[w].c))
                ++w;
            size_t next = w;
            while (next < para.size() && isSpace(para[next].c))
                ++next;
            Run candidate = line;
            candidate.insert(candidate.end(), para.begin() + static_cast<ptrdiff_t>(end), para.begin() + static_cast<ptrdiff_t>(w));
            // An empty line skips the test, so the first word is accepted at any width and the
            // outer loop moves forward.
            if (!line.empty() && layout.width(withoutTrailingSpaces(candidate)) > maxWidth)
                break;
            line.insert(line.end(), para.begin() + static_cast<ptrdiff_t>(end), para.begin() + static_cast<ptrdiff_t>(next));
            end = next;
        }
        if (end == i) { // nothing fitted and nothing was taken: take one word
            while (end < para.size() && !isSpace(para[end].c))
                line.push_back(para[end++]);
            while (end < para.size() && isSpace(para[end].c))
                line.push_back(para[end++]);
        }
        // Spaces at a wrap point are dropped; those at the end of the paragraph stay and count in
        // its width.
        lines.push_back(end < para.size() ? withoutTrailingSpaces(line) : line);
        i = end;
    }
    // An empty paragraph still takes up one line, which keeps blank lines in the height.
    if (lines.empty())
        lines.push_back({});
    return lines;
}

Run ellipsisRun()
{
    return {{U'.', false}, {U'.', false}, {U'.', false}};
}

Run endEllipsis(Run line, const Layout& layout, int64_t maxWidth)
{
    Run dots = ellipsisRun();
    // Drops one character at a time until the rest and the dots fit. With characters and dots 10
    // wide and a width of 60, eight characters shrink to three and the dots. The dots come back
    // alone when nothing else fits, even if they are too wide themselves.
    while (!line.empty()) {
        Run candidate = line;
        candidate.insert(candidate.end(), dots.begin(), dots.end());
        if (layout.width(candidate) <= maxWidth)
            return candidate;
        line.pop_back();
    }
    return dots;
}

Run pathEllipsis(const Run& line, const Layout& layout, int64_t maxWidth)
{
    // Keep the last path component; shorten what stands before it.
    size_t sep = line.size();
    for (size_t i = line.size(); i-- > 0;)
        if (line[i].c == U'\\' || line[i].c == U'/') {
            sep = i;
            break;
        }
    if (sep == line.size())
        return endEllipsis(line, layout, maxWidth);
    // The tail keeps its separator: "C:\dir\file.txt" splits into "C:\dir" and "\file.txt", and
    // may end up as "C:\...\file.txt".
    Run head(line.begin(), line.begin() + static_cast<ptrdiff_t>(sep));
    const Run tail(line.begin() + static_cast<ptrdiff_t>(sep), line.end());
    const Run dots = ellipsisRun();
    while (!head.empty()) {
        Run candidate = head;
        candidate.insert(candidate.end(), dots.begin(), dots.end());
        candidate.insert(candidate.end(), tail.begin(), tail.end());
        if (layout.width(candidate) <= maxWidth)
            return candidate;
        head.pop_back();
    }
    Run candidate = dots;
    candidate.insert(candidate.end(), tail.begin(), tail.end());
    // When even the dots and the last component are too wide, the end of that component is cut as
    // well.
    return layout.width(candidate) <= maxWidth ? candidate : endEllipsis(candidate, layout, maxWidth);
}

} // namespace

int DrawText(HDC h, const QString& text, int count, RECT* rect, unsigned format)
{
    auto dc = findDc(h);
    if (!dc || !rect || count < -1)
        return 0;
    const QString source = count < 0 ? text : text.left(count);
    FontFace& face = dcFace(*dc);
    int tabChars = 8;
    // The stop distance in characters then comes from bits 8 to 15 of the format.
    if (format & DT_TABSTOP)
        tabChars = static_cast<int>((format >> 8) & 0xFF);
    const Layout layout{face, (format & DT_EXPANDTABS) != 0, tabChars * faceAveCharWidth(face)};
    const int lineHeight = faceHeight(face) + ((format & DT_EXTERNALLEADING) ? faceExternalLeading(face) : 0);

    // "&x" underlines x, "&&" is one "&"; a lone "&" at the end vanishes.
    Run chars;
    const std::vector<char32_t> cps = codePoints(source);
    const bool prefix = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < cps.size(); ++i) {
        if (prefix && cps[i] == U'&') {
            if (i + 1 >= cps.size())
                break;
            ++i;
            chars.push_back({cps[i], cps[i] != U'&'});
            continue;
        }
        chars.push_back({cps[i], false});
    }

    const int64_t maxWidth = int64_t(rect->right) - rect->left;
    std::vector<Run> lines;
    if (format & DT_SINGLELINE) {
        Run line;
        // Line breaks are removed here, not turned into spaces: "a", a newline and "b" draw as
        // "ab".
        for (const Ch& ch : chars)
            if (ch.c != U'\r' && ch.c != U'\n')
                line.push_back(ch);
        lines.push_back(line);
    } else {
        Run para;
        auto flush = [&] {
            if (format & DT_WORDBREAK) {
                for (Run& l : wrap(para, layout, maxWidth))
                    lines.push_back(std::move(l));
            } else {
                lines.push_back(para);
            }
            para.clear();
        };
        for (size_t i = 0; i < chars.size(); ++i) {
            if (chars[i].c == U'\r' || chars[i].c == U'\n') {
                // A carriage return and line feed pair counts as one break; either of them alone
                // is a break too.
                if (chars[i].c == U'\r' && i + 1 < chars.size() && chars[i + 1].c == U'\n')
                    ++i;
                flush();
                continue;
            }
            para.push_back(chars[i]);
        }
        // Runs for the last paragraph even when it is empty, so `lines` has at least one entry and
        // text ending in a line break gets a blank line after it.
        flush();
    }

    const unsigned ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    // Skipped when measuring, so DT_CALCRECT reports the size of the full text.
    if (ellipsis && !(format & DT_CALCRECT)) {
        for (Run& line : lines) {
            if (layout.width(line) <= maxWidth)
                continue;
            line = (ellipsis & DT_PATH_ELLIPSIS) ? pathEllipsis(line, layout, maxWidth) : endEllipsis(line, layout, maxWidth);
        }
    }

    // Positions in 64 bits: rectangles may span the whole coordinate range.
    int64_t widest = 0;
    for (const Run& line : lines)
        widest = std::max(widest, layout.width(line));
    const int64_t total = int64_t(lineHeight) * static_cast<int64_t>(lines.size());
    // Changes right and bottom, leaves left and top, and returns before anything is drawn.
    if (format & DT_CALCRECT) {
        rect->right = clampToInt(rect->left + widest);
        rect->bottom = clampToInt(rect->top + total);
        return clampToInt(total);
    }

    int64_t top = rect->top;
    int64_t result = total;
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            top = int64_t(rect->bottom) - lineHeight;
        else if (format & DT_VCENTER)
            top = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
        // The result becomes the distance from the rectangle's top to the bottom of the text. For
        // top 10, bottom 50 and line height 16, centring puts the text at 22 and returns 28;
        // DT_BOTTOM puts it at 34 and returns 40.
        if (format & (DT_BOTTOM | DT_VCENTER))
            result = top + lineHeight - rect->top;
    }
    Region clip = dc->drawable();
    if (!(format & DT_NOCLIP))
        clip = Region::combine(clip, Region::fromRect(dc->toDevice(*rect)), RegionOp::And);
    const int64_t originX = dc->deviceOffsetX(), originY = dc->deviceOffsetY();
    const bool drawGlyphs = !(format & DT_PREFIXONLY);
    // DT_HIDEPREFIX affects the drawing alone; the "&" characters were already taken out above.
    const bool drawUnderlines = prefix && !(format & DT_HIDEPREFIX);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Run& line = lines[i];
        // The same advances serve for alignment, glyphs and underlines, so the three agree, tabs
        // included.
        const std::vector<int> adv = layout.advances(line);
        int64_t width = 0;
        for (int a : adv)
            width += a;
        int64_t left = rect->left;
        // Text wider than the rectangle makes the difference negative, so it sticks out on both
        // sides when centred, and on the left with DT_RIGHT.
        if (format & DT_CENTER)
            left = rect->left + (maxWidth - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        const int64_t dx = left + originX, dy = top + static_cast<int64_t>(i) * lineHeight + originY;
        const int64_t baseline = dy + faceAscent(face);
        // Painted before the glyphs, which it would otherwise cover, and only as wide as the
        // line's text, not the whole rectangle.
        if (dc->s.bkMode == OPAQUE && drawGlyphs)
            fillRegion(*dc, Region::combine(Region::fromRect(clampedRect(dx, dy, dx + width, dy + lineHeight)), clip, RegionOp::And),
                       colorPaint(dc->s.bkColor));
        if (drawGlyphs)
            drawRun(*dc, dx, baseline, toText(line), face, dc->s.textColor, clip, adv.data(), static_cast<int>(adv.size()));
        if (drawUnderlines) {
            int64_t x = dx;
            const int64_t y = baseline + faceUnderlinePos(face);
            // x moves on for characters without an underline too, so that a later one starts under
            // its own glyph.
            for (size_t k = 0; k < line.size(); ++k) {
                if (line[k].underline)
                    fillRegion(*dc, Region::combine(Region::fromRect(clampedRect(x, y, x + adv[k], y + 1)), clip, RegionOp::And),
                               colorPaint(dc->s.textColor));
                x += adv[k];
            }
        }
    }
    return clampToInt(result);
}

} // namespace plat
