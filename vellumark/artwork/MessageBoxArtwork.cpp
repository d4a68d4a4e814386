// The message box's icons and sounds.
//
// Icons (USMSGBOX/101-104), 48 x 48 with alpha, anti-aliased from 4 x 4
// samples a pixel: 1 a white "i" on a blue disc, 2 a black "!" in a yellow
// triangle, 3 a white "?" on a blue globe, 4 a white cross on a red disc.
//
// Sounds (SOUNDS/101-103), PCM WAVE files at 44,100 Hz, 2 channels, 16 bits:
// 101 a two-note chime of 0.6 s (information and question), 102 three
// falling notes of 1.2 s (warning), 103 two low notes of 0.7 s (error).

#include "vellumark/artwork/Artwork.h"
#include "vellumark/artwork/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include <QtEndian>

namespace vellumark::artwork {

namespace {

constexpr int IconSize = 48;
constexpr double Centre = IconSize / 2.0;

uint32_t opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

uint32_t blend(uint32_t a, uint32_t b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [&](int shift) {
        return static_cast<uint32_t>(std::lround(((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

double distance(double x, double y, double cx, double cy)
{
    return std::hypot(x - cx, y - cy);
}

bool inRoundedBar(double x, double y, double cx, double top, double bottom, double halfWidth)
{
    const double cy = std::clamp(y, top, bottom);
    return distance(x, y, cx, cy) <= halfWidth;
}

// A disc shaded from `light` at the top to `dark` at the bottom, with a
// darker rim; `glyph` says where the white sign covers it.
Shader disc(uint32_t light, uint32_t dark, uint32_t rim, const std::function<bool(double, double)>& glyph)
{
    return [=](double x, double y) -> uint32_t {
        const double d = distance(x, y, Centre, Centre);
        if (d > 22.5)
            return 0;
        if (d > 21)
            return opaque(rim);
        if (glyph(x, y))
            return opaque(0xFFFFFF);
        // A soft highlight towards the top left.
        const double shine = std::max(0.0, 1 - distance(x, y, Centre - 6, Centre - 9) / 16) * 0.35;
        return opaque(blend(blend(light, dark, (y - 2) / 44), 0xFFFFFF, shine));
    };
}

bool informationGlyph(double x, double y)
{
    return distance(x, y, Centre, 13.5) <= 3.2 || inRoundedBar(x, y, Centre, 20, 35, 2.8);
}

bool questionGlyph(double x, double y)
{
    // The hook: a ring round (24, 17) open at its lower left, then the stem and the dot.
    const double d = distance(x, y, Centre, 17);
    double angle = std::atan2(y - 17, x - Centre) * 180 / std::numbers::pi; // 0 right, 90 down
    if (angle < 0)
        angle += 360;
    const bool hook = d >= 4.2 && d <= 8.8 && !(angle > 95 && angle < 200);
    const bool stem = x >= Centre - 2.3 && x <= Centre + 2.3 && y >= 22 && y <= 29.5;
    return hook || stem || distance(x, y, Centre, 35) <= 2.9;
}

bool errorGlyph(double x, double y)
{
    const double u = x - Centre, v = y - Centre;
    const bool withinArms = std::abs(u) <= 10.5 && std::abs(v) <= 10.5;
    return withinArms && (std::abs(u - v) <= 3.8 || std::abs(u + v) <= 3.8);
}

uint32_t warningShade(double x, double y)
{
    // A triangle with rounded-looking corners: apex at (24, 4), base at y 43.
    const double top = 4, bottom = 43, halfBase = 22;
    if (y < top || y > bottom)
        return 0;
    const double half = (y - top) / (bottom - top) * halfBase;
    const double edge = half - std::abs(x - Centre);
    if (edge < 0)
        return 0;
    if (edge < 1.8 || y > bottom - 1.6)
        return opaque(0xB98A00);
    if (inRoundedBar(x, y, Centre, 15, 30, 2.6) || distance(x, y, Centre, 36) <= 2.8)
        return opaque(0x1A1A1A);
    return opaque(blend(0xFFE45C, 0xF2B600, (y - top) / (bottom - top)));
}

// ---- sounds ----

struct Note {
    double frequency; // Hz
    double start;     // seconds
    double length;    // seconds
};

QByteArray wave(double seconds, const std::vector<Note>& notes, double level)
{
    constexpr int Rate = 44100;
    constexpr int Channels = 2;
    constexpr int Bits = 16;
    const int frames = static_cast<int>(std::lround(seconds * Rate));
    QByteArray data(frames * Channels * 2, '\0');
    auto* out = reinterpret_cast<uchar*>(data.data());
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double v = 0;
        for (const Note& n : notes) {
            const double local = t - n.start;
            if (local < 0 || local >= n.length)
                continue;
            // A short rise, then a decay to silence at the note's end.
            const double envelope = std::min(1.0, local / 0.008) * std::pow(1 - local / n.length, 2.0);
            const double phase = 2 * std::numbers::pi * n.frequency * local;
            v += envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase)) / 1.4;
        }
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(v * level, -1.0, 1.0) * 32767));
        for (int c = 0; c < Channels; ++c)
            qToLittleEndian<int16_t>(sample, out + (i * Channels + c) * 2);
    }
    QByteArray file;
    auto put32 = [&](uint32_t v) {
        uchar b[4];
        qToLittleEndian<uint32_t>(v, b);
        file.append(reinterpret_cast<const char*>(b), 4);
    };
    auto put16 = [&](uint16_t v) {
        uchar b[2];
        qToLittleEndian<uint16_t>(v, b);
        file.append(reinterpret_cast<const char*>(b), 2);
    };
    file.append("RIFF");
    put32(static_cast<uint32_t>(36 + data.size()));
    file.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(Channels);
    put32(Rate);
    put32(Rate * Channels * Bits / 8);
    put16(Channels * Bits / 8);
    put16(Bits);
    file.append("data");
    put32(static_cast<uint32_t>(data.size()));
    file.append(data);
    return file;
}

} // namespace

std::vector<Piece> messageBoxPieces()
{
    std::vector<Piece> pieces;
    pieces.push_back({QStringLiteral("USMSGBOX/101.png"), shadedPicture(IconSize, disc(0x4C9BEA, 0x1456B4, 0x0E3F86, informationGlyph)), {}});
    pieces.push_back({QStringLiteral("USMSGBOX/102.png"), shadedPicture(IconSize, warningShade), {}});
    pieces.push_back({QStringLiteral("USMSGBOX/103.png"), shadedPicture(IconSize, disc(0x5AA8F0, 0x1D5FB8, 0x123F80, questionGlyph)), {}});
    pieces.push_back({QStringLiteral("USMSGBOX/104.png"), shadedPicture(IconSize, disc(0xF0625A, 0xB81C1C, 0x8A1010, errorGlyph)), {}});
    pieces.push_back({QStringLiteral("SOUNDS/101.wav"), {}, wave(0.6, {{1318.5, 0, 0.35}, {1046.5, 0.12, 0.48}}, 0.45)});
    pieces.push_back({QStringLiteral("SOUNDS/102.wav"), {}, wave(1.2, {{987.8, 0, 0.5}, {784.0, 0.3, 0.5}, {587.3, 0.6, 0.6}}, 0.45)});
    pieces.push_back({QStringLiteral("SOUNDS/103.wav"), {}, wave(0.7, {{330.0, 0, 0.35}, {247.0, 0.25, 0.45}}, 0.5)});
    return pieces;
}

} // namespace vellumark::artwork
