#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/runtime/DateSerial.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/foundation/modMainGraphics.h"

using namespace vellumark;

// Parts too long for any date: the digits come back whole, not wrapped into
// another number.
TEST(modMainText, FormatDateTextKeepsPartsBeyondTheIntegerRange)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(modMain::FormatDateText(QStringLiteral("5/3/2024"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(modMain::FormatDateText(QStringLiteral("100000000000000000000/3/2024"), QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("100000000000000000000/03/2024"));
    QLocale::setDefault(previous);
}

namespace {

class PtBrLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST_F(PtBrLocale, FormatValueTextPatternsAndNumberLikeText)
{
    const struct {
        QVariant value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {QStringLiteral("1133334444"), "(@@) @@@@-@@@@", "(11) 3333-4444"},
        {QStringLiteral("33334444"), "(@@) @@@@-@@@@", "(  ) 3333-4444"},   // filled from the right
        {QStringLiteral("33334444"), "(&&) &&&&-&&&&", "() 3333-4444"},
        {QStringLiteral("33334444"), "!(@@) @@@@-@@@@", "(33) 3344-44  "},  // from the left
        {QStringLiteral("5511333344449"), "(@@) @@@@-@@@@", "(55113) 3334-4449"}, // nothing cut
        {QStringLiteral("abc"), "!@@", "abc"},
        {QStringLiteral("Ação"), ">", "AÇÃO"},
        {QStringLiteral("Ação"), "<@@@@@", " ação"},
        {QStringLiteral("12"), "\"n.\" @@@", "n.  12"},
        {QString(), "@@;\"vazio\"", "vazio"},
        {QVariant(), "@@;\"vazio\"", "vazio"},
        {QVariant(12345), "@@@-@@", "123-45"},
        {QVariant(true), ">", "TRUE"},
        // A text that reads as a number is formatted as one.
        {QStringLiteral("3.5"), "#,##0.00", "3,50"},
        {QStringLiteral("3,5"), "0.0", "3,5"},
        {QStringLiteral("1.234,5"), "0.00", "1234,50"},
        {QStringLiteral("7.3"), "", "7,3"},
        // Under a date pattern a date reading still comes first.
        {QStringLiteral("7.3.2013"), "dd/mm/yyyy", "07/03/2013"},
        {QStringLiteral("25/12/2012"), "#,##0", "41.268"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::FormatValue(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern << " of " << c.value.toString().toStdString();
    EXPECT_EQ(modMain::FormatDateText(QStringLiteral("7.3"), QStringLiteral("dd.mm")), QStringLiteral("07.03"));
}

// The taskbar asks before anything has probed the system: asked in a fresh
// process, so no earlier test has probed it.
TEST(modMainSystem, FactsHoldFromTheFirstCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(!modMain::IsVistaOrOlder() && modMain::IsNT() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// Values at the ends of the double range are written in full; NaN and the
// infinities have no text.
TEST_F(PtBrLocale, FormatValueAtTheEndsOfTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* pattern;
        QString expected;
    } cases[] = {
        {1e308, "0.00%E+00", QStringLiteral("1,00E+310%")},
        {-1e308, "0.00%E+00", QStringLiteral("-1,00E+310%")},
        {1.5, "0.00%E+00", QStringLiteral("1,50E+02%")},
        {1e308, "0%", QStringLiteral("1") + QString(310, u'0') + u'%'},
        {1.7976931348623157e308, "0.00E+00", QStringLiteral("1,80E+308")},
        {4.9e-324, "0.00E+00", QStringLiteral("4,94E-324")},
        {9.995, "0.00E+00", QStringLiteral("1,00E+01")},
        {0, "0.00E+00", QStringLiteral("0,00E+00")},
        {1e-320, "0.00", QStringLiteral("0,00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::FormatValue(c.value, QString::fromUtf8(c.pattern)), c.expected) << c.value << " " << c.pattern;
    for (const double v : {std::nan(""), inf, -inf})
        for (const char* pattern : {"0.00", "0.00%E+00", "#,##0%", "", "dd/mm/yyyy", "@@@"})
            EXPECT_EQ(modMain::FormatValue(v, QString::fromUtf8(pattern)), QString()) << v << " " << pattern;
}

// Plain date texts read straight give the date (and its Julian day) the
// runtime's reading gives, and a sort's key of it (the day count) the key
// of that reading, day first and month first, for years of two, four and
// five digits, dates that are none in one order or in both, leap days,
// other separators; texts that are not plain are left to the full reading.
// The dates made by arithmetic are QDate's, days, months and years at and
// past their ends.
TEST(modMainText, PlainDatesReadAsTheRuntimeReadsThem)
{
    const QLocale previous;
    const QStringList plainTexts = {
        QStringLiteral("05/03/2024"), QStringLiteral("5/3/24"), QStringLiteral("31/12/1999"), QStringLiteral("12/31/1999"),
        QStringLiteral("29/02/2023"), QStringLiteral("29.02.2024"), QStringLiteral("2024-03-05"), QStringLiteral("0005-3-5"),
        QStringLiteral("13/13/2020"), QStringLiteral("1/1/49"), QStringLiteral("1/1/50"), QStringLiteral("1/1/12345"),
        QStringLiteral("0/1/2020"), QStringLiteral("1/0/2020"), QStringLiteral("07/08/0"), QStringLiteral("123456789/1/1"),
        QStringLiteral("5/3-2024"), QStringLiteral("29/02/2000"), QStringLiteral("29/02/1900"), QStringLiteral("29/2/00"),
        QStringLiteral("31/02/2024"), QStringLiteral("31/04/99"), QStringLiteral("01/01/00"), QStringLiteral("31/12/99"),
        QStringLiteral("30/12/1899"), QStringLiteral("29/12/1899"), QStringLiteral("1/1/0001"), QStringLiteral("31/12/9999"),
    };
    const QStringList otherTexts = {
        QStringLiteral("1234567890/1/1"), QStringLiteral("5/3"), QStringLiteral("5/3/2024 10:00"), QStringLiteral(" 5/3/2024"),
        QStringLiteral("5//3/2024"), QStringLiteral("5/3/2024/1"), QStringLiteral("a/3/2024"), QString(),
    };
    for (const QLocale& locale : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        const bool dayFirst = modMain::ShortDateDayFirst();
        for (const QString& text : plainTexts) {
            const std::optional<QDate> plain = modMain::ReadPlainDateText(text, dayFirst);
            const std::optional<QDateTime> full = modMain::ReadDateText(text);
            EXPECT_EQ(plain.has_value(), full.has_value()) << text.toStdString();
            qint64 day = -1;
            EXPECT_EQ(modMain::ReadPlainDateDay(text, dayFirst, day), full.has_value()) << text.toStdString();
            EXPECT_EQ(day, full ? full->date().toJulianDay() : -1) << text.toStdString();
            if (plain && full) {
                EXPECT_TRUE(full->date() == *plain && full->time() == QTime(0, 0)) << text.toStdString();
                EXPECT_EQ(plat::toDateSerial(*plain), plat::toDateSerial(*full)) << text.toStdString();
            }
        }
        for (const QString& text : otherTexts) {
            qint64 day = -1;
            EXPECT_FALSE(modMain::ReadPlainDateText(text, dayFirst) || modMain::ReadPlainDateDay(text, dayFirst, day)) << text.toStdString();
            EXPECT_EQ(day, -1) << text.toStdString();
        }
    }
    QLocale::setDefault(previous);
    for (const int y : {0, 1, 4, 100, 399, 400, 1600, 1899, 1900, 1970, 2000, 2023, 2024, 2100, 9999, 12345, 123456789})
        for (int m = 0; m <= 13; ++m)
            for (const int d : {0, 1, 28, 29, 30, 31, 32}) {
                const QString text = QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m).arg(d);
                const QDate want(y, m, d);
                const std::optional<QDate> got = modMain::ReadPlainDateText(text, true);
                EXPECT_EQ(got.value_or(QDate()), want.isValid() ? want : QDate()) << text.toStdString();
            }
}
