// The everyday GDI work at 1920 x 1080 beside Qt's raster engine on the same
// pixels: BitBlt source copy, FillRect, GradientFill, ExtTextOut of 10,000
// anti-aliased glyphs of DejaVu Sans 9 pt, and a c32bppDIB-style round trip
// through a 24-bit DIB (BitBlt out, SetDIBitsToDevice back); and a ternary
// raster operation beside the plain loop a user would write (Qt's raster
// operations are binary).
// Each pair checks once, outside the timing, that both sides leave the same
// colours (GDI writes 0 into alpha; the gradients' steps round within two
// levels), and for the text that both draw about as much ink on every line.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "platform/gdi/Font.h"
#include "bench/PairCheck.h"
#include "platform/gdi/Gdi.h"
#include "testing/GuiApp.h"

namespace {

// Every picture here is this size. A 32-bit row takes 1920 * 4 = 7680 bytes and needs no padding,
// so a Dib's pixels can be indexed as y * kW + x and its stride given as kW * 4; a QImage is asked
// for its own bytesPerLine instead.
constexpr int kW = 1920, kH = 1080;

// A memory DC with a DIB section selected into it. The pixels at bits belong to the bitmap and go
// with it, and the destructor releases the handles, so pass a Dib by reference.
struct Dib {
    plat::HDC dc = 0;
    plat::HBITMAP bmp = 0;
    plat::HGDIOBJ old = 0;
    uint8_t* bits = nullptr;
    Dib(int w, int h, int bpp = 32)
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down: row 0 comes first in memory, as in a QImage,
        // and the rows can be compared in order.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = static_cast<uint16_t>(bpp);
        dc = plat::CreateCompatibleDC(0);
        void* p = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &p);
        bits = static_cast<uint8_t*>(p);
        old = plat::SelectObject(dc, bmp);
        // The fill depends only on a byte's index: it is the fourth byte of the product, 0x9E for
        // i = 1 and 0x3C for i = 2. Two Dibs of the same size and depth therefore start with
        // identical pixels, which the checks rely on.
        for (size_t i = 0, n = size_t(plat::dibRowBytes(w, bpp)) * size_t(h); i < n; ++i)
            bits[i] = uint8_t(i * 2654435761u >> 24);
    }
    ~Dib()
    {
        // The DC gets its first bitmap back before the section is deleted, since GDI does not
        // delete a bitmap properly while it is selected into a DC.
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
};

// The same pixels as a 32-bit Dib's, opaque.
QImage qtImage()
{
    // A fresh Dib holds the same pattern as the ones our side draws from, so no source has to be
    // passed in. The top byte is set to 0xFF because Format_RGB32 expects it.
    const Dib same(kW, kH);
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            reinterpret_cast<uint32_t*>(img.scanLine(y))[x] = reinterpret_cast<const uint32_t*>(same.bits)[y * kW + x] | 0xFF000000u;
    return img;
}

// Colours of a 32-bit Dib beside a QImage's.
std::string sameColours(const Dib& ours, const QImage& theirs, int tolerance)
{
    // The last argument leaves alpha out of the comparison, because our side may hold 0 there
    // where the RGB32 image holds 0xFF.
    return bench::samePixels("colours", ours.bits, size_t(kW) * 4, theirs.constBits(), size_t(theirs.bytesPerLine()), kW, kH, tolerance, false,
                             false);
}

// One iteration counts as 1920 * 1080 = 2,073,600 items, so the reported item rate is pixels per
// second.
void pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kW * kH); }

// ---- copy ----

void copyOurs(Dib& src, Dib& dst) { plat::BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, plat::SRCCOPY); }

void copyQt(const QImage& src, QImage& dst)
{
    QPainter p(&dst);
    // Source mode replaces the destination's pixels, as SRCCOPY does, instead of blending over
    // them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, src);
}

// The lambda gives an empty string when both sides agree and a description of the difference
// otherwise. The benchmarks of the pair return before their timed loop when this is false. The
// checks below follow the same pattern.
bool copiesAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "BitBltCopy", [] {
        Dib src(kW, kH), dst(kW, kH);
        copyOurs(src, dst);
        QImage theirs(kW, kH, QImage::Format_RGB32);
        copyQt(qtImage(), theirs);
        return sameColours(dst, theirs, 0);
    });
}

void BitBltCopy_Ours(benchmark::State& state)
{
    if (!copiesAgree(state))
        return;
    // Both surfaces are made and filled before the loop, so only the copy is timed.
    Dib src(kW, kH), dst(kW, kH);
    for (auto _ : state)
        copyOurs(src, dst);
    pixels(state);
}

