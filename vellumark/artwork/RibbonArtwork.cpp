// USRibbon's skins (DESIGN/USRibbon.*.png): three sets of 17 pictures
// (imgThemeA0-50: band ends and middle, launcher, category frames, tab
// frames), the button frames under the pointer and pressed per set
// (Button_*_Theme0-2), and the pictures every theme shares: the launcher's
// hover and pressed looks, the arrow glyph and the tab buttons' faces.
// Sizes are those of the ribbon's skin table; the colours its description's.

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

namespace vellumark::artwork {

namespace {

struct SkinLook {
    Rgb strip1, strip2, tabRow, line, body1, body2, body3, bottom;
    Rgb catEdge, catFill1, catFill2, catOnEdge, catOnFill1, catOnFill2;
    bool catSeparatorOnly; // flat frames: only a separator at the right edge
    Rgb tabOutline, tabFill1, tabFill2, overOutline, overFill1, overFill2;
    Rgb hoverEdge, hoverFill, pressEdge, pressFill;
};

const SkinLook RibbonLooks[3] = {
    {0xDAE9FD, 0xE4EFFD, 0xBFDBFF, 0x8DB2E3, 0xDBE6F4, 0xC8D9ED, 0xE3F4FF, 0x9EBFDB,
     0x9FB8D9, 0xCEDEEE, 0xDAE8F9, 0x8DB2E3, 0xDCE9F9, 0xEAF2FC, false,
     0x8DB2E3, 0xF5F9FF, 0xE0EAF6, 0xC2A45E, 0xE4E6E0, 0xE3D098,
     0xDBCE99, 0xFFF3C4, 0xC2A26A, 0xFFD58A},
    {0xDADCDF, 0xE9EEF7, 0xD0D4DD, 0xBEBEBE, 0xF3F5F9, 0xD5DBE7, 0xF1FAFB, 0xBEBEBE,
     0xB9BEC7, 0xEEF0F4, 0xDDE2EA, 0xA9AEB8, 0xF7F8FA, 0xE6EAF0, false,
     0xBEBEBE, 0xFBFCFD, 0xEEF0F4, 0xC9B27A, 0xEAE3D3, 0xE6D3A6,
     0xDBCE99, 0xFFF3C4, 0xC2A26A, 0xFFD58A},
    {0x3D82B9, 0x377CB2, 0xFFFFFF, 0xDADBDC, 0xF5F6F7, 0xF5F6F7, 0xF5F6F7, 0xDADBDC,
     0xE2E3E4, 0xF5F6F7, 0xF5F6F7, 0xD5D6D8, 0xEEF1F4, 0xEEF1F4, true,
     0xDADBDC, 0xF5F6F7, 0xF5F6F7, 0xEBECEC, 0xFDFDFF, 0xFDFDFF,
     0xA4CEF9, 0xE8EFF7, 0x62A2E4, 0xC9E0F7},
};

constexpr int BandHeight = 142;
constexpr uint32_t RibbonClear = 0;

uint32_t ribbonOpaque(Rgb c) { return 0xFF000000u | c; }

// The band from the top: 26-pixel strip, 23-pixel tab row, a line, 91-pixel body, a bottom line.
std::vector<Rgb> bandColumn(const SkinLook& s)
{
    std::vector<Rgb> col = keyedColumn(BandHeight, {{0, s.strip1}, {25, s.strip2}});
    for (int y = 26; y < 49; ++y)
        col[static_cast<size_t>(y)] = s.tabRow;
    col[49] = s.line;
    const auto body = keyedColumn(91, {{0, s.body1}, {45, s.body2}, {90, s.body3}});
    for (int y = 0; y < 91; ++y)
        col[static_cast<size_t>(50 + y)] = body[static_cast<size_t>(y)];
    col[141] = s.bottom;
    return col;
}

plat::Surface bandPiece(const SkinLook& s, int width)
{
    Canvas c(width, BandHeight);
    c.columns(0, width - 1, bandColumn(s));
    return c.surface();
}

// A category frame piece, 85 high: left cap (side -1), middle (0) or right cap (1).
plat::Surface catPiece(const SkinLook& s, int width, int side, bool on)
{
    const Rgb edge = on ? s.catOnEdge : s.catEdge;
    Canvas c(width, 85);
    c.columns(0, width - 1, keyedColumn(85, {{0, on ? s.catOnFill1 : s.catFill1}, {84, on ? s.catOnFill2 : s.catFill2}}));
    if (s.catSeparatorOnly) {
        if (side == 1)
            c.vline(width - 1, 4, 80, edge);
        return c.surface();
    }
    c.hline(0, width - 1, 0, edge);
    c.hline(0, width - 1, 84, edge);
    c.hline(0, width - 1, 68, mix(edge, on ? s.catOnFill2 : s.catFill2, 0.6)); // over the caption band
    if (side != 0) {
        const int x = side < 0 ? 0 : width - 1;
        c.vline(x, 1, 83, edge);
        c.set(x, 0, on ? s.catOnFill1 : s.catFill1);
        c.set(x, 84, on ? s.catOnFill2 : s.catFill2);
    }
    return c.surface();
}

// A tab frame piece, 24 high, open at the bottom so the active tab joins the body.
plat::Surface tabPiece(Rgb outline, Rgb fill1, Rgb fill2, int width, int side)
{
    plat::Surface out(width, 24, RibbonClear);
    const auto fill = keyedColumn(24, {{1, fill1}, {23, fill2}});
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < width; ++x)
            out.setPixel(x, y, ribbonOpaque(y == 0 ? outline : fill[static_cast<size_t>(y)]));
    if (side != 0) {
        const int outer = side < 0 ? 0 : width - 1;
        const int inner = side < 0 ? 1 : width - 2;
        for (int y = 0; y < 24; ++y)
            out.setPixel(outer, y, y < 2 ? RibbonClear : ribbonOpaque(outline));
        out.setPixel(inner, 0, RibbonClear);
        out.setPixel(inner, 1, ribbonOpaque(outline));
    }
    return out;
}

// A button frame piece, 66 high, rounded at its outer corners.
plat::Surface buttonPiece(Rgb edge, Rgb fill, int width, int side)
{
    plat::Surface out(width, 66, ribbonOpaque(fill));
    for (int x = 0; x < width; ++x) {
        out.setPixel(x, 0, ribbonOpaque(edge));
        out.setPixel(x, 65, ribbonOpaque(edge));
    }
    if (side != 0) {
        const int outer = side < 0 ? 0 : width - 1;
        for (int y = 1; y < 65; ++y)
            out.setPixel(outer, y, ribbonOpaque(edge));
        out.setPixel(outer, 0, RibbonClear);
        out.setPixel(outer, 65, RibbonClear);
    }
    return out;
}

// The launcher, 15 x 14: a box corner with a diagonal arrow, on a field.
plat::Surface launcher(Rgb field, Rgb border, bool framed)
{
    Canvas c(15, 14, field);
    if (framed)
        c.outline(0, 0, 14, 13, border);
    constexpr Rgb Glyph = 0x668EAF;
    c.hline(3, 8, 3, Glyph);
    c.vline(3, 3, 8, Glyph);
    for (int i = 5; i <= 10; ++i)
        c.set(i, i, Glyph);
    c.hline(8, 10, 10, Glyph);
    c.vline(10, 8, 10, Glyph);
    return c.surface();
}

plat::Surface launcherField(Rgb top, Rgb bottom, Rgb border)
{
    plat::Surface s = launcher(top, border, true);
    const auto col = keyedColumn(14, {{1, top}, {12, bottom}});
    for (int y = 1; y < 13; ++y)
        for (int x = 1; x < 14; ++x)
            if ((s.pixel(x, y) & 0xFFFFFFu) == top)
                s.setPixel(x, y, ribbonOpaque(col[static_cast<size_t>(y)]));
    return s;
}

// The arrow glyph, 5 x 4: a downward triangle with a light rim under it.
plat::Surface ribbonGlyph(Rgb color)
{
    plat::Surface s(5, 4, RibbonClear);
    for (int x = 0; x < 5; ++x)
        s.setPixel(x, 0, ribbonOpaque(color));
    for (int x = 1; x < 4; ++x)
        s.setPixel(x, 1, ribbonOpaque(color));
    s.setPixel(2, 2, ribbonOpaque(color));
    s.setPixel(2, 3, ribbonOpaque(0xFFFFFF));
    return s;
}

// A tab button face, 22 x 21: a rounded square.
plat::Surface tabButtonFace(Rgb border, Rgb top, Rgb middle)
{
    Canvas c(22, 21);
    c.roundedBox(0, 0, 21, 20, border, top, middle);
    plat::Surface s = c.surface();
    for (const auto& [x, y] : {std::pair{0, 0}, {21, 0}, {0, 20}, {21, 20}})
        s.setPixel(x, y, RibbonClear);
    return s;
}

QString designFile(const QString& name) { return QStringLiteral("DESIGN/USRibbon.%1.png").arg(name); }

} // namespace

