/*
 * Draws the ribbon's and the tips' pictures from geometry, so they come out at the size asked for
 * without image files. A picture is a list of layers, bottom first, each a point test in
 * coordinates from 0 to 1 with one colour. botao and dica build the list, and desenhar samples it
 * at several points per pixel and averages them into smooth edges. The shape functions keep no
 * state, so a picture depends only on its index and size.
 */
#include "vidlark/mainwindow/RibbonPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vidlark {

namespace {

// 4 by 4 gives 16 points per pixel, so an edge pixel can be covered in steps of one sixteenth.
constexpr int kAmostras = 4; // per axis, per pixel
// A layer of this colour cuts a hole: nothing below it shows.
constexpr uint32_t kBuraco = 0xFF000000;

// A shape in units of the picture's side (0..1), filled with one colour.
struct Camada {
    std::function<bool(double x, double y)> dentro;
    // 0xRRGGBB with the top byte clear, which keeps a real colour, even black (0), apart from
    // kBuraco.
    uint32_t rgb;
};

// Compares squared distances, which needs no square root; a point on the rim is inside.
bool circulo(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The ring between the inner radius r1 and the outer radius r2, both rims included.
bool anel(double x, double y, double cx, double cy, double r1, double r2)
{
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= r2 * r2 && d >= r1 * r1;
}

// Edges count as inside; x0 must not exceed x1 nor y0 exceed y1, or no point matches.
bool retangulo(double x, double y, double x0, double y0, double x1, double y1)
{
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// A stroke from (ax, ay) to (bx, by) with round ends.
bool traco(double x, double y, double ax, double ay, double bx, double by, double half)
{
    const double vx = bx - ax, vy = by - ay;
    const double len = vx * vx + vy * vy;
    // `len` is the squared length, so t is how far along the stroke the nearest point lies.
    // Clamping it to 0..1 makes the ends round: for the clock hand from (0.5, 0.5) to (0.5, 0.24),
    // the point (0.52, 0.1) gives t = 1.54, cut to 1, and is measured from the tip. A stroke of no
    // length becomes a dot, without a division by zero.
    const double t = len > 0 ? std::clamp(((x - ax) * vx + (y - ay) * vy) / len, 0.0, 1.0) : 0;
    const double px = ax + t * vx - x, py = ay + t * vy - y;
    return px * px + py * py <= half * half;
}

// Counts the edges crossed to the right of the point; an odd count means inside. The last vertex
// joins the first, so the list need not repeat it, and an empty list holds no point.
bool poligono(double x, double y, const std::vector<std::pair<double, double>>& p)
{
    bool in = false;
    // The first test passes only edges whose ends lie on different sides of y, so the division
    // below cannot be by zero. For the play sign and the point (0.5, 0.5), the edge at x = 0.42 is
    // not to the right and the one reaching 0.62 is: one crossing, inside.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > y) != (p[j].second > y)
            && x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    return in;
}

// A page with a folded corner.
bool folha(double x, double y, double x0, double y0, double x1, double y1)
{
    // The fold is 30% of the width in both directions, so the cut runs at 45 degrees. A page from
    // 0.18 to 0.74 folds 0.168, and the point (0.72, 0.1) falls in the cut: 0.148 across is more
    // than 0.04 down.
    const double dobra = (x1 - x0) * 0.3;
    return retangulo(x, y, x0, y0, x1, y1) && !(x > x1 - dobra && y < y0 + dobra && (x - (x1 - dobra)) > (y - y0));
}

// Tests every layer list at size x size x 16 points, about a million at the largest size, and
// keeps no result for the next call.
plat::Surface desenhar(const std::vector<Camada>& camadas, int size)
{
    // Sizes outside 1 to 256 give an empty surface, so the divisions by `size` below are never by
    // zero.
    if (size <= 0 || size > 256)
        return {};
    plat::Surface picture(size, size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kAmostras; ++sy) {
                for (int sx = 0; sx < kAmostras; ++sx) {
                    // Samples sit in the middle of their subcells: at size 16 they run from 0.0078
                    // to 0.992, so no sample lies on the picture's border.
                    const double x = (px + (sx + 0.5) / kAmostras) / size;
                    const double y = (py + (sy + 0.5) / kAmostras) / size;
                    // The topmost layer holding the point gives its colour.
                    for (auto it = camadas.rbegin(); it != camadas.rend(); ++it) {
                        if (it->dentro(x, y)) {
                            // Leaves the layer loop without adding anything, so the sample counts
                            // as transparent although layers below hold the point.
                            if (it->rgb == kBuraco)
                                break;
                            r += (it->rgb >> 16) & 0xFF;
                            g += (it->rgb >> 8) & 0xFF;
                            b += it->rgb & 0xFF;
                            a += 1;
                            break;
                        }
                    }
                }
            }
            if (a == 0)
                continue;
            // The colour sums are divided by all 16 samples, not by the covered ones, so the
            // channels are premultiplied by alpha. A pixel half covered by kAzul (0x2F78D0) has a
            // = 8 and becomes 0x80183C68. Dividing by `a` would give straight colour instead.
            const double n = kAmostras * kAmostras;
            auto channel = [&](double sum) { return static_cast<uint32_t>(std::lround(sum / n)); };
            const auto alpha = static_cast<uint32_t>(std::lround(255.0 * a / n));
            picture.setPixel(px, py, (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b));
        }
    }
    return picture;
}

constexpr uint32_t kAzul = 0x2F78D0, kAzulClaro = 0x8CC0F0, kVerde = 0x3AA64A, kVermelho = 0xD9403A, kCinza = 0x707A86,
                   kCinzaClaro = 0xE6EAEE, kBranco = 0xFFFFFF, kAmarelo = 0xF2C230, kLaranja = 0xEE8A22, kRoxo = 0x7E57C2;

// Layers are listed from bottom to top, so their order matters: a later one hides what it covers.
// A figure without a case gives an empty list, which ImagemBotaoRibbon turns into an empty
// surface.
std::vector<Camada> botao(FiguraBotao figura)
{
    using P = std::vector<std::pair<double, double>>;
    switch (figura) {
    case FiguraBotao::PaginaMais: // a page with a green plus
        // The grey outline is a larger sheet showing around the white one; the plus is two bars
        // crossing at the badge's centre, (0.7, 0.7).
        return {{[](double x, double y) { return folha(x, y, 0.18, 0.06, 0.74, 0.9); }, kCinza},
                {[](double x, double y) { return folha(x, y, 0.22, 0.1, 0.7, 0.86); }, kBranco},
                {[](double x, double y) { return circulo(x, y, 0.7, 0.7, 0.26); }, kVerde},
                {[](double x, double y) { return retangulo(x, y, 0.58, 0.665, 0.82, 0.735) || retangulo(x, y, 0.665, 0.58, 0.735, 0.82); }, kBranco}};
    case FiguraBotao::PaginasMais: // two pages and a plus
        return {{[](double x, double y) { return folha(x, y, 0.08, 0.04, 0.58, 0.72); }, kCinza},
                {[](double x, double y) { return folha(x, y, 0.11, 0.07, 0.55, 0.69); }, kCinzaClaro},
                {[](double x, double y) { return folha(x, y, 0.26, 0.18, 0.76, 0.9); }, kCinza},
                {[](double x, double y) { return folha(x, y, 0.29, 0.21, 0.73, 0.87); }, kBranco},
                {[](double x, double y) { return circulo(x, y, 0.72, 0.72, 0.24); }, kVerde},
                {[](double x, double y) { return retangulo(x, y, 0.61, 0.69, 0.83, 0.75) || retangulo(x, y, 0.69, 0.61, 0.75, 0.83); }, kBranco}};
    case FiguraBotao::PaginaX: // a page with a red cross
        return {{[](double x, double y) { return folha(x, y, 0.18, 0.06, 0.74, 0.9); }, kCinza},
                {[](double x, double y) { return folha(x, y, 0.22, 0.1, 0.7, 0.86); }, kBranco},
                {[](double x, double y) { return circulo(x, y, 0.7, 0.7, 0.26); }, kVermelho},
                {[](double x, double y) { return traco(x, y, 0.6, 0.6, 0.8, 0.8, 0.045) || traco(x, y, 0.8, 0.6, 0.6, 0.8, 0.045); }, kBranco}};
    case FiguraBotao::Seta: // an arrow onto a tray
        return {{[](double x, double y) {
                     return retangulo(x, y, 0.39, 0.06, 0.61, 0.46) || poligono(x, y, P{{0.16, 0.42}, {0.84, 0.42}, {0.5, 0.76}});
                 },
                 kAzul},
                {[](double x, double y) {
                     return retangulo(x, y, 0.1, 0.8, 0.9, 0.9) || retangulo(x, y, 0.1, 0.66, 0.18, 0.9) || retangulo(x, y, 0.82, 0.66, 0.9, 0.9);
                 },
                 kCinza}};
    case FiguraBotao::Parar: // a red stop sign
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.42); }, kVermelho},
                {[](double x, double y) { return traco(x, y, 0.34, 0.34, 0.66, 0.66, 0.07) || traco(x, y, 0.66, 0.34, 0.34, 0.66, 0.07); }, kBranco}};
    case FiguraBotao::Engrenagem: // a gear
        return {{[](double x, double y) {
                     const double a = std::atan2(y - 0.5, x - 0.5);
                     // Eight teeth, one per 45 degrees, each filling the first half of its step
                     // with radius 0.44 against 0.36 between them. atan2 can be negative and fmod
                     // keeps the sign, so 7 pi is added; being 28 whole steps, it does not turn
                     // the gear.
                     const double r = 0.36 + (std::fmod(a + 7 * M_PI, M_PI / 4) < M_PI / 8 ? 0.08 : 0);
                     return circulo(x, y, 0.5, 0.5, r);
                 },
                 kCinza},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.15); }, kBranco}};
    case FiguraBotao::Globo: // a globe
        // The lines run across the whole square, so the last layer cuts away all that lies outside
        // the circle.
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.42); }, kAzul},
                {[](double x, double y) {
                     // The curved meridians are an ellipse with half axes 0.2 and 0.42 (0.04 and
                     // 0.1764 are their squares); the tolerance 0.12 gives the line its width.
                     return std::fabs(y - 0.5) < 0.025 || std::fabs(x - 0.5) < 0.025
                            || (std::fabs((x - 0.5) * (x - 0.5) / 0.04 + (y - 0.5) * (y - 0.5) / 0.1764 - 1) < 0.12)
                            || std::fabs(y - 0.3) < 0.02 || std::fabs(y - 0.7) < 0.02;
                 },
                 kAzulClaro},
                {[](double x, double y) { return !circulo(x, y, 0.5, 0.5, 0.42); }, kBuraco}};
    case FiguraBotao::Filme: // a film strip with a play sign
        return {{[](double x, double y) { return retangulo(x, y, 0.1, 0.2, 0.9, 0.8); }, kRoxo},
                {[](double x, double y) {
                     // Holes repeat every 0.16 and are 0.08 wide: x = 0.34 leaves 0.04 and is a
                     // hole, x = 0.42 leaves 0.12 and is not. Between 0.12 and 0.14 fmod is
                     // negative, which counts as a hole too.
                     const bool hole = std::fmod(x - 0.14, 0.16) < 0.08 && x > 0.12 && x < 0.88;
                     return hole && (retangulo(x, y, 0, 0.24, 1, 0.3) || retangulo(x, y, 0, 0.7, 1, 0.76));
                 },
                 kBranco},
                {[](double x, double y) { return retangulo(x, y, 0.2, 0.36, 0.8, 0.64); }, kAzulClaro},
                {[](double x, double y) { return poligono(x, y, P{{0.42, 0.4}, {0.62, 0.5}, {0.42, 0.6}}); }, kBranco}};
    case FiguraBotao::Nota: // a note
        return {{[](double x, double y) {
                     // Each stem's right edge meets that of its note head (0.32 + 0.14 = 0.46),
                     // and the slanted beam joins the stems' tops.
                     return circulo(x, y, 0.32, 0.76, 0.14) || circulo(x, y, 0.72, 0.66, 0.14) || retangulo(x, y, 0.4, 0.16, 0.46, 0.76)
                            || retangulo(x, y, 0.8, 0.06, 0.86, 0.66) || poligono(x, y, P{{0.4, 0.16}, {0.86, 0.06}, {0.86, 0.2}, {0.4, 0.3}});
                 },
                 kLaranja}};
    case FiguraBotao::Disco: // a disc
        // The x > y test keeps one diagonal half of the ring as a shine; the centre is a real hole
        // that shows the background.
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.44); }, kCinza},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.41); }, 0xC8D6E5},
                {[](double x, double y) { return anel(x, y, 0.5, 0.5, 0.18, 0.3) && x > y; }, kAzulClaro},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.13); }, kCinza},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.07); }, kBuraco}};
    case FiguraBotao::Relogio: // a clock
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.42); }, kAzul},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.34); }, kBranco},
                {[](double x, double y) { return traco(x, y, 0.5, 0.5, 0.5, 0.24, 0.04) || traco(x, y, 0.5, 0.5, 0.68, 0.6, 0.04); }, kCinza}};
    case FiguraBotao::Informacao: // an information sign
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.42); }, kAzul},
                {[](double x, double y) { return circulo(x, y, 0.5, 0.28, 0.07) || retangulo(x, y, 0.44, 0.42, 0.56, 0.76); }, kBranco}};
    default:
        return {};
    }
}

