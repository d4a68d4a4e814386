#pragma once
// The non-client metrics of the layer's system (SPI_GETNONCLIENTMETRICS):
// fixed sizes and the fonts of SystemFonts.h.

#include "platform/gdi/Font.h"
#include "platform/win/Types.h"

namespace plat {

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
// Lines a wheel notch scrolls (a UINT* in `data`): 3.
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;

// cbSize says which record the caller has in mind: 340 or 500 (one-byte or
// two-byte face names, without iPaddedBorderWidth) or 344 or 504 (with it).
// Any other size is refused, as the system does.
struct NONCLIENTMETRICS {
    UINT cbSize = 0;
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
    int iPaddedBorderWidth = 0; // filled only for the sizes that hold it
};

// Fills `metrics` when its cbSize is one of the four; false otherwise.
bool GetNonClientMetrics(NONCLIENTMETRICS& metrics);

} // namespace plat
