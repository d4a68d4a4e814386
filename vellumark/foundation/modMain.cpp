/*
 * Turns values into text through format patterns, reads dates and numbers back from text, and
 * checks and pads typed dates. FormatValue first tells the kind of pattern (text, date or number),
 * converts the value to suit it, and hands it to formatText, formatDate or formatNumber. The full
 * date parser and the quick reader of plain three-number dates share one day calculation, dayOf,
 * and the same rules. FormatDateText and IsValidDateText depend on the order of the pattern table,
 * whose index layoutOf turns into a field order.
 */
#include "vellumark/foundation/modMain.h"

#include "vellumark/foundation/Now.h"

#include "platform/runtime/DateSerial.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace vellumark::modMain {

namespace {

// Indexed by ENUM_DATE_FORMAT, so the order is fixed. layoutOf maps ranges of this index to field
// orders; an entry moved or inserted without changing those ranges would have the wrong fields
// padded and checked. Entry 25, "yyyy-mm-dd", falls in the range 25 to 35 and so is YMD.
const char16_t* const kPatterns[78] = {
    u"yyyy/mm/dd",
    u"dd/mm/yyyy",
    u"mm/dd/yyyy",
    u"dd/mm/yy",
    u"dd-mm-yyyy",
    u"dd.mm.yyyy",
    u"dd-mm-yy",
    u"dd.mm.yy",
    u"d/m/yyyy",
    u"d-m-yyyy",
    u"d.m.yyyy",
    u"d/m/yy",
    u"d-m-yy",
    u"d.m.yy",
    u"mm-dd-yyyy",
    u"mm.dd.yyyy",
    u"mm/dd/yy",
    u"mm-dd-yy",
    u"mm.dd.yy",
    u"m/d/yyyy",
    u"m-d-yyyy",
    u"m.d.yyyy",
    u"m/d/yy",
    u"m-d-yy",
    u"m.d.yy",
    u"yyyy-mm-dd",
    u"yyyy.mm.dd",
    u"yy/mm/dd",
    u"yy-mm-dd",
    u"yy.mm.dd",
    u"yyyy/m/d",
    u"yyyy-m-d",
    u"yyyy.m.d",
    u"yy/m/d",
    u"yy-m-d",
    u"yy.m.d",
    u"dd/mm",
    u"dd-mm",
    u"dd.mm",
    u"d/mm",
    u"d-mm",
    u"d.mm",
    u"d/m",
    u"d.m",
    u"d-m",
    u"mm/dd",
    u"mm-dd",
    u"mm.dd",
    u"m/dd",
    u"m-dd",
    u"m.dd",
    u"m/d",
    u"m.d",
    u"m-d",
    u"mm/yyyy",
    u"mm-yyyy",
    u"mm.yyyy",
    u"m/yyyy",
    u"m-yyyy",
    u"m.yyyy",
    u"mm/yy",
    u"mm-yy",
    u"mm.yy",
    u"m/yy",
    u"m-yy",
    u"m.yy",
    u"yyyy/mm",
    u"yyyy-mm",
    u"yyyy.mm",
    u"yyyy/m",
    u"yyyy-m",
    u"yyyy.m",
    u"yy/mm",
    u"yy-mm",
    u"yy.mm",
    u"yy/m",
    u"yy-m",
    u"yy.m",
};

enum class Layout { YMD, DMY, MDY, DM, MD, MY, YM };

// Each test relies on the ones before it having taken their ranges: "index <= 44" is reached by 36
// to 44 only. Callers pass 0 to 77, and whatever is above 65 comes out as YM.
Layout layoutOf(int index)
{
    if (index == 0 || (index >= 25 && index <= 35))
        return Layout::YMD;
    if (index == 1 || (index >= 3 && index <= 13))
        return Layout::DMY;
    if (index == 2 || (index >= 14 && index <= 24))
        return Layout::MDY;
    if (index <= 44)
        return Layout::DM;
    if (index <= 53)
        return Layout::MD;
    if (index <= 65)
        return Layout::MY;
    return Layout::YM;
}

// ---------------------------------------------------------------- the locale

QChar localeDateSeparator(const QLocale& locale)
{
    // Takes the first character that is no letter, blank or quote, so "dd.MM.yy" gives ".".
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : f)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('/');
}

QChar localeTimeSeparator(const QLocale& locale)
{
    const QString f = locale.timeFormat(QLocale::ShortFormat);
    for (QChar c : f)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char(':');
}

// True when the locale writes the day before the month.
bool localeDayFirst(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    // Qt writes the month as "M" and minutes as "m", so the search must mind the case. "M/d/yy"
    // has M at 0 and d at 2 and is month first; a format that lacks either letter counts as day
    // first.
    const qsizetype d = f.indexOf(QLatin1Char('d')), m = f.indexOf(QLatin1Char('M'));
    return d >= 0 && m >= 0 ? d < m : true;
}

// The pivot is 50: 49 becomes 2049 and 50 becomes 1950.
int twoDigitYear(int y)
{
    return y < 50 ? 2000 + y : 1900 + y;
}

// ------------------------------------------------------------ reading values

// The Julian day of the proleptic Gregorian date QDate makes of the fields
// (kNoDay for year 0, a month or day out of range), made by arithmetic: a
// sort reads one a cell.
constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();

// Example: for 1 March 2000 yy is 2000, so the era is 5 with year 0 and day 0 in it, and the
// result is 5 * 146097 + 1721120 = 2451605, that date's Julian day.
qint64 dayOf(int y, int m, int d)
{
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return kNoDay;
    // Leap years and January or February come in no pattern down a column:
    // both are worked out without a branch to guess.
    const int leap = (y % 4 == 0) & ((y % 100 != 0) | (y % 400 == 0));
    // Reached only with a month from 1 to 12, which keeps the index m - 1 inside the table.
    if (d > kDaysIn[m - 1] + ((m == 2) & leap))
        return kNoDay;
    // Days from 1 March of year 0, counting in 400-year eras; January and
    // February count as months 10 and 11 of the year before.
    const int early = m <= 2;
    const qint64 yy = qint64(y) - early;
    const qint64 era = yy / 400, yearOfEra = yy - era * 400;
    // Starting the year in March puts the leap day last, so one formula gives the days before each
    // month: 0 for March, (153 + 2) / 5 = 31 for April, and (1530 + 2) / 5 = 306 for January,
    // which counts as month 10.
    const qint64 dayOfYear = (153 * (m - 3 + 12 * early) + 2) / 5 + d - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra + 1721120;
}

