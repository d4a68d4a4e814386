#include "vellumark/controls/label/CaptionWrap.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/Numbers.h"
#include "vellumark/controls/label/CaptionMarkup.h"

namespace vellumark::CaptionWrap {

namespace {

bool isBlank_CaptionWrap(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

QStringView withoutLeadingSpaces(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.sliced(i);
}

QStringView withoutTrailingSpaces(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.first(n);
}

int32_t roundedRoom(double room)
{
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(plat::roundHalfEven(std::clamp(room, low, high)));
}

} // namespace

Split SplitRunAtWidth(const CaptionRun& run, int32_t room, CaptionMeasure& measure)
{
    const QStringView s(run.Text);
    // The candidate texts are the text in front of each space and, last,
    // the whole text. The break is in front of the last candidate that
    // fits, when a further candidate follows it; widths grow with the
    // candidates, so that one is found by bisection.
    std::vector<qsizetype> spaces;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == QLatin1Char(' '))
            spaces.push_back(i);
    const auto candidate = [&](size_t k) { return k < spaces.size() ? s.first(spaces[k]) : s; };
    const auto fits = [&](size_t k) { return measure.TextWidth(candidate(k), run.Bold, run.Italic) <= room; };

    size_t fitting = 0; // candidates 0 .. fitting-1 fit
    size_t high = spaces.size() + 1;
    while (fitting < high) {
        const size_t mid = fitting + (high - fitting) / 2;
        if (fits(mid))
            fitting = mid + 1;
        else
            high = mid;
    }

    Split split;
    if (fitting == 0 || fitting > spaces.size()) {
        // Not even the first word fits (or the whole text does): first word and the rest.
        split.Marker = QString::fromUtf16(NewLineMarker);
        if (!spaces.empty()) {
            split.Fit = s.first(spaces.front()).toString();
            split.Rest = withoutLeadingSpaces(s.sliced(spaces.front() + 1)).toString();
        }
        return split;
    }
    const qsizetype at = spaces[fitting - 1];
    split.Fit = withoutTrailingSpaces(s.first(at)).toString();
    split.Rest = withoutLeadingSpaces(s.sliced(at + 1)).toString();
    return split;
}

bool InsertRunAfter(std::vector<CaptionRun>& runs, size_t index)
{
    if (index >= runs.size() || runs.size() >= static_cast<size_t>(CaptionMarkup::MaxRuns))
        return false;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, runs[index]);
    return true;
}

void WrapRuns(std::vector<CaptionRun>& runs, double width, CaptionMeasure& measure)
{
    double lineWidth = 0;
    size_t i = 0;
    while (i < runs.size()) {
        CaptionRun& run = runs[i];
        if (run.NewLine)
            lineWidth = 0;
        const double own = measure.TextWidth(run.Text, run.Bold, run.Italic);
        lineWidth += own;
        if (lineWidth <= width) {
            ++i;
            continue;
        }
        const int32_t room = roundedRoom(width - (lineWidth - own));
        Split split = SplitRunAtWidth(run, room, measure);
        const bool fitBlank = isBlank_CaptionWrap(split.Fit);
        if (!fitBlank && !split.Marker.isEmpty() && !run.NewLine) {
            // The run moves to a line of its own and is measured again there.
            run.NewLine = true;
        } else if (!fitBlank) {
            if (!InsertRunAfter(runs, i))
                return; // the list is full: the rest stays as it is
            runs[i].Text = std::move(split.Fit);
            runs[i + 1].Text = std::move(split.Rest);
            runs[i + 1].NewLine = true;
            ++i;
        } else if (run.NewLine) {
            // Nothing to break at: the run stays whole on its line (cut where drawn).
            if (i + 1 == runs.size())
                return;
            runs[i + 1].NewLine = true;
            ++i;
        } else {
            run.NewLine = true;
        }
    }
}

} // namespace vellumark::CaptionWrap
