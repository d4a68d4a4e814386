/*
 * Counts and adds up the sleeps SQLite asks for, by making a copy of its default file system with
 * another xSleep the default. All SqliteSleeps objects share one static Recorder, guarded by its
 * mutex; the constructor zeroes it and starts recording, and the destructor stops that and makes
 * the original the default again. Only connections opened in between are seen.
 */
#include "testing/SqliteSleeps.h"

#include <mutex>

#include <sqlite3.h>

namespace testing_support {

namespace {

// The default file system of SQLite with its sleep replaced: every
// connection opened while it is the default sleeps through it, also after
// it no longer is (it stays registered for them).
struct Recorder {
    std::mutex mutex;
    sqlite3_vfs* original = nullptr;
    sqlite3_vfs vfs{};
    bool recording = false;
    long long microseconds = 0;
    int count = 0;
    std::function<void()> before;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

int recordedSleep(sqlite3_vfs*, int microseconds)
{
    Recorder& r = recorder();
    // Copied under the lock but called after it is released, so the action may itself call count()
    // or reset() without deadlock.
    std::function<void()> before;
    {
        std::lock_guard lock(r.mutex);
        if (r.recording) {
            r.microseconds += microseconds;
            ++r.count;
            before = r.before;
        }
    }
    if (before)
        before();
    return r.original->xSleep(r.original, microseconds);
}

} // namespace

SqliteSleeps::SqliteSleeps()
{
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    if (!r.original) {
        r.original = sqlite3_vfs_find(nullptr);
        // Done once per process: a second copy would take the recorder itself as the original.
        r.vfs = *r.original;
        r.vfs.zName = "vidlark-recorded-sleeps";
        r.vfs.xSleep = recordedSleep;
    }
    sqlite3_vfs_register(&r.vfs, 1);
    r.recording = true;
    r.microseconds = 0;
    r.count = 0;
    r.before = {};
}

SqliteSleeps::~SqliteSleeps()
{
    Recorder& r = recorder();
    std::lock_guard lock(r.mutex);
    r.recording = false;
    r.before = {};
    sqlite3_vfs_register(r.original, 1);
}

long long SqliteSleeps::milliseconds() const
{
    std::lock_guard lock(recorder().mutex);
    // Whole milliseconds, rounded down: 2500 microseconds give 2.
    return recorder().microseconds / 1000;
}

int SqliteSleeps::count() const
{
    std::lock_guard lock(recorder().mutex);
    return recorder().count;
}

void SqliteSleeps::reset()
{
    std::lock_guard lock(recorder().mutex);
    // Recording goes on, and the action set by beforeEachSleep stays.
    recorder().microseconds = 0;
    recorder().count = 0;
}

void SqliteSleeps::beforeEachSleep(std::function<void()> action)
{
    std::lock_guard lock(recorder().mutex);
    recorder().before = std::move(action);
}

} // namespace testing_support