// Tip pictures by index 0 to 3, layered like those of botao; another index gives an empty list.
std::vector<Camada> dica(int indice)
{
    using P = std::vector<std::pair<double, double>>;
    switch (indice) {
    case 0: // an idea
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.4, 0.32) || retangulo(x, y, 0.36, 0.55, 0.64, 0.74); }, kAmarelo},
                {[](double x, double y) { return retangulo(x, y, 0.36, 0.76, 0.64, 0.92); }, kCinza}};
    case 1:
        return botao(FiguraBotao::Informacao);
    case 2: // a warning
        return {{[](double x, double y) { return poligono(x, y, P{{0.5, 0.06}, {0.96, 0.92}, {0.04, 0.92}}); }, kLaranja},
                {[](double x, double y) { return retangulo(x, y, 0.45, 0.34, 0.55, 0.66) || circulo(x, y, 0.5, 0.78, 0.06); }, kBranco}};
    case 3: // done
        // Both strokes of the tick end at (0.44, 0.68), where their round ends close the corner.
        return {{[](double x, double y) { return circulo(x, y, 0.5, 0.5, 0.44); }, kVerde},
                {[](double x, double y) { return traco(x, y, 0.28, 0.52, 0.44, 0.68, 0.06) || traco(x, y, 0.44, 0.68, 0.74, 0.34, 0.06); },
                 kBranco}};
    default:
        return {};
    }
}

} // namespace

plat::Surface ImagemBotaoRibbon(FiguraBotao figura, int size)
{
    const std::vector<Camada> camadas = botao(figura);
    return camadas.empty() ? plat::Surface() : desenhar(camadas, size);
}

plat::Surface ImagemDica(int indice, int size)
{
    // An unknown index is caught here; a size out of range is left to desenhar, and both give an
    // empty surface.
    const std::vector<Camada> camadas = dica(indice);
    return camadas.empty() ? plat::Surface() : desenhar(camadas, size);
}

} // namespace vidlark
