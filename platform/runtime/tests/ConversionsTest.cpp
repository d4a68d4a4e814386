/*
 * Checks text-to-number conversion under a Brazilian default locale, where the dot groups
 * thousands and the comma marks the decimals.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/runtime/Conversions.h"

namespace conversionstest {

TEST(Conversions, CurrencyValuesAndNumericTexts)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Currency values keep four decimals, so "-2,123456" gives -2.1235.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.234,5", 1234.5},
        {"R$ 1.234,56", 1234.56},
        {"2,123449", 2.1234},
        {"-2,123456", -2.1235},
        {"abc", std::nullopt},
        {"1E+20", std::nullopt}, // beyond the currency range
    };
    for (const auto& [text, value] : cases) {
        const auto got = plat::CCur(QString::fromUtf8(text));
        ASSERT_EQ(got.has_value(), value.has_value()) << text;
        if (value) {
            EXPECT_NEAR(*got, *value, 1e-9) << text;
        }
        // IsNumeric is held to CDbl, not to CCur, whose range is narrower.
        EXPECT_EQ(plat::IsNumeric(QString::fromUtf8(text)), plat::CDbl(QString::fromUtf8(text)).has_value()) << text;
    }
    EXPECT_TRUE(plat::IsNumeric(QStringLiteral("&H1F")));
    EXPECT_FALSE(plat::IsNumeric(QString()));
    // The default locale is process-wide and would carry over into later tests.
    QLocale::setDefault(QLocale::c());
}

} // namespace conversionstest