void BitBltCopy_QPainter(benchmark::State& state)
{
    if (!copiesAgree(state))
        return;
    const QImage src = qtImage();
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state)
        copyQt(src, dst);
    pixels(state);
}

// ---- ternary raster operation ----

// Pattern, source and destination: (S & D) | (~S & P), through the brush:
// the destination's bits where the source has them, the brush's elsewhere.
constexpr uint32_t kRop = 0x00B8074A;
constexpr uint32_t kBrush = 0x00336699; // red 0x99, green 0x66, blue 0x33

void ropOurs(Dib& src, Dib& dst)
{
    const plat::HBRUSH brush = plat::CreateSolidBrush(kBrush);
    // BitBlt takes the pattern operand from the brush selected into the destination DC. The old
    // brush goes back in before the new one is deleted.
    const plat::HGDIOBJ old = plat::SelectObject(dst.dc, brush);
    plat::BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kRop);
    plat::SelectObject(dst.dc, old);
    plat::DeleteObject(brush);
}

// The same by a loop over the pixels (the brush's colour as blue, green,
// red in memory; alpha 0 as GDI leaves it).
void ropLoop(const uint32_t* src, uint32_t* dst, size_t n)
{
    const uint32_t p = 0x00996633u; // bytes 0x33 0x66 0x99: blue, green, red
    // Worked for one blue byte: source 0xF0, destination 0xAA and brush 0x33 give (0xF0 & 0xAA) |
    // (0x0F & 0x33) = 0xA0 | 0x03 = 0xA3.
    for (size_t i = 0; i < n; ++i)
        dst[i] = ((src[i] & dst[i]) | (~src[i] & p)) & 0x00FFFFFFu;
}

bool ropsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "BitBltTernaryRop", [] {
        // The operation reads the destination too, so dst and loopDst must start alike; their
        // equal size and depth see to that.
        Dib src(kW, kH), dst(kW, kH), loopDst(kW, kH);
        ropOurs(src, dst);
        ropLoop(reinterpret_cast<const uint32_t*>(src.bits), reinterpret_cast<uint32_t*>(loopDst.bits), size_t(kW) * kH);
        return bench::samePixels("colours", dst.bits, size_t(kW) * 4, loopDst.bits, size_t(kW) * 4, kW, kH, 0, false, false);
    });
}

void BitBltTernaryRop_Ours(benchmark::State& state)
{
    if (!ropsAgree(state))
        return;
    Dib src(kW, kH), dst(kW, kH);
    // Unlike in ropOurs, the brush is made and selected once outside the loop, which leaves the
    // blit alone in the timing.
    const plat::HBRUSH brush = plat::CreateSolidBrush(kBrush);
    const plat::HGDIOBJ old = plat::SelectObject(dst.dc, brush);
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kRop));
    plat::SelectObject(dst.dc, old);
    plat::DeleteObject(brush);
    pixels(state);
}

void BitBltTernaryRop_PlainLoop(benchmark::State& state)
{
    if (!ropsAgree(state))
        return;
    Dib src(kW, kH), dst(kW, kH);
    // The destination needs no reset between passes: applying the operation again with the same
    // source and brush gives the same pixels, as the source's set bits keep the destination and
    // the others take the brush.
    for (auto _ : state) {
        ropLoop(reinterpret_cast<const uint32_t*>(src.bits), reinterpret_cast<uint32_t*>(dst.bits), size_t(kW) * kH);
        benchmark::DoNotOptimize(dst.bits);
    }
    pixels(state);
}

// ---- fills ----

bool fillRectOurs(Dib& dst)
{
    // Making and deleting the brush is part of each timed call, as making the painter is on Qt's
    // side.
    const plat::HBRUSH brush = plat::CreateSolidBrush(kBrush);
    const plat::RECT r{0, 0, kW, kH};
    const bool ok = plat::FillRect(dst.dc, &r, brush);
    plat::DeleteObject(brush);
    return ok;
}

void fillRectQt(QImage& dst)
{
    QPainter p(&dst);
    // The colour of kBrush, given red first: a COLORREF keeps red in its lowest byte.
    p.fillRect(0, 0, kW, kH, QColor(0x99, 0x66, 0x33));
}

bool fillsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "FillRect", [] {
        Dib dst(kW, kH);
        fillRectOurs(dst);
        QImage theirs(kW, kH, QImage::Format_RGB32);
        fillRectQt(theirs);
        return sameColours(dst, theirs, 0);
    });
}

void FillRect_Ours(benchmark::State& state)
{
    if (!fillsAgree(state))
        return;
    Dib dst(kW, kH);
    for (auto _ : state)
        benchmark::DoNotOptimize(fillRectOurs(dst));
    pixels(state);
}

