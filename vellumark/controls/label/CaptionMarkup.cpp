#include "vellumark/controls/label/CaptionMarkup.h"

#include <cmath>

#include <QList>

#include "platform/runtime/Numbers.h"

namespace vellumark::CaptionMarkup {

namespace {

// The longest tag that is not a colour tag: "</strong>".
constexpr qsizetype LongestFixedTag = 9;

struct FixedTag {
    const char16_t* text;
    CaptionTagKind kind;
    bool on;
};

// In the order they are tried.
constexpr FixedTag FixedTags[] = {
    {u"<b>", CaptionTagKind::Bold, true},
    {u"<strong>", CaptionTagKind::Bold, true},
    {u"</b>", CaptionTagKind::Bold, false},
    {u"</strong>", CaptionTagKind::Bold, false},
    {u"<i>", CaptionTagKind::Italic, true},
    {u"</i>", CaptionTagKind::Italic, false},
    {u"<u>", CaptionTagKind::Underline, true},
    {u"</u>", CaptionTagKind::Underline, false},
    {u"<s>", CaptionTagKind::Strikethrough, true},
    {u"</s>", CaptionTagKind::Strikethrough, false},
    {u"<br>", CaptionTagKind::LineBreak, false},
    {u"</br>", CaptionTagKind::LineBreak, false},
    {u"</ br>", CaptionTagKind::LineBreak, false},
};

// Lower case one character for one, so positions stay where they were.
QString lowered(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text[i].toLower();
    return out;
}

bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

void applyTag(const CaptionTag& tag, CaptionRun& run, uint32_t defaultColor)
{
    const bool on = tag.Value == QLatin1String("True");
    switch (tag.Kind) {
    case CaptionTagKind::Bold: run.Bold = on; break;
    case CaptionTagKind::Italic: run.Italic = on; break;
    case CaptionTagKind::Underline: run.Underline = on; break;
    case CaptionTagKind::Strikethrough: run.Strikethrough = on; break;
    case CaptionTagKind::Color: {
        const int32_t color = ParseColorValue(tag.Value);
        run.Color = color == -1 ? static_cast<int32_t>(defaultColor) : color;
        break;
    }
    case CaptionTagKind::LineBreak: run.NewLine = true; break;
    case CaptionTagKind::None: break;
    }
}

} // namespace

CaptionTag ParseNextTag(QStringView text, uint32_t foreColor)
{
    CaptionTag tag;
    // Every "<" before a known ">" shares that ">", so it is searched once.
    qsizetype finish = -1;
    for (qsizetype start = text.indexOf(QLatin1Char('<')); start >= 0;
         start = text.indexOf(QLatin1Char('<'), start + 1)) {
        if (finish < start) {
            finish = text.indexOf(QLatin1Char('>'), start);
            if (finish < 0)
                return tag;
        }
        const QStringView candidate = text.sliced(start, finish - start + 1);
        tag.Start = static_cast<int32_t>(start + 1);
        tag.Finish = static_cast<int32_t>(finish + 1);
        if (candidate.size() <= LongestFixedTag) {
            const QString lower = lowered(candidate);
            for (const FixedTag& fixed : FixedTags) {
                if (lower == QStringView(fixed.text)) {
                    tag.Kind = fixed.kind;
                    if (fixed.kind != CaptionTagKind::LineBreak)
                        tag.Value = fixed.on ? QStringLiteral("True") : QStringLiteral("False");
                    return tag;
                }
            }
            if (lower == QLatin1String("</c>")) {
                tag.Kind = CaptionTagKind::Color;
                tag.Value = QString::number(static_cast<int32_t>(foreColor));
                return tag;
            }
        }
        if (candidate.size() >= 4 && lowered(candidate.first(3)) == QLatin1String("<c=")) {
            tag.Kind = CaptionTagKind::Color;
            tag.Value = lowered(candidate.sliced(3, candidate.size() - 4)).replace(QLatin1String("&&"), QLatin1String("&"));
            return tag;
        }
    }
    tag.Start = 0;
    tag.Finish = 0;
    return tag;
}

int32_t ParseColorValue(QStringView text)
{
    int32_t sum = 0;
    double power = 1;
    for (QStringView component : text.split(QLatin1Char(','))) {
        const double number = plat::Val(component.toString());
        // 0 times an overflowing power is no number either: that component
        // is left out like any other that does not fit.
        if (const auto next = plat::roundToInt32(static_cast<double>(sum) + number * power))
            sum = *next;
        power *= 256;
    }
    return sum;
}

std::vector<CaptionRun> BuildRuns(const QString& fullCaption, const CaptionStyle& style)
{
    const QString caption = fullCaption.left(MaxCaptionLength);
    std::vector<CaptionRun> runs;
    CaptionRun first;
    first.Bold = style.Bold;
    first.Italic = style.Italic;
    first.Underline = style.Underline;
    first.Strikethrough = style.Strikethrough;
    first.NewLine = true;
    first.Color = static_cast<int32_t>(style.DefaultColor);
    runs.push_back(first);

    // The current run (always the last) holds the caption from `current` on
    // until text in front of a tag closes it. A new run needs at least one
    // character and a tag, so a cut caption stays within MaxRuns.
    qsizetype current = 0;
    const QStringView all(caption);
    CaptionTag tag = ParseNextTag(all.sliced(current), style.ForeColor);
    while (tag.Kind != CaptionTagKind::None) {
        const qsizetype start = current + tag.Start - 1;
        const qsizetype behind = current + tag.Finish;
        const QStringView before = all.sliced(current, start - current);
        const QStringView after = all.sliced(behind);
        if (isBlank(before) && tag.Kind != CaptionTagKind::LineBreak) {
            // Blanks in front of a tag stay with the run before it; at the
            // very start of the caption they go.
            if (runs.size() > 1)
                runs[runs.size() - 2].Text += before;
            current = behind;
            applyTag(tag, runs.back(), style.DefaultColor);
        } else {
            runs.back().Text = before.toString();
            if (isBlank(after))
                return runs;
            CaptionRun next = runs.back();
            next.Text.clear();
            next.NewLine = false;
            applyTag(tag, next, style.DefaultColor);
            runs.push_back(std::move(next));
            current = behind;
        }
        tag = ParseNextTag(all.sliced(current), style.ForeColor);
    }
    runs.back().Text = all.sliced(current).toString();
    return runs;
}

} // namespace vellumark::CaptionMarkup