std::optional<QDate> makeDate(int y, int m, int d)
{
    const qint64 day = dayOf(y, m, d);
    if (day == kNoDay)
        return std::nullopt;
    return QDate::fromJulianDay(day);
}

// A year as written: two digits or fewer go through the two-digit rule.
int readYear(const QString& digits)
{
    // The number of digits decides, not the value: "05" is 2005 but "005" is the year 5. A run too
    // long for an int reads as 0, and dayOf turns year 0 away.
    const int v = digits.toInt();
    return digits.size() <= 2 ? twoDigitYear(v) : v;
}

// Reads a date and/or time text the way the runtime's date conversion does.
std::optional<QDateTime> parseDateText(const QString& input, const QLocale& locale)
{
    // The time is cut off the end first, and the rest must then be a date in full: "7/3/2024 8:15"
    // is split before the 8. Nothing invalid is skipped over; an hour of 25 or a leftover word
    // makes the whole text no date.
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    // Anchored at the end only, so a date may stand in front. The seconds and the AM/PM mark are
    // optional, and the mark may be one letter: "3:05p" is 15:05.
    static const QRegularExpression timeRe(QStringLiteral(
        R"((\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?\s*([AaPp][Mm]?)?$)"));
    static const QRegularExpression dateRe(QStringLiteral(R"(^(\d+)\s*[/.\-]\s*(\d+)(?:\s*[/.\-]\s*(\d+))?)"));

    QString datePart = text;
    QTime time(0, 0);
    bool hasTime = false;
    const auto tm = timeRe.match(text);
    if (tm.hasMatch()) {
        int h = tm.captured(1).toInt();
        const int mi = tm.captured(2).toInt();
        const int s = tm.captured(3).isEmpty() ? 0 : tm.captured(3).toInt();
        const QString ampm = tm.captured(4).toLower();
        if (!ampm.isEmpty()) {
            // With a mark the hour must be on the 12-hour clock, so "13:00 pm" is turned down. 12
            // am becomes 0, and 12 pm stays 12.
            if (h < 1 || h > 12)
                return std::nullopt;
            if (ampm.startsWith(QLatin1Char('p')) && h != 12)
                h += 12;
            if (ampm.startsWith(QLatin1Char('a')) && h == 12)
                h = 0;
        }
        time = QTime(h, mi, s);
        if (!time.isValid())
            return std::nullopt;
        hasTime = true;
        datePart = text.left(tm.capturedStart()).trimmed();
    }
    if (datePart.isEmpty()) {
        if (!hasTime)
            return std::nullopt;
        // 30 December 1899 is day zero of OLE dates, so a time alone gets a serial with no whole
        // days; generalDate leaves this day out again.
        return QDateTime(QDate(1899, 12, 30), time);
    }
    const auto dm = dateRe.match(datePart);
    // The expression is anchored at the start only. Comparing the lengths is what turns away
    // trailing text: "7/3/2024x" matches 8 of its 9 characters.
    if (!dm.hasMatch() || dm.capturedLength() != datePart.size())
        return std::nullopt;

    const QString a = dm.captured(1), b = dm.captured(2), c = dm.captured(3);
    const bool dayFirst = localeDayFirst(locale);
    std::optional<QDate> date;
    if (!c.isEmpty()) {
        // Three or more digits in the first number mean year, month, day in any locale, with the
        // year taken as written.
        if (a.size() >= 3) {
            date = makeDate(a.toInt(), b.toInt(), c.toInt());
        } else {
            const int y = readYear(c);
            const int first = a.toInt(), second = b.toInt();
            date = dayFirst ? makeDate(y, second, first) : makeDate(y, first, second);
            // An impossible order is tried the other way round: "12/25/2024" in a day-first locale
            // fails on month 25 and is then read as 25 December. "7/3/2024" does not get here,
            // since its first reading is already a date.
            if (!date)
                date = dayFirst ? makeDate(y, first, second) : makeDate(y, second, first);
        }
    } else if (a.size() >= 3) {
        // A year and month without a day stand for the first of the month.
        date = makeDate(a.toInt(), b.toInt(), 1);
    } else if (b.size() >= 3 || b.toInt() > 31) {
        // A second number above 31 cannot be a day and is taken as a year: "3/85" is 1 March 1985.
        // "3/24" goes to the next branch and is 24 March of the current year, in either locale
        // order.
        date = makeDate(readYear(b), a.toInt(), 1);
    } else {
        const int y = Now().date().year();
        const int first = a.toInt(), second = b.toInt();
        date = dayFirst ? makeDate(y, second, first) : makeDate(y, first, second);
        if (!date)
            date = dayFirst ? makeDate(y, first, second) : makeDate(y, second, first);
    }
    if (!date)
        return std::nullopt;
    return QDateTime(*date, time);
}

// The user's locale is asked first and the C locale only for what it rejects, so "1.234" is 1234
// where "." groups digits. Texts such as "inf" and "nan" convert but are not finite, and count as
// no number.
std::optional<double> parseNumberText(const QString& input, const QLocale& locale)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = locale.toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// ------------------------------------------------------------ numbers

// The 15 significant digits of |value| as the runtime keeps them, and the
// decimal exponent of the first one. Read from the digits, never computed
// with log10 or powers, so every finite double (and its percent) stays in range.
struct Digits {
    QString mantissa; // 15 digits, the first non-zero unless the value is 0
    int exponent = 0; // |value| = d.dddd x 10^exponent
};

