// Fonts through fontconfig and FreeType, glyph drawing, TextOut and the
// text measuring calls.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/SystemFonts.h"
#include "platform/gdi/TextLayout.h"
#include "platform/runtime/FastPaths.h"

namespace plat::gdi {

namespace {

// Turns a LOGFONT into metrics and glyph coverage, and measures and draws text with them. A text
// call takes the font of its DC, opens the FontFace on first use, splits the string into code
// points and asks the face for their glyphs. A face made by open is a light view with no file of
// its own; it hands characters to a shared face, which passes those it lacks to its fallback and
// at last to the installed fonts. Files, faces and glyphs are cached, and this mutex guards the
// caches along with FreeType, so a new path to them has to hold it.
std::recursive_mutex& textMutex()
{
    // Recursive because the locked functions call each other on one thread: open calls itself for
    // the fallback family, and glyph calls installedFaceWith and the glyph of another face.
    static std::recursive_mutex m;
    return m;
}

FT_Library library()
{
    // Set up once, at first use. A failed start stays null for the rest of the run; load then
    // refuses every file, and text has the default metrics of FontFace and empty glyphs.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// A configuration of our own, freed at exit (the shared default one is
// never freed and shows as a leak in sanitizer runs).
FcConfig* fontConfig()
{
    static FcConfig* config = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        // atexit takes a plain function, so the lambda captures nothing and fetches the pointer
        // through fontConfig() again, by then a mere read of the static.
        if (c)
            std::atexit([] { FcConfigDestroy(fontConfig()); });
        return c;
    }();
    return config;
}

// Which face to open and what to fake on it. An empty path means that nothing was found, and load
// refuses it.
struct FaceFile {
    std::string path;
    int index = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

// The file of a pattern fontconfig gave for a weight and slant, and what
// FreeType must add to it when the file lacks them.
FaceFile faceFileOf(FcPattern* font, bool bold, bool italic)
{
    FaceFile out;
    FcChar8* file = nullptr;
    // The string belongs to the pattern, so it is copied before the caller destroys that.
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file)
        out.path = reinterpret_cast<const char*>(file);
    int index = 0, weight = 0, slant = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        out.index = index;
    // Set only when bold was asked and the file is lighter than demibold; a real bold file is not
    // thickened a second time. A pattern without a weight leaves it off.
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
        out.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch)
        out.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
    return out;
}

// A pattern asking for a scalable face of that weight and slant, with the
// configuration's and the defaults' substitutions made.
FcPattern* facePattern(const QString& family, bool bold, bool italic, FcCharSet* chars = nullptr)
{
    // The caller owns the result and destroys it. An empty family adds no name, so the characters,
    // weight and slant decide, which is what installedFaceWith wants.
    FcPattern* pat = FcPatternCreate();
    if (!family.isEmpty()) {
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    }
    if (chars)
        FcPatternAddCharSet(pat, FC_CHARSET, chars);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // The configuration's rules go first and the defaults fill what is still unset; fontconfig
    // expects both before a match or a sort.
    FcConfigSubstitute(fontConfig(), pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    return pat;
}

// The file fontconfig picks for a family, weight and slant.
FaceFile matchFile(const QString& family, bool bold, bool italic)
{
    // Guarded by the lock that open holds. A failed match is kept too, as an empty path, and is
    // not tried again.
    static std::map<std::tuple<QString, bool, bool>, FaceFile> cache;
    const auto key = std::make_tuple(family, bold, italic);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    FaceFile out;
    FcPattern* pat = facePattern(family, bold, italic);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(fontConfig(), pat, &result)) {
        out = faceFileOf(match, bold, italic);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    cache[key] = out;
    return out;
}

// An installed file that has characters the named faces lack, with the
// characters it has.
struct CoveringFile {
    FaceFile file;
    // A reference of its own, added by FcCharSetCopy and given back by the destructor, so the set
    // outlives the font set it came from. A copied object would give it back twice, hence the
    // deleted copies.
    FcCharSet* chars = nullptr;
    bool bold = false, italic = false;

    CoveringFile(FaceFile f, FcCharSet* c, bool b, bool i) : file(std::move(f)), chars(FcCharSetCopy(c)), bold(b), italic(i) {}
    CoveringFile(const CoveringFile&) = delete;
    CoveringFile& operator=(const CoveringFile&) = delete;
    ~CoveringFile() { FcCharSetDestroy(chars); }
};

} // namespace

// One class in three roles. A shared face holds an FT_Face and may have a fallback; a view made by
// open has no FT_Face, only metrics, decorations and a fallback that is the shared face; a face
// from installedFaceWith has an FT_Face and ends the chain. Metrics are whole pixels, and the
// defaults below stand when no file loads.
class FontFace {
public:
    // coverage holds width * height bytes, row after row without padding, from 0 (untouched) to
    // 255 (full). left runs from the pen to the bitmap's left edge, top from the baseline up to
    // its first row: top 9 on baseline 100 starts at row 91.
    struct Glyph {
        int width = 0, height = 0, left = 0, top = 0, advance = 0;
        std::vector<uint8_t> coverage;
    };

