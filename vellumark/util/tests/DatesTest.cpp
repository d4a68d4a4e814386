/*
 * Tests the date, time and number helpers of VL and modMain under a pinned locale and clock. A
 * fixture sets Brazilian Portuguese as the default QLocale and fixes the current time before a
 * test body runs, then undoes both, so expectations such as 15/03/2024 do not depend on the
 * machine or the day. Tests may change the locale or the clock in mid-body and leave the clean-up
 * to the fixture. Rewritten dates are compared with texts built part by part in a local helper,
 * and month lengths also with the system's date program.
 */
#include "vellumark/foundation/Now.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"
#include "testing/Waits.h"

#include <QLocale>
#include <QProcess>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using vellumark::ENUM_DATE_FORMAT;
using vellumark::VL;
namespace mm = vellumark::modMain;

namespace {

// Default locale and test clock are global to the process, so a test that left them changed would
// alter the ones run after it. GoogleTest calls TearDown even when a failed ASSERT ends the body
// early, which is why the restoring is done there and not at the end of each test.
class PinnedLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before setDefault replaces that default.
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The hour, minute and second have one digit each, so a missing zero shows up in the
        // expected texts. The year is a leap year, which lets 29 February pass in formats that
        // carry no year.
        vellumark::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_previous);
        vellumark::setNowForTests(std::nullopt);
    }
    VL vl;

private:
    QLocale m_previous;
};

// The date written the way a pattern asks, built here part by part.
QString writeDate(const QString& pattern, const QDate& date)
{
    // The separator serves twice, to cut the pattern and to join the result. For yyyy/mm and 7
    // March 2013 the parts give 2013 and 03, joined as 2013/03.
    const QString sep = mm::GetDateSeparator(pattern);
    QStringList out;
    for (const QString& part : pattern.split(sep)) {
        // The comparison is in lower case and a part that matches none of the branches adds
        // nothing, so callers pass the pattern text as DatePatternText gives it and not its
        // upper-case form.
        if (part == QLatin1String("d"))
            out << QString::number(date.day());
        else if (part == QLatin1String("dd"))
            out << QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
        else if (part == QLatin1String("m"))
            out << QString::number(date.month());
        else if (part == QLatin1String("mm"))
            out << QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
        else if (part == QLatin1String("yy"))
            out << QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'));
        else if (part == QLatin1String("yyyy"))
            out << QString::number(date.year());
    }
    return out.join(sep);
}

} // namespace

using VLDates = PinnedLocale;

TEST_F(VLDates, EveryPatternRewritesAndValidates)
{
    // The first date has a one-digit day and month, which tells d from dd and m from mm. The
    // second has the short year 05, which needs its zero. The third has the short year 87, which
    // must be taken as 1987.
    const QDate dates[] = {QDate(2013, 3, 7), QDate(2005, 11, 23), QDate(1987, 12, 31)};
    // The formats are expected to run from 0 to 77 without a gap, since the plain index is cast to
    // the enum and an empty pattern ends the test.
    for (int i = 0; i < 78; ++i) {
        const auto format = ENUM_DATE_FORMAT(i);
        const QString pattern = mm::DatePatternText(format);
        ASSERT_FALSE(pattern.isEmpty()) << i;
        for (const QDate& date : dates) {
            // This pattern is Qt's own, where MM is the month and mm would be the minutes. The day
            // comes first because the pinned locale reads dates that way.
            const QString input = date.toString(QStringLiteral("dd/MM/yyyy"));
            const QString expected = writeDate(pattern, date);
            EXPECT_EQ(vl.VL_FormatarData(input, pattern), expected) << i << " " << pattern.toStdString();
            // Patterns are matched without regard to case, so DD/MM/YYYY has to give the same text
            // as dd/mm/yyyy.
            EXPECT_EQ(vl.VL_FormatarData(input, pattern.toUpper()), expected) << i;
            EXPECT_TRUE(vl.VL_ValidarData(expected, format)) << i << " " << expected.toStdString();
        }
        // Day 31 of April, or month 13 where the pattern has no day.
        const bool hasDay = pattern.contains(QLatin1Char('d'));
        // The days 30 April and 1 December are used because d and dd both write 30, and m and mm
        // both write 12, so one replacement serves short and long parts. With dd/mm/yyyy,
        // 30/04/2013 becomes 31/04/2013; with mm/yyyy, 12/2013 becomes 13/2013.
        const QString bad = hasDay ? writeDate(pattern, QDate(2013, 4, 30)).replace(QStringLiteral("30"), QStringLiteral("31"))
                                   : writeDate(pattern, QDate(2013, 12, 1)).replace(QStringLiteral("12"), QStringLiteral("13"));
        EXPECT_FALSE(vl.VL_ValidarData(bad, format)) << i << " " << bad.toStdString();
    }
    // The text is a real date, so the refusal can only come from the format number, which lies one
    // past the end here and one before the start in the next check.
    EXPECT_FALSE(vl.VL_ValidarData(QStringLiteral("01/01/2000"), ENUM_DATE_FORMAT(78)));
    EXPECT_FALSE(vl.VL_ValidarData(QStringLiteral("01/01/2000"), ENUM_DATE_FORMAT(-1)));
}

