// vidlark_burner_pictures <folder>: draws the burner window's button
// pictures (24 x 24, transparent around) into the program's Media folder:
// Burn.png (a disc), Cancel.png (a red circle with a cross), Folder.png,
// Add.png (a green plus) and Remove.png (a red minus).

#include <cmath>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QSaveFile>

#include "platform/forms/PictureCodec.h"
#include "platform/gdi/Surface.h"

namespace {

// The shapes below carry their own coordinates (centre 12.0, edges up to 22), so changing this
// alone crops or pads the pictures instead of scaling them.
constexpr int kSize = 24;

uint32_t opaque(uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// A picture whose pixels the function gives (0: transparent).
plat::Surface draw(const std::function<uint32_t(double x, double y)>& pixel)
{
    // Each pixel is sampled at its centre, 0.5 to 23.5, so the middle at 12.0 falls between pixels
    // 11 and 12 and round shapes come out symmetrical.
    plat::Surface s(kSize, kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            s.setPixel(x, y, pixel(x + 0.5, y + 0.5));
    return s;
}

double distance(double x, double y)
{
    return std::hypot(x - 12.0, y - 12.0);
}

plat::Surface disc()
{
    return draw([](double x, double y) -> uint32_t {
        const double r = distance(x, y);
        if (r > 11.0 || r < 2.5)
            return 0;
        if (r > 10.0 || r < 3.5)
            return opaque(0x5A6B7C);
        // A light sheen across the upper left.
        const double sheen = (24.0 - x - y) / 48.0;
        // Inside the ring x + y runs from about 10 to 38, so the sheen adds or takes at most 18:
        // grey stays within 158 to 194, and even grey + 20 fits its byte without carrying into the
        // next channel.
        const int grey = 0xB0 + int(sheen * 0x40);
        return opaque(uint32_t(grey) << 16 | uint32_t(grey + 8) << 8 | uint32_t(grey + 20));
    });
}

plat::Surface cancel()
{
    return draw([](double x, double y) -> uint32_t {
        const double r = distance(x, y);
        if (r > 11.0)
            return 0;
        const double u = x - 12.0;
        const double v = y - 12.0;
        if (r < 7.5 && (std::fabs(u - v) < 1.9 || std::fabs(u + v) < 1.9))
            return opaque(0xFFFFFF);
        return opaque(r > 10.0 ? 0x9C1C1C : 0xD83A3A);
    });
}

plat::Surface folderPicture()
{
    return draw([](double x, double y) -> uint32_t {
        // The tab is tested before the body because both cover the row at y = 7.5: the tab's
        // colour wins there up to x = 10, and the body's border takes the rest.
        if (y >= 5 && y < 8 && x >= 2 && x < 10)
            return opaque(0xC8962A);
        if (y >= 7 && y < 20 && x >= 2 && x < 22)
            return (y < 8 || y >= 19 || x < 3 || x >= 21) ? opaque(0xA8781C) : opaque(0xF2C04A);
        return 0;
    });
}

// Without the vertical bar the same drawing is the minus.
plat::Surface plus(bool vertical, uint32_t colour)
{
    return draw([=](double x, double y) -> uint32_t {
        const bool across = y >= 10 && y < 14 && x >= 4 && x < 20;
        const bool down = vertical && x >= 10 && x < 14 && y >= 4 && y < 20;
        return across || down ? opaque(colour) : 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vidlark_burner_pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    const std::pair<const char*, plat::Surface> pictures[] = {
        {"Burn.png", disc()}, {"Cancel.png", cancel()}, {"Folder.png", folderPicture()}, {"Add.png", plus(true, 0x2E9A3A)}, {"Remove.png", plus(false, 0xC83232)},
    };
    for (const auto& [name, pixels] : pictures) {
        // QSaveFile replaces the target only at commit, so a failed write leaves an earlier
        // picture as it was. A folder that could not be made shows up here as a failing open.
        QSaveFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(plat::forms::encodePng(pixels)) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
