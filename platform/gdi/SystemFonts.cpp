#include "platform/gdi/SystemFonts.h"

namespace plat {

namespace {

struct Entry {
    SystemFont which;
    int height;
    int weight;
    const char16_t* face;
};

// Nine-point Segoe UI for the window parts, as the system of version 6.1
// gives them at 96 DPI; the stock GUI font keeps the dialog face.
constexpr Entry kFonts[] = {
    {SystemFont::Caption, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::SmallCaption, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::Menu, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::Status, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::Message, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::Icon, -12, FW_NORMAL, u"Segoe UI"},
    {SystemFont::DefaultGui, -11, FW_NORMAL, u"MS Shell Dlg"},
};

} // namespace

LOGFONT systemFont(SystemFont which)
{
    LOGFONT lf;
    for (const Entry& e : kFonts) {
        if (e.which != which)
            continue;
        lf.lfHeight = e.height;
        lf.lfWeight = e.weight;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfFaceName = QString::fromUtf16(e.face);
        break;
    }
    return lf;
}

} // namespace plat