// 1234.5 prints as "1.23450000000000e+03", which gives the mantissa "123450000000000" and the
// exponent 3. The sign is lost here, so the callers write it.
Digits digitsOf(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xxx
    Digits d;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p != '.')
            d.mantissa += QLatin1Char(*p);
    const char* e = std::strchr(buf, 'e');
    d.exponent = e ? std::atoi(e + 1) : 0;
    return d;
}

// The digits of the value times 10^shift rounded to `decimals` places,
// halves away from zero. Returns the integer digits and the decimal digits.
std::pair<QString, QString> roundedDigits(const Digits& value, int shift, int decimals)
{
    // Position of the decimal point within the mantissa digits.
    int point = value.exponent + shift + 1;
    // Example: 1234.5 at 0 decimals has exponent 3, hence point 4; the digit at position 4 is a 5,
    // so "1234" is rounded up to "1235".
    QString digits = value.mantissa;
    if (point <= 0) {
        // A value below 1 gets zeros in front until one digit stands before the point. 0.05 has
        // exponent -2 and point -1, so two zeros make "0050..." with the point after the first
        // digit.
        digits = QString(-point + 1, QLatin1Char('0')) + digits;
        point = 1;
    }
    // Zeros stand in beyond the 15 kept digits, so 1e20 is written as a 1 with twenty zeros.
    if (digits.size() < point + decimals)
        digits += QString(point + decimals - digits.size(), QLatin1Char('0'));
    const int keep = point + decimals;
    const bool roundUp = digits.size() > keep && digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        // The carry runs left through the nines. 9.99 at one decimal keeps "99", both digits turn
        // to 0, and as no digit took the carry a 1 goes in front: "100" with the point moved to 2,
        // that is 10.0.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    QString intPart = digits.left(point);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    return {intPart, digits.mid(point)};
}

QString groupDigits(const QString& digits, const QLocale& locale)
{
    const QString sep = locale.groupSeparator();
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // n - i digits are still to be written, so a separator goes before each full group of
        // three: 1234567 breaks at i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// The plain number: up to 15 significant digits, no grouping.
QString generalNumber(double value, const QLocale& locale)
{
    // Negative zero also compares equal to 0, so it is written without a sign.
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// What parseSection finds in one section of a number pattern. maxDec is the number of decimals
// rounded to, and minDec the number kept even when they are zeros. minDec reaches to the last "0"
// after the point, so "0.0#0" has 3 for both.
struct NumberSection {
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0, maxDec = 0;
    bool hasPoint = false;
    bool grouping = false;
    bool percent = false;
    bool scientific = false;
    int expMinDigits = 0;
    bool expPlus = false;
    bool hasDigits = false;
};

// Literals before the first placeholder form the prefix. The first literal after it closes the
// number, and from then on placeholders are literals as well: "0 0" is one digit with the suffix "
// 0".
NumberSection parseSection(const QString& s)
{
    NumberSection sec;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        QString literal;
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            literal = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            // An unclosed quote takes the rest of the section; otherwise i stops on the closing
            // quote and the loop steps past it.
            i = end < 0 ? s.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            literal = s[++i];
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterNumber) {
            inNumber = true;
            sec.hasDigits = true;
            if (afterPoint) {
                ++sec.maxDec;
                if (c == QLatin1Char('0'))
                    sec.minDec = sec.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++sec.minInt;
            }
            continue;
        } else if (c == QLatin1Char('.') && !afterNumber && !afterPoint) {
            inNumber = true;
            afterPoint = true;
            sec.hasPoint = true;
            continue;
        } else if (c == QLatin1Char(',') && inNumber && !afterPoint && !afterNumber) {
            // One comma among the integer placeholders is enough, wherever it stands: "0,0" and
            // "#,##0" both group by threes.
            sec.grouping = true;
            continue;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && inNumber && i + 1 < s.size()
                   && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'))) {
            sec.scientific = true;
            sec.expPlus = s[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < s.size() && (s[i] == QLatin1Char('0') || s[i] == QLatin1Char('#'))) {
                if (s[i] == QLatin1Char('0'))
                    ++sec.expMinDigits;
                ++i;
            }
            // The loop adds one to i again; without the step back the character after the exponent
            // would be lost.
            --i;
            afterNumber = true;
            continue;
        } else {
            // The sign sets the flag and stays a literal too, so it is written where the pattern
            // has it.
            if (c == QLatin1Char('%'))
                sec.percent = true;
            literal = c;
        }
        if (inNumber)
            afterNumber = true;
        (afterNumber ? sec.suffix : sec.prefix) += literal;
    }
    return sec;
}

