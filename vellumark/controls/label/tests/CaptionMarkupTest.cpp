/*
 * Checks the caption parser at three levels: whole captions into runs, single colour values, and
 * the position and value of the next tag. The run tables are written in a short form that run()
 * expands into CaptionRun, and describe() flattens both sides to text for comparison. Later tests
 * cover system colours, which the shared plain style keeps out of the tables, and captions longer
 * than the limit.
 */
#include <gtest/gtest.h>

#include "vellumark/controls/label/CaptionMarkup.h"

using namespace vellumark;
using namespace vellumark::CaptionMarkup;

namespace {

// Run as written in the tables: text, then style letters (b i u s),
// "n" when it begins a line, and the colour.
struct R {
    const char* text;
    const char* flags;
    // Equals both colours of plainStyle(), so a row names a colour only where a tag changes it.
    int32_t color = 0x112233;
};

// The order of the letters in flags doesn't matter, and a letter left out means the style is off.
CaptionRun run(const R& r)
{
    CaptionRun out;
    out.Text = QString::fromUtf8(r.text);
    const QString f = QString::fromLatin1(r.flags);
    out.Bold = f.contains(QLatin1Char('b'));
    out.Italic = f.contains(QLatin1Char('i'));
    out.Underline = f.contains(QLatin1Char('u'));
    out.Strikethrough = f.contains(QLatin1Char('s'));
    out.NewLine = f.contains(QLatin1Char('n'));
    out.Color = r.color;
    return out;
}

// One string holds the text, styles, line starts, colours and number of runs, so a single
// comparison covers them and a failure prints both lists readably. A bold first run "Hi" in colour
// 255 becomes 'Hi'bn#255 and a blank.
std::string describe(const std::vector<CaptionRun>& runs)
{
    std::string out;
    for (const CaptionRun& r : runs) {
        out += "'" + r.Text.toStdString() + "'";
        out += r.Bold ? "b" : "";
        out += r.Italic ? "i" : "";
        out += r.Underline ? "u" : "";
        out += r.Strikethrough ? "s" : "";
        out += r.NewLine ? "n" : "";
        out += "#" + std::to_string(r.Color) + " ";
    }
    return out;
}

// With both colours equal, "</c>" and "<c=-1>" give the same result here; telling them apart needs
// a style whose two colours differ.
CaptionStyle plainStyle()
{
    CaptionStyle style;
    style.ForeColor = 0x112233;
    style.DefaultColor = 0x112233;
    return style;
}

struct MarkupCase {
    const char* caption;
    std::vector<R> runs;
};

} // namespace

TEST(CaptionMarkup, RunsOfCaptions)
{
    // Styles are switches, not nesting counts: in "<b>a<b>b</b>c</b>" the first "</b>" already
    // makes "c" plain. Blanks alone between two tags join the run before, giving "a " in the bold
    // and italic row, while blanks before the first text are dropped. A break with no text after
    // it opens no line, but a leading or doubled one leaves an empty run.
    const MarkupCase cases[] = {
        {"<b>Note</b>: file <i>a.txt</i> is<br>missing",
         {{"Note", "bn"}, {": file ", ""}, {"a.txt", "i"}, {" is", ""}, {"missing", "n"}}},
        {"<B>Yes</B>", {{"Yes", "bn"}}},
        {"<strong>a</b>b", {{"a", "bn"}, {"b", ""}}},
        {"<STRONG>a</Strong>b", {{"a", "bn"}, {"b", ""}}},
        {"<b>a<b>b</b>c</b>", {{"a", "bn"}, {"b", "b"}, {"c", ""}}},
        {"a<x>b", {{"a<x>b", "n"}}},
        {"a<br/>b", {{"a<br/>b", "n"}}},
        {"1 < 2", {{"1 < 2", "n"}}},
        {"a > b", {{"a > b", "n"}}},
        {"<b >x", {{"<b >x", "n"}}},
        {"  <b>Hi</b>", {{"Hi", "bn"}}},
        {"<b>a</b> <i>b</i>", {{"a ", "bn"}, {"b", "i"}}},
        {"Hi</b>", {{"Hi", "n"}}},
        {"abc<br>", {{"abc", "n"}}},
        {"abc<br>   ", {{"abc", "n"}}},
        {"<br>abc", {{"", "n"}, {"abc", "n"}}},
        {"a<br><br>b", {{"a", "n"}, {"", "n"}, {"b", "n"}}},
        {"a</br>b</ br>c", {{"a", "n"}, {"b", "n"}, {"c", "n"}}},
        {"<u>u</u><s>s</s>", {{"u", "un"}, {"s", "s"}}},
        {"a <x <b>y", {{"a <x ", "n"}, {"y", "b"}}},
        {"x\r\ny", {{"x\r\ny", "n"}}},
        {"&amp; &", {{"&amp; &", "n"}}},
        {"", {{"", "n"}}},
        {"<c=255,0,0>red</c> rest", {{"red", "n", 255}, {" rest", ""}}},
        {"x <c=0,128,0>y", {{"x ", "n"}, {"y", "", 32768}}},
        {"<c=-1>x", {{"x", "n"}}},
        {"<c=>x", {{"x", "n", 0}}},
        {"<c=abc>x", {{"x", "n", 0}}},
        {"<C=&&HFF0000>x", {{"x", "n", 16711680}}},
    };
    for (const MarkupCase& c : cases) {
        std::vector<CaptionRun> expected;
        for (const R& r : c.runs)
            expected.push_back(run(r));
        EXPECT_EQ(describe(BuildRuns(QString::fromUtf8(c.caption), plainStyle())), describe(expected)) << c.caption;
    }
}

