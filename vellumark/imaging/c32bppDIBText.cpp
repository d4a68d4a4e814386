// Text into a bitmap: GDI draws it into a work bitmap, the alpha channel is
// rebuilt from what GDI drew (GDI leaves alpha 0), and the text becomes the
// picture or is rendered onto it.
#include <algorithm>

#include "platform/forms/StdFont.h"
#include "platform/gdi/Font.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

// Turns the font object into a GDI font that lives for this one call. DrawTextToDIB takes the font
// out of every DC again before it returns, which is what allows it to be deleted here.
bool c32bppDIB::DrawText_stdFont(const plat::forms::StdFont* Font, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width,
                                 int32_t Height, plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale,
                                 float Angle, bool CenterOnDestXY)
{
    if (!Font)
        return false;
    plat::LOGFONT lf;
    lf.lfCharSet = uint8_t(Font->Charset());
    lf.lfFaceName = Font->Name();
    // -20 x points, in twips, over the screen's 15 twips a pixel (9 points: -12).
    const int32_t twentieths = plat::roundToInt32(-20.0 * plat::roundHalfEven(double(Font->Size()) * 10000) / 10000).value_or(0);
    // A negative height asks GDI for the character height without the internal leading. The
    // division drops the fraction: 10 points give -200 / 15, so -13.
    lf.lfHeight = twentieths / 15;
    lf.lfWeight = Font->Weight();
    lf.lfItalic = Font->Italic() ? 1 : 0;
    lf.lfUnderline = Font->Underline() ? 1 : 0;
    lf.lfStrikeOut = Font->Strikethrough() ? 1 : 0;
    lf.lfQuality = plat::CLEARTYPE_NATURAL_QUALITY;
    const plat::HFONT font = plat::CreateFontIndirect(&lf);
    if (!font)
        return false;
    const bool ok = DrawTextToDIB(font, Text, TextAlign, X, Y, Width, Height, TextColor, BackColor, Opacity, grayScale, Angle, CenterOnDestXY);
    plat::DeleteObject(font);
    return ok;
}

// Draws with a font the caller owns, which is never deleted here. If it is slanted, a level copy
// stands in for it, so that the text is not turned twice.
bool c32bppDIB::DrawText_hFont(plat::HFONT hFont, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                               plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale, float Angle,
                               bool CenterOnDestXY)
{
    if (!hFont)
        return false;
    // The text is drawn level; turning it is the angle's job.
    plat::HFONT font = hFont;
    plat::LOGFONT lf;
    // If the level copy cannot be made, font still names the caller's font and the text is drawn
    // with that.
    if (plat::GetObject(hFont, &lf) && (lf.lfEscapement != 0 || lf.lfOrientation != 0)) {
        lf.lfEscapement = lf.lfOrientation = 0;
        if (const plat::HFONT level = plat::CreateFontIndirect(&lf))
            font = level;
    }
    const bool ok = DrawTextToDIB(font, Text, TextAlign, X, Y, Width, Height, TextColor, BackColor, Opacity, grayScale, Angle, CenterOnDestXY);
    // The comparison separates the copy made here from the caller's handle.
    if (font != hFont)
        plat::DeleteObject(font);
    return ok;
}