void FillRect_QPainter(benchmark::State& state)
{
    if (!fillsAgree(state))
        return;
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state)
        fillRectQt(dst);
    pixels(state);
}

bool gradientOurs(Dib& dst)
{
    // Vertex colours have 16 bits a channel, with the 8-bit level in the high byte: 0x8000 is
    // level 0x80. The rectangle names its corners by index into v. Halfway across, at x = 960, red
    // should be near 127.5 and green near 96, so the two sides can round to different levels.
    plat::TRIVERTEX v[2] = {{0, 0, 0xFF00, 0x8000, 0x0000, 0}, {kW, kH, 0x0000, 0x4000, 0xFF00, 0}};
    plat::GRADIENT_RECT r{0, 1};
    return plat::GradientFill(dst.dc, v, 2, &r, 1, plat::GRADIENT_FILL_RECT_H);
}

void gradientQt(QImage& dst)
{
    // The ramp runs from x = 0 to kW with the 8-bit forms of the same end colours; y plays no
    // part, as with GRADIENT_FILL_RECT_H.
    QLinearGradient g(0, 0, kW, 0);
    g.setColorAt(0, QColor(0xFF, 0x80, 0x00));
    g.setColorAt(1, QColor(0x00, 0x40, 0xFF));
    QPainter p(&dst);
    p.fillRect(0, 0, kW, kH, g);
}

bool gradientsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GradientFill", [] {
        Dib dst(kW, kH);
        gradientOurs(dst);
        QImage theirs(kW, kH, QImage::Format_RGB32);
        gradientQt(theirs);
        return sameColours(dst, theirs, 2);
    });
}

void GradientFill_Ours(benchmark::State& state)
{
    if (!gradientsAgree(state))
        return;
    Dib dst(kW, kH);
    for (auto _ : state)
        benchmark::DoNotOptimize(gradientOurs(dst));
    pixels(state);
}

void GradientFill_QPainter(benchmark::State& state)
{
    if (!gradientsAgree(state))
        return;
    QImage dst(kW, kH, QImage::Format_RGB32);
    for (auto _ : state)
        gradientQt(dst);
    pixels(state);
}

// 80 lines of 125 characters.
constexpr int kLines = 80, kColumns = 125;
const QString& glyphLine()
{
    // Steps of 7 through 26 letters visit each letter before any repeats: a, h, o, v, c and so on.
    // The line is built on the first call and shared by both sides.
    static const QString line = [] {
        QString s;
        for (int i = 0; i < kColumns; ++i)
            s += QChar(u'a' + (i * 7) % 26);
        return s;
    }();
    return line;
}

void glyphs(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kLines * kColumns); }

// The order of the members matters: selecting the font needs both the DC and the font to exist.
// The destructor's body runs before dst is destroyed, so the font is deselected while the DC is
// still there.
struct GdiText {
    Dib dst{kW, kH};
    plat::HFONT font = plat::CreateFont(plat::fontHeightFromPoints(9), 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0,
                                        plat::CLEARTYPE_NATURAL_QUALITY, 0, QStringLiteral("DejaVu Sans"));
    plat::HGDIOBJ old = plat::SelectObject(dst.dc, font);
    GdiText()
    {
        plat::SetBkMode(dst.dc, plat::TRANSPARENT);
        // White replaces the Dib's pattern, because ink() measures how far pixels are from white.
        std::fill_n(reinterpret_cast<uint32_t*>(dst.bits), size_t(kW) * kH, 0xFFFFFFFFu);
    }
    ~GdiText()
    {
        plat::SelectObject(dst.dc, old);
        plat::DeleteObject(font);
    }
    void draw()
    {
        // Lines are 13 pixels apart; the last starts at 13 * 79 = 1027 and its band ends at row
        // 1039, inside the picture. Nothing is cleared between draws, so later passes draw over
        // the same text, while textsAgree draws once on a fresh surface.
        for (int l = 0; l < kLines; ++l)
            benchmark::DoNotOptimize(plat::ExtTextOut(dst.dc, 4, 13 * l, 0, nullptr, glyphLine()));
    }
};

struct QtText {
    QFont font;
    QImage dst{kW, kH, QImage::Format_RGB32};
    QtText()
    {
        // Qt reads this variable when the application object is constructed, so it must be set
        // first. The font database in turn needs that application.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::guiApplication();
        // Static, so that the font file is registered once however many QtText objects are made.
        // If it cannot be loaded, the family list is empty and value(0) gives an empty name.
        static const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font = QFont(QFontDatabase::applicationFontFamilies(id).value(0));
        // GDI gives a character height as a negative number, while setPixelSize wants a positive
        // one.
        font.setPixelSize(-plat::fontHeightFromPoints(9));
        font.setStyleStrategy(QFont::PreferAntialias);
        dst.fill(0xFFFFFFFFu);
    }
    void draw()
    {
        QPainter p(&dst);
        p.setFont(font);
        // drawText places the baseline where ExtTextOut is given the top of the text; the 10
        // pixels added keep each line in the same 13-row band.
        for (int l = 0; l < kLines; ++l)
            p.drawText(4, 13 * l + 10, glyphLine());
    }
};

