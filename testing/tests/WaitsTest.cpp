#include "testing/Waits.h"

#include <gtest/gtest.h>

#include "testing/ScopedEnv.h"

// The limit the build hands a test; anything else is a program run by hand,
// whose waits get half an hour rather than none at all.
TEST(Waits, TheTestsLimitComesFromTheBuildOrIsGenerous)
{
    const struct {
        const char* handed; // nullptr: not set
        qint64 limitMs;
    } cases[] = {
        {"600", 600'000}, {"3600", 3'600'000}, {nullptr, 1'800'000}, {"", 1'800'000},
        {"0", 1'800'000}, {"-5", 1'800'000},   {"soon", 1'800'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handed ? c.handed : "unset");
        const testing_support::ScopedEnv env("VIDLARK_TEST_TIMEOUT", c.handed ? std::optional(QString::fromLatin1(c.handed)) : std::nullopt);
        EXPECT_EQ(testing_support::waits_detail::testLimitMs(), c.limitMs);
    }
}

// The waits leave a tenth of the limit to report and tear down: 15 s at
// least, yet never more than half of a short limit.
TEST(Waits, AMarginIsLeftBeforeTheLimit)
{
    using testing_support::waits_detail::waitingMs;
    EXPECT_EQ(waitingMs(1'200'000), 1'080'000);
    EXPECT_EQ(waitingMs(600'000), 540'000);
    EXPECT_EQ(waitingMs(60'000), 45'000);
    EXPECT_EQ(waitingMs(20'000), 10'000);
    const QDeadlineTimer deadline = testing_support::testDeadline();
    EXPECT_FALSE(deadline.hasExpired());
    EXPECT_LE(deadline.remainingTime(), waitingMs(testing_support::waits_detail::testLimitMs()));
}