// Measures the lines, draws them into a work bitmap of just that size, builds the alpha channel
// and then merges the result. BackColor of 0 or more gives an opaque box in that colour; a
// negative one leaves just the letters.
bool c32bppDIB::DrawTextToDIB(plat::HFONT hFont, const QString& Text, uint32_t TextAlign, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                              plat::COLORREF TextColor, int32_t BackColor, int32_t Opacity, ENUM_GRAY_SCALE_FORMULAS grayScale, float Angle,
                              bool CenterOnDestXY)
{
    if (!hFont || Text.isEmpty())
        return false;
    // ---- measuring ----
    const bool loadedHere = m_Handle && !m_hDC;
    // Measures in the DC the picture already has, loads it for the moment, or uses the screen's DC
    // when there is no picture. loadedHere makes sure that a DC loaded by someone else stays
    // loaded.
    const plat::HDC measure = m_Handle ? (m_hDC ? m_hDC : LoadDIBinDC(true)) : plat::GetScreenDC();
    // Only a CR LF pair breaks a line. Empty parts are kept, so blank lines and a trailing break
    // still take up a row.
    const QStringList lines = Text.split(QStringLiteral("\r\n"));
    plat::HGDIOBJ oldFont = plat::SelectObject(measure, hFont);
    int32_t widest = 0, tallest = 0;
    // The tallest line sets the height of all rows, which keeps the spacing even.
    for (const QString& line : lines) {
        plat::SIZE size;
        if (plat::GetTextExtentPoint32(measure, line, int(line.size()), &size)) {
            widest = std::max(widest, size.cx);
            tallest = std::max(tallest, size.cy);
        }
    }
    plat::TEXTMETRIC metrics;
    // The extra width GDI may add for synthesized bold or italic; without it the end of the widest
    // line could be cut off.
    const int32_t overhang = plat::GetTextMetrics(measure, &metrics) ? metrics.tmOverhang : 0;
    plat::SelectObject(measure, oldFont);
    if (loadedHere)
        LoadDIBinDC(false);

    // ---- drawing ----
    c32bppDIB work;
    // Three lines of at most 80 x 16 pixels and no overhang need a bitmap of 80 x 48.
    if (!work.InitializeDIB(widest + overhang, int32_t(lines.size()) * tallest))
        return false;
    const int32_t W = work.Width(), H = work.Height();
    const plat::HDC dc = work.LoadDIBinDC(true);
    // Set once the brush exists, so if no brush can be made the text falls back to the version
    // without a box.
    bool opaque = false;
    if (BackColor >= 0) {
        if (const plat::HBRUSH brush = plat::CreateSolidBrush(plat::COLORREF(BackColor))) {
            opaque = true;
            plat::SetTextColor(dc, TextColor);
            const plat::RECT all{0, 0, W + 1, H + 1};
            plat::FillRect(dc, &all, brush);
            plat::DeleteObject(brush);
            work.ImageType(ENUM_IMAGE_FORMAT::ImageBitmap);
            work.Alpha(ENUM_ALPHA_TYPE::AlphaNone);
        }
    }
    if (!opaque) {
        // White on black: the blue byte becomes the coverage.
        plat::SetTextColor(dc, 0xFFFFFF);
        plat::SetBkColor(dc, 0);
        work.ImageType(ENUM_IMAGE_FORMAT::ImageBitmapPARGB);
    }
    oldFont = plat::SelectObject(dc, hFont);
    // Keeps TextOut from painting boxes behind the letters, so the fill, or the black ground,
    // stays visible.
    plat::SetBkMode(dc, plat::TRANSPARENT);
    int32_t x = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared as a whole and tested
    // first. With these alignments TextOut takes x as the middle or the right end of the line, not
    // its start.
    if ((TextAlign & plat::TA_CENTER) == plat::TA_CENTER)
        x = (W - overhang) / 2;
    else if (TextAlign & plat::TA_RIGHT)
        x = W - overhang;
    const unsigned oldAlign = plat::SetTextAlign(dc, TextAlign);
    for (int i = 0; i < lines.size(); ++i)
        plat::TextOut(dc, x, i * tallest, lines[i]);
    // The font is deselected before the DC goes, as the callers may delete it right after the
    // return.
    plat::SelectObject(dc, oldFont);
    plat::SetTextAlign(dc, oldAlign);
    work.LoadDIBinDC(false);

    // ---- the alpha channel ----
    const uint32_t tr = plat::GetRValue(TextColor), tg = plat::GetGValue(TextColor), tb = plat::GetBValue(TextColor);
    uint8_t* p = work.BitsPointer();
    for (size_t i = 0, n = size_t(W) * size_t(H); i < n; ++i, p += 4) {
        // On a box every pixel is opaque, including those GDI wrote with alpha 0.
        if (opaque) {
            p[3] = 255;
            continue;
        }
        // Read before p[0] is overwritten below. The colour is stored premultiplied: coverage 128
        // and a red of 200 give 200 * 128 / 255, so 100, with alpha 128.
        const uint32_t a = p[0];
        p[0] = uint8_t(tb * a / 255);
        p[1] = uint8_t(tg * a / 255);
        p[2] = uint8_t(tr * a / 255);
        p[3] = uint8_t(a);
    }

    // ---- into the picture ----
    if (!m_Handle) {
        // With no picture yet, the work bitmap becomes the picture at its measured size; position,
        // size, opacity, grey scale and angle are not applied in this case.
        SwapDIBs(&work);
        return true;
    }
    m_GDIplus.reset();
    // Into the pixels themselves, so that the picture keeps its alpha where the text goes.
    return work.Render(0, X, Y, Width, Height, 0, 0, 0, 0, Opacity, true, true, this, grayScale, 0, Angle, CenterOnDestXY);
}

} // namespace vellumark
