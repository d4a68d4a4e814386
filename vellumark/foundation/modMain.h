#pragma once
// Shared text and date helpers of the library: the value formatter, and
// re-formatting and validation of date texts against the 78 date patterns.
// None of them throws; failures give "" or False.
//
// Number and date texts follow the runtime's locale object (QLocale's
// default, which the programs set from the user's locale).

#include <cstdint>
#include <optional>

#include <QDateTime>

#include <QString>
#include <QVariant>

namespace vellumark {

// The date patterns; each member stands for the pattern in its comment
// ("/" plain, "-" _dash, "." _dot).
enum class ENUM_DATE_FORMAT : int32_t {
    yyyy_mm_dd = 0, // yyyy/mm/dd
    dd_mm_yyyy = 1, // dd/mm/yyyy
    mm_dd_yyyy = 2, // mm/dd/yyyy
    dd_mm_yy = 3, // dd/mm/yy
    dd_mm_yyyy_dash = 4, // dd-mm-yyyy
    dd_mm_yyyy_dot = 5, // dd.mm.yyyy
    dd_mm_yy_dash = 6, // dd-mm-yy
    dd_mm_yy_dot = 7, // dd.mm.yy
    d_m_yyyy = 8, // d/m/yyyy
    d_m_yyyy_dash = 9, // d-m-yyyy
    d_m_yyyy_dot = 10, // d.m.yyyy
    d_m_yy = 11, // d/m/yy
    d_m_yy_dash = 12, // d-m-yy
    d_m_yy_dot = 13, // d.m.yy
    mm_dd_yyyy_dash = 14, // mm-dd-yyyy
    mm_dd_yyyy_dot = 15, // mm.dd.yyyy
    mm_dd_yy = 16, // mm/dd/yy
    mm_dd_yy_dash = 17, // mm-dd-yy
    mm_dd_yy_dot = 18, // mm.dd.yy
    m_d_yyyy = 19, // m/d/yyyy
    m_d_yyyy_dash = 20, // m-d-yyyy
    m_d_yyyy_dot = 21, // m.d.yyyy
    m_d_yy = 22, // m/d/yy
    m_d_yy_dash = 23, // m-d-yy
    m_d_yy_dot = 24, // m.d.yy
    yyyy_mm_dd_dash = 25, // yyyy-mm-dd
    yyyy_mm_dd_dot = 26, // yyyy.mm.dd
    yy_mm_dd = 27, // yy/mm/dd
    yy_mm_dd_dash = 28, // yy-mm-dd
    yy_mm_dd_dot = 29, // yy.mm.dd
    yyyy_m_d = 30, // yyyy/m/d
    yyyy_m_d_dash = 31, // yyyy-m-d
    yyyy_m_d_dot = 32, // yyyy.m.d
    yy_m_d = 33, // yy/m/d
    yy_m_d_dash = 34, // yy-m-d
    yy_m_d_dot = 35, // yy.m.d
    dd_mm = 36, // dd/mm
    dd_mm_dash = 37, // dd-mm
    dd_mm_dot = 38, // dd.mm
    d_mm = 39, // d/mm
    d_mm_dash = 40, // d-mm
    d_mm_dot = 41, // d.mm
    d_m = 42, // d/m
    d_m_dot = 43, // d.m
    d_m_dash = 44, // d-m
    mm_dd = 45, // mm/dd
    mm_dd_dash = 46, // mm-dd
    mm_dd_dot = 47, // mm.dd
    m_dd = 48, // m/dd
    m_dd_dash = 49, // m-dd
    m_dd_dot = 50, // m.dd
    m_d = 51, // m/d
    m_d_dot = 52, // m.d
    m_d_dash = 53, // m-d
    mm_yyyy = 54, // mm/yyyy
    mm_yyyy_dash = 55, // mm-yyyy
    mm_yyyy_dot = 56, // mm.yyyy
    m_yyyy = 57, // m/yyyy
    m_yyyy_dash = 58, // m-yyyy
    m_yyyy_dot = 59, // m.yyyy
    mm_yy = 60, // mm/yy
    mm_yy_dash = 61, // mm-yy
    mm_yy_dot = 62, // mm.yy
    m_yy = 63, // m/yy
    m_yy_dash = 64, // m-yy
    m_yy_dot = 65, // m.yy
    yyyy_mm = 66, // yyyy/mm
    yyyy_mm_dash = 67, // yyyy-mm
    yyyy_mm_dot = 68, // yyyy.mm
    yyyy_m = 69, // yyyy/m
    yyyy_m_dash = 70, // yyyy-m
    yyyy_m_dot = 71, // yyyy.m
    yy_mm = 72, // yy/mm
    yy_mm_dash = 73, // yy-mm
    yy_mm_dot = 74, // yy.mm
    yy_m = 75, // yy/m
    yy_m_dash = 76, // yy-m
    yy_m_dot = 77, // yy.m
};

namespace modMain {

// The pattern text of a member ("dd/mm/yyyy"); "" outside 0..77.
QString DatePatternText(ENUM_DATE_FORMAT format);

// The runtime's value formatter. Pattern letters ignore case:
// dates d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an
// hour or before a second), yy yyyy, y (day of the year), q, w, ww, h hh, n nn,
// s ss, AM/PM am/pm A/P a/p AMPM, c, "/" and ":" the locale's separators;
// numbers 0 # . , % with ";" sections; "\x" and "..." literals; the named
// formats "General Number", "Fixed", "Standard", "Percent", "Scientific",
// "Yes/No", "True/False", "On/Off", "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time";
// text with @ (a character or a blank) and & (a character or nothing),
// filled from the right ("!" from the left), < and > for lower and upper
// case, and a second section for the empty text.
// A text value is read as a number when it is one, else as a date (day/month
// order of the locale, two-digit years by ExpandYear's rule); under a date
// pattern the date reading comes first. Any other text is returned as it is.
// An empty pattern gives the plain number or date. NaN and infinities have
// no text: the result is "".
// FirstDayOfWeek: 1 Sunday .. 7 Saturday; FirstWeekOfYear: 1 the week of
// 1 January, 2 the first with four days, 3 the first full week.
QString FormatValue(const QVariant& Value, const QString& Pattern, int16_t FirstDayOfWeek = 1,
                    int16_t FirstWeekOfYear = 1);

// The runtime's reading of a text as a date, a time or both (the locale's
// day/month order, two-digit years by ExpandYear's rule, a missing year the
// current one); std::nullopt for a text that is none of them.
std::optional<QDateTime> ReadDateText(const QString& Text);
// The date of a text of three runs of up to nine ASCII digits parted by
// "/", "." or "-" and nothing else, as ReadDateText reads it (at midnight)
// when the short date format puts the day first or not; none for any other
// text, and for such a text that is no date (ReadDateText tells then).
std::optional<QDate> ReadPlainDateText(const QString& Text, bool DayFirst);
// The Julian day of ReadPlainDateText's date into Day, made without a QDate
// and answered without an optional (a sort reads one a cell); false, Day
// untouched, where ReadPlainDateText gives none.
bool ReadPlainDateDay(QStringView Text, bool DayFirst, qint64& Day);
// Whether the user's short date format puts the day before the month.
bool ShortDateDayFirst();

// Trimmed text with "0" in front up to Width characters (never cut).
QString PadLeftZeros(const QString& Text, int16_t Width);
// Trimmed year text widened to Width: a two-digit year below 50 goes to the
// 2000s, 50 and above to the 1900s; a one-digit year counts as two digits
// ("5" is 05); a longer year shorter than Width gets leading zeros.
QString ExpandYear(const QString& Text, int16_t Width);
// "/" when the text holds one anywhere, else "-", else ".", else "".
QString GetDateSeparator(const QString& Text);

// The date in Text re-written in Pattern (one of the 78 pattern texts in any
// case); any other pattern returns the formatter's output unchanged.
QString FormatDateText(const QString& Text, const QString& Pattern);
// True when Text is a valid date for the pattern (leap years observed).
bool IsValidDateText(const QString& Text, ENUM_DATE_FORMAT Format);

} // namespace modMain
} // namespace vellumark
