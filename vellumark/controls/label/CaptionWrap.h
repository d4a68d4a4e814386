#pragma once
// Word wrap of caption runs to a width: a run that overflows its line is
// split at a space or moved whole to the next line, and every run that
// begins a line is marked. Breaks only at spaces, never inside a word.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

#include "vellumark/controls/label/CaptionRun.h"

namespace vellumark {

// Text widths on the label's surface, in the units of the wrap width. A text
// is never narrower than any of its beginnings (the wrap relies on it to
// find a break by bisection instead of measuring every prefix).
class CaptionMeasure {
public:
    virtual ~CaptionMeasure() = default;
    virtual double TextWidth(QStringView text, bool bold, bool italic) = 0;
};

namespace CaptionWrap {

// Marks split results where no space gives a part that fits followed by one
// that does not.
inline constexpr const char16_t* NewLineMarker = u"novyradek";

struct Split {
    QString Fit;
    QString Rest;
    // Empty, or NewLineMarker.
    QString Marker;
};

// Breaks the runs into lines no wider than `width` (a text exactly as wide fits).
void WrapRuns(std::vector<CaptionRun>& runs, double width, CaptionMeasure& measure);

// The run's text split at the last space before which it still fits `room`.
Split SplitRunAtWidth(const CaptionRun& run, int32_t room, CaptionMeasure& measure);

// A copy of runs[index] inserted after it. False (and nothing done) when the
// index is outside the list or the list is full.
bool InsertRunAfter(std::vector<CaptionRun>& runs, size_t index);

} // namespace CaptionWrap
} // namespace vellumark