    static std::shared_ptr<FontFace> open(const LOGFONT& lf);
    // An installed face of that weight, slant and em that has `c`, as the
    // system's font matching finds it for characters the named faces lack;
    // null when no installed font has it. The files found are kept with
    // the characters they have, so fontconfig is asked once for each
    // character that none of them has (never for one that no installed
    // font has), and each face opens once per size.
    static FontFace* installedFaceWith(char32_t c, bool bold, bool italic, int em);
    ~FontFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
    }

    // The reference stays good while the face lives: entries are not erased, and an unordered_map
    // leaves its elements in place when it grows.
    const Glyph& glyph(char32_t c);
    int advance(char32_t c) { return glyph(c).advance; }

    int emPixels = 12;
    int ascent = 10, descent = 2, externalLeading = 0;
    int aveCharWidth = 6, maxCharWidth = 12;
    int underlinePos = 1, underlineThickness = 1, strikePos = 4;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    QString faceName;

private:
    bool load(const FaceFile& file, int em, bool cellHeight);

    FT_Face m_face = nullptr;
    FaceFile m_file;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    // The next face of the chain (the family fallback), for characters this
    // one lacks; at the chain's end the installed fonts are asked.
    std::shared_ptr<FontFace> m_fallback;
    bool m_bold = false, m_italic = false; // as asked, for the installed fonts
    bool m_installedFallback = false;      // found for a character: the chain's very end
};

// Derives the pixel metrics from the file's design units. size is positive: the cell height if
// cellHeight is set, otherwise the em. On failure m_face is null and the metrics are untouched, so
// open can try another file on the same object.
bool FontFace::load(const FaceFile& file, int size, bool cellHeight)
{
    if (!library() || file.path.empty())
        return false;
    if (FT_New_Face(library(), file.path.c_str(), file.index, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    m_file = file;
    const double upem = m_face->units_per_EM ? m_face->units_per_EM : 2048;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    // Windows sizes its text cell by these OS/2 values, so they come before the header's. Both are
    // taken from one source, and the header's descender, stored below zero, is turned positive.
    const double winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : m_face->ascender;
    const double winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -m_face->descender;
    // A positive height asks for the cell (ascent + descent), a negative one
    // for the character height (the em).
    int em = size;
    // With 1000 units per em, ascent 900 and descent 300, a cell of 15 gives 15 * 1000 / 1200 =
    // 12.5, rounded to an em of 13.
    if (cellHeight)
        em = std::max(1, static_cast<int>(std::lround(size * upem / (winAscent + winDescent))));
    em = std::clamp(em, 1, 2048);
    emPixels = em;
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em));
    const double scale = em / upem;
    ascent = static_cast<int>(std::lround(winAscent * scale));
    descent = static_cast<int>(std::lround(winDescent * scale));
    // Rounding the parts can miss the cell asked for, and the descent takes the difference. At the
    // em of 13 above, the ascent is 11.7, so 12, and the descent 3.9, so 4; that makes 16 for a
    // cell of 15, and the descent becomes 3.
    if (cellHeight && ascent + descent != size)
        descent = std::max(0, size - ascent);
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_HHEA));
    externalLeading = hhea ? std::max(0, static_cast<int>(std::lround(hhea->Line_Gap * scale))) : 0;
    aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? std::max(1, static_cast<int>(std::lround(os2->xAvgCharWidth * scale))) : std::max(1, em / 2);
    maxCharWidth = std::max(1, static_cast<int>(std::lround(m_face->max_advance_width * scale)));
    // Stored in the file as negative below the baseline; here a distance downwards of at least one
    // pixel.
    underlinePos = std::max(1, static_cast<int>(std::lround(-m_face->underline_position * scale)));
    underlineThickness = std::max(1, static_cast<int>(std::lround(m_face->underline_thickness * scale)));
    strikePos = os2 && os2->yStrikeoutPosition > 0 ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale)) : std::max(1, ascent / 3);
    return true;
}

