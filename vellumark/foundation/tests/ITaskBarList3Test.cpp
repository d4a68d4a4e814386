/*
 * Checks that progress calls on ITaskBarList3 come out as recorded TaskbarButton updates, while
 * the overlay, thumbnail and button calls return 0 and record nothing.
 */
#include <gtest/gtest.h>

#include "platform/forms/TaskbarButton.h"
#include "vellumark/foundation/ITaskBarList3.h"

using namespace vellumark;

TEST(ITaskBarList3, ProgressGoesToTheLauncherEntryTheRestDoesNothing)
{
    // The record is static and outlives a test, so leftovers would upset the count of two below.
    plat::forms::TaskbarButton::clearRecordedUpdates();
    ITaskBarList3 taskbar;
    EXPECT_EQ(taskbar.SetProgressState(1, 8 /* paused */), 0);
    EXPECT_EQ(taskbar.SetProgressValue(1, 45, 100), 0);
    EXPECT_EQ(taskbar.SetOverlayIcon(1, 7, QStringLiteral("x")), 0);
    EXPECT_EQ(taskbar.SetThumbnailClip(1, 0, 0, 10, 10), 0);
    EXPECT_EQ(taskbar.SetThumbnailTooltip(1, QStringLiteral("dica")), 0);
    EXPECT_EQ(taskbar.ThumbBarAddButtons(1, 3, {1, 2}), 0);
    const auto updates = plat::forms::TaskbarButton::recordedUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[0].properties.value(QStringLiteral("progress-visible")).toBool());
    // 45 of 100 is passed on as the fraction 0.45.
    EXPECT_DOUBLE_EQ(updates[1].properties.value(QStringLiteral("progress")).toDouble(), 0.45);
}
