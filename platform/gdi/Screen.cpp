/*
 * Asks an atomically stored function for the screen size, or gives the default size while none is
 * set.
 */
#include "platform/gdi/Screen.h"

#include <atomic>

namespace plat {

namespace {

constinit std::atomic<ScreenSizeSource> g_source{nullptr};

} // namespace

void SetScreenSizeSource(ScreenSizeSource source)
{
    g_source.store(source);
}

SIZE ScreenSize()
{
    // Loaded once, so the null test and the call see the same pointer.
    const ScreenSizeSource source = g_source.load();
    if (!source)
        return {kDefaultScreenWidth, kDefaultScreenHeight};
    return source();
}

} // namespace plat
