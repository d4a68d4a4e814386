// The alpha image control with the GDI+ stand-in off: a full paint of a
// 512 x 512 picture turned by 30 degrees with its drop shadow, and the
// shaped hit region built from its alpha; beside Qt's raster engine drawing
// the same turned picture twice (shadow and picture) with QPainter on
// QImage, and a QRegion made from the picture's alpha mask. Each pair
// checks once, outside the timing, that both sides cover the same area:
// the pixels the paint changed, and the pixels inside the region. Qt's
// smooth transforms use threads: real time and the process's processor
// time are reported.
#include <benchmark/benchmark.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/MessageLoop.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "testing/GuiApp.h"

namespace {

// Even, so that kSide / 2 is an exact centre. The benchmarks count kSide * kSide = 262144 items an
// iteration: the source picture's pixels, not the larger area painted.
constexpr int kSide = 512;

// An opaque disc with a soft rim on a clear background.
uint32_t discPixel(int x, int y)
{
    // The centre is (256, 256) and the radius 248. Pixel (256, 8) has d2 = 61504 = r * r and is
    // opaque; (256, 7) has 62001 and is clear. Alpha is only 0 or 255, so one value suits straight
    // and premultiplied formats alike.
    const int dx = x - kSide / 2, dy = y - kSide / 2;
    const int d2 = dx * dx + dy * dy, r = kSide / 2 - 8;
    if (d2 > r * r)
        return 0;
    // At (300, 200), x ^ y is 484, cut to 228 (0xE4); green is 255 - 228 = 27, which gives
    // 0xFFE41B60.
    const uint32_t c = static_cast<uint32_t>((x ^ y) & 0xFF);
    return 0xFF000000u | c << 16 | (255 - c) << 8 | 0x60;
}

QGuiApplication& app()
{
    return testing_support::guiApplication();
}

// One form with the control on it, and the same picture as a QImage for Qt's side. `control` is
// looked up in `form`, so use it only while the scene lives.
struct Scene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::ZIDurirIdodi* control = nullptr;
    QImage picture{kSide, kSide, QImage::Format_ARGB32_Premultiplied};

    Scene()
    {
        // Set before app(): Qt chooses its platform plugin while the QGuiApplication is
        // constructed.
        qputenv("VIDLARK_GDIPLUS", "off");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app();
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::Surface s(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Both sides get the same pixels: the surface reaches the control as PNG bytes,
                // the QImage goes to Qt directly.
                s.setPixel(x, y, discPixel(x, y));
                reinterpret_cast<uint32_t*>(picture.scanLine(y))[x] = discPixel(x, y);
            }
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        // Lengths are 15 units a pixel: 800 * 15 here matches paintQt's 800 x 800 target, and the
        // control's 740 * 15 puts its centre at 370, where paintQt turns the picture.
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(800 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(800 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName);
        c.name = QStringLiteral("pic");
        c.width = c.height = 740 * 15;
        c.properties.WriteProperty(QStringLiteral("Image"), plat::forms::StdPicture::fromSurface(s)->toPng());
        c.properties.WriteProperty(QStringLiteral("Scaler"), int32_t(3));
        c.properties.WriteProperty(QStringLiteral("Angle"), int32_t(30));
        c.properties.WriteProperty(QStringLiteral("Props"), int32_t(vellumark::ZIDurirIdodi::propStretchQuality
                                                                    | vellumark::ZIDurirIdodi::propRotateEnabled
                                                                    | vellumark::ZIDurirIdodi::propShadowEnabled));
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Load();
        form->Show();
        plat::DoEvents();
        control = form->control<vellumark::ZIDurirIdodi>(QStringLiteral("pic"));
    }
};

// The null rectangle marks the whole window; UpdateWindow then paints before it returns, so the
// paint's cost falls inside the call. Without the invalidation there would be nothing to paint.
void paintOurs(Scene& s)
{
    plat::InvalidateRect(s.form->hWnd(), nullptr, false);
    plat::UpdateWindow(s.form->hWnd());
}

void paintQt(const QImage& picture, const QImage& shadow, QImage& target)
{
    // Clears the previous iteration, or the half-opaque shadow would build up, and sets the white
    // that paintsAgree counts against.
    target.fill(0xFFFFFFFF);
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is turned about its own centre, then moved to (370, 370). Turned by 30 degrees,
    // the 512 square spans 512 * (0.866 + 0.5), about 699 pixels, and fits in 740.
    p.translate(370, 370);
    p.rotate(30);
    p.setOpacity(0.5);
    // The offset of (2, 2) turns with the picture and lands at about (0.7, 2.7) on the target. The
    // shadow goes first so that the picture covers all but its rim.
    p.drawImage(-kSide / 2 + 2, -kSide / 2 + 2, shadow);
    p.setOpacity(1.0);
    p.drawImage(-kSide / 2, -kSide / 2, picture);
}

// Pixels of a 32-bit surface that differ from `background` by more than a
// few levels in any colour.
int64_t coveredPixels(const uint8_t* bits, size_t stride, int width, int height, uint32_t background)
{
    int64_t n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bytes 0 to 2 are blue, green and red, hence the shift by 8 * c; alpha is left out.
            // `stride` is in bytes.
            const uint8_t* p = bits + size_t(y) * stride + size_t(x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int((background >> (8 * c)) & 0xFF)) > 4) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Within 2 percent of each other (the edges of a turned disc and of its
// shadow are drawn with other weights on each side).
std::string sameCover(const char* what, int64_t ours, int64_t theirs)
{
    // An empty string means agreement. Zero on Qt's side never agrees, so two blank results cannot
    // pass.
    if (theirs > 0 && std::abs(double(ours - theirs)) <= 0.02 * double(theirs))
        return {};
    return std::string(what) + ": " + std::to_string(ours) + " pixels beside " + std::to_string(theirs);
}

bool paintsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "AlphaImagePaintTurned", [] {
        Scene s;
        paintOurs(s);
        const plat::Surface* surface = plat::GetWindowSurface(s.form->hWnd());
        if (!surface || surface->width() < 740 || surface->height() < 740)
            return std::string("no surface");
        // The form's colour is read from its own surface, as it need not be the white of Qt's
        // target.
        const uint32_t background = surface->pixel(surface->width() - 1, surface->height() - 1);
        const int64_t ours = coveredPixels(reinterpret_cast<const uint8_t*>(surface->bits()), size_t(surface->width()) * 4, surface->width(),
                                           surface->height(), background);
        QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
        paintQt(s.picture, s.picture.convertToFormat(QImage::Format_Alpha8), target);
        const int64_t theirs = coveredPixels(target.constBits(), size_t(target.bytesPerLine()), 800, 800, 0xFFFFFFFF);
        return sameCover("painted", ours, theirs);
    });
}

