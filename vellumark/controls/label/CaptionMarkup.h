#pragma once
// The caption markup of labels and markup message boxes: "<b>"/"<strong>",
// "<i>", "<u>", "<s>" and their closing forms as on/off switches (not a
// stack), "<br>", "</br>" and "</ br>" as line breaks, "<c=value>" and "</c>"
// for the text colour, matched in any letter case. Everything else is text;
// nothing in a caption is an error.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

#include "vellumark/controls/label/CaptionRun.h"

namespace vellumark::CaptionMarkup {

// Longer captions are cut: run indexes and positions are 16-bit values.
constexpr int MaxCaptionLength = 32767;
constexpr int MaxRuns = 32767;

// The label's font style and colours at the start of a parse.
struct CaptionStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    // The label's ForeColor, as "</c>" restores it.
    uint32_t ForeColor = 0;
    // ForeColor with a system colour resolved: the first run's colour and
    // what a colour value of -1 selects.
    uint32_t DefaultColor = 0;
};

// The first recognised tag in `text` (Kind None when there is none). A stray
// "<" in front of a real tag does not hide it.
CaptionTag ParseNextTag(QStringView text, uint32_t foreColor);

// A colour value: comma-separated components, component k counting its
// number times 256^k; each number read as Val reads it (so "&HFFFF" is -1).
// A component that would take the sum out of the 32-bit range is left out.
int32_t ParseColorValue(QStringView text);

// The runs of a caption, in drawing order; never empty.
std::vector<CaptionRun> BuildRuns(const QString& caption, const CaptionStyle& style);

} // namespace vellumark::CaptionMarkup
