// The one reading of cell texts as numbers, under pt_BR ("," decimal, "."
// grouping) and under en_US.

#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;

namespace {

struct Case {
    const char16_t* text;
    double want;
};

void expectAll(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(USFlexGrid::TextToNumber(QString::fromUtf16(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}

class Locale : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(previous); }
    QLocale previous;
};

} // namespace

TEST_F(Locale, TextToNumberUnderACommaDecimalLocale)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    expectAll({
        {u"12,5", 12.5},
        {u"-7", -7},
        {u"&H10", 16},
        {u"&O17", 15},
        {u"&H1F", 0}, // the numeric test sees "1F"
        {u"&h10", 16},
        {u"1E3", 1},  // the letter stops the scan
        {u"+5", -1},  // the plus stops it at once; "+5" reads as True
        {u"ABC", 0},
        {u"", 0},
        {u"   ", 0},
        {u"  true ", -1},
        {u"False", 0},
        {u"1.234,56", 1234.56},
        {u"R$ 10", -1},  // a number with the currency symbol; the scan stops at "R", so its Boolean reading
        {u"45%", 0},     // not a number as a whole
        {u"12 $", 0},   // not a number as a whole
        {u"10/20", 0},
        {u" 1 000 ", 0},
        {u"1-2", 0},     // kept as "1-2", which is no number
        {u"Ação", 0},
        {u"\u4e2d", 0},  // outside the ANSI page
    });
}

TEST_F(Locale, TextToNumberUnderAFullStopDecimalLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    expectAll({
        {u"12.5", 12.5},
        {u"1,234.5", 1234.5},
        {u"2,5", 25}, // "," groups digits here
        {u"0,0", 0},
        {u"$12", 12}, // the currency symbol is skipped
    });
}