// Finds or makes the shared face for the mapped family, weight class, slant and height, then wraps
// it in a new view with this font's own name and decorations. Fonts that differ only in underline
// or strike-out thus share one open file.
std::shared_ptr<FontFace> FontFace::open(const LOGFONT& lf)
{
    std::lock_guard lock(textMutex());
    // Weights fall into two classes, so 400 and 500 use the same face; the weight asked for is
    // still reported by the view.
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    const bool italic = lf.lfItalic != 0;
    // Heights beyond any real font are held to a size whose metrics still
    // add up without overflow.
    constexpr int kMaxHeight = 32767;
    // Zero becomes nine points as a positive number, so a cell height: 12 at 96 DPI. The sign
    // stays in the key, because 12 and -12 can give different ems.
    const int height = lf.lfHeight == 0 ? -fontHeightFromPoints(9) : std::clamp(lf.lfHeight, -kMaxHeight, kMaxHeight);
    const QString family = mappedFontFamily(lf.lfFaceName);
    static std::map<std::tuple<QString, bool, bool, int>, std::shared_ptr<FontFace>> faces;
    const auto key = std::make_tuple(family, bold, italic, height);
    std::shared_ptr<FontFace> base;
    if (auto it = faces.find(key); it != faces.end()) {
        base = it->second;
    } else {
        base = std::make_shared<FontFace>();
        base->m_bold = bold;
        base->m_italic = italic;
        if (!base->load(matchFile(family, bold, italic), std::abs(height), height > 0)) {
            // No such file: the fallback family, then built-in guesses.
            base->load(matchFile(QStringLiteral("DejaVu Sans"), bold, italic), std::abs(height), height > 0);
        }
        // The recursion ends at the second call, as the mapping leaves DejaVu Sans unchanged. The
        // fallback is asked for by the em just loaded, so both faces match in size whichever kind
        // of height was asked.
        if (family != QLatin1String("DejaVu Sans")) {
            LOGFONT fb = lf;
            fb.lfFaceName = QStringLiteral("DejaVu Sans");
            fb.lfHeight = -base->emPixels;
            fb.lfUnderline = fb.lfStrikeOut = 0;
            base->m_fallback = open(fb);
        }
        faces[key] = base;
    }
    // The face is shared; the decorations belong to this font.
    auto f = std::make_shared<FontFace>();
    f->m_fallback = base;
    f->emPixels = base->emPixels;
    f->ascent = base->ascent;
    f->descent = base->descent;
    f->externalLeading = base->externalLeading;
    f->aveCharWidth = base->aveCharWidth;
    f->maxCharWidth = base->maxCharWidth;
    f->underlinePos = base->underlinePos;
    f->underlineThickness = base->underlineThickness;
    f->strikePos = base->strikePos;
    f->weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f->italic = italic;
    f->underline = lf.lfUnderline != 0;
    f->strikeOut = lf.lfStrikeOut != 0;
    f->faceName = lf.lfFaceName;
    return f;
}

