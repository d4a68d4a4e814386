#pragma once
// Inside the drawing layer: glyph runs shared by TextOut and DrawText.

#include <vector>

#include <QString>

#include "platform/gdi/GdiInternal.h"

namespace plat::gdi {

std::vector<char32_t> codePoints(const QString& text);
// Width of the text in the face's own advances.
int64_t runWidth(FontFace& face, const QString& text);
// Draws the text with its left end at x on the baseline, blending glyph
// coverage in `color`, inside `clip` (device coordinates). `dx`, when given,
// holds the advance of each code point. Positions may lie anywhere.
void drawRun(Dc& dc, int64_t x, int64_t baseline, const QString& text, FontFace& face, COLORREF color, const Region& clip, const int* dx, int dxCount);
// The DC's font face.
FontFace& dcFace(Dc& dc);
int faceAscent(FontFace& f);
int faceDescent(FontFace& f);
int faceHeight(FontFace& f);
int faceExternalLeading(FontFace& f);
int faceAveCharWidth(FontFace& f);
int faceUnderlinePos(FontFace& f);
int faceAdvance(FontFace& f, char32_t c);

} // namespace plat::gdi
