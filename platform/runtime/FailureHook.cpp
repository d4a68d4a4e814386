#include "platform/runtime/FailureHook.h"

namespace plat {

namespace {

FailureHook& installedHook()
{
    static FailureHook hook;
    return hook;
}

// A failure raised while the hook runs (in a message box it shows, say)
// is the hook's own: it is not handed to it again.
bool& insideHook()
{
    static bool inside = false;
    return inside;
}

} // namespace

FailureHook setFailureHook(FailureHook hook)
{
    FailureHook previous = std::move(installedHook());
    installedHook() = std::move(hook);
    return previous;
}

void reportUncaughtFailure(std::exception_ptr failure) noexcept
{
    if (!failure || insideHook() || !installedHook())
        return;
    // A copy: the hook may replace itself while it runs.
    const FailureHook hook = installedHook();
    insideHook() = true;
    try {
        hook(failure);
    } catch (...) {
    }
    insideHook() = false;
}

} // namespace plat