// The darkness a line band holds (black text on white).
double ink(const uint8_t* bits, size_t stride, int line)
{
    // Only the byte at offset 1, green, is summed: a white pixel adds 0 and a black one 255. The
    // bands match the 13-pixel line step of both draw methods.
    double sum = 0;
    for (int y = 13 * line; y < 13 * line + 13 && y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            sum += 255 - bits[size_t(y) * stride + size_t(x) * 4 + 1];
    return sum;
}

bool textsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "ExtTextOut", [] {
        GdiText ours;
        ours.draw();
        QtText theirs;
        theirs.draw();
        for (int l = 0; l < kLines; ++l) {
            const double a = ink(ours.dst.bits, size_t(kW) * 4, l), b = ink(theirs.dst.constBits(), size_t(theirs.dst.bytesPerLine()), l);
            // The rasterizers shade glyph edges differently, so totals are compared, not pixels:
            // with b = 100000, a may lie from 85000 to 115000. The test for b <= 0 matters because
            // two blank lines would otherwise count as agreeing.
            if (b <= 0 || std::abs(a - b) > 0.15 * b)
                return "line " + std::to_string(l) + " holds " + std::to_string(a) + " of ink beside " + std::to_string(b);
        }
        return std::string();
    });
}

void ExtTextOut_Ours(benchmark::State& state)
{
    if (!textsAgree(state))
        return;
    GdiText text;
    for (auto _ : state)
        text.draw();
    glyphs(state);
}

void ExtTextOut_QPainter(benchmark::State& state)
{
    if (!textsAgree(state))
        return;
    QtText text;
    for (auto _ : state)
        text.draw();
    glyphs(state);
}

// Out of a 32-bit DC into a 24-bit DIB and back: what drawing a picture
// onto a DC does around its own blend. Both sides end with the colours they
// started with.
void roundTripOurs(Dib& screen, Dib& capture)
{
    // This header must describe the capture's memory exactly: 24 bits and top-down, as the Dib
    // constructor made it. A positive height would put the picture back upside down.
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;
    info.bmiHeader.biBitCount = 24;
    plat::BitBlt(capture.dc, 0, 0, kW, kH, screen.dc, 0, 0, plat::SRCCOPY);
    plat::SetDIBitsToDevice(screen.dc, 0, 0, kW, kH, 0, 0, 0, kH, capture.bits, &info, plat::DIB_RGB_COLORS);
}

void roundTripQt(QImage& img)
{
    // The conversion makes a separate image, so the painter can write to img while reading from
    // rgb. It is allocated on each call, whereas our side reuses one capture surface.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, rgb);
}

bool roundTripsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "DibRoundTrip", [] {
        Dib screen(kW, kH), capture(kW, kH, 24);
        roundTripOurs(screen, capture);
        // The image starts with the same colours as screen, so a match also needs both trips to
        // treat them alike, with no tolerance for rounding.
        QImage theirs = qtImage();
        roundTripQt(theirs);
        return sameColours(screen, theirs, 0);
    });
}

void DibRoundTrip_Ours(benchmark::State& state)
{
    if (!roundTripsAgree(state))
        return;
    Dib screen(kW, kH), capture(kW, kH, 24);
    // A trip leaves the colours as they were, so each pass works on the same picture without a
    // reset.
    for (auto _ : state)
        roundTripOurs(screen, capture);
    pixels(state);
}

void DibRoundTrip_QImageConvert(benchmark::State& state)
{
    if (!roundTripsAgree(state))
        return;
    QImage img = qtImage();
    for (auto _ : state)
        roundTripQt(img);
    pixels(state);
}

} // namespace

// Processor time is summed over all the process's threads, and wall time sets the iteration count
// and the item rate, so work spread over threads is not undercounted.
BENCHMARK(BitBltCopy_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BitBltCopy_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BitBltTernaryRop_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BitBltTernaryRop_PlainLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(FillRect_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(FillRect_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(GradientFill_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(GradientFill_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The text pair keeps the library's default clock, the processor time of the benchmark's own
// thread, so its item rates rest on a different basis from the others'.
BENCHMARK(ExtTextOut_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtTextOut_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(DibRoundTrip_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(DibRoundTrip_QImageConvert)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
