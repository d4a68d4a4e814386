// The artwork: the checked-in pictures are what the generator draws, and
// the key colours and sizes are those of the frame's description.

#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "platform/forms/PictureCodec.h"
#include "vellumark/artwork/Artwork.h"

using namespace vellumark::artwork;

namespace {

std::map<QString, plat::Surface> pieces()
{
    std::map<QString, plat::Surface> out;
    for (Piece& p : allPieces())
        if (p.bytes.isEmpty())
            out[p.file] = std::move(p.pixels);
    return out;
}

std::map<QString, QByteArray> soundPieces()
{
    std::map<QString, QByteArray> out;
    for (Piece& p : allPieces())
        if (!p.bytes.isEmpty())
            out[p.file] = std::move(p.bytes);
    return out;
}

uint32_t rgbAt(const plat::Surface& s, int x, int y)
{
    return s.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(Artwork, TheCheckedInFilesAreWhatTheGeneratorDraws)
{
    const QDir root(QStringLiteral(ARTWORK_RESOURCES));
    int files = 0;
    for (const auto& [name, pixels] : pieces()) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString() << ": run the target `artwork`";
        const auto decoded = plat::forms::decodePictureFile(file.readAll());
        ASSERT_TRUE(decoded) << name.toStdString();
        ASSERT_EQ(decoded->width(), pixels.width()) << name.toStdString();
        ASSERT_EQ(decoded->height(), pixels.height()) << name.toStdString();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ASSERT_EQ(rgbAt(*decoded, x, y), rgbAt(pixels, x, y)) << name.toStdString() << " at " << x << "," << y;
        ++files;
    }
    // Per bitmap theme: 2 x (left end, 3 edges), 22 strips; 7 sprites; the option strip; the tray's design picture;
    // the check strip, the hand and the 12 scroll-bar skins; the message icons; the combo's two arrows; the
    // toolbar's five page glyphs and its scratch picture; the calendar's two chevrons and the tab page's
    // remove glyph; the ribbon's three skin sets of 17 and 6 button frames, and its 6 shared pictures; the
    // grid page's three button glyphs.
    const int pictures = 2 * (2 * 4 + 22) + 7 + 1 + 1 + 2 + 12 + 4 + 2 + 6 + 3 + 3 * (17 + 6) + 6 + 3;
    EXPECT_EQ(files, pictures);
    for (const auto& [name, bytes] : soundPieces()) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString() << ": run the target `artwork`";
        EXPECT_TRUE(file.readAll() == bytes) << name.toStdString();
        ++files;
    }
    EXPECT_EQ(files, pictures + 3);
}