const FontFace::Glyph& FontFace::glyph(char32_t c)
{
    std::lock_guard lock(textMutex());
    if (auto it = m_glyphs.find(c); it != m_glyphs.end())
        return it->second;
    Glyph g;
    if (!m_face) {
        // A decorated view of a shared face.
        if (m_fallback)
            g = m_fallback->glyph(c);
        // The copy is kept here too, so the next lookup stops at this view's own cache. With no
        // fallback either, the glyph is empty and has no advance.
        return m_glyphs.emplace(c, std::move(g)).first->second;
    }
    // Control characters draw nothing and take no room.
    if (c < 0x20 || c == 0x7F)
        return m_glyphs.emplace(c, std::move(g)).first->second;
    FT_UInt index = FT_Get_Char_Index(m_face, c);
    // Index 0 is the file's missing-glyph shape. The family fallback is asked first and may pass
    // the character on; only the last face of the chain searches the installed fonts, and draws
    // its own index 0 if none has it. A face found by that search must not ask again: a character
    // its charmap lacks would lead back to the same face without end.
    if (index == 0 && !m_installedFallback) {
        // Drawn and measured by the face that has it, at this em.
        if (FontFace* other = m_fallback ? m_fallback.get() : installedFaceWith(c, m_bold, m_italic, emPixels)) {
            g = other->glyph(c);
            return m_glyphs.emplace(c, std::move(g)).first->second;
        }
    }
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = m_face->glyph;
        // Slanting changes the outline, so it has to come before rendering; a bitmap glyph stays
        // upright.
        if (m_file.syntheticItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Oblique(slot);
        // This can widen the advance as well, which is one reason the advance is read further
        // down.
        if (m_file.syntheticBold)
            FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    // pitch is the step between rows in bytes and may exceed the width; coverage
                    // drops that padding.
                    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                    uint8_t v = 0;
                    // A mono bitmap packs eight pixels a byte, the leftmost in the top bit: x = 10
                    // is in byte 1, shifted right by 5. Other modes leave the pixel blank.
                    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                        v = row[x];
                    else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                    g.coverage[static_cast<size_t>(y * g.width + x)] = v;
                }
        }
        // In 1/64 pixel, rounded to nearest: 480 is 7.5 pixels and gives (480 + 32) >> 6 = 8. It
        // doesn't depend on the rendering, so a space still moves the pen.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    }
    return m_glyphs.emplace(c, std::move(g)).first->second;
}

namespace {
// Counts the calls of FcFontSort; atomic because installedFontSearches reads it without the mutex.
std::atomic<std::int64_t> g_installedFontSearches{0};
} // namespace

// Tries the files already found, then fontconfig, then opens the file at this em. The static map
// owns the face returned and keeps it, so the caller has nothing to release.
FontFace* FontFace::installedFaceWith(char32_t c, bool bold, bool italic, int em)
{
    std::lock_guard lock(textMutex());
    static std::vector<std::unique_ptr<CoveringFile>> files;
    // Every character of the installed fonts, known after the first search:
    // one that none has is never searched for.
    static FcCharSet* installed = nullptr;
    static std::map<std::tuple<std::string, int, bool, bool, int>, std::shared_ptr<FontFace>> faces;
    if (installed && !FcCharSetHasChar(installed, c))
        return nullptr;
    const CoveringFile* found = nullptr;
    // Weight and slant must match as well, since the synthetic flags of the file were worked out
    // for them.
    for (const auto& f : files)
        if (f->bold == bold && f->italic == italic && FcCharSetHasChar(f->chars, c)) {
            found = f.get();
            break;
        }
    if (!found && fontConfig()) {
        // The fonts in the configuration's order of preference for a face
        // of this weight and slant that has the character.
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, c);
        FcPattern* pat = facePattern(QString(), bold, italic, wanted);
        FcResult result = FcResultNoMatch;
        ++g_installedFontSearches;
        // The union of all fonts' characters is asked for only while installed is null, so later
        // searches skip that work. FcFalse keeps fonts in the list even if they add no characters
        // to those before them.
        if (FcFontSet* sorted = FcFontSort(fontConfig(), pat, FcFalse, installed ? nullptr : &installed, &result)) {
            for (int i = 0; i < sorted->nfont && !found; ++i) {
                FcCharSet* chars = nullptr;
                // The sort weighs the character along with the other wishes, so a font high in the
                // list can still lack it.
                if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, c))
                    continue;
                FaceFile file = faceFileOf(sorted->fonts[i], bold, italic);
                if (file.path.empty())
                    continue;
                files.push_back(std::make_unique<CoveringFile>(std::move(file), chars, bold, italic));
                found = files.back().get();
            }
            FcFontSetDestroy(sorted);
        }
        FcPatternDestroy(pat);
        FcCharSetDestroy(wanted);
    }
    if (!found)
        return nullptr;
    const auto key = std::make_tuple(found->file.path, found->file.index, bold, italic, em);
    // This makes an empty entry if there is none; it is filled below, or erased when the file
    // doesn't open, so no null face stays in the map.
    std::shared_ptr<FontFace>& face = faces[key];
    if (!face) {
        face = std::make_shared<FontFace>();
        face->m_installedFallback = true;
        if (!face->load(found->file, em, false)) {
            face.reset();
            faces.erase(key);
            return nullptr;
        }
    }
    return face.get();
}

