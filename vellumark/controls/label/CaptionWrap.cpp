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

// A run's texts up to its spaces, found as far as they are asked for: a
// long run is not scanned to its end for a break near its start.
class SpaceCandidates {
public:
    explicit SpaceCandidates(QStringView text) : m_text(text) {}
    // Candidate k: the text in front of the k-th space; after the last
    // space, the whole text; beyond that none.
    bool exists(size_t k)
    {
        scanFor(k);
        return k <= m_spaces.size();
    }
    QStringView at(size_t k) const { return k < m_spaces.size() ? m_text.first(m_spaces[k]) : m_text; }
    // Positions of the spaces found so far (all of them once the scan ends).
    const std::vector<qsizetype>& spaces() { return m_spaces; }
    qsizetype firstSpace()
    {
        scanFor(0);
        return m_spaces.empty() ? -1 : m_spaces.front();
    }

private:
    void scanFor(size_t k)
    {
        while (m_spaces.size() <= k && m_scanned < m_text.size()) {
            if (m_text[m_scanned] == QLatin1Char(' '))
                m_spaces.push_back(m_scanned);
            ++m_scanned;
        }
    }

    QStringView m_text;
    std::vector<qsizetype> m_spaces;
    qsizetype m_scanned = 0;
};

// Whether lineWidth plus the width of `text` stays within width, and that
// width when it does. Beginnings of growing length are measured first: one
// past the width settles it without measuring the whole text.
bool textFits(QStringView text, bool bold, bool italic, double lineWidth, double width, CaptionMeasure& measure, double& own)
{
    for (qsizetype n = 16; n < text.size(); n *= 2) {
        qsizetype cut = n;
        if (text[cut - 1].isHighSurrogate())
            --cut;
        if (lineWidth + measure.TextWidth(text.first(cut), bold, italic) > width)
            return false;
    }
    own = measure.TextWidth(text, bold, italic);
    return lineWidth + own <= width;
}

// Where a text breaks: Fit is text.first(fitEnd), Rest text.sliced(restStart).
struct Break {
    qsizetype fitEnd = 0;
    qsizetype restStart = 0;
    bool marker = false;
};

Break findBreak(QStringView s, bool bold, bool italic, int32_t room, CaptionMeasure& measure)
{
    // The candidate texts are the text in front of each space and, last,
    // the whole text. The break is in front of the last candidate that
    // fits, when a further candidate follows it; widths grow with the
    // candidates, so that one is found by a search that doubles its steps
    // from the start and then halves them: it measures about as much text
    // as fits, whatever follows.
    SpaceCandidates candidates(s);
    const auto fits = [&](size_t k) { return measure.TextWidth(candidates.at(k), bold, italic) <= room; };

    size_t fitting = 0; // candidates 0 .. fitting-1 fit
    size_t high = 0;    // candidates from high on do not fit, or do not exist
    for (size_t step = 1;; step *= 2) {
        const size_t k = fitting + step - 1;
        if (!candidates.exists(k)) {
            high = candidates.spaces().size() + 1;
            break;
        }
        if (!fits(k)) {
            high = k;
            break;
        }
        fitting = k + 1;
    }
    while (fitting < high) {
        const size_t mid = fitting + (high - fitting) / 2;
        if (fits(mid))
            fitting = mid + 1;
        else
            high = mid;
    }

    const auto restFrom = [&](qsizetype at) { return at + (s.sliced(at).size() - withoutLeadingSpaces(s.sliced(at)).size()); };
    Break cut;
    const bool wholeFits = !candidates.exists(fitting) && fitting > 0;
    if (fitting == 0 || wholeFits) {
        // Not even the first word fits (or the whole text does): first word
        // and the rest; nothing at all without a space.
        cut.marker = true;
        const qsizetype first = candidates.firstSpace();
        cut.fitEnd = first >= 0 ? first : 0;
        cut.restStart = first >= 0 ? restFrom(first + 1) : s.size();
        return cut;
    }
    const qsizetype at = candidates.spaces()[fitting - 1];
    cut.fitEnd = withoutTrailingSpaces(s.first(at)).size();
    cut.restStart = restFrom(at + 1);
    return cut;
}

} // namespace

Split SplitRunAtWidth(const CaptionRun& run, int32_t room, CaptionMeasure& measure)
{
    const QStringView s(run.Text);
    const Break cut = findBreak(s, run.Bold, run.Italic, room, measure);
    Split split;
    if (cut.marker)
        split.Marker = QString::fromUtf16(NewLineMarker);
    split.Fit = s.first(cut.fitEnd).toString();
    split.Rest = s.sliced(cut.restStart).toString();
    return split;
}

bool InsertRunAfter(std::vector<CaptionRun>& runs, size_t index)
{
    if (index >= runs.size() || runs.size() >= static_cast<size_t>(CaptionMarkup::MaxRuns))
        return false;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, runs[index]);
    return true;
}

// The runs are walked once into a new list: a run split in two adds its
// part behind the others without moving the runs that follow, and its rest
// stays a view into its text until it is placed.
void WrapRuns(std::vector<CaptionRun>& runs, double width, CaptionMeasure& measure)
{
    if (runs.empty())
        return;
    std::vector<CaptionRun> out;
    out.reserve(runs.size());
    size_t next = 0; // the next run not yet taken
    CaptionRun run = std::move(runs[next++]);
    qsizetype from = 0; // the run's text is run.Text from here on
    const auto place = [&] {
        if (from > 0)
            run.Text = QStringView(run.Text).sliced(from).toString();
        out.push_back(std::move(run));
    };
    const auto finish = [&] {
        for (; next < runs.size(); ++next)
            out.push_back(std::move(runs[next]));
        runs = std::move(out);
    };
    const auto take = [&] {
        run = std::move(runs[next++]);
        from = 0;
    };
    double lineWidth = 0;
    for (;;) {
        if (run.NewLine)
            lineWidth = 0;
        const QStringView text = QStringView(run.Text).sliced(from);
        double own = 0;
        if (textFits(text, run.Bold, run.Italic, lineWidth, width, measure, own)) {
            lineWidth += own;
            place();
            if (next == runs.size())
                return finish();
            take();
            continue;
        }
        const Break cut = findBreak(text, run.Bold, run.Italic, roundedRoom(width - lineWidth), measure);
        const bool fitBlank = isBlank_CaptionWrap(text.first(cut.fitEnd));
        if (!fitBlank && cut.marker && !run.NewLine) {
            // The run moves to a line of its own and is measured again there.
            run.NewLine = true;
        } else if (!fitBlank) {
            // The list holds at most MaxRuns: when full, the rest stays as it is.
            if (out.size() + 1 + (runs.size() - next) >= static_cast<size_t>(CaptionMarkup::MaxRuns)) {
                place();
                return finish();
            }
            CaptionRun part = run;
            part.Text = text.first(cut.fitEnd).toString();
            out.push_back(std::move(part));
            from += cut.restStart;
            run.NewLine = true;
        } else if (run.NewLine) {
            // Nothing to break at: the run stays whole on its line (cut where drawn).
            place();
            if (next == runs.size())
                return finish();
            take();
            run.NewLine = true;
        } else {
            run.NewLine = true;
        }
    }
}

} // namespace vellumark::CaptionWrap