TEST(Artwork, KeyColoursAndSizesOfTheFrame)
{
    const auto all = pieces();
    // Column 9 of the left ends: rows 0, 1, the darkest rows, 25, 26, 27.
    const struct {
        int piece;
        uint32_t row0, row1;
        int darkFrom;
        uint32_t dark, row25, row26, row27;
    } ends[] = {
        {110, 0x97A5B7, 0xE3E7EC, 8, 0xD8E1EC, 0xE3E8EF, 0xDFEBEF, 0xCCDAEC},
        {111, 0x3B5A82, 0xE4EBF6, 8, 0xCADEF7, 0xE4EFFD, 0xDBF4FE, 0xB0CFF7},
        {210, 0xCCCCCC, 0xF3F4F5, 9, 0xDDE0E5, 0xF2F4F6, 0xF2F4F6, 0xB6B5B5},
        {211, 0x989898, 0xE7E8EB, 9, 0xBAC1CA, 0xE5E8ED, 0xE5E8ED, 0xACAFB7},
    };
    for (const auto& e : ends) {
        const plat::Surface& s = all.at(QStringLiteral("BITMAP/%1.png").arg(e.piece));
        SCOPED_TRACE(e.piece);
        ASSERT_EQ(s.width(), 10);
        ASSERT_EQ(s.height(), 28);
        EXPECT_EQ(rgbAt(s, 9, 0), e.row0);
        EXPECT_EQ(rgbAt(s, 9, 1), e.row1);
        for (int y = e.darkFrom; y <= 9; ++y)
            EXPECT_EQ(rgbAt(s, 9, y), e.dark);
        EXPECT_EQ(rgbAt(s, 9, 25), e.row25);
        EXPECT_EQ(rgbAt(s, 9, 26), e.row26);
        EXPECT_EQ(rgbAt(s, 9, 27), e.row27);
        EXPECT_EQ(rgbAt(s, 0, 10), e.row0); // the left border below the corner
        // Smooth between the keys: no row darker than the darkest.
        for (int y = 2; y < e.darkFrom; ++y)
            EXPECT_GE((rgbAt(s, 9, y) >> 8) & 0xFF, (e.dark >> 8) & 0xFF) << y;
    }
    // Edge pieces, from the outer side inwards.
    const struct {
        int piece;
        uint32_t outer, middle, inner;
    } edges[] = {
        {120, 0xB4B9C0, 0xE6E5E5, 0xB0CBEF}, {121, 0x3B5A82, 0xB1C6E1, 0xB0CBEF}, {131, 0x3B5A82, 0xB0CBEF, 0xB0CBEF},
        {141, 0x3B5A82, 0xC2D9F7, 0xB0CBEF}, {221, 0x727880, 0xDEDDDE, 0xBBBABA}, {230, 0xB4B9C0, 0xC7C9CE, 0xC7C9CE},
        {240, 0xB4B9C0, 0xF0F0F0, 0xE0F4F4},
    };
    for (const auto& e : edges) {
        const plat::Surface& s = all.at(QStringLiteral("BITMAP/%1.png").arg(e.piece));
        SCOPED_TRACE(e.piece);
        const int kind = e.piece % 100 / 10;
        if (kind == 3) { // bottom: 1 x 3, inner, inner, outer from the top
            ASSERT_EQ(s.width(), 1);
            ASSERT_EQ(s.height(), 3);
            EXPECT_EQ(rgbAt(s, 0, 2), e.outer);
            EXPECT_EQ(rgbAt(s, 0, 1), e.middle);
            EXPECT_EQ(rgbAt(s, 0, 0), e.inner);
        } else { // left: outer first; right: inner first
            ASSERT_EQ(s.width(), 3);
            ASSERT_EQ(s.height(), 1);
            EXPECT_EQ(rgbAt(s, kind == 2 ? 0 : 2, 0), e.outer);
            EXPECT_EQ(rgbAt(s, 1, 0), e.middle);
            EXPECT_EQ(rgbAt(s, kind == 2 ? 2 : 0, 0), e.inner);
        }
    }
    // Strips: 76 x 28 with the bar's gradient beside the buttons.
    for (int n : {151, 158, 161, 167, 171, 177, 251, 277}) {
        const plat::Surface& s = all.at(QStringLiteral("BITMAP/%1.png").arg(n));
        ASSERT_EQ(s.width(), 76) << n;
        ASSERT_EQ(s.height(), 28) << n;
        EXPECT_EQ(rgbAt(s, 1, 9), rgbAt(all.at(QStringLiteral("BITMAP/%1.png").arg(n / 100 * 100 + 10 + (n % 100 >= 61))), 9, 9)) << n;
    }
    // A hot button gets a light box, a pressed one a darker box.
    EXPECT_EQ(rgbAt(all.at(QStringLiteral("BITMAP/172.png")), 12, 7), 0xFEFEFFu);
    EXPECT_EQ(rgbAt(all.at(QStringLiteral("BITMAP/172.png")), 12, 16), 0xE3EFFEu);
    EXPECT_EQ(rgbAt(all.at(QStringLiteral("BITMAP/175.png")), 12, 7), 0xD3E6FFu);
    EXPECT_EQ(rgbAt(all.at(QStringLiteral("BITMAP/175.png")), 12, 16), 0x95BAE5u);

    // Sprites: cell colours and glyphs.
    const struct {
        int sprite;
        int x, y;
        uint32_t color;
    } cells[] = {
        {0, 3, 3, 0x6BADF6},  {0, 30, 3, 0x6BADF6}, {0, 60, 3, 0xC75050}, {0, 3, 43, 0xECECEC}, {0, 60, 63, 0xBDBDBD},
        {0, 9, 12, 0x232323}, {0, 16, 13, 0x232323}, {0, 35, 6, 0x232323}, {0, 44, 13, 0x232323}, {0, 71, 7, 0xFFFFFF},
        {0, 78, 7, 0xFFFFFF}, {0, 44, 24, 0x232323}, // the restore glyph's back window at y 4 of row 20
        {1, 3, 3, 0x0065B7},  {1, 3, 63, 0x0065B7}, {1, 9, 12, 0xFFFFFF}, {1, 30, 3, 0x6BADF6}, {2, 30, 43, 0x0065B7},
        {3, 60, 3, 0xE04343}, {4, 3, 3, 0x1F5F9C},  {5, 30, 23, 0x1F5F9D}, {6, 60, 3, 0x993D3D}, {6, 71, 7, 0xFFFFFF},
    };
    for (const auto& c : cells) {
        const plat::Surface& s = all.at(QStringLiteral("DESIGN/USForm.imgB%1.png").arg(c.sprite));
        EXPECT_EQ(rgbAt(s, c.x, c.y), c.color) << c.sprite << " at " << c.x << "," << c.y;
    }
    EXPECT_EQ(all.at(QStringLiteral("DESIGN/USForm.imgB0.png")).height(), 80);
    EXPECT_EQ(all.at(QStringLiteral("DESIGN/USForm.imgB6.png")).height(), 40);
    EXPECT_EQ(all.at(QStringLiteral("DESIGN/USForm.imgB6.png")).width(), 97);
}

