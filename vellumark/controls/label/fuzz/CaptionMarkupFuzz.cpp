// libFuzzer target: label captions from outside, parsed into runs and
// wrapped. The first two bytes choose the width and the font style; the
// rest is the caption as UTF-16. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "vellumark/controls/label/CaptionMarkup.h"
#include "vellumark/controls/label/CaptionWrap.h"

namespace {

class AdvanceMeasure : public vellumark::CaptionMeasure {
public:
    double TextWidth(QStringView text, bool bold, bool italic) override
    {
        double width = 0;
        for (QChar c : text)
            width += (c.unicode() % 7) * 15 + (bold ? 15 : 0) + (italic ? 1 : 0);
        return width;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = static_cast<int8_t>(data[0]) * 30;
    vellumark::CaptionMarkup::CaptionStyle style;
    style.Bold = data[1] & 1;
    style.Italic = data[1] & 2;
    style.ForeColor = (data[1] & 4) ? 0x80000008u : 0x102030u;
    const QString caption = QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 2),
                                               static_cast<qsizetype>((size - 2) / 2));
    auto runs = vellumark::CaptionMarkup::BuildRuns(caption, style);
    if (runs.empty() || !runs.front().NewLine)
        __builtin_trap();
    AdvanceMeasure measure;
    vellumark::CaptionWrap::WrapRuns(runs, width, measure);
    if (!runs.front().NewLine)
        __builtin_trap();
    return 0;
}
