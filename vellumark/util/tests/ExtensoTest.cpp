/*
 * Checks how amounts of money are spelled out in Portuguese words. Tables pair a number with its
 * full text and run through one helper that fixes the currency words to real and centavo. They
 * cover the joining word "e", singular and plural, negative amounts, rounding and the upper limit,
 * while other currency words are passed to VL directly.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include <gtest/gtest.h>

using vellumark::VL;

namespace {
QString reais(double v)
{
    VL vl;
    return vl.VL_ValorExtenso(v, QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"),
                              QStringLiteral("centavos"));
}
} // namespace

TEST(VLValorExtenso, WorkedAmounts)
{
    // The word "e" joins a following group that is below a hundred or a round hundred: 1001 and
    // 1100 have it after "mil", 1234 does not. "de" comes before the currency only when nothing
    // follows the millions or billions, so 1000000 has it and 1000001 does not. The closing word
    // for negatives follows the whole part: 2 gives "negativos", 1 gives "negativo".
    const std::pair<double, const char*> cases[] = {
        {0, "Zero centavos"},
        {1, "Um real"},
        {21, "Vinte e um reais"},
        {100, "Cem reais"},
        {110, "Cento e dez reais"},
        {115, "Cento e quinze reais"},
        {201, "Duzentos e um reais"},
        {1000, "Um mil reais"},
        {1001, "Um mil e um reais"},
        {1100, "Um mil e cem reais"},
        {1234.56, "Um mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {21000, "Vinte e um mil reais"},
        {1000000, "Um milhão de reais"},
        {1000001, "Um milhão e um reais"},
        {11000000, "Onze milhões de reais"},
        {21000000, "Vinte e um milhões de reais"},
        {1000000000, "Um bilhão de reais"},
        {1002000000, "Um bilhão e dois milhões de reais"},
        {2500000000, "Dois bilhões e quinhentos milhões de reais"},
        {0.01, "Um centavo"},
        {0.02, "Dois centavos"},
        {0.5, "Cinquenta centavos"},
        {1.1, "Um real e dez centavos"},
        {1.15, "Um real e quinze centavos"},
        {-2.5, "Dois reais e cinquenta centavos negativos"},
        {-0.5, "Cinquenta centavos negativo"},
        {-1, "Um real negativo"},
    };
    for (const auto& [value, words] : cases)
        EXPECT_EQ(reais(value), QString::fromUtf8(words)) << value;
}

TEST(VLValorExtenso, GroupsAndJoins)
{
    // The same joins between larger groups: 1001000 takes "e" before "um mil", but 1234000 has
    // none after "milhão" because 234 is neither small nor round. 9999999999.99 is the last cent
    // below the limit tested further down.
    const std::pair<double, const char*> cases[] = {
        {101000000, "Cento e um milhões de reais"},
        {1000100, "Um milhão e cem reais"},
        {1001000, "Um milhão e um mil reais"},
        {1234000, "Um milhão duzentos e trinta e quatro mil reais"},
        {200000, "Duzentos mil reais"},
        {999999999.99, "Novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e "
                       "nove reais e noventa e nove centavos"},
        {9999999999.99, "Nove bilhões novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos "
                        "e noventa e nove reais e noventa e nove centavos"},
        {3000000005, "Três bilhões e cinco reais"},
        {1000001000, "Um bilhão e um mil reais"},
        {17, "Dezessete reais"},
        {10, "Dez reais"},
        {0.1, "Dez centavos"},
        {0.11, "Onze centavos"},
        {0.999, "Um real"}, // rounds up into the whole part
    };
    for (const auto& [value, words] : cases)
        EXPECT_EQ(reais(value), QString::fromUtf8(words)) << value;
}

TEST(VLValorExtenso, LimitsAndCurrencyWords)
{
    // The limit itself is already refused, and the refusal is returned as text in place of the
    // amount, so a caller has no separate error value to look at.
    EXPECT_EQ(reais(10000000000.0), QStringLiteral("Valor não suportado."));
    EXPECT_EQ(reais(-10000000000.0), QStringLiteral("Valor não suportado. negativos"));
    EXPECT_EQ(reais(std::nan("")), QStringLiteral("Valor não suportado."));

    VL vl;
    // The fraction .01 is one unit, so the singular "cent" is chosen while the whole part takes
    // the plural.
    EXPECT_EQ(vl.VL_ValorExtenso(2.01, QStringLiteral("dólar"), QStringLiteral("dólares"), QStringLiteral("cent"),
                                 QStringLiteral("cents")),
              QStringLiteral("Dois dólares e um cent"));
    // Blanks are folded in one pass of pairs: empty currency words leave a
    // run of three blanks, which becomes two.
    EXPECT_EQ(vl.VL_ValorExtenso(2.5, QString(), QString(), QString(), QString()),
              QStringLiteral("Dois  e cinquenta"));
}
