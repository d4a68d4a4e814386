#pragma once
// Number rules the programs rely on: whole numbers from fractional values
// round half to even; conversions report overflow instead of wrapping;
// integer division truncates toward zero; `Val` reads the leading number of
// a text.

#include <cstdint>
#include <optional>

#include <QString>

namespace plat {

// Rounds to the nearest whole value, ties to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). NaN and infinities stay as they are.
double roundHalfEven(double value);

// Round half to even, then convert; std::nullopt when the result does not fit
// (or the value is NaN or infinite).
std::optional<int16_t> roundToInt16(double value);
std::optional<int32_t> roundToInt32(double value);
std::optional<int64_t> roundToInt64(double value);
// Round half to even into the 32-bit range, held at its ends; NaN gives 0.
// For pixel and twip arithmetic, where a wild value must stay defined.
int32_t roundToInt32Saturated(double value);

// Integer division truncating toward zero; std::nullopt on division by zero
// and on the one overflowing case (INT64_MIN / -1).
std::optional<int64_t> intDiv(int64_t dividend, int64_t divisor);

// Remainder with the sign of the dividend (the `Mod` operator); std::nullopt
// on division by zero.
std::optional<int64_t> intMod(int64_t dividend, int64_t divisor);

// The leading number of a text, as `Val` reads it:
// - blanks, tabs, line feeds and carriage returns are skipped anywhere,
//   even between digits ("1 2" gives 12);
// - an optional sign, digits, one "." as decimal point (whatever the locale),
//   and an exponent written with "E" or "D" ("1e3" gives 1000);
// - "&H" (hexadecimal) and "&O" (octal) prefixes: up to 4 hexadecimal or 6
//   octal digits are a 16-bit value ("&HFFFF" gives -1, "&H8000" gives
//   -32768), longer ones a 32-bit value ("&HFFFFFFFF" gives -1); more digits
//   than 32 bits hold give 0 for the overflowing part, as reading stops there;
// - reading stops at the first character that cannot continue the number;
//   a text without a number gives 0.
double Val(const QString& text);

} // namespace plat
