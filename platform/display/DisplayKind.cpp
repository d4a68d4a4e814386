/*
 * Turns the program's option, or failing that the environment, into a display kind.
 */
#include "DisplayKind.h"

#include "platform/runtime/Options.h"

namespace plat {

DisplayKind currentDisplayKind()
{
    // " QT " counts as "qt"; an unknown word is treated like no option and falls through to the
    // environment.
    const QString chosen = option(QStringLiteral("VIDLARK_DISPLAY"), QString()).trimmed().toLower();
    if (chosen == u"qt")
        return DisplayKind::Qt;
    if (chosen == u"headless")
        return DisplayKind::Headless;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return DisplayKind::Headless;
    return DisplayKind::Qt;
}

} // namespace plat