// Opened on first use and kept on the font object, so a font nobody draws or measures with opens
// no file.
FontFace& faceOf(FontObject& font)
{
    if (!font.face)
        font.face = FontFace::open(font.lf);
    return *font.face;
}

// A positive height is a cell and a negative one an em: the system font gets a cell of 16 pixels,
// the GUI font an em of 11. Any other number gives null.
std::shared_ptr<Object> makeStockFont(int which)
{
    auto f = std::make_shared<FontObject>();
    switch (which) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        f->lf.lfHeight = 16;
        f->lf.lfWeight = FW_BOLD;
        f->lf.lfFaceName = QStringLiteral("System");
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        f->lf.lfHeight = 12;
        f->lf.lfFaceName = QStringLiteral("Courier New");
        break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        f->lf = systemFont(SystemFont::DefaultGui);
        break;
    default:
        return nullptr;
    }
    return f;
}

// ---- runs of text ----

std::vector<char32_t> codePoints(const QString& text)
{
    std::vector<char32_t> out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The units 0061 D83D DE00 give two code points, 61 and 1F600. A surrogate without its
        // partner goes through as its own value.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Summed in 64 bits, since a long text in a large font can pass the range of an int.
int64_t runWidth(FontFace& face, const QString& text)
{
    int64_t w = 0;
    for (char32_t c : codePoints(text))
        w += face.advance(c);
    return w;
}

// x and baseline are device coordinates, and clip bounds every pixel written. dx, if given,
// replaces the glyphs' advances, one entry for each code point; past dxCount the glyph's own
// advance counts again.
void drawRun(Dc& dc, int64_t x, int64_t baseline, const QString& text, FontFace& face, COLORREF color, const Region& clip, const int* dx, int dxCount)
{
    if (!dc.target || clip.isEmpty())
        return;
    Bitmap& t = *dc.target;
    const uint32_t px = colorToPixel(color & 0xFFFFFF);
    const uint32_t cr = (px >> 16) & 0xFF, cg = (px >> 8) & 0xFF, cb = px & 0xFF;
    // The text's colour over pixel d, by coverage a.
    const auto over = [&](uint32_t d, uint32_t a) -> uint32_t {
        if (a >= 255)
            return px;
        // Rounded mix of one channel: black at coverage 128 over white gives (255 * 127 + 127) /
        // 255 = 127.
        const auto mix = [a](uint32_t s, uint32_t dv) { return (dv * (255 - a) + s * a + 127) / 255; };
        return mix(cb, d & 0xFF) | (mix(cg, (d >> 8) & 0xFF) << 8) | (mix(cr, (d >> 16) & 0xFF) << 16);
    };
    auto blend = [&](int dxp, int dyp, uint32_t a) {
        const int tx = dc.tx(dxp), ty = dc.ty(dyp);
        t.setPixel(tx, ty, a >= 255 ? px : over(t.getPixel(tx, ty), a));
    };
    // Both ways mix through the same lambda and have to give the same pixels; the direct one only
    // saves the getPixel and setPixel calls.
    const bool direct = t.bpp() == 32 && fastPaths();
    // Pen positions in 64 bits: only glyphs that meet the clip box are
    // looked at, so every pixel coordinate drawn fits an int.
    const RECT box = clip.bounds();
    int64_t pen = x;
    int i = 0;
    for (char32_t c : codePoints(text)) {
        const FontFace::Glyph& g = face.glyph(c);
        const int64_t gx0 = pen + g.left, gy0 = baseline - g.top;
        // A glyph that misses the box is not drawn but still moves the pen below.
        if (gx0 < box.right && gx0 + g.width > box.left && gy0 < box.bottom && gy0 + g.height > box.top) {
            const int top = static_cast<int>(std::max<int64_t>(gy0, box.top));
            const int bottom = static_cast<int>(std::min<int64_t>(gy0 + g.height, box.bottom));
            for (int y = top; y < bottom; ++y) {
                // When the clip cuts off the top of the glyph, y starts past gy0 and the first
                // coverage rows are skipped.
                const uint8_t* cover = g.coverage.data() + static_cast<size_t>(y - gy0) * static_cast<size_t>(g.width);
                for (const auto& s : clip.rowSpans(y)) {
                    const int64_t from = std::max<int64_t>(s.left, gx0), to = std::min<int64_t>(s.right, gx0 + g.width);
                    if (direct && from < to) {
                        // The row's pixels in place, mixed as blend mixes them.
                        uint32_t* d = t.row32(dc.ty(y)) + dc.tx(static_cast<int>(from));
                        for (int64_t xx = from; xx < to; ++xx, ++d)
                            if (const uint32_t a = cover[xx - gx0])
                                *d = over(*d, a);
                        continue;
                    }
                    for (int64_t xx = from; xx < to; ++xx)
                        if (const uint8_t a = cover[xx - gx0])
                            blend(static_cast<int>(xx), y, a);
                }
            }
        }
        pen += (dx && i < dxCount) ? dx[i] : g.advance;
        ++i;
    }
    // Underline and strike-out lines across the run.
    auto hline = [&](int64_t y, int thickness) {
        // Limited to the clip box before the casts to int, so a line far outside costs nothing. It
        // runs from x to the final pen, and so also spans the gaps that dx makes.
        for (int64_t yy = std::max<int64_t>(y, box.top); yy < std::min<int64_t>(y + thickness, box.bottom); ++yy)
            for (const auto& s : clip.rowSpans(static_cast<int>(yy)))
                for (int64_t xx = std::max<int64_t>(s.left, x); xx < std::min<int64_t>(s.right, pen); ++xx)
                    blend(static_cast<int>(xx), static_cast<int>(yy), 255);
    };
    if (face.underline)
        hline(baseline + face.underlinePos, face.underlineThickness);
    if (face.strikeOut)
        hline(baseline - face.strikePos, face.underlineThickness);
}

// A DC without a font gets the stock system font, stored in the DC so that later calls find it
// there. The face belongs to the font object, so the reference is good only as long as that is.
FontFace& dcFace(Dc& dc)
{
    if (!dc.s.fontObj)
        dc.s.fontObj = find<FontObject>(GetStockObject(SYSTEM_FONT));
    return faceOf(*dc.s.fontObj);
}

// FontFace is defined in this file, so code elsewhere can hold a reference to one but reads it
// through these functions.
int faceAscent(FontFace& f) { return f.ascent; }
int faceDescent(FontFace& f) { return f.descent; }
int faceHeight(FontFace& f) { return f.ascent + f.descent; }
int faceExternalLeading(FontFace& f) { return f.externalLeading; }
int faceAveCharWidth(FontFace& f) { return f.aveCharWidth; }
int faceUnderlinePos(FontFace& f) { return f.underlinePos; }
int faceAdvance(FontFace& f, char32_t c) { return f.advance(c); }

} // namespace plat::gdi