TEST_F(VLDates, ValidationCases)
{
    using F = ENUM_DATE_FORMAT;
    // Century years are leap years only when 400 divides them: 2000 passes, 1900 and 2100 fail.
    // The number of parts must fit the format, so 25/12 fails as dd_mm_yyyy, but the separator may
    // differ and outer blanks are ignored, as in " 25.12.2012 ". With a two-digit year 12 means
    // 2012, a leap year, and 13 means 2013. The row 29/02 as dd_mm passes because the fixture's
    // clock stands in 2024.
    const std::tuple<const char*, F, bool> cases[] = {
        {"29/02/2012", F::dd_mm_yyyy, true},   {"29/02/2013", F::dd_mm_yyyy, false},
        {"31/04/2012", F::dd_mm_yyyy, false},  {"29/02/1900", F::dd_mm_yyyy, false},
        {"29/02/2000", F::dd_mm_yyyy, true},   {"29/02/2024", F::dd_mm_yyyy, true},
        {"29/02/2100", F::dd_mm_yyyy, false},  {"25/12", F::dd_mm_yyyy, false},
        {"25-12-2012", F::dd_mm_yyyy, true},   {" 25.12.2012 ", F::dd_mm_yyyy, true},
        {"12/25", F::mm_dd, true},             {"05/2012", F::mm_yyyy, true},
        {"2012/13", F::yyyy_mm, false},        {"29/02", F::dd_mm, true},
        {"29/02/12", F::dd_mm_yy, true},       {"29/02/13", F::dd_mm_yy, false},
        {"aa/02/2012", F::dd_mm_yyyy, false},  {"1/2/99999", F::d_m_yyyy, false},
        {"0/2/2012", F::d_m_yyyy, false},      {"", F::dd_mm_yyyy, false},
        {"2012-02-29", F::yyyy_mm_dd_dash, true}, {"02/29/2013", F::mm_dd_yyyy, false},
    };
    for (const auto& [text, format, valid] : cases)
        EXPECT_EQ(vl.VL_ValidarData(QString::fromUtf8(text), format), valid) << text;

    // Month-day takes the current year: 29 February fails in a common year.
    vellumark::setNowForTests(QDateTime(QDate(2023, 6, 1), QTime(12, 0)));
    EXPECT_FALSE(vl.VL_ValidarData(QStringLiteral("02/29"), F::mm_dd));
    vellumark::setNowForTests(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    EXPECT_TRUE(vl.VL_ValidarData(QStringLiteral("02/29"), F::mm_dd));
}

TEST_F(VLDates, TwoDigitYears)
{
    // Two-digit years turn over between 49 and 50: 49 becomes 2049 and 50 becomes 1950.
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("07/03/49"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("07/03/2049"));
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("07/03/50"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("07/03/1950"));
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("7/3/2005"), QStringLiteral("d/m/yy")), QStringLiteral("7/3/05"));
    // The second argument is the width wanted. With 4, a short year gets its century and a full
    // one stays as it is; with 2, the year is just padded, so 5 becomes 05.
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("12"), 4), QStringLiteral("2012"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("2012"), 4), QStringLiteral("2012"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("12"), 2), QStringLiteral("12"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("49"), 4), QStringLiteral("2049"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("50"), 4), QStringLiteral("1950"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("5"), 4), QStringLiteral("2005"));
    EXPECT_EQ(mm::ExpandYear(QStringLiteral("5"), 2), QStringLiteral("05"));
    // Blanks are trimmed before padding, so " 5 " counts as one digit. A text longer than the
    // width is not cut, as the next check shows.
    EXPECT_EQ(mm::PadLeftZeros(QStringLiteral(" 5 "), 2), QStringLiteral("05"));
    EXPECT_EQ(mm::PadLeftZeros(QStringLiteral("12"), 1), QStringLiteral("12"));
    // The slash wins over the dash although the dash comes first in the text; a text without a
    // separator gives an empty string.
    EXPECT_EQ(mm::GetDateSeparator(QStringLiteral("2012-05/01")), QStringLiteral("/"));
    EXPECT_EQ(mm::GetDateSeparator(QStringLiteral("20120501")), QString());
}

