#include <random>

#include <gtest/gtest.h>

#include "vellumark/controls/label/CaptionMarkup.h"
#include "vellumark/controls/label/CaptionWrap.h"

using namespace vellumark;

namespace {

// Every character 10 units wide, 12 in bold; "i" and the blank narrower, to
// make the widths uneven.
class FixedMeasure : public CaptionMeasure {
public:
    double TextWidth(QStringView text, bool bold, bool italic) override
    {
        (void)italic;
        ++calls;
        measured += text.size();
        double width = 0;
        for (QChar c : text)
            width += c == QLatin1Char('i') ? 4 : c == QLatin1Char(' ') ? 5 : bold ? 12 : 10;
        return width;
    }
    int calls = 0;
    long long measured = 0; // characters
};

// Lines as "text|text" per line, lines joined by "/", with "*" marking bold runs.
std::string lines(const std::vector<CaptionRun>& runs)
{
    std::string out;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i > 0)
            out += runs[i].NewLine ? "/" : "|";
        out += (runs[i].Bold ? "*" : "") + runs[i].Text.toStdString();
    }
    return out;
}

std::string wrapped(const char* caption, double width)
{
    CaptionMarkup::CaptionStyle style;
    auto runs = CaptionMarkup::BuildRuns(QString::fromUtf8(caption), style);
    FixedMeasure measure;
    CaptionWrap::WrapRuns(runs, width, measure);
    return lines(runs);
}

// The split as the break search is written: measure every candidate in turn.
CaptionWrap::Split referenceSplit(const QString& s, bool bold, int32_t room, CaptionMeasure& measure)
{
    const qsizetype L = s.size();
    auto spaceAfter = [&](qsizetype p) {
        const qsizetype at = s.indexOf(QLatin1Char(' '), p); // p is 1-based "after", so search from index p
        return at < 0 ? L + 1 : at + 1;
    };
    qsizetype p1 = spaceAfter(0);
    qsizetype p2 = p1 > L ? L + 1 : spaceAfter(p1);
    CaptionWrap::Split split;
    for (;;) {
        if (p1 == L + 1) {
            split.Marker = QStringLiteral("novyradek");
            const qsizetype first = s.indexOf(QLatin1Char(' '));
            if (first >= 0) {
                split.Fit = s.left(first);
                QString rest = s.mid(first + 1);
                while (rest.startsWith(QLatin1Char(' ')))
                    rest.remove(0, 1);
                split.Rest = rest;
            }
            return split;
        }
        const QString fit = s.left(p1 - 1);
        const QString longer = s.left(p2 - 1);
        if (measure.TextWidth(fit, bold, false) <= room && measure.TextWidth(longer, bold, false) > room)
            break;
        p1 = p2;
        p2 = p1 > L ? L + 1 : spaceAfter(p1);
    }
    QString fit = s.left(p1 - 1);
    while (fit.endsWith(QLatin1Char(' ')))
        fit.chop(1);
    QString rest = s.mid(p1);
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    split.Fit = fit;
    split.Rest = rest;
    return split;
}

} // namespace

TEST(CaptionWrap, BreakPoints)
{
    const struct {
        const char* caption;
        double width;
        const char* lines;
    } cases[] = {
        {"aaa bbb ccc", 80, "aaa bbb/ccc"},
        {"aaa bbb", 65, "aaa bbb"},                         // exactly as wide as the label
        {"<b>x</b> yyy", 45, "*x/ yyy"},                    // moves whole, keeps its blank
        {"abc<b>defgh</b>", 70, "abc/*defgh"},              // a word without blanks moves on
        {"wwwwwwwwww<b>x</b>", 50, "wwwwwwwwww/*x"},        // too wide: alone, the next run below
        {"wwwww xx", 40, "wwwww/xx"},                       // first word too wide at a line start
        {"aaa bbb ", 65, "aaa bbb/"},                       // only the trailing blank overflows
        {"aa bb cc", 0, "aa/bb/cc"},                        // width 0: a word a line
        {"one two<br>three four five", 100, "one two/three four/five"},
        {"ab <b>cd ef gh</b> ij", 80, "ab |*cd ef/*gh| ij"},
        {"nospace", -10, "nospace"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapped(c.caption, c.width), c.lines) << c.caption << " at " << c.width;
}

TEST(CaptionWrap, BisectedBreaksEqualTheCandidateScan)
{
    std::mt19937 random(21);
    const QString alphabet = QStringLiteral("aai    wWx");
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        CaptionRun run;
        run.Text = text;
        run.Bold = random() % 2;
        const int32_t room = static_cast<int32_t>(random() % 300) - 20;
        FixedMeasure measure;
        const auto fast = CaptionWrap::SplitRunAtWidth(run, room, measure);
        const auto slow = referenceSplit(text, run.Bold, room, measure);
        ASSERT_EQ(fast.Fit, slow.Fit) << text.toStdString() << " room " << room;
        ASSERT_EQ(fast.Rest, slow.Rest) << text.toStdString() << " room " << room;
        ASSERT_EQ(fast.Marker, slow.Marker) << text.toStdString() << " room " << room;
    }
}

TEST(CaptionWrap, LongRunsTakeFewMeasures)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("word ");
    CaptionRun run;
    run.Text = text;
    FixedMeasure measure;
    CaptionWrap::SplitRunAtWidth(run, 2000, measure);
    EXPECT_LE(measure.calls, 12);
}

TEST(CaptionWrap, TheWrapMeasuresAboutAsMuchTextAsItLaysOut)
{
    // A caption at its longest, a word a line or a few words a line: every
    // line must not measure all the text still to come.
    QString text;
    while (text.size() < CaptionMarkup::MaxCaptionLength)
        text += QStringLiteral("a ");
    text.truncate(CaptionMarkup::MaxCaptionLength);
    for (const double width : {10.0, 200.0}) {
        std::vector<CaptionRun> runs(1);
        runs[0].Text = text;
        runs[0].NewLine = true;
        FixedMeasure measure;
        CaptionWrap::WrapRuns(runs, width, measure);
        // 13 words "a" (10 wide) with their 12 blanks (5 wide) fill 190 of 200.
        const int perLine = width == 10 ? 1 : 13;
        EXPECT_EQ(runs.size(), size_t((16384 + perLine - 1) / perLine)) << width;
        EXPECT_EQ(runs[1].Text, QStringList(perLine, QStringLiteral("a")).join(QLatin1Char(' ')));
        EXPECT_TRUE(runs[1].NewLine);
        EXPECT_LT(measure.measured, 20LL * text.size()) << width;
    }
}

TEST(CaptionWrap, InsertCopiesTheRunAndChecksTheIndex)
{
    std::vector<CaptionRun> runs(2);
    runs[1].Text = QStringLiteral("x");
    runs[1].Color = 7;
    EXPECT_TRUE(CaptionWrap::InsertRunAfter(runs, 1));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2], runs[1]);
    EXPECT_FALSE(CaptionWrap::InsertRunAfter(runs, 3));
    EXPECT_EQ(runs.size(), 3u);
}
