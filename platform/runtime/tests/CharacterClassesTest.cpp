/*
 * Compares IsCharAlphaNumericA with a table of expected answers for ASCII bytes and for the upper
 * half of Windows-1252.
 */
#include <gtest/gtest.h>

#include "platform/runtime/CharacterClasses.h"

namespace characterclassestest {

TEST(CharacterClasses, AlphaNumericOverTheAnsiPage)
{
    // 0x8A and 0x9F are letters in Windows-1252 but control codes in Latin-1; superscript digits
    // count, the fraction 0xBC does not.
    const struct {
        unsigned char byte;
        bool alphaNumeric;
    } cases[] = {
        {'a', true},   {'Z', true},   {'0', true},   {'9', true},   {' ', false},  {'_', false}, {'-', false},
        {0x00, false}, {0x8A, true},  {0x9F, true},  {0x80, false}, {0x81, false}, {0xAA, true}, {0xB5, true},
        {0xB2, true},  {0xB9, true},  {0xBC, false}, {0xC7, true},  {0xD7, false}, {0xF7, false}, {0xFF, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::IsCharAlphaNumericA(static_cast<char>(c.byte)), c.alphaNumeric) << int(c.byte);
}

} // namespace characterclassestest
