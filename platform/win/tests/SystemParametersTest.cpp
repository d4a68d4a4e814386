/*
 * Checks the values that SystemParametersInfo hands out and that they agree with the table behind
 * systemFont. Callers state the size of their record, and that size decides whether the call
 * succeeds and which fields are filled.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemFonts.h"
#include "platform/win/SystemParameters.h"
#include "platform/win/Window.h"

using namespace plat;

TEST(SystemParametersTest, NonClientMetricsByRecordSize)
{
    const struct {
        UINT size;
        bool accepted;
        int paddedBorder;
    } cases[] = {{340, true, 0}, {344, true, 4}, {500, true, 0}, {504, true, 4}, {0, false, 0}, {339, false, 0}, {1000, false, 0}};
    for (const auto& c : cases) {
        NONCLIENTMETRICS m;
        m.cbSize = c.size;
        EXPECT_EQ(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, c.size, &m, 0), c.accepted) << c.size;
        EXPECT_EQ(m.cbSize, c.size);
        EXPECT_EQ(m.iPaddedBorderWidth, c.paddedBorder) << c.size;
        if (c.accepted) {
            EXPECT_EQ(m.iScrollWidth, 17);
            EXPECT_EQ(m.lfStatusFont.lfFaceName, systemFont(SystemFont::Status).lfFaceName);
            EXPECT_EQ(m.lfStatusFont.lfHeight, systemFont(SystemFont::Status).lfHeight);
            // A negative lfHeight asks for a character height, not a cell height.
            EXPECT_LT(m.lfStatusFont.lfHeight, 0);
        } else {
            // A refused size leaves the record as it was.
            EXPECT_TRUE(m.lfStatusFont.lfFaceName.isEmpty());
        }
    }
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 340, nullptr, 0));
}

TEST(SystemParametersTest, TheStockGuiFontComesFromTheSameTable)
{
    LOGFONT stock;
    ASSERT_GT(GetObject(GetStockObject(DEFAULT_GUI_FONT), &stock), 0);
    const LOGFONT table = systemFont(SystemFont::DefaultGui);
    EXPECT_EQ(stock.lfFaceName, table.lfFaceName);
    EXPECT_EQ(stock.lfHeight, table.lfHeight);
}

TEST(SystemParametersTest, AWheelNotchScrollsThreeLines)
{
    UINT lines = 0;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
}
