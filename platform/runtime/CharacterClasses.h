#pragma once
// Character classes of the ANSI code page (Windows-1252).

namespace plat {

// Whether the byte is a letter or a digit of the page: A-Z, a-z, 0-9, the
// accented and other letters above 0x7F (the ordinal indicators and the
// micro sign among them) and the superscript digits 1, 2 and 3.
bool IsCharAlphaNumericA(char byte);

} // namespace plat