namespace plat {

using namespace gdi;

std::int64_t installedFontSearches()
{
    return g_installedFontSearches.load();
}

// The minus sign marks a character height in a LOGFONT: at 96 DPI, 9 points are 12 pixels,
// returned as -12.
int fontHeightFromPoints(double points)
{
    return -static_cast<int>(std::lround(points * kScreenDpi / 72.0));
}

QString mappedFontFamily(const QString& faceName)
{
    // The faces the controls name, onto the families installed with the system.
    static const std::pair<const char*, const char*> table[] = {
        {"tahoma", "DejaVu Sans Condensed"},
        {"verdana", "DejaVu Sans"},
        {"segoe ui", "DejaVu Sans Condensed"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "DejaVu Sans Condensed"},
        {"system", "DejaVu Sans"},
        {"arial", "Liberation Sans"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"times new roman", "Liberation Serif"},
    };
    // Whole names are compared, without case or outer spaces: " Tahoma " is found, while "Arial
    // Black" is not and goes on to fontconfig as it stands.
    const QString key = faceName.trimmed().toLower();
    if (key.isEmpty())
        return QStringLiteral("DejaVu Sans");
    for (const auto& [from, to] : table)
        if (key == QLatin1String(from))
            return QString::fromLatin1(to);
    return faceName.trimmed();
}

// Only stores the request. No file is looked for here, so a face name that no font has still gets
// an object.
HFONT CreateFontIndirect(const LOGFONT* lf)
{
    if (!lf)
        return 0;
    auto f = std::make_shared<FontObject>();
    f->lf = *lf;
    f->lf.lfFaceName = lf->lfFaceName.left(31);
    return addObject(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic, unsigned underline, unsigned strikeOut,
                 unsigned charSet, unsigned outPrecision, unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily, const QString& faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with 0 before narrowing, as a flag of 256 would otherwise be cut to 0.
    lf.lfItalic = static_cast<uint8_t>(italic != 0);
    lf.lfUnderline = static_cast<uint8_t>(underline != 0);
    lf.lfStrikeOut = static_cast<uint8_t>(strikeOut != 0);
    lf.lfCharSet = static_cast<uint8_t>(charSet);
    lf.lfOutPrecision = static_cast<uint8_t>(outPrecision);
    lf.lfClipPrecision = static_cast<uint8_t>(clipPrecision);
    lf.lfQuality = static_cast<uint8_t>(quality);
    lf.lfPitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
    lf.lfFaceName = faceName;
    return CreateFontIndirect(&lf);
}

// Gives the LOGFONT as asked for, not the family or em it was mapped to.
int GetObject(HGDIOBJ obj, LOGFONT* out)
{
    auto f = find<FontObject>(obj);
    if (!f || !out)
        return 0;
    *out = f->lf;
    return 92;
}

bool GetTextMetrics(HDC h, TEXTMETRIC* out)
{
    auto dc = findDc(h);
    if (!dc || !out)
        return false;
    // Has to come before tmCharSet is read, since it may be what gives the DC its font.
    FontFace& f = dcFace(*dc);
    *out = TEXTMETRIC{};
    out->tmAscent = f.ascent;
    out->tmDescent = f.descent;
    out->tmHeight = f.ascent + f.descent;
    // The part of the cell beyond the em: a cell of 15 with an em of 13 gives 2.
    out->tmInternalLeading = std::max(0, out->tmHeight - f.emPixels);
    out->tmExternalLeading = f.externalLeading;
    out->tmAveCharWidth = f.aveCharWidth;
    out->tmMaxCharWidth = f.maxCharWidth;
    out->tmWeight = f.weight;
    out->tmItalic = f.italic;
    out->tmUnderlined = f.underline;
    out->tmStruckOut = f.strikeOut;
    out->tmPitchAndFamily = 0x06; // variable pitch, TrueType
    out->tmCharSet = dc->s.fontObj ? dc->s.fontObj->lf.lfCharSet : 0;
    return true;
}

// The name the font was made with: Tahoma stays Tahoma though DejaVu Sans Condensed draws it.
QString GetTextFace(HDC h)
{
    auto dc = findDc(h);
    if (!dc || !dc->s.fontObj)
        return {};
    return dc->s.fontObj->lf.lfFaceName;
}

// count is in UTF-16 units; -1 takes the whole text and anything lower fails. The height is the
// font's cell, so an empty text has one too.
bool GetTextExtentPoint32(HDC h, const QString& text, int count, SIZE* out)
{
    auto dc = findDc(h);
    if (!dc || !out || count < -1)
        return false;
    const QString s = count < 0 ? text : text.left(count);
    FontFace& f = dcFace(*dc);
    out->cx = clampToInt(runWidth(f, s));
    out->cy = f.ascent + f.descent;
    return true;
}

// The width comes first, since alignment needs it; then the baseline, the clip, the backgrounds,
// the glyphs and last the current position. Backgrounds filled after the glyphs would cover them.
bool ExtTextOut(HDC h, int x, int y, unsigned options, const RECT* rect, const QString& text, int count, const int* dx)
{
    auto dc = findDc(h);
    if (!dc || count < -1)
        return false;
    const QString s = count < 0 ? text : text.left(count);
    FontFace& f = dcFace(*dc);
    // Positions in 64 bits: any int coordinate and advance may come in.
    int64_t width = 0;
    // dx must hold an entry for each code point; a surrogate pair takes one, not two.
    if (dx) {
        const size_t characters = codePoints(s).size();
        for (size_t i = 0; i < characters; ++i)
            width += dx[i];
    } else {
        width = runWidth(f, s);
    }
    const unsigned align = dc->s.textAlign;
    const POINT at = (align & TA_UPDATECP) ? dc->s.position : POINT{x, y};
    const int64_t dX = at.x + dc->deviceOffsetX(), dY = at.y + dc->deviceOffsetY();
    int64_t left = dX;
    const unsigned h6 = align & TA_CENTER;
    // TA_CENTER contains the bit of TA_RIGHT, so whole values are compared. At 100 with a width of
    // 41, centred text starts at 80 and right-aligned text at 59.
    if (h6 == TA_CENTER)
        left -= width / 2;
    else if (h6 == TA_RIGHT)
        left -= width;
    int64_t baseline = dY + f.ascent;
    // TA_BASELINE contains the bit of TA_BOTTOM and has to be tested first, or baseline text would
    // be moved up by the descent.
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = dY;
    else if (align & TA_BOTTOM)
        baseline = dY - f.descent;
    Region clip = dc->drawable();
    // Without a rectangle both options are ignored. The opaque fill covers all of it, however
    // short the text.
    if (rect) {
        const Region r = Region::fromRect(dc->toDevice(*rect));
        if (options & ETO_OPAQUE)
            fillRegion(*dc, r, colorPaint(dc->s.bkColor));
        if (options & ETO_CLIPPED)
            clip = Region::combine(clip, r, RegionOp::And);
    }
    if (dc->s.bkMode == OPAQUE) {
        // The cell behind the text, as wide as its advances and as high as ascent plus descent,
        // cut to the clip so that ETO_CLIPPED holds for it too.
        const Region cell = Region::fromRect(clampedRect(left, baseline - f.ascent, left + width, baseline + f.descent));
        fillRegion(*dc, Region::combine(cell, clip, RegionOp::And), colorPaint(dc->s.bkColor));
    }
    // The size in UTF-16 units is never below the number of code points, so each glyph takes its
    // entry of dx.
    drawRun(*dc, left, baseline, s, f, dc->s.textColor, clip, dx, dx ? static_cast<int>(s.size()) : 0);
    // The position moves past the text, to the right or, for right-aligned text, to the left.
    // Centred text leaves it in place, and y doesn't change.
    if (align & TA_UPDATECP) {
        if (h6 == TA_LEFT)
            dc->s.position.x = clampToInt(dc->s.position.x + width);
        else if (h6 == TA_RIGHT)
            dc->s.position.x = clampToInt(dc->s.position.x - width);
    }
    return true;
}

bool TextOut(HDC h, int x, int y, const QString& text, int count)
{
    return ExtTextOut(h, x, y, 0, nullptr, text, count, nullptr);
}

} // namespace plat
