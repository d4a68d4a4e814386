/*
 * Draws a set of small pictures pixel by pixel in memory and packs frames into an animated GIF.
 * Art owns one surface. Its shape methods reduce to a yes-or-no test per sample point, shape()
 * turns the hits into coverage, and blend() writes the pixel. The picture functions paint back to
 * front, so the order of their calls decides what covers what, and then move the surface out of
 * the Art. pictureFiles() and formBytes() gather the results, the latter running crops of two
 * backgrounds through spinner() and encodeAnimation().
 */
#include "vidlark/services/artwork/ServicesArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "platform/forms/PictureCodec.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/artwork/Canvas.h"
#include "vellumark/imaging/gif/GifLzw.h"

namespace vidlark::artwork {

namespace {

using Rgb = uint32_t; // 0xRRGGBB

struct Point {
    double x;
    double y;
};

// A picture being drawn: premultiplied pixels, shapes covered by 4 x 4
// samples a pixel, text through the drawing layer.
class Art {
public:
    // Without opaque the surface starts as all zero bits, fully transparent, and fill is ignored.
    Art(int width, int height, Rgb fill, bool opaque = true)
        : m_pixels(width, height, opaque ? (0xFF000000u | fill) : 0u)
    {
    }

    plat::Surface& pixels() { return m_pixels; }

    // Source-over for premultiplied pixels: the new colour is weighted by alpha, what lies under
    // by 1 - alpha, and the alpha byte follows the same rule. White at 0.5 over an empty pixel
    // gives 127.5, rounded to 128, in all four bytes.
    void blend(int x, int y, Rgb colour, double alpha)
    {
        // Points off the surface are dropped here, so shapes may run past the edge; the splash has
        // a disc centred at y = 330 on a picture 300 high.
        if (!m_pixels.contains(x, y) || alpha <= 0)
            return;
        alpha = std::min(1.0, alpha);
        const uint32_t under = m_pixels.pixel(x, y);
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const double c = ((colour >> shift) & 0xFF) * alpha + ((under >> shift) & 0xFF) * (1 - alpha);
            out |= uint32_t(std::lround(c)) << shift;
        }
        out |= uint32_t(std::lround(255 * alpha + (under >> 24) * (1 - alpha))) << 24;
        m_pixels.setPixel(x, y, out);
    }

    void fill(int x1, int y1, int x2, int y2, Rgb colour)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                blend(x, y, colour, 1);
    }

    // Rows y1..y2-1 running from `top` to `bottom`.
    void gradient(int x1, int y1, int x2, int y2, Rgb top, Rgb bottom, bool vertical = true)
    {
        // Divides by one less than the row count so that the last row gets exactly the end colour:
        // over 300 rows steps is 299, and row 299 has t = 1. The lower bound of 1 avoids a
        // division by zero for a single row. With vertical false the columns are counted instead.
        const int steps = std::max(1, (vertical ? y2 - y1 : x2 - x1) - 1);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                blend(x, y, mix(top, bottom, double(vertical ? y - y1 : x - x1) / steps), 1);
    }

    // Covers what `inside` holds within the box, anti-aliased.
    void shape(double x1, double y1, double x2, double y2, Rgb colour, const std::function<bool(double, double)>& inside,
               double alpha = 1)
    {
        // The box is widened to whole pixels, so a fractional edge still visits the pixels it
        // partly covers. It also limits the work: whatever inside() would accept beyond the box is
        // not drawn.
        for (int y = int(std::floor(y1)); y < int(std::ceil(y2)); ++y)
            for (int x = int(std::floor(x1)); x < int(std::ceil(x2)); ++x) {
                // The 16 samples sit at offsets 0.125, 0.375, 0.625 and 0.875 in both directions.
                // A pixel with 8 hits in a shape of alpha 0.30 is blended at 0.30 * 8 / 16 = 0.15.
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                if (hits)
                    blend(x, y, colour, alpha * hits / 16.0);
            }
    }