TEST(CaptionMarkup, FirstRunTakesTheFontStyleAndTheResolvedSystemColour)
{
    CaptionStyle style;
    style.Bold = true;
    style.Underline = true;
    style.ForeColor = 0x80000008u;
    style.DefaultColor = 0x000000u;
    const auto runs = BuildRuns(QStringLiteral("a<c=1>b</c>c<c=-1>d"), style);
    // Stops the test on a wrong count, since the checks below index up to runs[3].
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].Bold && runs[0].Underline && runs[3].Bold);
    EXPECT_EQ(runs[0].Color, 0);
    EXPECT_EQ(runs[1].Color, 1);
    // "</c>" goes back to the code itself, -1 to the resolved colour.
    EXPECT_EQ(static_cast<uint32_t>(runs[2].Color), 0x80000008u);
    EXPECT_EQ(runs[3].Color, 0);
}

TEST(CaptionMarkup, ColourValues)
{
    // Parts are weighted by 1, 256, 65536 and 16777216, so "0,0,255" is 255 * 65536 = 16711680. A
    // part that would carry the sum past 32 signed bits adds nothing: 127 fits in fourth place,
    // 128 doesn't, and "1,0,0,128" stays 1.
    const std::pair<const char*, int32_t> cases[] = {
        {"255,0,0", 255},
        {"0,128,0", 32768},
        {"0,0,255", 16711680},
        {"255", 255},
        {"16711680", 16711680},
        {"&hff0000", 16711680},
        {"&HFF0000", 16711680},
        {"&hffff", -1},              // 16-bit hexadecimal: -1, the default colour
        {"&h8000", -32768},
        {"&o17", 15},
        {" 1 2 ,\t3", 12 + 3 * 256},
        {"", 0},
        {"abc", 0},
        {"1.5", 2},                   // a whole colour, halves to even
        {"2.5", 2},
        {"-1", -1},
        {"0,0,0,1", 16777216},
        {"1,0,0,127", 1 + 127 * 16777216},
        {"1,0,0,128", 1},
        {"0,0,0,0,5", 0},
        {"5,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,1", 5},
        {"1e300", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseColorValue(QString::fromLatin1(text)), value) << text;
}

TEST(CaptionMarkup, NextTagPositionsAndValues)
{
    // Positions count from 1 and include both brackets: in "ab<i>c" the tag runs from 3 to 5. The
    // value for "</c>" is the default colour passed in, 0x80000008, written as a signed decimal.
    const struct {
        const char* text;
        CaptionTagKind kind;
        const char* value;
        int start, finish;
    } cases[] = {
        {"ab<i>c", CaptionTagKind::Italic, "True", 3, 5},
        {"</S>", CaptionTagKind::Strikethrough, "False", 1, 4},
        {"<<<b>", CaptionTagKind::Bold, "True", 3, 5},
        {"<c=1<b>", CaptionTagKind::Color, "1<b", 1, 7},
        {"x</c>", CaptionTagKind::Color, "-2147483640", 2, 5},
        {"<BR>", CaptionTagKind::LineBreak, "", 1, 4},
        {"a<b", CaptionTagKind::None, "", 0, 0},
        {"<x>", CaptionTagKind::None, "", 0, 0},
    };
    for (const auto& c : cases) {
        const CaptionTag tag = ParseNextTag(QString::fromLatin1(c.text), 0x80000008u);
        EXPECT_EQ(tag.Kind, c.kind) << c.text;
        EXPECT_EQ(tag.Value, QString::fromLatin1(c.value)) << c.text;
        // Without a tag the positions carry no meaning, so they aren't checked.
        if (c.kind != CaptionTagKind::None) {
            EXPECT_EQ(tag.Start, c.start) << c.text;
            EXPECT_EQ(tag.Finish, c.finish) << c.text;
        }
    }
}

TEST(CaptionMarkup, LongCaptionsAreCutAndStayLinear)
{
    // 40,000 "<" in front of one ">": every "<" shares that ">".
    QString caption(40000, QLatin1Char('<'));
    caption += QStringLiteral(">tail");
    const auto runs = BuildRuns(caption, plainStyle());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Text.size(), MaxCaptionLength);

    QString many;
    while (many.size() < 40000)
        many += QStringLiteral("a<br>");
    const auto lines = BuildRuns(many, plainStyle());
    // Each "a<br>" is five characters, so the division counts the whole pieces within the limit;
    // the extra line is the one begun by the piece the cut splits. Uncut, the caption would give
    // 8000 lines.
    EXPECT_EQ(lines.size(), static_cast<size_t>(MaxCaptionLength / 5 + 1));
}