QString formatWithSection(double value, const NumberSection& sec, const QLocale& locale)
{
    // A percent moves the point two places rather than multiplying, so
    // 1e308 as a percent is written, not lost to infinity.
    const Digits digits = digitsOf(value);
    const int shift = sec.percent ? 2 : 0;
    QString body;
    if (sec.scientific) {
        const int leading = std::max(sec.minInt, 1);
        // The exponent is chosen to leave as many integer digits as the pattern has zeros. 12345
        // through "00.0E+0" has exponent 4 and leading 2, so exp is 4 - 2 + 1 = 3 and the text is
        // "12.3E+3".
        int exp = value == 0 ? 0 : digits.exponent + shift - leading + 1;
        auto [ip, dp] = roundedDigits(digits, shift - exp, sec.maxDec);
        // 9.99 through "0.0E+0" first rounds to 10.0, one digit too many. With exp raised to 1 the
        // original digits, not the rounded ones, are rounded again and give "1.0E+1".
        if (ip.size() > leading) { // rounding carried into another digit
            ++exp;
            std::tie(ip, dp) = roundedDigits(digits, shift - exp, sec.maxDec);
        }
        while (dp.size() > sec.minDec && dp.endsWith(QLatin1Char('0')))
            dp.chop(1);
        body = ip;
        if (sec.hasPoint && (!dp.isEmpty() || sec.minDec > 0))
            body += locale.decimalPoint() + dp;
        QString e = QString::number(std::abs(exp)).rightJustified(sec.expMinDigits, QLatin1Char('0'));
        body += QLatin1Char('E') + QString(exp < 0 ? QStringLiteral("-") : (sec.expPlus ? QStringLiteral("+") : QString())) + e;
    } else {
        auto [ip, dp] = roundedDigits(digits, shift, sec.maxDec);
        while (dp.size() > sec.minDec && dp.endsWith(QLatin1Char('0')))
            dp.chop(1);
        // A lone 0 before the point is written only where the pattern asks for it: 0.5 through
        // "#.00" gives ".50".
        if (ip == QLatin1String("0") && sec.minInt == 0)
            ip.clear();
        if (ip.size() < sec.minInt)
            ip = QString(sec.minInt - ip.size(), QLatin1Char('0')) + ip;
        // Grouping comes after the padding so that the added zeros are grouped too: 12 through
        // "0,000" becomes "0012" and then "0,012".
        if (sec.grouping)
            ip = groupDigits(ip, locale);
        body = ip;
        // The point stays even when no decimal is left, so 1 through "0.#" gives "1."; the
        // scientific form above drops it.
        if (sec.hasPoint)
            body += locale.decimalPoint() + dp;
    }
    return sec.prefix + body + sec.suffix;
}

