/*
 * Switches the cursor between hand and arrow, remembering the last choice in a file-wide flag, and
 * turns OLE colours into RGB values.
 */
#include "vellumark/foundation/modGraphics.h"

#include "platform/gdi/SystemColors.h"
#include "platform/win/Input.h"
#include "platform/win/WindowStyles.h"

namespace vellumark::modGraphics {

namespace {

// Follows SetHandCursor only, not cursor changes made elsewhere.
bool g_handCursor = false;

} // namespace

void SetHandCursor(bool Show)
{
    plat::SetCursor(plat::LoadCursor(Show ? plat::IDC_HAND : plat::IDC_ARROW));
    g_handCursor = Show;
}

bool HandCursorShown()
{
    return g_handCursor;
}

int32_t OleColorToRGB(uint32_t Color, plat::HPALETTE hPal)
{
    plat::COLORREF rgb = 0;
    if (!plat::OleTranslateColor(Color, hPal, &rgb))
        return -1;
    return static_cast<int32_t>(rgb);
}

} // namespace vellumark::modGraphics