TEST_F(VLDates, RewriteEdges)
{
    // Not one of the 78 patterns: the formatter's output as it is.
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("07/03/2013"), QStringLiteral("dd mmmm yyyy")),
              QStringLiteral("07 março 2013"));
    // The leading blank is enough to make this a different pattern from dd/mm/yyyy, so it takes
    // the formatter's path and the blank stays in the result.
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("07/03/2013"), QStringLiteral(" dd/mm/yyyy")),
              QStringLiteral(" 07/03/2013"));
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("07/03/2013"), QStringLiteral("yyyy/mm")), QStringLiteral("2013/03"));
    // VL_FormatarDataEx takes no pattern and answers as dd/mm/yyyy here: the time is dropped,
    // one-digit parts are padded and a year-first text is put in day order.
    EXPECT_EQ(vl.VL_FormatarDataEx(QStringLiteral("7/3/2013 10:11:12")), QStringLiteral("07/03/2013"));
    EXPECT_EQ(vl.VL_FormatarDataEx(QStringLiteral("2013-03-07")), QStringLiteral("07/03/2013"));
    EXPECT_EQ(vl.VL_FormatarData(QString(), QStringLiteral("dd/mm/yyyy")), QString());
    // Text the rewrite cannot take apart as a date gives an empty result, unlike 31/2/2013 below,
    // which has three numeric parts and so is padded to 31/02/2013.
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("não é data"), QStringLiteral("dd/mm/yyyy")), QString());
    // Rewriting does not validate: a text that is no date passes through the
    // formatter as it is and is rebuilt part by part (VL_ValidarData checks).
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("31/2/2013"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("31/02/2013"));
}

TEST_F(VLDates, LocaleSeparatorOfTheFormatter)
{
    // A formatter that writes 07.03.2013: the rebuilt text keeps the pattern's separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In a pattern the slash stands for the locale's date separator, which is why plain formatting
    // writes dots here while VL_FormatarData puts the slashes back.
    EXPECT_EQ(mm::FormatValue(QDate(2013, 3, 7), QStringLiteral("dd/mm/yyyy")), QStringLiteral("07.03.2013"));
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("7.3.2013"), QStringLiteral("DD/MM/YYYY")), QStringLiteral("07/03/2013"));
    // A month-first locale reads the text month first.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The text 7/3/2013 is read as 3 July in this locale, so day-first output gives 03/07/2013.
    EXPECT_EQ(vl.VL_FormatarData(QStringLiteral("7/3/2013"), QStringLiteral("DD/MM/YYYY")), QStringLiteral("03/07/2013"));
}

