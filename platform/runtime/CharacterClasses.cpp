/*
 * Classifies one code-page byte by widening it to UTF-16 and asking Qt's character tables.
 */
#include "platform/runtime/CharacterClasses.h"

#include <QChar>

#include "platform/runtime/Windows1252.h"

namespace plat {

bool IsCharAlphaNumericA(char byte)
{
    char16_t unit = 0;
    fromWindows1252(&byte, 1, &unit);
    const QChar c(unit);
    // Superscripts are not decimal digits in Unicode, so isDigit() refuses these three.
    return c.isLetter() || c.isDigit() || unit == 0xB2 || unit == 0xB3 || unit == 0xB9;
}

} // namespace plat
