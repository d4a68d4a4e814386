#pragma once
// The waits for another process's hold on a database, as the code chose
// them. While an object lives, the sleeps of those waits go through it:
// SQLite's own busy timeout in connections opened since it was made, and
// every sqlite3_sleep (the settings store's steps). It adds up the sleeps
// asked for, so a test reads how long and how often the code chose to
// wait, whatever the speed or the load of the machine. One at a time.

#include <functional>

namespace testing_support {

class SqliteSleeps {
public:
    SqliteSleeps();
    ~SqliteSleeps();
    SqliteSleeps(const SqliteSleeps&) = delete;
    SqliteSleeps& operator=(const SqliteSleeps&) = delete;

    // The milliseconds asked for since made or reset, and in how many sleeps.
    long long milliseconds() const;
    int count() const;
    void reset();
    // Runs on the sleeping thread before each sleep (an end to another
    // process's hold at the first wait, say).
    void beforeEachSleep(std::function<void()> action);
};

} // namespace testing_support