// The ";" sections of a pattern; quoted and escaped text stays as written.
QStringList splitSections(const QString& pattern)
{
    // Quotes and backslashes are copied along with what they protect, because parseSection and
    // formatText read them again. The result has at least one section, even for an empty pattern,
    // so callers may take the first without a check.
    QStringList sections;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

// Names are matched in any case, and those that stand for a digit pattern come back here with it.
// Otherwise the sections serve positive, negative and zero values in that order, and a missing or
// empty one falls back to the first.
QString formatNumber(double value, const QString& pattern, const QLocale& locale)
{
    const QString lower = pattern.toLower();
    if (lower == QLatin1String("general number"))
        return generalNumber(value, locale);
    if (lower == QLatin1String("fixed"))
        return formatNumber(value, QStringLiteral("0.00"), locale);
    if (lower == QLatin1String("standard"))
        return formatNumber(value, QStringLiteral("#,##0.00"), locale);
    if (lower == QLatin1String("percent"))
        return formatNumber(value, QStringLiteral("0.00%"), locale);
    if (lower == QLatin1String("scientific"))
        return formatNumber(value, QStringLiteral("0.00E+00"), locale);
    if (lower == QLatin1String("yes/no"))
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (lower == QLatin1String("true/false"))
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (lower == QLatin1String("on/off"))
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");

    const QStringList sections = splitSections(pattern);
    const NumberSection positive = parseSection(sections.value(0));
    if (!positive.hasDigits) // a pattern of literals only
        return positive.prefix + positive.suffix;
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatWithSection(0, parseSection(sections[2]), locale);
    // The second section gets the value without its sign, so the pattern itself has to show it: -5
    // through "0;(0)" gives "(5)".
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatWithSection(-value, parseSection(sections[1]), locale);
    const QString text = formatWithSection(value, positive, locale);
    // The minus is written only when some digit other than 0 is left: -0.001 through "0.00" gives
    // "0.00", not "-0.00".
    if (value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return QLatin1Char('-') + text;
    return text;
}

// ------------------------------------------------------------ dates

int weekdayFrom(const QDate& date, int firstDayOfWeek)
{
    // Qt: Monday 1 .. Sunday 7; ours: Sunday 1 .. Saturday 7, shifted.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    const int first = (firstDayOfWeek >= 1 && firstDayOfWeek <= 7) ? firstDayOfWeek : 1;
    // A Wednesday is 4 counted from Sunday; with weeks that start on Monday (2) it becomes (4 - 2
    // + 7) % 7 + 1 = 3. A first day outside 1 to 7 counts as Sunday.
    return (sundayBased - first + 7) % 7 + 1;
}

// Counts from the start of the week that holds 1 January, then takes one off if that week is too
// short: rule 2 wants at least four of its days in the year, rule 3 all seven. A date left in week
// 0 gets the week of 31 December before it. With Monday and rule 2, Friday 1 January 2021 has only
// three days in its week and so falls in week 53 of 2020.
int weekOfYear(const QDate& date, int firstDayOfWeek, int firstWeekOfYear)
{
    const QDate jan1(date.year(), 1, 1);
    const int jan1Weekday = weekdayFrom(jan1, firstDayOfWeek); // 1..7
    const QDate week1Start = jan1.addDays(1 - jan1Weekday);
    int week = int(week1Start.daysTo(date) / 7) + 1;
    const int daysInFirstWeek = 8 - jan1Weekday;
    if ((firstWeekOfYear == 2 && daysInFirstWeek < 4) || (firstWeekOfYear == 3 && daysInFirstWeek < 7))
        --week;
    if (week < 1)
        return weekOfYear(QDate(date.year() - 1, 12, 31), firstDayOfWeek, firstWeekOfYear);
    return week;
}

QString generalDate(const QDateTime& dt, const QLocale& locale)
{
    // Day zero stands for no date and midnight for no time. When both hold the date is shown,
    // because noTime is tested first.
    const bool noDate = dt.date() == QDate(1899, 12, 30);
    const bool noTime = dt.time() == QTime(0, 0);
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    // Only the part of the long time before its first blank is kept, so a time zone name after a
    // blank is left out.
    const QString time = locale.toString(dt.time(), QLocale::LongFormat).section(QLatin1Char(' '), 0, 0);
    if (noTime)
        return date;
    if (noDate)
        return time;
    return date + QLatin1Char(' ') + time;
}

// Works in two passes: the first cuts the pattern into tokens, runs of one letter or finished
// literals, and the second writes them. Two are needed because "m" means month or minutes
// depending on the letters to its left and right. The named formats return early and go to
// QLocale, where "M" is the month and "m" the minutes.
QString formatDate(const QDateTime& dt, const QString& pattern, int firstDayOfWeek, int firstWeekOfYear,
                   const QLocale& locale)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    const QString lower = pattern.toLower();
    if (lower.isEmpty() || lower == QLatin1String("general date") || lower == QLatin1String("c"))
        return generalDate(dt, locale);
    if (lower == QLatin1String("long date"))
        return locale.toString(date, QLocale::LongFormat);
    if (lower == QLatin1String("medium date"))
        return locale.toString(date, QStringLiteral("dd-MMM-yy"));
    if (lower == QLatin1String("short date"))
        return locale.toString(date, QLocale::ShortFormat);
    if (lower == QLatin1String("long time"))
        return locale.toString(time, QStringLiteral("HH:mm:ss"));
    if (lower == QLatin1String("medium time"))
        return locale.toString(time, QStringLiteral("hh:mm AP"));
    if (lower == QLatin1String("short time"))
        return locale.toString(time, QStringLiteral("HH:mm"));

    // 12-hour clock when an AM/PM marker appears anywhere.
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
        || lower.contains(QLatin1String("ampm"));

    struct Token {
        QChar letter; // 0 for a literal
        int count = 0;
        QString literal;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            tokens.append({QChar(), 0, pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1)});
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            tokens.append({QChar(), 0, QString(pattern[i + 1])});
            i += 2;
            continue;
        }
        // The AM/PM markers must be looked for before the letter runs; otherwise the "m" in them
        // would be cut out as a month and the "/" replaced by the date separator. The first
        // letter's case sets the marker's case.
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            const QString marker = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            const bool lowerCase = pattern[i].isLower();
            tokens.append({QChar(), 0, lowerCase ? marker.toLower() : marker});
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            const QString marker = time.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            tokens.append({QChar(), 0, pattern[i].isLower() ? marker.toLower() : marker});
            i += 3;
            continue;
        }
        if (lower.mid(i, 4) == QLatin1String("ampm")) {
            tokens.append({QChar(), 0, time.hour() < 12 ? locale.amText() : locale.pmText()});
            i += 4;
            continue;
        }
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h')
            || l == QLatin1Char('n') || l == QLatin1Char('s') || l == QLatin1Char('w') || l == QLatin1Char('q')
            || l == QLatin1Char('c')) {
            int n = 0;
            while (i + n < pattern.size() && pattern[i + n].toLower() == l)
                ++n;
            tokens.append({l, n, QString()});
            i += n;
            continue;
        }
        // A bare "/" or ":" stands for the locale's separator. One that is quoted or escaped was
        // taken above and stays as written.
        if (c == QLatin1Char('/')) {
            tokens.append({QChar(), 0, QString(localeDateSeparator(locale))});
        } else if (c == QLatin1Char(':')) {
            tokens.append({QChar(), 0, QString(localeTimeSeparator(locale))});
        } else {
            tokens.append({QChar(), 0, QString(c)});
        }
        ++i;
    }

    // Looks at the nearest letter token to the left, past any literals, and beforeSecond does the
    // same to the right. The "mm" is minutes in "hh:mm" and in "mm:ss", but a month in "dd/mm".
    // Three or more letters are a month name wherever they stand.
    auto isMinuteContext = [&](qsizetype index) {
        for (qsizetype j = index - 1; j >= 0; --j)
            if (!tokens[j].letter.isNull())
                return tokens[j].letter == QLatin1Char('h');
        return false;
    };
    auto beforeSecond = [&](qsizetype index) {
        for (qsizetype j = index + 1; j < tokens.size(); ++j)
            if (!tokens[j].letter.isNull())
                return tokens[j].letter == QLatin1Char('s');
        return false;
    };

    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.letter.isNull()) {
            out += t.literal;
            continue;
        }
        const char16_t l = t.letter.unicode();
        const int n = t.count;
        auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
        switch (l) {
        case u'd':
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += two(date.day());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                out += locale.toString(date, QLocale::ShortFormat);
            else
                out += locale.toString(date, QLocale::LongFormat);
            break;
        case u'm':
            if (n <= 2 && (isMinuteContext(i) || beforeSecond(i)))
                out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            else if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += two(date.month());
            else if (n == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        // A single "y" is the day of the year, 32 for 1 February, and "yyy" puts that number after
        // the two-digit year.
        case u'y':
            if (n == 1)
                out += QString::number(date.dayOfYear());
            else if (n == 2)
                out += two(date.year() % 100);
            else if (n == 3)
                out += two(date.year() % 100) + QString::number(date.dayOfYear());
            else
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case u'h': {
            int h = time.hour();
            if (twelveHour) {
                // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : two(h);
            break;
        }
        case u'n':
            out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case u's':
            out += n == 1 ? QString::number(time.second()) : two(time.second());
            break;
        // One "w" is the number of the weekday, two or more the week of the year.
        case u'w':
            out += n == 1 ? QString::number(weekdayFrom(date, firstDayOfWeek))
                          : QString::number(weekOfYear(date, firstDayOfWeek, firstWeekOfYear));
            break;
        case u'q':
            // October gives (10 - 1) / 3 + 1 = 4.
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case u'c':
            out += generalDate(dt, locale);
            break;
        default:
            break;
        }
    }
    return out;
}

// The unquoted, unescaped characters of a pattern, for telling its kind.
QString patternSymbols(const QString& pattern)
{
    // Keeps the letters of a quoted word from deciding the kind: "Day" in quotes before a 0 leaves
    // just the 0, so the pattern is a number's and not a date's.
    QString symbols;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else
            symbols += c;
    }
    return symbols;
}