std::vector<Piece> ribbonPieces()
{
    std::vector<Piece> out;
    // Widths per set of the pieces 0 to 16 of the skin table.
    const int widths[3][17] = {
        {7, 11, 7, 15, 15, 4, 5, 4, 4, 4, 4, 10, 18, 10, 10, 37, 10},
        {7, 11, 7, 15, 15, 4, 1, 4, 4, 1, 4, 10, 18, 10, 10, 37, 10},
        {7, 7, 7, 15, 15, 3, 3, 4, 3, 3, 4, 5, 11, 5, 5, 11, 5},
    };
    for (int set = 0; set < 3; ++set) {
        const SkinLook& s = RibbonLooks[set];
        const int* w = widths[set];
        const Rgb dlgOn = s.catOnFill2;
        std::vector<plat::Surface> p;
        p.push_back(bandPiece(s, w[0]));
        p.push_back(bandPiece(s, w[1]));
        p.push_back(bandPiece(s, w[2]));
        p.push_back(launcher(s.catFill2, s.catEdge, false));
        p.push_back(launcher(dlgOn, s.catOnEdge, false));
        p.push_back(catPiece(s, w[5], -1, false));
        p.push_back(catPiece(s, w[6], 0, false));
        p.push_back(catPiece(s, w[7], 1, false));
        p.push_back(catPiece(s, w[8], -1, true));
        p.push_back(catPiece(s, w[9], 0, true));
        p.push_back(catPiece(s, w[10], 1, true));
        p.push_back(tabPiece(s.tabOutline, s.tabFill1, s.tabFill2, w[11], -1));
        p.push_back(tabPiece(s.tabOutline, s.tabFill1, s.tabFill2, w[12], 0));
        p.push_back(tabPiece(s.tabOutline, s.tabFill1, s.tabFill2, w[13], 1));
        p.push_back(tabPiece(s.overOutline, s.overFill1, s.overFill2, w[14], -1));
        p.push_back(tabPiece(s.overOutline, s.overFill1, s.overFill2, w[15], 0));
        p.push_back(tabPiece(s.overOutline, s.overFill1, s.overFill2, w[16], 1));
        for (int k = 0; k < 17; ++k)
            out.push_back({designFile(QStringLiteral("imgThemeA%1").arg(set * 17 + k)), std::move(p[static_cast<size_t>(k)])});
        const int centre = set == 2 ? 47 : 49;
        out.push_back({designFile(QStringLiteral("Button_left_Theme%1").arg(set)), buttonPiece(s.hoverEdge, s.hoverFill, 3, -1)});
        out.push_back({designFile(QStringLiteral("Button_center_Theme%1").arg(set)), buttonPiece(s.hoverEdge, s.hoverFill, centre, 0)});
        out.push_back({designFile(QStringLiteral("Button_right_Theme%1").arg(set)), buttonPiece(s.hoverEdge, s.hoverFill, 3, 1)});
        out.push_back({designFile(QStringLiteral("Button_left_over_Theme%1").arg(set)), buttonPiece(s.pressEdge, s.pressFill, 3, -1)});
        out.push_back({designFile(QStringLiteral("Button_center_over_Theme%1").arg(set)), buttonPiece(s.pressEdge, s.pressFill, 49, 0)});
        out.push_back({designFile(QStringLiteral("Button_right_over_Theme%1").arg(set)), buttonPiece(s.pressEdge, s.pressFill, 3, 1)});
    }
    out.push_back({designFile(QStringLiteral("Cat_Dlg_over")), launcherField(0xFFF3C0, 0xFFD975, 0xDBCE99)});
    out.push_back({designFile(QStringLiteral("Cat_Dlg_down")), launcherField(0xFEC778, 0xFEA738, 0xC28A3C)});
    out.push_back({designFile(QStringLiteral("Glip_off")), ribbonGlyph(0x567DB1)});
    out.push_back({designFile(QStringLiteral("Glip_on")), ribbonGlyph(0x2F5F9E)});
    out.push_back({designFile(QStringLiteral("TabButonOn")), tabButtonFace(0xE5C97A, 0xFFFBE6, 0xFFF1BD)});
    out.push_back({designFile(QStringLiteral("TabButonOver")), tabButtonFace(0xE08F2A, 0xFFE3A0, 0xFFC760)});
    return out;
}

} // namespace vellumark::artwork
