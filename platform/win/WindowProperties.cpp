/*
 * Keeps named numbers in the window's own record, looked up afresh from the handle on each call,
 * so an unknown handle ends the call before any property is touched.
 */
#include "platform/win/WindowProperties.h"

#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

bool SetProp(HWND hwnd, const QString& name, LONG_PTR value)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    w->properties[name] = value;
    return true;
}

LONG_PTR GetProp(HWND hwnd, const QString& name)
{
    const WindowData* w = find(hwnd);
    if (!w)
        return 0;
    const auto it = w->properties.find(name);
    // A stored 0 reads the same as a missing name.
    return it == w->properties.end() ? 0 : it->second;
}

LONG_PTR RemoveProp(HWND hwnd, const QString& name)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    const auto it = w->properties.find(name);
    if (it == w->properties.end())
        return 0;
    // Copied first, since erasing invalidates the iterator.
    const LONG_PTR value = it->second;
    w->properties.erase(it);
    return value;
}

} // namespace plat