// isDatePattern asks this first, because the names contain date letters: "yes/no" begins with a
// "y" and "standard" with an "s".
bool isNamedNumberFormat(const QString& lower)
{
    static const char* const names[] = {"general number", "fixed", "standard", "percent", "scientific",
                                        "yes/no", "true/false", "on/off", "currency"};
    for (const char* n : names)
        if (lower == QLatin1String(n))
            return true;
    return false;
}

// True when the pattern asks for a date or time (rather than a number).
bool isDatePattern(const QString& pattern)
{
    const QString lower = pattern.toLower();
    if (isNamedNumberFormat(lower))
        return false;
    if (lower.endsWith(QLatin1String(" date")) || lower.endsWith(QLatin1String(" time")))
        return true;
    // The first telling character decides: "d 0" is a date pattern and "0 d" a number pattern. A
    // pattern with neither kind is not a date's.
    for (const QChar c : patternSymbols(lower)) {
        if (QStringLiteral("dmyhnswqc").contains(c))
            return true;
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
    }
    return false;
}

// ------------------------------------------------------------ text

// True when the pattern formats text: it holds a character placeholder (@
// or &), or a case marker (< or >) and nothing of a number or date.
bool isTextPattern(const QString& pattern, bool datePattern)
{
    const QString symbols = patternSymbols(pattern);
    if (symbols.contains(QLatin1Char('@')) || symbols.contains(QLatin1Char('&')))
        return true;
    const bool caseMarker = symbols.contains(QLatin1Char('<')) || symbols.contains(QLatin1Char('>'));
    // A case marker yields to digits and date letters, so "<0" stays a number pattern.
    return caseMarker && !datePattern && !symbols.contains(QLatin1Char('0')) && !symbols.contains(QLatin1Char('#'))
        && !isNamedNumberFormat(pattern.toLower());
}

// A text through the character placeholders: "@" shows a character or a
// blank, "&" a character or nothing; they are filled from the right unless
// the pattern holds "!". "<" and ">" write the text in lower or upper case.
// Characters beyond the placeholders are kept, on the side the filling
// starts from. The second section serves the empty text.
QString formatText(const QString& value, const QString& pattern)
{
    const QStringList sections = splitSections(pattern);
    const QString section = value.isEmpty() && sections.size() > 1 ? sections[1] : sections[0];

    struct Token {
        QChar placeholder; // '@', '&' or 0 for a literal
        QString literal;
    };
    QList<Token> tokens;
    bool leftToRight = false;
    int caseMode = 0; // -1 lower, 1 upper
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            tokens.append({QChar(), section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1)});
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            tokens.append({QChar(), QString(section[++i])});
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            tokens.append({c, QString()});
        } else if (c == QLatin1Char('!')) {
            leftToRight = true;
        } else if (c == QLatin1Char('<')) {
            caseMode = -1;
        } else if (c == QLatin1Char('>')) {
            caseMode = 1;
        } else {
            tokens.append({QChar(), QString(c)});
        }
    }

    // The case is changed before the characters are counted, since upper case can be longer: "ß"
    // becomes "SS".
    const QString text = caseMode < 0 ? value.toLower() : caseMode > 0 ? value.toUpper() : value;
    qsizetype holders = 0;
    for (const Token& t : tokens)
        if (!t.placeholder.isNull())
            ++holders;
    const qsizetype extra = std::max<qsizetype>(0, text.size() - holders);
    // Index into the text of the next placeholder's character; below 0 or
    // past the end: none.
    qsizetype next = leftToRight ? 0 : text.size() - holders;
    QString out;
    bool extraWritten = extra == 0;
    for (const Token& t : tokens) {
        if (t.placeholder.isNull()) {
            out += t.literal;
            continue;
        }
        // Filling from the right puts the surplus before the first placeholder's own character.
        // "12345" through "@@-@@" has one character too many: "1" is written first, then "23-45",
        // giving "123-45".
        if (!extraWritten && !leftToRight) {
            out += text.left(extra);
            next = extra;
            extraWritten = true;
        }
        // "ab" through "@@@@" starts with next at -2, so the first two placeholders write blanks
        // and the last two the letters. With "&" the blanks are left out.
        if (next >= 0 && next < text.size())
            out += text[next];
        else if (t.placeholder == QLatin1Char('@'))
            out += QLatin1Char(' ');
        ++next;
    }
    // Filling from the left puts the surplus behind the last token. A pattern with no placeholder
    // has the whole text as surplus: "abc" through ">" gives "ABC".
    if (!extraWritten)
        out += leftToRight || holders == 0 ? text.mid(holders) : text.left(extra);
    return out;
}

// The text a value shows through a text pattern.
QString plainText(const QVariant& value, const QLocale& locale)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return generalDate(value.toDateTime(), locale);
    case QMetaType::QDate:
        return generalDate(QDateTime(value.toDate(), QTime(0, 0)), locale);
    case QMetaType::QTime:
        return generalDate(QDateTime(QDate(1899, 12, 30), value.toTime()), locale);
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? generalNumber(v, locale) : QString();
    }
    }
}

