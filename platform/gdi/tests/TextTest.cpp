#include <climits>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "testing/GdiCanvas.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

using namespace plat;

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

Ink inkOf(Canvas& c, uint32_t background = kWhite)
{
    Ink ink;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.px(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.count;
            }
    return ink;
}

struct FontCanvas : Canvas {
    HFONT font;
    HGDIOBJ oldFont;
    FontCanvas(int w, int h, const QString& face = QStringLiteral("Tahoma"), int height = -11, int weight = FW_NORMAL)
        : Canvas(w, h, kWhite)
    {
        font = CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~FontCanvas()
    {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    int textWidth(const QString& s)
    {
        SIZE sz;
        GetTextExtentPoint32(dc, s, -1, &sz);
        return sz.cx;
    }
    int lineHeight()
    {
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        return tm.tmHeight;
    }
    std::vector<uint32_t> pixels() const { return std::vector<uint32_t>(bits, bits + w * h); }
};

} // namespace

TEST(Text, FaceTableAndMetrics)
{
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Tahoma")), QStringLiteral("DejaVu Sans Condensed"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("verdana")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(mappedFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(fontHeightFromPoints(8.25), -11);
    EXPECT_EQ(fontHeightFromPoints(9), -12);

    FontCanvas small(10, 10, QStringLiteral("Verdana"), -11);
    FontCanvas large(10, 10, QStringLiteral("Verdana"), -22);
    TEXTMETRIC a, b;
    ASSERT_TRUE(GetTextMetrics(small.dc, &a));
    ASSERT_TRUE(GetTextMetrics(large.dc, &b));
    EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
    EXPECT_GT(a.tmHeight, 11); // the cell is taller than the character height
    EXPECT_GT(b.tmHeight, a.tmHeight);
    EXPECT_GT(small.textWidth(QStringLiteral("WWW")), small.textWidth(QStringLiteral("iii")));
    // A positive height asks for the cell height itself.
    FontCanvas cell(10, 10, QStringLiteral("Arial"), 20);
    EXPECT_EQ(cell.lineHeight(), 20);
}

TEST(Text, HeightsBeyondAnyFontStillMeasureWithoutOverflow)
{
    for (int height : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(height);
        FontCanvas c(10, 10, QStringLiteral("Arial"), height);
        const int lh = c.lineHeight();
        EXPECT_GT(lh, 0);
        RECT r{0, 0, 0, 0};
        EXPECT_EQ(DrawText(c.dc, QStringLiteral("a\nb\nc"), -1, &r, DT_CALCRECT), 3 * static_cast<int64_t>(lh));
    }
}

TEST(Text, CalcRectMeasuresLinesAndWrapsWords)
{
    FontCanvas c(200, 100);
    const int lh = c.lineHeight();
    RECT r{5, 7, 5, 7};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("Olá mundo"), -1, &r, DT_CALCRECT | DT_SINGLELINE), lh);
    EXPECT_EQ(r, (RECT{5, 7, 5 + c.textWidth(QStringLiteral("Olá mundo")), 7 + lh}));

    // Line breaks start new lines; the widest line sets the width.
    r = {0, 0, 0, 0};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("um\r\ndois tres\nquatro"), -1, &r, DT_CALCRECT), 3 * lh);
    EXPECT_EQ(r.right, c.textWidth(QStringLiteral("dois tres")));

    // Wrapping at the rectangle's width: one pixel too narrow for both words.
    const int both = c.textWidth(QStringLiteral("arquivo baixado"));
    r = {0, 0, both - 1, 0};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("arquivo baixado"), -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * lh);
    EXPECT_EQ(r.right, std::max(c.textWidth(QStringLiteral("arquivo")), c.textWidth(QStringLiteral("baixado"))));
    r = {0, 0, both, 0};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("arquivo baixado"), -1, &r, DT_CALCRECT | DT_WORDBREAK), lh);
    // A word wider than the rectangle stands on its own line, unbroken.
    r = {0, 0, 3, 0};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("conversão"), -1, &r, DT_CALCRECT | DT_WORDBREAK), lh);
    EXPECT_EQ(r.right, c.textWidth(QStringLiteral("conversão")));
    // Count limits the text; tabs expand to stops of eight average characters.
    r = {0, 0, 0, 0};
    DrawText(c.dc, QStringLiteral("abcdef"), 3, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, c.textWidth(QStringLiteral("abc")));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    r = {0, 0, 0, 0};
    DrawText(c.dc, QStringLiteral("a\tb"), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + c.textWidth(QStringLiteral("b")));
}