    void disc(double cx, double cy, double r, Rgb colour, double alpha = 1)
    {
        shape(cx - r, cy - r, cx + r, cy + r, colour,
              [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, alpha);
    }

    void ring(double cx, double cy, double r, double width, Rgb colour)
    {
        // The width is centred on r: radius 12 and width 5 cover distances 9.5 to 14.5. The box
        // must use the outer radius, or the rim would be cut off.
        const double r0 = r - width / 2, r1 = r + width / 2;
        shape(cx - r1, cy - r1, cx + r1, cy + r1, colour, [=](double x, double y) {
            const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d >= r0 * r0 && d <= r1 * r1;
        });
    }

    // Fills by the even-odd rule, and the outline closes itself from the last point back to the
    // first. With no points the box stays inverted, so shape() loops over nothing and the test,
    // which needs at least one point, does not run.
    void polygon(const std::vector<Point>& points, Rgb colour)
    {
        double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
        for (const Point& p : points) {
            x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
        }
        shape(x1, y1, x2, y2, colour, [&points](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point& a = points[i];
                const Point& b = points[j];
                // Counts the edges that a ray from the sample towards larger x crosses; an odd
                // count means inside. The first comparison rejects horizontal edges, which keeps
                // b.y - a.y from being zero in the division.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        });
    }

    // Covers the points within half the width of the segment, which gives round ends reaching half
    // a width beyond both end points. The box is enlarged by the same amount to hold them.
    void line(double xa, double ya, double xb, double yb, double width, Rgb colour)
    {
        const double half = width / 2;
        shape(std::min(xa, xb) - half, std::min(ya, yb) - half, std::max(xa, xb) + half, std::max(ya, yb) + half, colour,
              [=](double x, double y) {
                  const double dx = xb - xa, dy = yb - ya;
                  // t is the sample's projection onto the segment, held to 0..1 so that points
                  // past an end measure to that end. The 1e-9 floor lets a line of no length come
                  // out as a dot instead of dividing by zero.
                  const double t = std::clamp(((x - xa) * dx + (y - ya) * dy) / std::max(1e-9, dx * dx + dy * dy), 0.0, 1.0);
                  const double px = xa + t * dx - x, py = ya + t * dy - y;
                  return px * px + py * py <= half * half;
              });
    }

    // A sample is inside when it lies within r of the box shrunk by r on all sides; only near the
    // corners does that round anything off. Twice r must not exceed the width or the height, since
    // std::clamp needs its lower bound not above its upper one.
    void roundRect(double x1, double y1, double x2, double y2, double r, Rgb colour)
    {
        shape(x1, y1, x2, y2, colour, [=](double x, double y) {
            const double cx = std::clamp(x, x1 + r, x2 - r), cy = std::clamp(y, y1 + r, y2 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        });
    }

    // A one-pixel outline inside the box.
    void frame(int x1, int y1, int x2, int y2, Rgb colour)
    {
        fill(x1, y1, x2, y1 + 1, colour);
        fill(x1, y2 - 1, x2, y2, colour);
        fill(x1, y1, x1 + 1, y2, colour);
        fill(x2 - 1, y1, x2, y2, colour);
    }

    // Text of the program's face at `pixels` high, its top left at x, y.
    void text(int x, int y, const QString& words, int pixels, bool bold, Rgb colour)
    {
        vellumark::artwork::drawText(m_pixels, x, y, words, pixels, bold, colour);
    }

    // Mixes channel by channel: t = 0 gives a, t = 1 gives b. The top byte stays 0, because
    // blend() works out the alpha itself.
    static Rgb mix(Rgb a, Rgb b, double t)
    {
        Rgb out = 0;
        for (int shift : {0, 8, 16})
            out |= Rgb(std::lround(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t)) << shift;
        return out;
    }

private:
    plat::Surface m_pixels;
};

// Does no range check of its own, so the rectangle has to lie within the source. Both callers keep
// to this: 454 + 24 = 478 of 500 columns, and 424 + 48 = 472 of 496.
plat::Surface crop(const plat::Surface& from, int x, int y, int w, int h)
{
    plat::Surface out(w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.setPixel(c, r, from.pixel(x + c, y + r));
    return out;
}

// ---- the program's blues ----
constexpr Rgb kDeepBlue = 0x0E2A56;
constexpr Rgb kBlue = 0x315FB7;
constexpr Rgb kBrightBlue = 0x3A7BD5;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kWindowGrey = 0xF9F9F9;

// A download arrow in a disc.
void emblem(Art& art, double cx, double cy, double r, Rgb disc, Rgb arrow)
{
    art.disc(cx, cy, r, disc);
    // The offsets below are laid out for a disc of radius 50 and scaled by s. At radius 56, s is
    // 1.12 and the arrow head reaches 22 * 1.12 = 24.64 to either side.
    const double s = r / 50.0;
    art.polygon({{cx - 9 * s, cy - 28 * s}, {cx + 9 * s, cy - 28 * s}, {cx + 9 * s, cy}, {cx + 22 * s, cy},
                 {cx, cy + 22 * s}, {cx - 22 * s, cy}, {cx - 9 * s, cy}},
                arrow);
    art.roundRect(cx - 26 * s, cy + 27 * s, cx + 26 * s, cy + 34 * s, 3 * s, arrow);
}

plat::Surface splashBackground()
{
    Art art(500, 300, kDeepBlue);
    art.gradient(0, 0, 500, 300, 0x173F7C, 0x0B2247);
    // These discs are translucent and tint the gradient beneath, so they have to follow it and
    // precede the emblem.
    art.disc(440, 330, 230, 0x2A5FA8, 0.30);
    art.disc(500, -30, 130, 0x3A73C0, 0.18);
    art.disc(92, 118, 66, kWhite, 0.12);
    emblem(art, 92, 118, 56, kWhite, kBlue);
    art.text(184, 16, QStringLiteral("Vidlark"), 32, true, kWhite);
    art.fill(184, 228, 480, 229, 0x4F7EC2);
    // pixels() returns a reference, so a plain return would copy the surface; the move is fine
    // because art ends here.
    return std::move(art.pixels());
}

plat::Surface assistantBackground()
{
    Art art(496, 276, kWindowGrey);
    art.gradient(0, 28, 496, 132, kWhite, 0xE4ECF7);
    art.fill(0, 132, 496, 133, 0xC5D5EA);
    emblem(art, 66, 80, 38, kBlue, kWhite);
    art.text(122, 56, QStringLiteral("Atualização disponível"), 18, true, 0x1E3F7A);
    art.text(122, 84, QStringLiteral("Uma nova versão do Vidlark foi publicada."), 12, false, 0x4A5A70);
    return std::move(art.pixels());
}

plat::Surface reportPicture()
{
    Art art(587, 357, kWindowGrey);
    // Two nested boxes make a border: the inner one is a pixel smaller on each side and its radius
    // is a pixel less, which leaves one pixel of grey all round.
    art.roundRect(6, 6, 581, 252, 5, 0xD7DEE8);
    art.roundRect(7, 7, 580, 251, 4, kWhite);
    // A warning sign beside the heading.
    art.polygon({{38, 14}, {60, 52}, {16, 52}}, 0xE8A020);
    art.roundRect(36, 25, 40, 42, 2, kWhite);
    art.disc(38, 46.5, 2.4, kWhite);
    // The frame of the picture that goes with the report.
    art.fill(386, 20, 572, 144, 0xE3E8EF);
    // The frame is offset by 3 pixels up and left from the grey box drawn before it, so a strip of
    // that box remains as a shadow on the right and bottom. The white fill then covers just the
    // inside of the outline.
    art.frame(383, 17, 569, 141, 0xB8C4D6);
    art.fill(384, 18, 568, 140, kWhite);
    art.fill(0, 262, 587, 263, 0xD7DEE8);
    art.fill(0, 263, 587, 357, 0xEEF1F5);
    return std::move(art.pixels());
}

plat::Surface shortAddressBackground()
{
    Art art(642, 513, kWhite);
    // The false makes the colour run from left to right.
    art.gradient(0, 28, 642, 92, 0x1E5AA8, kBrightBlue, false);
    // Two links of a chain.
    art.ring(42, 60, 12, 5, kWhite);
    // The centres are 18 apart and each ring reaches 14.5 outwards, so the two overlap and look
    // linked.
    art.ring(60, 60, 12, 5, kWhite);
    art.text(92, 40, QStringLiteral("Url compactada"), 20, true, kWhite);
    art.text(94, 66, QStringLiteral("Compartilhe vídeos com uma ID curta"), 12, false, 0xDDE8F6);
    art.fill(12, 98, 630, 304, 0xC9D6E8);
    art.fill(13, 99, 629, 303, 0xF4F7FB);
    for (int y : {319, 389})
        art.disc(19, y, 5, kBlue);
    art.fill(0, 456, 642, 457, 0xD5DBE3);
    art.fill(0, 457, 642, 513, 0xF0F2F5);
    return std::move(art.pixels());
}

// ---- the buttons' pictures, 24 x 24 with alpha ----

plat::Surface iconSend()
{
    Art art(24, 24, 0, false);
    art.roundRect(2.5, 5.5, 21.5, 19.5, 1.5, kBlue);
    // Leaves a blue border 1.5 pixels wide; the two lines below then meet at (12, 13.5) like the
    // flap of an envelope.
    art.roundRect(4, 7, 20, 18, 1, kWhite);
    art.line(4.5, 7.5, 12, 13.5, 1.6, kBlue);
    art.line(19.5, 7.5, 12, 13.5, 1.6, kBlue);
    return std::move(art.pixels());
}

// Two white strokes on a disc: a cross or a plus.
plat::Surface strokesOnDisc(Rgb disc, const std::array<double, 4>& first, const std::array<double, 4>& second)
{
    Art art(24, 24, 0, false);
    art.disc(12, 12, 10, disc);
    for (const auto& s : {first, second})
        art.line(s[0], s[1], s[2], s[3], 2.7, kWhite);
    return std::move(art.pixels());
}

plat::Surface iconClose()
{
    return strokesOnDisc(0xD9443B, {8, 8, 16, 16}, {16, 8, 8, 16});
}

plat::Surface iconCheck()
{
    Art art(24, 24, 0, false);
    art.ring(10, 10, 6.5, 2.6, kBlue);
    // Starts about 6.8 from the ring's centre, inside its band of 5.2 to 7.8, so the handle joins
    // the ring without a gap.
    art.line(14.8, 14.8, 20.5, 20.5, 3.4, kBlue);
    return std::move(art.pixels());
}

plat::Surface iconCreate()
{
    Art art(24, 24, 0, false);
    art.ring(8.5, 12, 5.5, 2.4, kBlue);
    art.ring(15.5, 12, 5.5, 2.4, kBrightBlue);
    return std::move(art.pixels());
}

plat::Surface iconExit()
{
    Art art(24, 24, 0, false);
    art.roundRect(3, 3, 7, 21, 1.5, 0x6B7A8F);
    art.line(9, 12, 18, 12, 2.8, kBlue);
    // Same colour as the line and painted over its round end, so shaft and head merge into one
    // arrow.
    art.polygon({{15, 6.5}, {21.5, 12}, {15, 17.5}}, kBlue);
    return std::move(art.pixels());
}

plat::Surface iconAdd()
{
    return strokesOnDisc(0x2E9B45, {12, 6.5, 12, 17.5}, {6.5, 12, 17.5, 12});
}

plat::Surface iconPaste()
{
    Art art(24, 24, 0, false);
    art.roundRect(4, 4, 20, 22, 2, 0xB07A34);
    art.fill(7, 8, 17, 20, kWhite);
    art.roundRect(8.5, 2, 15.5, 7, 1.5, 0x6B7A8F);
    for (int y : {11, 14, 17})
        art.fill(9, y, 15, y + 1, 0x9AA6B6);
    return std::move(art.pixels());
}

// ---- the animations: dots turning over the window's own background ----

std::vector<plat::Surface> spinner(const plat::Surface& background, int dots, double radius, double dotRadius, Rgb colour)
{
    std::vector<plat::Surface> frames;
    // The centre is taken from the width alone and used for x and y, so the background has to be
    // square.
    const double c = background.width() / 2.0;
    for (int f = 0; f < dots; ++f) {
        Art art(background.width(), background.height(), 0, false);
        // Each frame starts from a fresh copy of the background; drawing over the previous frame
        // would pile up the translucent dots.
        art.pixels() = background;
        for (int d = 0; d < dots; ++d) {
            // The quarter turn back puts dot 0 at the top; since y grows downwards, rising d runs
            // clockwise.
            const double angle = 2 * M_PI * d / dots - M_PI / 2;
            // How many places dot d trails the bright one; adding dots keeps the remainder from
            // going negative. In frame 0 of 8, dot 0 has 0 and full alpha, dot 7 has 1 and 0.86,
            // and dot 1 has 7, where 0.02 is raised to the floor of 0.18.
            const int behind = (f - d + dots) % dots;
            art.disc(c + radius * std::cos(angle), c + radius * std::sin(angle), dotRadius, colour,
                     std::max(0.18, 1.0 - behind * 0.14));
        }
        frames.push_back(std::move(art.pixels()));
    }
    return frames;
}

// GIF stores its numbers low byte first: 300 is written as 2C 01. Only the low 16 bits are kept.
void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

} // namespace

// Takes the size from the first frame and reads all the others with it, so the frames must be
// equally large. No frames give an empty result rather than a GIF without pictures.
QByteArray encodeAnimation(const std::vector<plat::Surface>& frames, int delayCs)
{
    if (frames.empty())
        return {};
    const int w = frames[0].width(), h = frames[0].height();
    // One palette for every frame; colours lose low bits until they fit.
    std::map<uint32_t, uint8_t> palette;
    int drop = 0;
    // Clears the low drop bits of each channel and discards the alpha byte. With drop = 2 the mask
    // is FC, and 3A7BD5 becomes 3878D4. drop is captured by reference, so the same lambda follows
    // the loop below.
    auto key = [&drop](uint32_t p) {
        const uint32_t mask = (0xFFu << drop) & 0xFFu;
        return (p & (mask | mask << 8 | mask << 16));
    };
    for (; drop <= 5; ++drop) {
        palette.clear();
        for (const plat::Surface& f : frames)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    palette.emplace(key(f.pixel(x, y)), 0);
        // Leaving here keeps drop at the value this palette was built with, so key() finds the
        // same entries again when the frames are written.
        if (palette.size() <= 256)
            break;
    }
    // Slots follow the map's sorted colours, so equal frames give equal bytes from run to run.
    int index = 0;
    for (auto& [colour, slot] : palette)
        slot = uint8_t(index++);

    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    out.append(char(0xF7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    // Slots without a colour stay black; the table must still hold all 256 entries, because the
    // flags byte above announces that size.
    std::vector<uint32_t> table(256, 0);
    for (const auto& [colour, slot] : palette)
        table[slot] = colour;
    for (uint32_t colour : table) {
        out.append(char((colour >> 16) & 0xFF));
        out.append(char((colour >> 8) & 0xFF));
        out.append(char(colour & 0xFF));
    }
    // The length is given because the block contains zero bytes, at which a plain string append
    // would stop. Its loop count of 0 means repeat without end.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const plat::Surface& f : frames) {
        out.append("\x21\xF9\x04\x04", 4); // disposal: leave in place
        put16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        // No colour table of its own for this frame. The 8 after it is the LZW code size and must
        // equal the one given to the encoder.
        out.append(char(0));
        out.append(char(8));
        std::vector<uint8_t> data;
        {
            vellumark::GifLzwEncoder encoder(data, 8);
            std::vector<uint8_t> row(static_cast<size_t>(w));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    row[size_t(x)] = palette.at(key(f.pixel(x, y)));
                encoder.add(row);
            }
            encoder.finish();
        }
        out.append(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }
    out.append(char(0x3B));
    return out;
}

// Draws everything anew at each call. The report's picture is not in this list, because it is
// stored inside a form through formBytes().
std::vector<PictureFile> pictureFiles()
{
    return {
        {QStringLiteral("FrmSplash.Picture.png"), splashBackground()},
        {QStringLiteral("XTelaAssistenteAtualizacoes.Picture.png"), assistantBackground()},
        {QStringLiteral("FrmUrlCompactada.Picture.png"), shortAddressBackground()},
        {QStringLiteral("Botao.Enviar.png"), iconSend()},
        {QStringLiteral("Botao.Encerrar.png"), iconClose()},
        {QStringLiteral("Botao.Verificar.png"), iconCheck()},
        {QStringLiteral("Botao.Criar.png"), iconCreate()},
        {QStringLiteral("Botao.Sair.png"), iconExit()},
        {QStringLiteral("Botao.Adicionar.png"), iconAdd()},
        {QStringLiteral("Botao.Colar.png"), iconPaste()},
    };
}

// The spinners are drawn on squares cut out of the finished backgrounds, since the GIF has no
// transparent colour. Each square blends in only at the position it was cut from, so moving a crop
// or changing a background changes the animation too. One turn takes 8 * 9 = 72 hundredths of a
// second for the first and 12 * 7 = 84 for the second.
std::vector<FormBytes> formBytes()
{
    const plat::Surface splash = splashBackground();
    const plat::Surface assistant = assistantBackground();
    return {
        {QStringLiteral("FrmSplash"), QStringLiteral("USAnimatedImage1"), QStringLiteral("GIF"),
         encodeAnimation(spinner(crop(splash, 454, 18, 24, 24), 8, 8, 2.2, kWhite), 9)},
        {QStringLiteral("XTelaAssistenteAtualizacoes"), QStringLiteral("USAnimatedImage1"), QStringLiteral("GIF"),
         encodeAnimation(spinner(crop(assistant, 424, 50, 48, 48), 12, 17, 3.6, kBlue), 7)},
        {QStringLiteral("FRelatorioErros"), QStringLiteral("ZIDurirIdodi1"), QStringLiteral("Image"),
         plat::forms::encodePng(reportPicture())},
    };
}

} // namespace vidlark::artwork