// Settles on either a date (dt) or a number from the value's type and the kind of pattern, then
// converts between the two where the pattern wants the other. An empty result covers null, values
// that are not finite and types that hold no number.
QString formatValueImpl(const QVariant& value, const QString& pattern, int firstDayOfWeek, int firstWeekOfYear)
{
    const QLocale locale;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // NaN and the infinities have no text under any pattern.
        if (!std::isfinite(value.toDouble()))
            return QString();
    }
    const bool datePattern = isDatePattern(pattern);
    // Must come before the null test below, because a text pattern has a section for missing
    // values too: null through "@;none" gives "none".
    if (isTextPattern(pattern, datePattern))
        return formatText(value.isValid() && !value.isNull() ? plainText(value, locale) : QString(), pattern);
    if (!value.isValid() || value.isNull())
        return QString();

    std::optional<QDateTime> dt;
    std::optional<double> number;
    const int type = value.typeId();
    if (type == QMetaType::QDateTime) {
        dt = value.toDateTime();
    } else if (type == QMetaType::QDate) {
        dt = QDateTime(value.toDate(), QTime(0, 0));
    } else if (type == QMetaType::QTime) {
        dt = QDateTime(QDate(1899, 12, 30), value.toTime());
    } else if (type == QMetaType::QString) {
        // A text that reads as a number is a number, unless the pattern
        // asks for a date ("7.3" through "d.m" is the 7th of March).
        const QString text = value.toString();
        if (!datePattern)
            number = parseNumberText(text, locale);
        if (!number)
            dt = parseDateText(text, locale);
        // Under a date pattern a text that is no date may still be a day serial: "45000" fails as
        // a date for want of a separator and is then taken as a number.
        if (!dt && !number && datePattern)
            number = parseNumberText(text, locale);
        // Text that is neither a date nor a number comes back unchanged, not empty, so
        // FormatDateText has to check the shape of what it gets.
        if (!dt && !number)
            return text;
    } else if (type == QMetaType::Bool) {
        // True counts as -1, as in Visual Basic, so it shows as "-1" through "0".
        number = value.toBool() ? -1.0 : 0.0;
    } else {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return QString();
        number = v;
    }

    if (dt && !dt->isValid())
        return QString();
    if (number && !std::isfinite(*number))
        return QString();
    // By now at least one of dt and number is set, because each branch above sets one or returns.
    // The dereferences below rely on that.
    if (datePattern) {
        if (!dt && number) {
            dt = plat::fromDateSerial(*number);
            if (!dt)
                return QString();
        }
        return formatDate(*dt, pattern, firstDayOfWeek, firstWeekOfYear, locale);
    }
    if (dt) {
        if (pattern.isEmpty())
            return generalDate(*dt, locale);
        // A date under a number pattern is written as its serial, days with the time as a
        // fraction.
        number = plat::toDateSerial(*dt);
    }
    if (pattern.isEmpty())
        return generalNumber(*number, locale);
    return formatNumber(*number, pattern, locale);
}

// The runtime's text-to-16-bit-integer conversion: a number (rounded half
// to even) or nothing.
std::optional<int16_t> toInt16(const QString& part)
{
    const auto v = parseNumberText(part, QLocale());
    if (!v)
        return std::nullopt;
    return plat::roundToInt16(*v);
}

// The whole part of a number read from the user's text; digits beyond the
// 64-bit range stay digits rather than wrapping.
QString wholeNumberText(double value)
{
    const double whole = std::trunc(value);
    // A qint64 ends at about 9.22e18, so the limit keeps the cast in range; larger values are
    // printed from the double itself.
    if (std::fabs(whole) < 9.2e18)
        return QString::number(static_cast<qint64>(whole));
    return QString::number(whole, 'f', 0);
}

QStringList splitAt(const QString& text, const QString& separator)
{
    // QString::split with an empty separator would cut between all the characters, so text without
    // a separator is kept as one part.
    if (separator.isEmpty())
        return {text};
    return text.split(separator);
}

} // namespace

std::optional<QDateTime> ReadDateText(const QString& Text)
{
    return parseDateText(Text, QLocale());
}

bool ShortDateDayFirst()
{
    return localeDayFirst(QLocale());
}

// Accepts only three bare numbers. Blanks, times and two-number dates give false, though
// ReadDateText may still read them. Day is written on success only. DayFirst is a parameter so
// that a loop can ask ShortDateDayFirst once instead of reading the locale for each text.
bool ReadPlainDateDay(QStringView Text, bool DayFirst, qint64& Day)
{
    // The three runs as numbers, and how many digits each has: each run of
    // one to nine digits, the first two closed by a separator, the last by
    // the end. Read run by run, the numbers stay in registers.
    const QStringView view = Text;
    const char16_t* p = view.utf16();
    const char16_t* const end = p + view.size();
    auto readRun = [&](int& value, int& digits) {
        value = 0;
        digits = 0;
        for (; p != end && *p >= u'0' && *p <= u'9'; ++p) {
            // Nine digits keep the value below 1000000000, inside the range of an int.
            if (++digits > 9)
                return false;
            value = value * 10 + (*p - u'0');
        }
        return digits > 0;
    };
    auto readSeparator = [&] {
        if (p == end || (*p != u'/' && *p != u'.' && *p != u'-'))
            return false;
        ++p;
        return true;
    };
    int first = 0, second = 0, third = 0, firstDigits = 0, secondDigits = 0, thirdDigits = 0;
    // Each call moves p on, so the calls must stand in the order of the text, and the first
    // mismatch ends the chain. The last test, p != end, turns away anything after the third
    // number.
    if (!readRun(first, firstDigits) || !readSeparator() || !readRun(second, secondDigits) || !readSeparator() ||
        !readRun(third, thirdDigits) || p != end)
        return false;
    // The rules of parseDateText for three numbers.
    qint64 day = kNoDay;
    if (firstDigits >= 3) {
        day = dayOf(first, second, third);
    } else {
        // Example: "31.12.99" has the year 1999. With DayFirst false, month 31 does not exist, so
        // the swapped reading gives 31 December 1999.
        const int y = thirdDigits <= 2 ? twoDigitYear(third) : third;
        day = DayFirst ? dayOf(y, second, first) : dayOf(y, first, second);
        if (day == kNoDay)
            day = DayFirst ? dayOf(y, first, second) : dayOf(y, second, first);
    }
    if (day == kNoDay)
        return false;
    Day = day;
    return true;
}

std::optional<QDate> ReadPlainDateText(const QString& Text, bool DayFirst)
{
    qint64 day = 0;
    if (ReadPlainDateDay(Text, DayFirst, day))
        return QDate::fromJulianDay(day);
    return std::nullopt;
}

QString DatePatternText(ENUM_DATE_FORMAT format)
{
    const int index = static_cast<int>(format);
    if (index < 0 || index > 77)
        return QString();
    return QString::fromUtf16(kPatterns[index]);
}