TEST(Artwork, OptionStripCellsWithTransparentRowsAndCorners)
{
    const auto all = pieces();
    const auto found = all.find(QStringLiteral("OPTIONBUTTON/101.png"));
    ASSERT_NE(found, all.end());
    const plat::Surface& strip = found->second;
    ASSERT_EQ(strip.width(), 12);
    ASSERT_EQ(strip.height(), 103);
    for (int cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(cell);
        const int top = cell * 13;
        for (const auto& [x, y] : {std::pair{0, 0}, {11, 0}, {0, 11}, {11, 11}})
            EXPECT_EQ(strip.pixel(x, top + y) >> 24, 0u) << "corner " << x << "," << y;
        EXPECT_EQ(strip.pixel(6, top + 6) >> 24, 255u);
        EXPECT_GT(strip.pixel(0, top + 6) >> 24, 0u) << "the ring reaches the cell's edge";
        for (int x = 0; cell < 7 && x < 12; ++x)
            EXPECT_EQ(strip.pixel(x, top + 12), 0u) << "the row between two cells";
    }
    // A selected cell's centre is the dot's blue; an unselected one is light.
    const uint32_t dot = rgbAt(strip, 6, 52 + 6), empty = rgbAt(strip, 6, 6);
    EXPECT_GT(dot & 0xFF, ((dot >> 16) & 0xFF) + 40);
    EXPECT_GT((empty >> 16) & 0xFF, 200u);
}

