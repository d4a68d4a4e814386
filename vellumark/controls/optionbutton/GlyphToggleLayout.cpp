/*
 * Computes the pixel boxes of glyph, focus rectangle and caption for either side, and finds a
 * caption's access key. place needs only the size, while measure needs a device context and font
 * to size the wrapped text.
 */
#include "vellumark/controls/optionbutton/GlyphToggleLayout.h"
#include "platform/runtime/Numbers.h"

#include <cmath>

#include "platform/forms/StdFont.h"
#include "platform/gdi/Font.h"

namespace vellumark {

namespace {

} // namespace

void GlyphToggleLayout::place(int32_t alignment, int w, int h)
{
    // Centres a 13-pixel glyph: h = 21 gives top 4 and bottom 17. An alignment other than 0 or 1
    // leaves both boxes unchanged.
    const int top = (h - 13) / 2;
    if (alignment == 0) {
        focus = {16, 1, w - 2, h - 1};
        glyph = {0, top, 13, top + 13};
    } else if (alignment == 1) {
        focus = {1, 1, w - 15, h - 1};
        glyph = {w - 14, top, w, top + 13};
    }
}

void GlyphToggleLayout::measure(plat::forms::paint::Dc dc, const QString& text, const plat::forms::StdFont* font, int32_t alignment, int w,
                                int h)
{
    // Measured from x 21 and drawn from x 17 (mirrored when right-justified).
    const bool right = alignment == 1;
    plat::forms::paint::Box work = right ? plat::forms::paint::Box{0, 0, w - 21, h} : plat::forms::paint::Box{21, 0, w, h};
    captionFlags = plat::DT_WORDBREAK;
    captionHeight = dc && font ? plat::forms::paint::drawText(dc, text, work, captionFlags | plat::DT_CALCRECT, *font, 0) : 0;
    // Without a device context or font the height is 0 and the caption box keeps its earlier
    // value.
    if (captionHeight > 1) {
        const int top = plat::roundToInt32Saturated((h - captionHeight) / 2.0), bottom = plat::roundToInt32Saturated((h + captionHeight) / 2.0);
        caption = right ? plat::forms::paint::Box{0, top, w - 17, bottom} : plat::forms::paint::Box{17, top, w, bottom};
    }
}

QString FirstAccessKeyOf(const QString& c)
{
    if (c.size() < 2)
        return {};
    qsizetype amp = c.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= c.size())
        return {};
    if (c[amp + 1] != QLatin1Char('&'))
        return QString(c[amp + 1].toLower());
    // Skips one doubled ampersand: "A && &B" finds the next at index 5 and returns "b".
    amp = c.indexOf(QLatin1Char('&'), amp + 2);
    if (amp < 0 || amp + 1 >= c.size() || c[amp + 1] == QLatin1Char('&'))
        return {};
    return QString(c[amp + 1].toLower());
}

} // namespace vellumark