QString FormatValue(const QVariant& Value, const QString& Pattern, int16_t FirstDayOfWeek, int16_t FirstWeekOfYear)
{
    return plat::guard(QString(), [&] { return formatValueImpl(Value, Pattern, FirstDayOfWeek, FirstWeekOfYear); });
}

// Pads but does not cut: "7" at width 2 is "07", while text of the full width or more comes back
// with only its outer blanks removed.
QString PadLeftZeros(const QString& Text, int16_t Width)
{
    const QString t = Text.trimmed();
    if (t.size() >= Width)
        return t;
    return QString(Width - t.size(), QLatin1Char('0')) + t;
}

// Only years of one or two digits get a century: "5" at width 4 becomes "05" and then "2005".
// Three digits are merely padded, so "985" becomes "0985".
QString ExpandYear(const QString& Text, int16_t Width)
{
    QString t = Text.trimmed();
    if (t.size() >= Width)
        return t;
    if (t.size() < 2)
        t = PadLeftZeros(t, 2);
    if (t.size() == 2) {
        if (Width <= 2)
            return t;
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok)
            return t;
        return PadLeftZeros(QString::number(twoDigitYear(v)), Width);
    }
    return PadLeftZeros(t, Width);
}

QString GetDateSeparator(const QString& Text)
{
    // The order of this list decides, not the place in the text: "1.2/3" gives "/".
    for (const char* sep : {"/", "-", "."})
        if (Text.contains(QLatin1String(sep)))
            return QString::fromLatin1(sep);
    return QString();
}

QString FormatDateText(const QString& Text, const QString& Pattern)
{
    return plat::guard(QString(), [&]() -> QString {
        const QString formatted = FormatValue(Text, Pattern, 1, 1);
        // The split uses the separator found in the formatted text, which can differ from the
        // pattern's. Where the locale writes ".", "dd/mm/yyyy" first yields "07.03.2024"; joining
        // with outSep at the end makes it "07/03/2024".
        const QStringList values = splitAt(formatted, GetDateSeparator(formatted));

        const QString pattern = Pattern.trimmed();
        const QString outSep = GetDateSeparator(pattern);
        const QStringList patternParts = splitAt(pattern, outSep);

        const QString lower = Pattern.toLower();
        int index = -1;
        for (int i = 0; i < 78; ++i)
            if (lower == QString::fromUtf16(kPatterns[i])) {
                index = i;
                break;
            }
        // A pattern outside the table has no known field order, so the formatted text goes back as
        // it is.
        if (index < 0)
            return formatted;

        const Layout layout = layoutOf(index);
        const int count = (layout == Layout::YMD || layout == Layout::DMY || layout == Layout::MDY) ? 3 : 2;
        // Text that could not be read as a date arrives here unchanged: "abc" is one part where
        // three are needed, and the result is empty.
        if (values.size() < count || patternParts.size() < count)
            return QString();
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << wholeNumberText(plat::Val(values[i]));
        // The width is the number of letters in the pattern's part: "d" leaves 7 as "7" and "dd"
        // makes it "07". In a year part "yyyy" also brings in the century.
        auto width = [&](int i) { return int16_t(patternParts[i].size()); };
        auto pad = [&](int i) { return PadLeftZeros(parts[i], width(i)); };
        auto year = [&](int i) { return ExpandYear(parts[i], width(i)); };
        QStringList out;
        switch (layout) {
        case Layout::DMY:
        case Layout::MDY: out << pad(0) << pad(1) << year(2); break;
        case Layout::YMD: out << year(0) << pad(1) << pad(2); break;
        case Layout::DM:
        case Layout::MD: out << pad(0) << pad(1); break;
        case Layout::MY: out << pad(0) << year(1); break;
        case Layout::YM: out << year(0) << pad(1); break;
        }
        return out.join(outSep);
    });
}

// Reads the fields strictly in the order of Format; unlike parseDateText it does not try day and
// month the other way round. The separator is taken from the text, so "31-12-2024" passes for
// "dd/mm/yyyy".
bool IsValidDateText(const QString& Text, ENUM_DATE_FORMAT Format)
{
    return plat::guard(false, [&] {
        const QString text = Text.trimmed();
        const QStringList parts = splitAt(text, GetDateSeparator(text));
        const int index = static_cast<int>(Format);
        if (index < 0 || index > 77)
            return false;
        const Layout layout = layoutOf(index);
        const int count = (layout == Layout::YMD || layout == Layout::DMY || layout == Layout::MDY) ? 3 : 2;
        if (parts.size() < count)
            return false;
        int values[3] = {};
        for (int i = 0; i < count; ++i) {
            const auto v = toInt16(parts[i]);
            if (!v)
                return false;
            values[i] = *v;
        }
        // The defaults stand in for fields the layout lacks: MY and YM keep day 1, so only their
        // month can fail the range checks.
        int day = 1, month = 1, year = 0;
        bool haveYear = true;
        switch (layout) {
        case Layout::YMD: year = values[0]; month = values[1]; day = values[2]; break;
        case Layout::DMY: day = values[0]; month = values[1]; year = values[2]; break;
        case Layout::MDY: month = values[0]; day = values[1]; year = values[2]; break;
        case Layout::DM: day = values[0]; month = values[1]; haveYear = false; break;
        case Layout::MD: month = values[0]; day = values[1]; year = Now().date().year(); break;
        case Layout::MY: month = values[0]; year = values[1]; break;
        case Layout::YM: year = values[0]; month = values[1]; break;
        }
        if (day < 1 || day > 31 || month < 1 || month > 12)
            return false;
        if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30)
            return false;
        if (month == 2) {
            // The DM layout has no year, so 29 February passes there. MD is checked against the
            // current year and accepts that day in leap years only.
            const bool leap = haveYear ? ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) : true;
            if (day > (leap ? 29 : 28))
                return false;
        }
        return true;
    });
}

} // namespace vellumark::modMain