TEST_F(VLDates, FormatterResultsTheCallersRelyOn)
{
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
    // MM means minutes when it follows the hours and the month otherwise. With 5 March 07:08:09
    // the pattern YYYY-MM-DD HH:MM:SS therefore gives 03 for the first MM and 08 for the second.
    EXPECT_EQ(mm::FormatValue(t, QStringLiteral("HH:MM:SS")), QStringLiteral("07:08:09"));
    EXPECT_EQ(mm::FormatValue(t, QStringLiteral("YYYY")), QStringLiteral("2024"));
    EXPECT_EQ(mm::FormatValue(t, QStringLiteral("YYYY-MM-DD")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(mm::FormatValue(t, QStringLiteral("YYYY-MM-DD HH:MM:SS")), QStringLiteral("2024-03-05 07:08:09"));
    // AM/PM switches h to the twelve-hour clock, so hour 19 is written as 7.
    EXPECT_EQ(mm::FormatValue(QDateTime(QDate(2024, 3, 5), QTime(19, 8, 9)), QStringLiteral("h:nn AM/PM")),
              QStringLiteral("7:08 PM"));
    EXPECT_EQ(mm::FormatValue(t, QStringLiteral("dddd")), QStringLiteral("terça-feira"));
    // An empty pattern picks a general form by the type of the value: a QDateTime shows date and
    // time, a QDate the date alone.
    EXPECT_EQ(mm::FormatValue(t, QString()), QStringLiteral("05/03/2024 07:08:09"));
    EXPECT_EQ(mm::FormatValue(QDate(2024, 3, 5), QString()), QStringLiteral("05/03/2024"));

    // Halves round away from zero, so 2.5 gives 3 and 0.125 gives 0,13, where rounding to even
    // would give 2 and 0,12.
    EXPECT_EQ(mm::FormatValue(2.5, QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(mm::FormatValue(0.125, QStringLiteral("0.00")), QStringLiteral("0,13"));
    // The double nearest to 1.005 lies slightly below it, so rounding the stored binary value
    // would give 1,00. The expected 1,01 needs rounding by the decimal digits.
    EXPECT_EQ(mm::FormatValue(1.005, QStringLiteral("0.00")), QStringLiteral("1,01"));
    // The carry has to run into a new digit: 9.96 to one place is 10,0.
    EXPECT_EQ(mm::FormatValue(9.96, QStringLiteral("0.0")), QStringLiteral("10,0"));
    EXPECT_EQ(mm::FormatValue(-1.5, QStringLiteral("0.0")), QStringLiteral("-1,5"));
    // A negative number that rounds to zero loses its minus sign.
    EXPECT_EQ(mm::FormatValue(-0.001, QStringLiteral("0.00")), QStringLiteral("0,00"));
    EXPECT_EQ(mm::FormatValue(1234567.891, QStringLiteral("#,##0.00")), QStringLiteral("1.234.567,89"));
    // The sign # writes no digit for a zero whole part, so nothing stands before the comma.
    EXPECT_EQ(mm::FormatValue(0.5, QStringLiteral("#.##")), QStringLiteral(",5"));
    // The percent sign multiplies by 100 before rounding: 0.256 is 25.6, written as 26%.
    EXPECT_EQ(mm::FormatValue(0.256, QStringLiteral("0%")), QStringLiteral("26%"));
    // Sections stand for positive, negative and zero values in that order. The negative section
    // receives the number without its sign, so -3 gives (3) and not (-3).
    EXPECT_EQ(mm::FormatValue(-3, QStringLiteral("0;(0);zero")), QStringLiteral("(3)"));
    EXPECT_EQ(mm::FormatValue(0, QStringLiteral("0;(0);\"zero\"")), QStringLiteral("zero"));
    EXPECT_EQ(mm::FormatValue(1.5, QString()), QStringLiteral("1,5"));
    // Text that is no number passes through a numeric pattern unchanged, and an invalid QVariant
    // gives an empty string.
    EXPECT_EQ(mm::FormatValue(QStringLiteral("abc"), QStringLiteral("0.00")), QStringLiteral("abc"));
    EXPECT_EQ(mm::FormatValue(QVariant(), QStringLiteral("0.00")), QString());
}

TEST_F(VLDates, CurrentDateAndTime)
{
    EXPECT_EQ(vl.VL_HoraAtual(), QStringLiteral("09:05:07"));
    EXPECT_EQ(vl.VL_DataAtual(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(vl.VL_DataHoraAtual(), QStringLiteral("15/03/2024 09:05:07"));
    // At midnight the time part is still written out, and 2 January shows day-first order with
    // both zeros.
    vellumark::setNowForTests(QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(vl.VL_DataHoraAtual(), QStringLiteral("02/01/2024 00:00:00"));
}

TEST_F(VLDates, AgeWeekdaysLeapYearsAndMonthLengths)
{
    EXPECT_EQ(vl.VL_CalcularIdade(QDate(2000, 3, 15)), 24); // birthday today
    EXPECT_EQ(vl.VL_CalcularIdade(QDate(2000, 3, 16)), 23); // tomorrow
    // A birth date in the future gives a negative age: 2024 minus 2030 is -6, and 1 January has
    // already passed by 15 March, so nothing more is taken off.
    EXPECT_EQ(vl.VL_CalcularIdade(QDate(2030, 1, 1)), -6);
    vellumark::setNowForTests(QDateTime(QDate(2023, 2, 28), QTime(12, 0)));
    // Someone born on 29 February turns a year older on 1 March in a common year, so the age is
    // still 22 on 28 February 2023 and 23 the day after.
    EXPECT_EQ(vl.VL_CalcularIdade(QDate(2000, 2, 29)), 22);
    vellumark::setNowForTests(QDateTime(QDate(2023, 3, 1), QTime(12, 0)));
    EXPECT_EQ(vl.VL_CalcularIdade(QDate(2000, 2, 29)), 23);

    EXPECT_EQ(vl.VL_NomeDia(QDate(2024, 3, 16)), QStringLiteral("Sábado"));
    EXPECT_EQ(vl.VL_NomeDia(QDate(2024, 3, 16), true), QStringLiteral("Sáb"));
    EXPECT_EQ(vl.VL_NomeDia(QDate(2024, 3, 17)), QStringLiteral("Domingo"));
    EXPECT_EQ(vl.VL_NomeDia(QDate(2024, 3, 19), true), QStringLiteral("Ter"));
    EXPECT_EQ(vl.VL_NomeDia(QDate()), QString());

    for (int year : {1900, 2000, 2023, 2024, 2100, 2400, 1996})
        EXPECT_EQ(vl.VL_AnoBissexto(int16_t(year)), QDate::isLeapYear(year)) << year;

    EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(2, 2024), 29);
    EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(2, 2023), 28);
    // April has 30 days in any year, so this check of the omitted year does not depend on which
    // year is filled in.
    EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(4), 30);
    EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(12, 2023), 31);
    EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(13, 2023), 0);
    // Every month against the system calendar program.
    for (int m = 1; m <= 12; ++m) {
        QProcess p;
        // The last day of a month is the day before the first of the next: for month 2 the program
        // goes from 1 February to 1 March, back to 29 February, and prints 29.
        p.start(QStringLiteral("date"), {QStringLiteral("-d"), QStringLiteral("2024-%1-01 +1 month -1 day").arg(m), QStringLiteral("+%d")});
        ASSERT_TRUE(p.waitForFinished(testing_support::patientMs()));
        EXPECT_EQ(vl.VL_QuantidadeDiasNoMes(int16_t(m), 2024), p.readAllStandardOutput().trimmed().toInt()) << m;
    }
}

TEST_F(VLDates, TimeValidation)
{
    // Hours run from 0 to 23, minutes and seconds from 0 to 59, and two or three parts are
    // allowed. With an empty delimiter the text must have four or six digits, so 12300 fails. An
    // empty text counts as valid, while an empty part, as in "12:", does not.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"23:59:59", ":", true}, {"0:0", ":", true},       {"24:00", ":", false},   {"12:60", ":", false},
        {"12:30:00:00", ":", false}, {"1230", "", true},   {"123000", "", true},    {"12300", "", false},
        {"", ":", true},         {"12:", ":", false},      {"12h30", "h", true},    {"ab:cd", ":", false},
        {"12:30:60", ":", false}, {"-1:00", ":", false},   {"2400", "", false},     {" 9 : 5 ", ":", true},
    };
    for (const auto& [text, delimiter, valid] : cases)
        EXPECT_EQ(vl.VL_ValidarHora(QString::fromUtf8(text), QString::fromUtf8(delimiter)), valid) << text;
    EXPECT_TRUE(vl.VL_ValidarHora(QStringLiteral("08:15")));
}

TEST_F(VLDates, OddPatternsAndValuesNeverFail)
{
    // Unclosed quotes, repeated points and empty sections are paired with extreme or invalid
    // values, 14 patterns by 11 values. Results are dropped, so this loop fails only through a
    // crash, an exception or a hang.
    const QString patterns[] = {QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("0.0.0"), QStringLiteral(";;;"),
                                QStringLiteral("#,##0.00;"), QStringLiteral("E+"), QStringLiteral("0E+"), QStringLiteral("0.00E-00"),
                                QStringLiteral("dddddddd mmmmmm yyyyyyy"), QStringLiteral("\"zero"), QStringLiteral("%%%"),
                                QStringLiteral("hh:nn:ss am/pm"), QStringLiteral("w ww q y"), QString()};
    const QVariant values[] = {QVariant(0.0), QVariant(-1e300), QVariant(1e300), QVariant(std::nan("")),
                               QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("31/12/9999 23:59:59")),
                               QVariant(QStringLiteral("1/1/100")), QVariant(QDate()), QVariant(QStringLiteral("/-.")),
                               QVariant(true), QVariant(qint64(1) << 62)};
    for (const QString& pattern : patterns)
        for (const QVariant& value : values)
            (void)mm::FormatValue(value, pattern);
    EXPECT_EQ(mm::FormatValue(std::nan(""), QStringLiteral("0.00")), QString());
    EXPECT_EQ(mm::FormatValue(1.5, QStringLiteral("0.00E+00")), QStringLiteral("1,50E+00"));
    // 5 March 2024 is a Tuesday, day 3 when Sunday is 1. It falls in week 10 and quarter 1, and is
    // day 31 + 29 + 5 = 65 of the year.
    EXPECT_EQ(mm::FormatValue(QDate(2024, 3, 5), QStringLiteral("w ww q y")), QStringLiteral("3 10 1 65"));
}
