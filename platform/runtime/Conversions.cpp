/*
 * Reads texts as numbers, Booleans and currency amounts, and writes numbers and Booleans as texts.
 * CDbl does the parsing: it drops blanks, currency and grouping, collects a plain number and hands
 * that to strtod. CBool, CCur and IsNumeric build on its result, and a text that cannot be read
 * comes back as an empty optional. The separators come from a cache per thread that follows the
 * default locale.
 */
#include "Conversions.h"

#include <cmath>
#include <string>

#include <QLocale>

#include "platform/runtime/Numbers.h"

namespace plat {

namespace {

// Space and tab only: the no-break spaces that some locales group digits with do not count.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// "&H1F" / "&O17" as Val reads them, but only when every character after the
// prefix is a digit of that base.
std::optional<double> radixNumber(const QString& s)
{
    if (s.size() < 3 || s[0] != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = s[1].toUpper();
    const bool hex = kind == QLatin1Char('H');
    if (!hex && kind != QLatin1Char('O'))
        return std::nullopt;
    for (qsizetype i = 2; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool ok = hex ? ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
                            : (c >= u'0' && c <= u'7');
        if (!ok)
            return std::nullopt;
    }
    // Leading zeros count as well: nine hexadecimal digits are refused whatever their value.
    if (s.size() - 2 > (hex ? 8 : 11))
        return std::nullopt; // beyond 32 bits
    return Val(s);
}

// The default locale's separators and currency symbol, read again only when
// the default locale changes: conversions run once per cell in bulk work.
struct LocaleTexts {
    QLocale locale = QLocale::c();
    QString decimal, group, currency;
    bool read = false;
};

// Each call compares the default locale with the cached one and refills the texts only on a
// difference. The cache belongs to the thread, so it needs no lock, but a later call may change
// the texts behind the reference.
const LocaleTexts& localeTexts()
{
    thread_local LocaleTexts cached;
    const QLocale now;
    if (!cached.read || now != cached.locale) {
        cached.locale = now;
        cached.decimal = now.decimalPoint();
        cached.group = now.groupSeparator();
        cached.currency = now.currencySymbol();
        cached.read = true;
    }
    return cached;
}

} // namespace

std::optional<double> CDbl(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    const QString s = text.mid(b, e - b);
    if (s.isEmpty())
        return std::nullopt;
    // Only an unsigned text gets here: in -&H1F the sign comes first, and the digit loop then
    // finds no digit.
    if (s[0] == QLatin1Char('&'))
        return radixNumber(s);

    const LocaleTexts& texts = localeTexts();
    const QString& decimal = texts.decimal;
    const QString& group = texts.group;
    const QString& currency = texts.currency;

    std::string number;
    qsizetype i = 0;
    bool negative = false, parens = false, signSeen = false;
    auto skipBlanks = [&] {
        while (i < s.size() && isBlank(s[i]))
            ++i;
    };
    auto skipCurrency = [&] {
        if (!currency.isEmpty() && QStringView(s).mid(i).startsWith(currency)) {
            i += currency.size();
            skipBlanks();
        }
    };
    skipCurrency();
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        signSeen = true;
        ++i;
        skipBlanks();
    } else if (i < s.size() && s[i] == QLatin1Char('(')) {
        parens = negative = true;
        ++i;
        skipBlanks();
    }
    if (!signSeen || parens)
        skipCurrency();

    int digits = 0;
    bool decimalSeen = false;
    // With a comma for grouping and a point for decimals, 1,234.5 becomes 1234.5. Group sizes are
    // not checked, so 1,2,3 reads as 123; a comma before the first digit or after the point ends
    // the loop.
    while (i < s.size()) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += static_cast<char>(c.unicode());
            ++digits;
            ++i;
        } else if (!decimalSeen && QStringView(s).mid(i).startsWith(decimal)) {
            number += '.';
            decimalSeen = true;
            i += decimal.size();
        } else if (!decimalSeen && !group.isEmpty() && QStringView(s).mid(i).startsWith(group) && digits > 0) {
            i += group.size();
        } else {
            break;
        }
    }
    // A lone sign or separator is no number, while .5 has its digit.
    if (digits == 0)
        return std::nullopt;
    // D is rewritten as e for strtod, so 1D3 is 1000. An exponent letter without digits fails the
    // whole text.
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += static_cast<char>(s[j++].unicode());
        int expDigits = 0;
        while (j < s.size() && s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('9')) {
            exponent += static_cast<char>(s[j++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        number += exponent;
        i = j;
    }
    // The currency symbol may also follow the number, inside the parentheses: with $ as the
    // symbol, (5 $) is -5.
    skipBlanks();
    skipCurrency();
    if (parens) {
        if (i >= s.size() || s[i] != QLatin1Char(')'))
            return std::nullopt;
        ++i;
        skipBlanks();
    }
    // Whatever is left over, as in 12abc, refuses the whole text.
    if (i != s.size())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // An exponent too large, as in 1E999, comes back from strtod as infinity and is refused.
    if (!end || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<bool> CBool(const QString& text)
{
    // trimmed() also drops line breaks, which CDbl would refuse at the ends of a text.
    const QString s = text.trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const auto n = CDbl(s);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

std::optional<double> CCur(const QString& text)
{
    const std::optional<double> number = CDbl(text);
    // The currency type holds 64-bit ten-thousandths.
    constexpr double Limit = 922337203685477.5807;
    if (!number || *number > Limit || *number < -Limit)
        return std::nullopt;
    const double scaled = *number * 10000.0;
    // floor and the remainder give half to even for both signs: 0.03125 scales to 312.5 and stays
    // at 312, 0.09375 scales to 937.5 and goes up to 938, and -312.5 has the floor -313, which is
    // odd, and goes up to -312.
    double whole = std::floor(scaled);
    const double rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole / 10000.0;
}

bool IsNumeric(const QString& text)
{
    return CDbl(text).has_value();
}

QString CStr(double value)
{
    // Negative zero equals 0 and gives "0" too; NaN and the infinities give an empty text.
    if (value == 0 || !std::isfinite(value))
        return std::isnan(value) ? QString() : (value == 0 ? QStringLiteral("0") : QString());
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1e-07 -> 1E-07
        text[e] = QLatin1Char('E');
    }
    // QString::number writes a point whatever the locale, so the separator is put in afterwards.
    text.replace(QLatin1Char('.'), localeTexts().decimal);
    return text;
}

QString CStr(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace plat
