/*
 * Draws check boxes into a 14 x 14 canvas and compares single pixels with the system colours. The
 * flat form is drawn with and without its mark, then the classic sunken form goes over the same
 * unmarked canvas.
 */
#include <gtest/gtest.h>

#include "testing/GdiCanvas.h"
#include "platform/gdi/FrameControls.h"
#include "platform/gdi/SystemColors.h"

using namespace plat;

namespace framecontroltest {

uint32_t sys(int index)
{
    // GetSysColor gives red in the low byte, while canvas pixels hold it in the high colour byte.
    return colorToPixel(GetSysColor(index));
}

TEST(FrameControl, FlatCheckBoxFramesFillsAndMarks)
{
    Canvas c(14, 14, 0x00FF00FF);
    RECT r{0, 0, 14, 14};
    ASSERT_TRUE(DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED));
    EXPECT_EQ(c.px(0, 0), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.px(13, 13), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.px(1, 1), sys(COLOR_WINDOW));
    // The mark's 7 x 7 box centred in the 12 x 12 inside: its lowest point at (5, 9), its tip at (9, 3).
    EXPECT_EQ(c.px(5, 9), sys(COLOR_WINDOWTEXT));
    EXPECT_EQ(c.px(9, 3), sys(COLOR_WINDOWTEXT));
    // The box starts at 1 + (12 - 7) / 2 = 3, so this is its top-left corner, which the mark
    // leaves bare.
    EXPECT_EQ(c.px(3, 3), sys(COLOR_WINDOW));

    Canvas plain(14, 14, 0x00FF00FF);
    ASSERT_TRUE(DrawFrameControl(plain.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT));
    EXPECT_EQ(plain.px(5, 9), sys(COLOR_WINDOW));
    // Sunken classic edges without DFCS_FLAT.
    ASSERT_TRUE(DrawFrameControl(plain.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK));
    EXPECT_EQ(plain.px(0, 0), sys(COLOR_3DSHADOW));
    EXPECT_EQ(plain.px(13, 13), sys(COLOR_3DHILIGHT));
    EXPECT_EQ(plain.px(1, 1), sys(COLOR_3DDKSHADOW));
    EXPECT_FALSE(DrawFrameControl(plain.dc, &r, 3, DFCS_BUTTONCHECK));
}

} // namespace framecontroltest
