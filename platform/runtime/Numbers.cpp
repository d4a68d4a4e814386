/*
 * Holds the rounding, conversion, integer division and text-to-number rules. The checked
 * conversions go through roundHalfEven and then a range test, so that no cast sees a value its
 * type cannot hold. Val strips blanks first, then takes either the "&" radix path or the decimal
 * path, which gathers a plain ASCII number for from_chars.
 */
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace plat {

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; do it explicitly to be independent of that.
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff < 0.5)
        return floorValue;
    if (diff > 0.5)
        return floorValue + 1.0;
    // Exactly halfway: the even neighbour wins. For -2.5 the floor is -3, which is odd, so the
    // result is -2.
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

namespace {

template <typename T>
std::optional<T> roundTo(double value)
{
    const double r = roundHalfEven(value);
    if (!std::isfinite(r))
        return std::nullopt;
    // Both bounds are exact powers of two, so the comparison is exact.
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    // The maximum itself will not do as a bound, since 2^63 - 1 has no exact double; its successor
    // 2^63 has. For 16 bits, 32767.5 rounds to 32768 and is refused.
    const double highExclusive = -low;
    if (r < low || r >= highExclusive)
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

std::optional<int16_t> roundToInt16(double value) { return roundTo<int16_t>(value); }
std::optional<int32_t> roundToInt32(double value) { return roundTo<int32_t>(value); }
std::optional<int64_t> roundToInt64(double value) { return roundTo<int64_t>(value); }

int32_t roundToInt32Saturated(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(roundHalfEven(value));
}

std::optional<int64_t> intDiv(int64_t dividend, int64_t divisor)
{
    if (divisor == 0)
        return std::nullopt;
    // The quotient would be 2^63, one more than the type holds, and the division is undefined in
    // C++.
    if (dividend == std::numeric_limits<int64_t>::min() && divisor == -1)
        return std::nullopt;
    return dividend / divisor; // C++ division truncates toward zero
}

std::optional<int64_t> intMod(int64_t dividend, int64_t divisor)
{
    if (divisor == 0)
        return std::nullopt;
    // The remainder by -1 is 0 for every dividend; answering here avoids INT64_MIN % -1, which is
    // undefined.
    if (divisor == -1)
        return 0;
    return dividend % divisor; // C++ remainder takes the dividend's sign
}

namespace {

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

double radixValue(const QString& digits, int radix, int shortDigits)
{
    if (digits.isEmpty())
        return 0;
    uint64_t value = 0;
    for (QChar c : digits) {
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(QString(c).toInt(nullptr, radix));
        // Tested at each digit, so the 64-bit value cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    // Both tests are needed. "&H10000" has five digits and stays 65536, while six octal digits can
    // pass 16 bits: "&O177777" gives -1 but "&O200000" gives 65536.
    if (digits.size() <= shortDigits && value <= 0xFFFF)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

} // namespace

double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isValBlank(c))
            s.append(c);

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        int radix = 0;
        int shortDigits = 0;
        if (kind == u'H') {
            radix = 16;
            shortDigits = 4;
        } else if (kind == u'O') {
            radix = 8;
            shortDigits = 6;
        }
        if (radix) {
            QString digits;
            for (int i = 2; i < s.size(); ++i) {
                bool ok = false;
                QString(s[i]).toInt(&ok, radix);
                if (!ok)
                    break;
                digits.append(s[i]);
            }
            // Leading zeros do not make the value wider.
            while (digits.size() > 1 && digits[0] == u'0')
                digits.remove(0, 1);
            return radixValue(digits, radix, shortDigits);
        }
        return 0;
    }

    std::string number;
    int i = 0;
    const int n = static_cast<int>(s.size());
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        number += static_cast<char>(s[i++].unicode());
    // Moves the decimal digits at `at` into `into`; true when there was one.
    auto takeDigits = [&](int& at, std::string& into) {
        const int from = at;
        while (at < n && s[at].unicode() >= '0' && s[at].unicode() <= '9')
            into += static_cast<char>(s[at++].unicode());
        return at > from;
    };
    bool anyDigit = takeDigits(i, number);
    if (i < n && s[i] == u'.') {
        number += '.';
        ++i;
        // takeDigits stands first because || would skip it once a digit was seen, and "1.5" would
        // lose its 5.
        anyDigit = takeDigits(i, number) || anyDigit;
    }
    if (!anyDigit)
        return 0;
    if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        // A separate index and buffer, joined to the number only if a digit follows: "12e+" still
        // gives 12. A "D" is passed on as "e", the letter from_chars knows.
        int j = i + 1;
        std::string exponent = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exponent += static_cast<char>(s[j++].unicode());
        if (takeDigits(j, exponent))
            number += exponent;
    }
    // from_chars ignores the process locale, which Qt sets from the user's.
    double value = 0;
    // from_chars accepts a leading minus but no plus.
    const char* begin = number.c_str();
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, number.c_str() + number.size(), value);
    // Also taken when the number is out of a double's range, so "1e999" gives 0.
    if (result.ec != std::errc())
        return 0;
    return std::isfinite(value) ? value : 0;
}

} // namespace plat
