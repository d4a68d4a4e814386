/*
 * Copies a box request into the toolkit's options and shows the box, the markup flag choosing
 * between the extended call and the plain one.
 */
#include "vidlark/core/ProgramBoxes.h"

namespace vidlark {

int32_t showBox(const QString& prompt, const BoxRequest& request)
{
    vellumark::USMsgBoxOptions options;
    options.Buttons = request.buttons;
    options.Title = request.title;
    options.WaitTimes = request.waitMs;
    options.Modeless = request.modeless;
    options.Owner = request.owner;
    options.Relevant = request.relevant;
    vellumark::VL vl;
    return request.markup ? vl.USMsgBoxEx(prompt, options) : vl.USMsgBox(prompt, options);
}

} // namespace vidlark
