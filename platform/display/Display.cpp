/*
 * Builds one of two backends, registers it for the window layer and hands the same shared object
 * to the caller.
 */
#include "platform/display/Display.h"

#include <QGuiApplication>

#include "platform/display/HeadlessDisplay.h"
#include "platform/display/QtDisplay.h"

namespace plat {

std::shared_ptr<DisplayBackend> installDisplay(DisplayKind kind)
{
    std::shared_ptr<DisplayBackend> display;
    // The cast gives null both without an application and for a plain QCoreApplication.
    if (kind == DisplayKind::Qt && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        display = std::make_shared<QtDisplay>();
    else
        display = std::make_shared<HeadlessDisplay>();
    SetDisplayBackend(display);
    return display;
}

} // namespace plat
