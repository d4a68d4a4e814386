// The time a conversion has left: measured from the first moving position,
// so a slow start-up is not counted, and settling rather than jumping.

#include "vidlark/engines/RemainingTime.h"

#include <gtest/gtest.h>

using vidlark::RemainingTime;

TEST(RemainingTimeTest, CountsFromTheFirstMovingPositionAndSettles)
{
    RemainingTime left;
    EXPECT_FALSE(left.report(0, 0, 100)) << "not moving yet";
    EXPECT_FALSE(left.report(1, 10, 100)) << "the first moving position, after ten seconds of start-up";
    ASSERT_TRUE(left.report(2, 11, 100));
    EXPECT_NEAR(*left.report(3, 12, 100), 97, 1e-9) << "one second of media a second";

    // A burst of twenty seconds of media in one second moves the estimate
    // part of the way only.
    const double afterBurst = *left.report(23, 13, 100);
    EXPECT_LT(afterBurst, 96);
    EXPECT_GT(afterBurst, 50);

    left.reset();
    EXPECT_FALSE(left.report(5, 20, 100)) << "a new run starts over";
}