int64_t regionArea(const std::vector<plat::RECT>& rects)
{
    // Right and bottom are exclusive here. The sum is the area only while the rectangles do not
    // overlap.
    int64_t area = 0;
    for (const plat::RECT& r : rects)
        area += int64_t(r.right - r.left) * (r.bottom - r.top);
    return area;
}

QRegion qtRegion(const QImage& picture)
{
    QTransform turn;
    turn.rotate(30);
    // transformed() returns an image large enough for the whole turned picture, so no translation
    // is needed; only the area is compared, not the position.
    const QImage turned = picture.transformed(turn, Qt::SmoothTransformation);
    return QRegion(QBitmap::fromImage(turned.createAlphaMask()));
}

bool regionsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "AlphaImageHitRegion", [] {
        Scene s;
        // The same calls in the same order as the timed loop, so the region checked is reached the
        // way the timed one is.
        s.control->HitTest(0);
        s.control->HitTest(3);
        const std::optional<plat::Region> ours = plat::GetRegion(s.control->hitRegion());
        if (!ours)
            return std::string("no hit region");
        int64_t theirs = 0;
        // QRect's width() and height() already include the last column and row, unlike the plain
        // differences in regionArea.
        for (const QRect& r : qtRegion(s.picture))
            theirs += int64_t(r.width()) * r.height();
        return sameCover("inside", regionArea(ours->rects()), theirs);
    });
}

void AlphaImagePaintTurned_Ours(benchmark::State& state)
{
    if (!paintsAgree(state))
        return;
    // Built outside the loop: loading the form and its first showing are not timed.
    Scene s;
    for (auto _ : state)
        paintOurs(s);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void AlphaImagePaintTurned_QPainter(benchmark::State& state)
{
    if (!paintsAgree(state))
        return;
    Scene s;
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    // The shadow's alpha is extracted once, so Qt's timing covers the fill and the two drawings
    // only.
    const QImage shadow = s.picture.convertToFormat(QImage::Format_Alpha8);
    for (auto _ : state)
        paintQt(s.picture, shadow, target);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void AlphaImageHitRegion_Ours(benchmark::State& state)
{
    if (!regionsAgree(state))
        return;
    Scene s;
    for (auto _ : state) {
        s.control->HitTest(0);
        s.control->HitTest(3);
        benchmark::DoNotOptimize(s.control->hitRegion());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void AlphaImageHitRegion_QRegion(benchmark::State& state)
{
    if (!regionsAgree(state))
        return;
    Scene s;
    for (auto _ : state)
        benchmark::DoNotOptimize(qtRegion(s.picture).rectCount());
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

} // namespace

// Wall-clock time decides the number of iterations, and processor time is summed over all the
// process's threads, not just the calling one.
BENCHMARK(AlphaImagePaintTurned_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaImagePaintTurned_QPainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaImageHitRegion_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(AlphaImageHitRegion_QRegion)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