TEST(Artwork, MessageIconsAndSounds)
{
    const auto all = pieces();
    // Icon, a key colour of its sign at the centre column, of its body beside the sign.
    const struct {
        int id;
        int signY;
        uint32_t sign;
        int bodyX, bodyY;
    } icons[] = {{101, 28, 0xFFFFFF, 12, 24}, {102, 22, 0x1A1A1A, 24, 40}, {103, 35, 0xFFFFFF, 10, 30}, {104, 24, 0xFFFFFF, 24, 8}};
    for (const auto& i : icons) {
        SCOPED_TRACE(i.id);
        const plat::Surface& s = all.at(QStringLiteral("USMSGBOX/%1.png").arg(i.id));
        ASSERT_EQ(s.width(), 48);
        ASSERT_EQ(s.height(), 48);
        EXPECT_EQ(s.pixel(0, 0) >> 24, 0u);
        EXPECT_EQ(s.pixel(47, 47) >> 24, 0u);
        EXPECT_EQ(s.pixel(24, i.signY), 0xFF000000u | i.sign);
        const uint32_t body = s.pixel(i.bodyX, i.bodyY);
        EXPECT_EQ(body >> 24, 0xFFu);
        EXPECT_NE(body & 0xFFFFFF, i.sign);
    }
    // Blue, yellow, blue, red bodies.
    auto dominant = [&](int id, int x, int y) {
        const uint32_t p = all.at(QStringLiteral("USMSGBOX/%1.png").arg(id)).pixel(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return b > r && b > g ? 'b' : r > 150 && g > 150 && b < 100 ? 'y' : r > g && r > b ? 'r' : '?';
    };
    EXPECT_EQ(dominant(101, 12, 24), 'b');
    EXPECT_EQ(dominant(102, 24, 40), 'y');
    EXPECT_EQ(dominant(103, 10, 30), 'b');
    EXPECT_EQ(dominant(104, 24, 8), 'r');

    // PCM, 44,100 Hz, 2 channels, 16 bits, of about 0.6, 1.2 and 0.7 seconds.
    const auto sounds = soundPieces();
    const std::map<QString, double> seconds{{QStringLiteral("SOUNDS/101.wav"), 0.6}, {QStringLiteral("SOUNDS/102.wav"), 1.2},
                                            {QStringLiteral("SOUNDS/103.wav"), 0.7}};
    ASSERT_EQ(sounds.size(), seconds.size());
    for (const auto& [name, length] : seconds) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray& w = sounds.at(name);
        ASSERT_GE(w.size(), 44);
        const auto u32 = [&](int at) { return qFromLittleEndian<uint32_t>(w.constData() + at); };
        const auto u16 = [&](int at) { return qFromLittleEndian<uint16_t>(w.constData() + at); };
        EXPECT_EQ(w.left(4), QByteArray("RIFF"));
        EXPECT_EQ(u32(4), static_cast<uint32_t>(w.size() - 8));
        EXPECT_EQ(w.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(u16(20), 1);     // PCM
        EXPECT_EQ(u16(22), 2);     // channels
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(u32(28), 44100u * 4);
        EXPECT_EQ(u16(32), 4);
        EXPECT_EQ(u16(34), 16);
        EXPECT_EQ(w.mid(36, 4), QByteArray("data"));
        EXPECT_EQ(u32(40), static_cast<uint32_t>(w.size() - 44));
        EXPECT_NEAR(u32(40) / (44100.0 * 4), length, 0.01);
        // Not silence, and silent at the end.
        int16_t loudest = 0;
        for (int at = 44; at + 1 < w.size(); at += 2)
            loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(qFromLittleEndian<int16_t>(w.constData() + at))));
        EXPECT_GT(loudest, 8000);
        EXPECT_EQ(qFromLittleEndian<int16_t>(w.constData() + w.size() - 2), 0);
    }
}

TEST(Artwork, ScrollBarSkinSizesAndKeyColour)
{
    const auto all = pieces();
    const struct {
        const char* name;
        int w, h;
        bool keyed;
    } skins[] = {{"SCRBACKH", 4, 17, false},   {"SCRTHUMBH", 15, 68, false}, {"SCRGRIPH", 10, 36, true},   {"SCRARROWH", 90, 17, false},
                 {"SCRARROWHL", 90, 17, true}, {"SCRARROWHR", 90, 17, true}, {"SCRBACKV", 17, 4, false},   {"SCRTHUMBV", 68, 15, false},
                 {"SCRGRIPV", 9, 40, true},    {"SCRARROWV", 17, 90, false}, {"SCRARROWVT", 17, 90, true}, {"SCRARROWVB", 17, 90, true}};
    for (const auto& s : skins) {
        const auto it = all.find(QStringLiteral("BITMAP/%1.png").arg(QLatin1String(s.name)));
        ASSERT_NE(it, all.end()) << s.name;
        const plat::Surface& p = it->second;
        EXPECT_EQ(p.width(), s.w) << s.name;
        EXPECT_EQ(p.height(), s.h) << s.name;
        int key = 0, other = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                (rgbAt(p, x, y) == 0xFF00FFu ? key : other)++;
        if (s.keyed) {
            EXPECT_GT(key, other) << s.name; // mostly clear around the glyph or ridges
        } else {
            EXPECT_EQ(key, 0) << s.name;
        }
    }
    // The disabled grip is all key colour.
    const plat::Surface& grip = all.at(QStringLiteral("BITMAP/SCRGRIPH.png"));
    for (int y = 27; y < 36; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rgbAt(grip, x, y), 0xFF00FFu);
}

