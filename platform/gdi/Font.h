#pragma once
// Fonts and text: fonts from a LOGFONT description, the face table that maps
// the faces the controls name onto the installed DejaVu and Liberation
// families, glyphs from FreeType (anti-aliased, blended in the text colour),
// text output and measuring, and DrawText with its layout flags. 96 DPI.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/gdi/Gdi.h"

namespace plat {

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t CLEARTYPE_NATURAL_QUALITY = 6;

struct LOGFONT {
    int32_t lfHeight = 0; // negative: character height in pixels; positive: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;  // tenths of a degree
    int32_t lfOrientation = 0; // tenths of a degree
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = DEFAULT_CHARSET;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    QString lfFaceName; // at most 31 characters are kept
};

struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    int32_t tmDigitizedAspectX = 96;
    int32_t tmDigitizedAspectY = 96;
    char16_t tmFirstChar = 0x20;
    char16_t tmLastChar = 0xFFFC;
    char16_t tmDefaultChar = 0x20;
    char16_t tmBreakChar = 0x20;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

// The point size -> pixel height rule at 96 DPI: lfHeight = -round(points * 96 / 72).
int fontHeightFromPoints(double points);
// The installed family a face name draws with ("Tahoma" -> "DejaVu Sans").
QString mappedFontFamily(const QString& faceName);
// How often this process searched the installed fonts for a character the
// named faces lack (for tests: a character no installed font has costs no
// search once the first one is done).
std::int64_t installedFontSearches();

HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic, unsigned underline, unsigned strikeOut,
                 unsigned charSet, unsigned outPrecision, unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily,
                 const QString& faceName);
// Size of the record (LOGFONTW: 92), 0 for a handle that is no font.
int GetObject(HGDIOBJ obj, LOGFONT* out);
bool GetTextMetrics(HDC dc, TEXTMETRIC* out);
// The face name the DC's font was asked for.
QString GetTextFace(HDC dc);

// Text in the DC's font and text colour, placed by the text alignment; an
// opaque background mode fills the text cell with the background colour.
// `count` -1: the whole text.
bool TextOut(HDC dc, int x, int y, const QString& text, int count = -1);
constexpr unsigned ETO_OPAQUE = 0x0002;
constexpr unsigned ETO_CLIPPED = 0x0004;
// `dx`: advance of each character (null: the font's own).
bool ExtTextOut(HDC dc, int x, int y, unsigned options, const RECT* rect, const QString& text, int count = -1, const int* dx = nullptr);
bool GetTextExtentPoint32(HDC dc, const QString& text, int count, SIZE* out);

constexpr unsigned DT_TOP = 0x00000000;
constexpr unsigned DT_LEFT = 0x00000000;
constexpr unsigned DT_CENTER = 0x00000001;
constexpr unsigned DT_RIGHT = 0x00000002;
constexpr unsigned DT_VCENTER = 0x00000004;
constexpr unsigned DT_BOTTOM = 0x00000008;
constexpr unsigned DT_WORDBREAK = 0x00000010;
constexpr unsigned DT_SINGLELINE = 0x00000020;
constexpr unsigned DT_EXPANDTABS = 0x00000040;
constexpr unsigned DT_TABSTOP = 0x00000080;
constexpr unsigned DT_NOCLIP = 0x00000100;
constexpr unsigned DT_EXTERNALLEADING = 0x00000200;
constexpr unsigned DT_CALCRECT = 0x00000400;
constexpr unsigned DT_NOPREFIX = 0x00000800;
constexpr unsigned DT_INTERNAL = 0x00001000;
constexpr unsigned DT_EDITCONTROL = 0x00002000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x00004000;
constexpr unsigned DT_END_ELLIPSIS = 0x00008000;
constexpr unsigned DT_MODIFYSTRING = 0x00010000;
constexpr unsigned DT_RTLREADING = 0x00020000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x00040000;
constexpr unsigned DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr unsigned DT_HIDEPREFIX = 0x00100000;
constexpr unsigned DT_PREFIXONLY = 0x00200000;

// Returns the height of the text (with DT_VCENTER or DT_BOTTOM: the offset
// from rect->top to the bottom of the text), 0 on failure. With DT_CALCRECT
// nothing is drawn and rect's right and bottom take the text's extent.
int DrawText(HDC dc, const QString& text, int count, RECT* rect, unsigned format);

} // namespace plat
