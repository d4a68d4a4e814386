#pragma once
// The layout the check box and the option button share: a 13-pixel glyph
// at the left (alignment 0) or the right (1), vertically centred, a focus
// rectangle beside it, and the word-wrapped caption beside the glyph,
// centred on its measured height. Right-justified, the caption lies left
// of the glyph (drawn from the left edge), mirroring the left layout.

#include <QString>

#include "platform/forms/Painter.h"

namespace plat::forms {
class StdFont;
}

namespace vellumark {

struct GlyphToggleLayout {
    plat::forms::paint::Box glyph, focus, caption;
    unsigned captionFlags = 0;
    int captionHeight = 0;

    // Glyph and focus rectangles for the client size; other alignments keep them.
    void place(int32_t alignment, int clientWidth, int clientHeight);
    // Measures the caption on `dc`; the caption rectangle changes only when
    // the caption is more than a pixel high.
    void measure(plat::forms::paint::Dc dc, const QString& caption, const plat::forms::StdFont* font, int32_t alignment, int width, int height);
};

// The access key of a toggle's caption: the letter after the first single
// "&" (a first "&&" passes on to the next "&"), lower case; none otherwise.
QString FirstAccessKeyOf(const QString& caption);

} // namespace vellumark
