#include <gtest/gtest.h>

#include <QLocale>

#include "vellumark/foundation/modMain.h"

using namespace vellumark;

// Parts too long for any date: the digits come back whole, not wrapped into
// another number.
TEST(modMainText, FormatDateTextKeepsPartsBeyondTheIntegerRange)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(modMain::FormatDateText(QStringLiteral("5/3/2024"), QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(modMain::FormatDateText(QStringLiteral("100000000000000000000/3/2024"), QStringLiteral("dd/mm/yyyy")),
              QStringLiteral("100000000000000000000/03/2024"));
    QLocale::setDefault(previous);
}
