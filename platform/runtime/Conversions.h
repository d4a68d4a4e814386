#pragma once
// The runtime's conversions of texts to numbers and Booleans and of numbers
// to texts, under the default locale (QLocale(): the user's locale in the
// programs, pinned by tests).
//
// CDbl reads a whole text as a number the way the automation conversion
// does: blanks around it, an optional sign (or parentheses) and currency
// symbol, digits with the locale's grouping separator anywhere in the whole
// part (it is skipped), one decimal separator, an exponent with E or D, or a
// "&H" (hexadecimal) or "&O" (octal) number. Anything else fails.
// CBool: the words True and False in any case, or a number (not 0 is true).
// CCur: CDbl's number as a currency value, rounded half to even to four
// decimals; nothing outside the currency range (about ±9.22E+14).
// IsNumeric: true when CDbl reads the text.
// CStr: the plain number (locale decimal separator, no grouping, up to 15
// significant digits, "1E+20" for large ones) and "True"/"False".

#include <optional>

#include <QString>

namespace plat {

std::optional<double> CDbl(const QString& text);
std::optional<bool> CBool(const QString& text);
std::optional<double> CCur(const QString& text);
bool IsNumeric(const QString& text);
QString CStr(double value);
QString CStr(bool value);

} // namespace plat