TEST(Artwork, RibbonSkinsCarryTheColoursOfTheirSets)
{
    const auto all = pieces();
    auto at = [&](const char* name) -> const plat::Surface& { return all.at(QStringLiteral("DESIGN/USRibbon.%1.png").arg(QLatin1String(name))); };
    // The band, column 3 of the left end: strip, tab row, line, body, bottom line per set.
    const struct {
        const char* end;
        uint32_t strip0, strip25, tabRow, line, body, bottom;
    } bands[] = {
        {"imgThemeA0", 0xDAE9FD, 0xE4EFFD, 0xBFDBFF, 0x8DB2E3, 0xDBE6F4, 0x9EBFDB},
        {"imgThemeA17", 0xDADCDF, 0xE9EEF7, 0xD0D4DD, 0xBEBEBE, 0xF3F5F9, 0xBEBEBE},
        {"imgThemeA34", 0x3D82B9, 0x377CB2, 0xFFFFFF, 0xDADBDC, 0xF5F6F7, 0xDADBDC},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.end);
        const plat::Surface& s = at(b.end);
        EXPECT_EQ(rgbAt(s, 3, 0), b.strip0);
        EXPECT_EQ(rgbAt(s, 3, 25), b.strip25);
        EXPECT_EQ(rgbAt(s, 3, 30), b.tabRow);
        EXPECT_EQ(rgbAt(s, 3, 49), b.line);
        EXPECT_EQ(rgbAt(s, 3, 50), b.body);
        EXPECT_EQ(rgbAt(s, 3, 141), b.bottom);
    }
    EXPECT_EQ(rgbAt(at("imgThemeA35"), 3, 95), 0xF5F6F7u) << "the flat body";
    // Button frames of the flat set: edge and fill under the pointer and pressed.
    const struct {
        const char* piece;
        uint32_t edge, fill;
    } frames[] = {{"Button_center_Theme2", 0xA4CEF9, 0xE8EFF7}, {"Button_center_over_Theme2", 0x62A2E4, 0xC9E0F7}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.piece);
        EXPECT_EQ(rgbAt(at(f.piece), 10, 0), f.edge);
        EXPECT_EQ(rgbAt(at(f.piece), 10, 65), f.edge);
        EXPECT_EQ(rgbAt(at(f.piece), 10, 30), f.fill);
        EXPECT_EQ(rgbAt(at("Button_left_Theme2"), 0, 30), 0xA4CEF9u);
    }
    // Tabs: the flat active tab joins the body; the hover of the Office blue set ends gold.
    EXPECT_EQ(rgbAt(at("imgThemeA46"), 5, 0), 0xDADBDCu);
    EXPECT_EQ(rgbAt(at("imgThemeA46"), 5, 23), 0xF5F6F7u);
    EXPECT_EQ(rgbAt(at("imgThemeA15"), 5, 23), 0xE3D098u);
    EXPECT_EQ(at("imgThemeA11").pixel(0, 0) >> 24, 0u) << "rounded, see-through corner";
    // The flat category frame: a separator at the right edge.
    EXPECT_EQ(rgbAt(at("imgThemeA41"), 3, 40), 0xE2E3E4u);
    EXPECT_EQ(rgbAt(at("imgThemeA41"), 0, 40), 0xF5F6F7u);
    // Shared pictures: launcher fields, the glyph, the tab button faces.
    EXPECT_EQ(rgbAt(at("Cat_Dlg_over"), 1, 12), 0xFFD975u);
    EXPECT_EQ(rgbAt(at("Cat_Dlg_over"), 0, 5), 0xDBCE99u);
    EXPECT_EQ(rgbAt(at("Cat_Dlg_down"), 1, 12), 0xFEA738u);
    EXPECT_EQ(rgbAt(at("Cat_Dlg_over"), 3, 3), 0x668EAFu);
    EXPECT_EQ(rgbAt(at("Glip_off"), 2, 0), 0x567DB1u);
    EXPECT_EQ(at("Glip_off").pixel(0, 2) >> 24, 0u);
    EXPECT_EQ(at("TabButonOn").width(), 22);
    EXPECT_EQ(at("TabButonOver").height(), 21);
}
