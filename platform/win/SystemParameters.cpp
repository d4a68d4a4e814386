/*
 * Fills the non-client metrics record with fixed sizes and the layer's system fonts, after
 * checking that the caller's cbSize names a known record layout.
 */
#include "platform/win/SystemParameters.h"

#include "platform/gdi/SystemFonts.h"

namespace plat {

bool GetNonClientMetrics(NONCLIENTMETRICS& m)
{
    const UINT size = m.cbSize;
    const bool padded = size == 344 || size == 504;
    if (!padded && size != 340 && size != 500)
        return false;
    // Resetting the record also clears cbSize, so the size was saved above and is written back
    // next.
    m = NONCLIENTMETRICS{};
    m.cbSize = size;
    m.iBorderWidth = 1;
    m.iScrollWidth = 17; // the layer's window scroll bars
    m.iScrollHeight = 17;
    m.iCaptionWidth = 36;
    m.iCaptionHeight = 22;
    m.lfCaptionFont = systemFont(SystemFont::Caption);
    m.iSmCaptionWidth = 22;
    m.iSmCaptionHeight = 22;
    m.lfSmCaptionFont = systemFont(SystemFont::SmallCaption);
    m.iMenuWidth = 19;
    m.iMenuHeight = 19;
    m.lfMenuFont = systemFont(SystemFont::Menu);
    m.lfStatusFont = systemFont(SystemFont::Status);
    m.lfMessageFont = systemFont(SystemFont::Message);
    m.iPaddedBorderWidth = padded ? 4 : 0;
    return true;
}

} // namespace plat
