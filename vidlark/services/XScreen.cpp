/*
 * Composes a picture of the program's own windows in memory and stores it as a JPEG file for the
 * error report. The capture settles the folder and a free file name first, then paints the
 * windows, moves the pixels into a DIB and has that write the file. Each step that fails ends the
 * capture with an empty path, so a path that is returned stands for a file whose writing was
 * reported as successful.
 */
#include "vidlark/services/XScreen.h"

#include <span>

#include <QFileInfo>

#include "platform/gdi/Screen.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/Folders.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/util/VL.h"

namespace vidlark {

namespace {

constexpr int32_t kJpegQuality = 75;

// How opaque a top-level window shows (layered windows by their alpha).
uint8_t windowOpacity(plat::HWND hwnd)
{
    if (!(plat::GetWindowLong(hwnd, plat::GWL_EXSTYLE) & plat::WS_EX_LAYERED))
        return 255;
    plat::DWORD key = 0, flags = 0;
    uint8_t alpha = 255;
    // A layered window may have only a colour key set; its alpha value then has no meaning, so it
    // counts as opaque.
    if (!plat::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags) || !(flags & plat::LWA_ALPHA))
        return 255;
    return alpha;
}

uint32_t blendChannel(uint32_t over, uint32_t under, uint32_t alpha, int shift)
{
    const uint32_t a = (over >> shift) & 0xFF;
    const uint32_t b = (under >> shift) & 0xFF;
    // Adding 127 rounds the division to the nearest value: 200 over 100 at alpha 128 is (25600 +
    // 12700 + 127) / 255 = 150. The result never exceeds 255, so it cannot spill into the next
    // channel once shifted back.
    return ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
}

} // namespace

plat::Surface XScreen::ImagemJanelas()
{
    const plat::SIZE screen = plat::ScreenSize();
    plat::Surface picture(screen.cx, screen.cy, 0xFF000000u);
    const std::vector<plat::HWND> windows = plat::TopLevelWindows();
    // Walked backwards so that the topmost window is painted last and covers those below it.
    // Blending needs this order too, as it mixes with what is already in the picture.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const plat::HWND hwnd = *it;
        const plat::Surface* surface = plat::GetWindowSurface(hwnd);
        plat::RECT rect{};
        if (!plat::IsWindowVisible(hwnd) || plat::IsIconic(hwnd) || !surface || surface->isNull()
            || !plat::GetWindowRect(hwnd, &rect))
            continue;
        const uint32_t alpha = windowOpacity(hwnd);
        if (alpha == 0)
            continue;
        for (int y = 0; y < surface->height(); ++y) {
            // Windows may stand partly off the screen, so each row and column is tested before it
            // is written: with rect.left at -10 the first ten columns are skipped.
            const int sy = rect.top + y;
            if (sy < 0 || sy >= picture.height())
                continue;
            const uint32_t* in = surface->row(y);
            uint32_t* out = picture.row(sy);
            for (int x = 0; x < surface->width(); ++x) {
                const int sx = rect.left + x;
                if (sx < 0 || sx >= picture.width())
                    continue;
                // GDI leaves the alpha byte at 0: the colour is what shows.
                const uint32_t colour = in[x] & 0xFFFFFFu;
                out[sx] = 0xFF000000u
                    | (alpha == 255 ? colour
                                    : blendChannel(colour, out[sx], alpha, 0) | blendChannel(colour, out[sx], alpha, 8)
                                          | blendChannel(colour, out[sx], alpha, 16));
            }
        }
    }
    return picture;
}

QString XScreen::PastaRelatorio()
{
    const auto folder = plat::engineWorkFolder(QStringLiteral("relatorio"));
    return folder ? folder.value() : QString();
}

QString XScreen::CapturarTela()
{
    return plat::guard(QString(), [&]() -> QString {
        const QString folder = PastaRelatorio();
        if (folder.isEmpty())
            return {};
        vellumark::VL vl;
        QString path;
        // Eight names are tried at most; if all are taken, path stays empty and the capture gives
        // up below without writing over a file.
        for (int attempt = 0; attempt < 8 && path.isEmpty(); ++attempt) {
            const QString candidate = folder + QLatin1Char('/') + vl.VL_GerarNumeroAleatorio(QStringLiteral("."), 4, 99)
                                      + QStringLiteral(".jpg");
            if (!QFileInfo::exists(candidate))
                path = candidate;
        }
        const plat::Surface picture = ImagemJanelas();
        if (path.isEmpty() || picture.isNull())
            return {};
        vellumark::c32bppDIB dib;
        if (!dib.InitializeDIB(picture.width(), picture.height()))
            return {};
        const auto* bytes = reinterpret_cast<const uint8_t*>(picture.bits());
        // Four bytes a pixel with no padding between rows. The factors are widened before
        // multiplying, so the size is not worked out in int.
        const std::span<const uint8_t> pixels(bytes, size_t(picture.width()) * size_t(picture.height()) * 4u);
        if (!dib.SetDIBbits(pixels, true, true, false, false))
            return {};
        if (!dib.SaveToFile_JPG(path, kJpegQuality, 0xFFFFFF, false))
            return {};
        return path;
    });
}

} // namespace vidlark