TEST(Text, EllipsisCutsToTheRectangle)
{
    FontCanvas a(160, 20), b(160, 20);
    const int w = a.textWidth(QStringLiteral("Baixando...")); // room for "Baixando" and the dots
    RECT r{0, 0, w, 20};
    DrawText(a.dc, QStringLiteral("Baixando vídeos"), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    RECT wide{0, 0, 160, 20};
    DrawText(b.dc, QStringLiteral("Baixando..."), -1, &wide, DT_SINGLELINE);
    EXPECT_EQ(a.pixels(), b.pixels());
    EXPECT_LE(inkOf(a).right, w);

    a.fillAll(kWhite);
    DrawText(a.dc, QStringLiteral("Baixando vídeos"), -1, &r, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    EXPECT_EQ(a.pixels(), b.pixels());

    // A path keeps its file name.
    FontCanvas p(300, 20), q(300, 20);
    const QString path = QStringLiteral("/home/usuario/Vídeos/baixados/filme.mp4");
    const int pw = p.textWidth(QStringLiteral("/home/...")) + p.textWidth(QStringLiteral("/filme.mp4"));
    RECT pr{0, 0, pw, 20};
    DrawText(p.dc, path, -1, &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    RECT qr{0, 0, 300, 20};
    DrawText(q.dc, QStringLiteral("/home/.../filme.mp4"), -1, &qr, DT_SINGLELINE);
    EXPECT_EQ(p.pixels(), q.pixels());
}

TEST(Text, PrefixUnderlinesTheNextLetter)
{
    FontCanvas a(80, 20), b(80, 20), c(80, 20);
    RECT r{0, 0, 80, 20};
    DrawText(a.dc, QStringLiteral("&Arquivo"), -1, &r, DT_SINGLELINE);
    DrawText(b.dc, QStringLiteral("Arquivo"), -1, &r, DT_SINGLELINE);
    TEXTMETRIC tm;
    GetTextMetrics(a.dc, &tm);
    const int letter = a.textWidth(QStringLiteral("A"));
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (a.px(x, y) != b.px(x, y)) {
                ++differing;
                EXPECT_LT(x, letter);          // under the first letter only
                EXPECT_GT(y, tm.tmAscent - 1); // below the baseline
                EXPECT_EQ(a.px(x, y), 0u);     // in the text colour
            }
    EXPECT_GT(differing, 0);
    // Hidden prefixes draw the plain text; "&&" is one "&"; no prefix shows it.
    c.fillAll(kWhite);
    DrawText(c.dc, QStringLiteral("&Arquivo"), -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(c.pixels(), b.pixels());
    c.fillAll(kWhite);
    b.fillAll(kWhite);
    DrawText(c.dc, QStringLiteral("A&&B"), -1, &r, DT_SINGLELINE);
    DrawText(b.dc, QStringLiteral("A&B"), -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(c.pixels(), b.pixels());
}

TEST(Text, AlignmentClippingAndColour)
{
    FontCanvas c(100, 40);
    SetTextColor(c.dc, RGB(200, 0, 0));
    RECT r{10, 5, 90, 35};
    const int lh = c.lineHeight();
    const int ret = DrawText(c.dc, QStringLiteral("Fim"), -1, &r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    const int top = 5 + (30 - lh) / 2;
    EXPECT_EQ(ret, top + lh - 5);
    Ink ink = inkOf(c);
    EXPECT_LE(ink.right, 90);
    EXPECT_GE(ink.left, 90 - c.textWidth(QStringLiteral("Fim")));
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + lh);
    // Fully covered pixels take the text colour exactly, with alpha 0 (a
    // full block covers its middle); partly covered ones lie between.
    c.fillAll(0xFFFFFFFF);
    TextOut(c.dc, 0, 0, QString(QChar(0x2588)));
    EXPECT_EQ(c.px(2, lh / 2), 0x00C80000u);

    // Clipped to the rectangle unless DT_NOCLIP.
    c.fillAll(kWhite);
    RECT tiny{0, 0, 4, 4};
    DrawText(c.dc, QStringLiteral("WWW"), -1, &tiny, DT_SINGLELINE);
    ink = inkOf(c);
    EXPECT_LE(ink.right, 4);
    EXPECT_LE(ink.bottom, 4);
    DrawText(c.dc, QStringLiteral("WWW"), -1, &tiny, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inkOf(c).right, 4);

    // An opaque background fills the text cell.
    c.fillAll(kWhite);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    TextOut(c.dc, 0, 0, QStringLiteral("ab"));
    EXPECT_EQ(c.px(0, 0), 0x000000FFu);
    EXPECT_EQ(c.px(0, lh), kWhite);
}

TEST(Text, PortugueseSampleScreenshot)
{
    FontCanvas c(460, 200);
    struct Line {
        const char* face;
        int height, weight;
        bool italic, underline;
        const char* text;
    };
    const Line lines[] = {
        {"Tahoma", -11, FW_NORMAL, false, false, "Tahoma 8: Conversão concluída — ação, opção, vídeo, áudio"},
        {"Verdana", -11, FW_BOLD, false, false, "Verdana negrito: Não foi possível baixar o arquivo"},
        {"Segoe UI", -12, FW_NORMAL, true, false, "Segoe UI itálico: Atenção às configurações"},
        {"MS Sans Serif", -11, FW_NORMAL, false, true, "MS Sans Serif sublinhado: Índice, Último, Çedilha"},
        {"Arial", -16, FW_NORMAL, false, false, "Arial 12: Pão, maçã, coração, avô, têxtil"},
        {"Courier New", -13, FW_NORMAL, false, false, "Courier New: 01/02/2013 às 10:45"},
    };
    int y = 4;
    for (const Line& l : lines) {
        HFONT f = CreateFont(l.height, 0, 0, 0, l.weight, l.italic, l.underline, 0, 0, 0, 0, 0, 0, QString::fromLatin1(l.face));
        HGDIOBJ old = SelectObject(c.dc, f);
        TextOut(c.dc, 6, y, QString::fromUtf8(l.text));
        TEXTMETRIC tm;
        GetTextMetrics(c.dc, &tm);
        y += tm.tmHeight + 6;
        SelectObject(c.dc, old);
        DeleteObject(f);
    }
    RECT box{6, y, 200, 196};
    SetTextColor(c.dc, RGB(0, 70, 160));
    DrawText(c.dc, QStringLiteral("&Arquivo de legendas em português com quebra automática"), -1, &box, DT_WORDBREAK | DT_CENTER);
    FrameRect(c.dc, &box, HBRUSH(GetStockObject(GRAY_BRUSH)));

    QImage img(reinterpret_cast<const uchar*>(c.bits), c.w, c.h, c.w * 4, QImage::Format_RGB32);
    const QString dir = qEnvironmentVariableIsSet("VIDLARK_SCREENSHOT_DIR") ? qEnvironmentVariable("VIDLARK_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(img.copy().save(dir + QStringLiteral("/gdi-text-sample.png")));
    EXPECT_GT(inkOf(c).count, 2000);
}

TEST(Text, ExtTextOutOptionsAndBottomAlignment)
{
    FontCanvas c(60, 30);
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT box{0, 0, 50, 20};
    ExtTextOut(c.dc, 2, 2, ETO_OPAQUE | ETO_CLIPPED, &box, QStringLiteral("WWWWWWWWWW"));
    EXPECT_EQ(c.px(49, 19), 0x000000FFu); // the rectangle filled
    EXPECT_EQ(c.px(50, 5), kWhite);       // nothing past it
    EXPECT_EQ(inkOf(c).right, 50);

    c.fillAll(kWhite);
    const int lh = c.lineHeight();
    RECT r{0, 0, 60, 30};
    EXPECT_EQ(DrawText(c.dc, QStringLiteral("Fim"), -1, &r, DT_SINGLELINE | DT_BOTTOM), 30);
    EXPECT_GE(inkOf(c).top, 30 - lh);
    // Right-aligned text output ends at x.
    c.fillAll(kWhite);
    SetTextAlign(c.dc, TA_RIGHT | TA_TOP);
    TextOut(c.dc, 40, 0, QStringLiteral("ab"));
    EXPECT_LE(inkOf(c).right, 41);
    EXPECT_GE(inkOf(c).left, 40 - c.textWidth(QStringLiteral("ab")));
}

// Characters the named face and its family fallback lack come from an
// installed font that has them: each its own shape, not the box of a
// missing glyph, measured as it is drawn; for every face, size and weight.
TEST(Text, CharactersNoNamedFaceHasComeFromAnInstalledFontThatHasThem)
{
    const QString disc = QStringLiteral("ディスク");
    const struct {
        const char* face;
        int height, weight;
    } cases[] = {{"Tahoma", -11, FW_NORMAL}, {"Verdana", -16, FW_BOLD}, {"Courier New", -13, FW_NORMAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        FontCanvas canvas(200, 40, QString::fromLatin1(c.face), c.height, c.weight);
        std::vector<std::vector<uint32_t>> shapes;
        int advances = 0;
        for (const QChar ch : disc) {
            canvas.fillAll(kWhite);
            TextOut(canvas.dc, 0, 0, QString(ch));
            const Ink ink = inkOf(canvas);
            ASSERT_GT(ink.count, 0) << int(ch.unicode());
            const int advance = canvas.textWidth(QString(ch));
            EXPECT_LE(ink.right, advance + 1) << int(ch.unicode());
            advances += advance;
            // The shape within its ink box, where it stands on the line.
            std::vector<uint32_t> shape{uint32_t(ink.top), uint32_t(ink.bottom - ink.top), uint32_t(ink.right - ink.left)};
            for (int y = ink.top; y < ink.bottom; ++y)
                for (int x = ink.left; x < ink.right; ++x)
                    shape.push_back(canvas.px(x, y));
            EXPECT_EQ(std::find(shapes.begin(), shapes.end(), shape), shapes.end()) << "two characters, one shape: " << int(ch.unicode());
            shapes.push_back(std::move(shape));
        }
        // The word measures as its characters and draws within that.
        EXPECT_EQ(canvas.textWidth(disc), advances);
        canvas.fillAll(kWhite);
        TextOut(canvas.dc, 0, 0, disc);
        EXPECT_LE(inkOf(canvas).right, advances + 1);
        EXPECT_GT(inkOf(canvas).count, 0);
    }
}

// Characters that no installed font has cost no search each: a text of many
// distinct ones (a name made to slow the drawing) is measured with one
// search of the installed fonts at most (the first, which learns what they hold).
TEST(Text, CharactersNoInstalledFontHasAreMeasuredAtOnce)
{
    // Unassigned code points far above every script.
    QString text;
    for (char32_t c = 0x50000; c < 0x50000 + 20000; ++c)
        text += QString::fromUcs4(&c, 1);
    FontCanvas canvas(200, 40);
    const std::int64_t before = plat::installedFontSearches();
    EXPECT_GT(canvas.textWidth(text), 0);
    EXPECT_LE(plat::installedFontSearches() - before, 1);
}
