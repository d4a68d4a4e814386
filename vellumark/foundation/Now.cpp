/*
 * Gives the pinned time while one is set, else the system's local time; a mutex guards the pin
 * across threads.
 */
#include "vellumark/foundation/Now.h"

#include <mutex>

namespace vellumark {

namespace {
std::mutex g_mutex;
std::optional<QDateTime> g_fixed;
} // namespace

QDateTime Now()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_fixed)
            return *g_fixed;
    }
    return QDateTime::currentDateTime();
}

void setNowForTests(std::optional<QDateTime> fixed)
{
    std::lock_guard lock(g_mutex);
    g_fixed = std::move(fixed);
}

} // namespace vellumark
