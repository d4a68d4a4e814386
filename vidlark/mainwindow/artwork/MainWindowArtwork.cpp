#include "vidlark/mainwindow/artwork/MainWindowArtwork.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/artwork/Canvas.h"

namespace vidlark::artwork {

namespace {

using vellumark::artwork::Canvas;
using vellumark::artwork::opaque;
using vellumark::artwork::Rgb;

constexpr int kLargura = 496;
constexpr int kAltura = 248;
// The window's own colour (&H00C0C0FF&), under the picture.
constexpr Rgb kFundo = 0xFFC0C0;
constexpr Rgb kBorda = 0xB04040;
constexpr Rgb kTexto = 0x5A0E0E;
constexpr Rgb kBranco = 0xFFFFFF;

double distanciaSegmento(double x, double y, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double t = std::clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

bool caixaArredondada(double x, double y, double l, double t, double r, double b, double raio)
{
    const double cx = std::clamp(x, l + raio, r - raio);
    const double cy = std::clamp(y, t + raio, b - raio);
    return std::hypot(x - cx, y - cy) <= raio;
}

// Paints the box with what `cor` gives at each of 4 x 4 samples a pixel
// (alpha 0: the picture below shows).
void sombrear(Canvas& tela, int l, int t, int r, int b, const std::function<uint32_t(double, double)>& cor)
{
    for (int py = std::max(0, t); py < std::min(tela.height(), b); ++py)
        for (int px = std::max(0, l); px < std::min(tela.width(), r); ++px) {
            double soma[3] = {0, 0, 0};
            const Rgb baixo = tela.at(px, py);
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const uint32_t c = cor(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4);
                    const Rgb usar = (c >> 24) ? (c & 0xFFFFFF) : baixo;
                    for (int k = 0; k < 3; ++k)
                        soma[k] += (usar >> (8 * k)) & 0xFF;
                }
            Rgb saida = 0;
            for (int k = 0; k < 3; ++k)
                saida |= Rgb(std::lround(soma[k] / 16)) << (8 * k);
            tela.set(px, py, saida);
        }
}

// A computer asleep: the screen with closed eyes and a yawn, "Z"s rising,
// the power sign on its stand.
void computadorDormindo(Canvas& tela)
{
    sombrear(tela, 14, 40, 170, 232, [](double x, double y) -> uint32_t {
        // The stand and its foot.
        if (caixaArredondada(x, y, 40, 208, 144, 224, 6))
            return opaque(0x8A8F99);
        if (x > 80 && x < 104 && y > 178 && y < 210)
            return opaque(0xA4A9B3);
        // The case and its screen.
        if (!caixaArredondada(x, y, 18, 60, 166, 184, 12))
            return 0;
        if (!caixaArredondada(x, y, 28, 70, 156, 164, 6))
            return opaque(y > 172 ? 0x9AA0AA : 0xC9CDD4);
        // The face: closed eyes, a small round mouth.
        for (const double olho : {66.0, 118.0})
            if (y > 103 && std::abs(std::hypot(x - olho, y - 98) - 10) < 2.2)
                return opaque(0x1E2A44);
        if (std::hypot((x - 92) / 9, (y - 136) / 7) <= 1)
            return opaque(0x1E2A44);
        if (std::hypot((x - 62) / 8, (y - 126) / 5) <= 1 || std::hypot((x - 122) / 8, (y - 126) / 5) <= 1)
            return opaque(0xF2A3A3);
        return opaque(vellumark::artwork::mix(0x7FB2F0, 0x2F6FC8, (y - 70) / 94));
    });
    // The power sign on the case's chin.
    sombrear(tela, 84, 166, 100, 182, [](double x, double y) -> uint32_t {
        const double r = std::hypot(x - 92, y - 174);
        const bool anel = r > 4.2 && r < 6.4 && !(y < 172 && std::abs(x - 92) < 2.6);
        const bool haste = std::abs(x - 92) < 1.1 && y > 166.5 && y < 174;
        return anel || haste ? opaque(0x2EA043) : 0;
    });
    // "Z z z" going up.
    tela.text(132, 42, QStringLiteral("Z"), 22, true, 0x2F6FC8);
    tela.text(152, 24, QStringLiteral("z"), 16, true, 0x2F6FC8);
    tela.text(164, 10, QStringLiteral("z"), 12, true, 0x2F6FC8);
}

plat::Surface fundoContagem()
{
    Canvas tela(kLargura, kAltura, kFundo);
    // A soft band at the top and a frame around the window.
    for (int y = 0; y < kAltura; ++y)
        tela.hline(0, kLargura - 1, y, vellumark::artwork::mix(0xFFE4E4, kFundo, std::min(1.0, y / 120.0)));
    tela.outline(0, 0, kLargura - 1, kAltura - 1, kBorda);
    tela.outline(1, 1, kLargura - 2, kAltura - 2, 0xE8A0A0);
    computadorDormindo(tela);
    // The place of the seconds: a white disc with a red ring.
    sombrear(tela, 372, 16, 470, 88, [](double x, double y) -> uint32_t {
        const double r = std::hypot((x - 420.5) / 46, (y - 52.5) / 34);
        if (r > 1)
            return 0;
        return opaque(r > 0.9 ? 0xC0392B : kBranco);
    });
    tela.text(186, 22, QStringLiteral("Atenção!"), 20, true, 0xA01818);
    tela.text(186, 56, QStringLiteral("O computador será desligado"), 12, false, kTexto);
    tela.text(186, 74, QStringLiteral("automaticamente quando a"), 12, false, kTexto);
    tela.text(186, 92, QStringLiteral("contagem chegar a zero."), 12, false, kTexto);
    tela.text(186, 118, QStringLiteral("Para cancelar o desligamento,"), 12, true, kTexto);
    tela.text(186, 134, QStringLiteral("clique no botão abaixo."), 12, true, kTexto);
    tela.text(392, 92, QStringLiteral("segundos"), 11, false, kTexto);
    return tela.surface();
}

// A white cross on a red disc. The button shows a picture without its
// alpha, leaving out its mask colour: the corners are that grey, and the
// disc's soft edge runs into the button's light face.
plat::Surface botaoCancelar()
{
    constexpr Rgb kMascara = 0xC0C0C0;
    constexpr Rgb kFace = 0xF2F2F2;
    plat::Surface desenho = vellumark::artwork::shadedPicture(32, [](double x, double y) -> uint32_t {
        const double r = std::hypot(x - 16, y - 16);
        if (r > 15)
            return 0;
        if (r > 13.6)
            return opaque(0x8A1010);
        if (distanciaSegmento(x, y, 10, 10, 22, 22) <= 2.2 || distanciaSegmento(x, y, 22, 10, 10, 22) <= 2.2)
            return opaque(kBranco);
        return opaque(vellumark::artwork::mix(0xF0625A, 0xB81C1C, y / 32));
    });
    for (int y = 0; y < desenho.height(); ++y)
        for (int x = 0; x < desenho.width(); ++x) {
            const uint32_t p = desenho.pixel(x, y);
            const uint32_t a = p >> 24;
            Rgb c = kMascara;
            if (a > 0) {
                c = 0;
                for (int shift : {0, 8, 16})
                    c |= std::min<Rgb>(255, ((p >> shift) & 0xFF) + ((kFace >> shift) & 0xFF) * (255 - a) / 255) << shift;
            }
            desenho.setPixel(x, y, opaque(c));
        }
    return desenho;
}

} // namespace

std::vector<vellumark::artwork::Piece> mainWindowPieces()
{
    return {{QStringLiteral("FrmUnload.Picture.png"), fundoContagem()}, {QStringLiteral("FrmUnload.Cancelar.png"), botaoCancelar()}};
}

} // namespace vidlark::artwork
