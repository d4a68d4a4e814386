#pragma once
// One piece of a label caption drawn in one style, and a tag found in it.

#include <cstdint>

#include <QString>

namespace vellumark {

struct CaptionRun {
    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    // The run begins a line; the first run always does.
    bool NewLine = false;
    // OLE colour; one with the top bit set is a system colour, resolved when drawn.
    int32_t Color = 0;

    bool operator==(const CaptionRun&) const = default;
};

enum class CaptionTagKind : int32_t {
    None = 1,
    Bold = 2,
    Italic = 3,
    Underline = 4,
    Strikethrough = 5,
    Color = 6,
    LineBreak = 7,
};

struct CaptionTag {
    CaptionTagKind Kind = CaptionTagKind::None;
    // "True"/"False" for the style switches, the colour text for a colour tag.
    QString Value;
    // 1-based positions of the tag's "<" and ">" in the run's text.
    int32_t Start = 0;
    int32_t Finish = 0;
};

} // namespace vellumark
