#pragma once
// Where a failure goes that nothing caught on its way up: an exception that
// left an event handler, a window procedure, a timer procedure or a task
// posted to the loop. The layer catches these at those places (one failing
// handler must not end the loop for every window); a program that wants to
// hear of them installs a hook there, as the main program's error handler
// does. Without a hook such a failure stays where it was caught.

#include <exception>
#include <functional>

namespace plat {

using FailureHook = std::function<void(std::exception_ptr failure)>;

// Installs the hook and returns the one it replaced (an empty hook: none).
FailureHook setFailureHook(FailureHook hook);

// Called by the layer's catch sites with the exception they caught. A hook
// that fails in its turn is not called again for its own failure.
void reportUncaughtFailure(std::exception_ptr failure) noexcept;

} // namespace plat
