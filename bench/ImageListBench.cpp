// Image lists beside what a user would otherwise use, GDI+ stand-in off.
//   ImageListAppendRender: 100 (and 1000) icons of 32 x 32 appended to a
//                    new list and each drawn once onto a DC, beside the same
//                    with QPainter drawing into a QImage strip and from it.
//   ImageListImport: the list of 1000 read back from its stream (the strip
//                    PNG decoded), beside libpng decoding the same PNG and
//                    premultiplying its pixels.
// Each pair checks once, outside the timing, that both sides end with the
// same pixels: the colours drawn onto the target, and the strip read.
#include <png.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace {

[[maybe_unused]] const bool g_gdiplusOff = qputenv("VIDLARK_GDIPLUS", "off");

constexpr int kIcons = 1000;
constexpr int kSide = 32;

// Icon n: a disc of its own colour with a soft edge on transparency.
uint32_t iconPixel(int n, int x, int y)
{
    const int dx = 2 * x - kSide + 1, dy = 2 * y - kSide + 1;
    const int d2 = dx * dx + dy * dy;
    const int a = d2 < 26 * 26 ? 255 : d2 < 31 * 31 ? 128 : 0;
    const uint32_t c = uint32_t(n * 2654435761u) & 0xFFFFFF;
    auto ch = [&](int shift) { return ((c >> shift) & 0xFF) * uint32_t(a) / 255; };
    return (uint32_t(a) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

std::vector<std::unique_ptr<vellumark::c32bppDIB>>& icons()
{
    static std::vector<std::unique_ptr<vellumark::c32bppDIB>> all = [] {
        std::vector<std::unique_ptr<vellumark::c32bppDIB>> v;
        for (int n = 0; n < kIcons; ++n) {
            auto dib = std::make_unique<vellumark::c32bppDIB>();
            dib->InitializeDIB(kSide, kSide);
            for (int y = 0; y < kSide; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(dib->BitsPointer() + (kSide - 1 - y) * dib->scanWidth());
                for (int x = 0; x < kSide; ++x)
                    row[x] = iconPixel(n, x, y);
            }
            dib->Alpha(vellumark::ENUM_ALPHA_TYPE::AlphaComplex);
            v.push_back(std::move(dib));
        }
        return v;
    }();
    return all;
}

std::vector<QImage>& qtIcons()
{
    static std::vector<QImage> all = [] {
        std::vector<QImage> v;
        for (int n = 0; n < kIcons; ++n) {
            QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    img.setPixel(x, y, iconPixel(n, x, y));
            v.push_back(img);
        }
        return v;
    }();
    return all;
}

struct Target {
    plat::HDC dc = plat::CreateCompatibleDC(0);
    plat::HBITMAP bmp = 0;
    plat::HGDIOBJ old = 0;
    uint8_t* bits = nullptr;
    Target()
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = kSide;
        bi.bmiHeader.biHeight = -kSide;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &p);
        bits = static_cast<uint8_t*>(p);
        old = plat::SelectObject(dc, bmp);
    }
    ~Target()
    {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
};

// Ours: a new list, `count` icons appended, each drawn once onto the target.
void appendAndRenderOurs(int count, Target& target)
{
    auto lists = vellumark::cImageLists::create();
    vellumark::cListImages& images = *lists->Add(kSide, kSide, QStringLiteral("icons"))->Images();
    for (int n = 0; n < count; ++n)
        images.AddImageEntry(*icons()[size_t(n)], {}, {}, {}, true, 1);
    for (int n = 1; n <= count; ++n)
        images.Render(n, target.dc, 0, 0);
    benchmark::DoNotOptimize(images.Count());
}

void appendAndRenderQt(int count, QImage& target)
{
    QImage strip(kSide * count, kSide, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int n = 0; n < count; ++n)
            p.drawImage(n * kSide, 0, qtIcons()[size_t(n)]);
    }
    QPainter p(&target);
    for (int n = 0; n < count; ++n)
        p.drawImage(QPoint(0, 0), strip, QRect(n * kSide, 0, kSide, kSide));
    benchmark::DoNotOptimize(target.constBits());
}

// Both targets start black and end with the same colours (drawing onto a
// DC leaves alpha to GDI); each icon blends over the ones before it, so the
// blends' rounding may add up by a level or two on the rims.
bool appendRenderAgrees(benchmark::State& state, int count)
{
    return bench::requireAgreement(state, "ImageListAppendRender/" + std::to_string(count), [count] {
        Target target;
        std::fill_n(target.bits, size_t(kSide) * kSide * 4, uint8_t(0));
        appendAndRenderOurs(count, target);
        QImage qt(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        qt.fill(Qt::transparent);
        appendAndRenderQt(count, qt);
        return bench::samePixels("colours", target.bits, size_t(kSide) * 4, qt.constBits(), size_t(qt.bytesPerLine()), kSide, kSide, 2, false,
                                 false);
    });
}

void ImageListAppendRender_Ours(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!appendRenderAgrees(state, count))
        return;
    Target target;
    for (auto _ : state)
        appendAndRenderOurs(count, target);
    state.SetItemsProcessed(state.iterations() * count);
}

void ImageListAppendRender_QPainterStrip(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!appendRenderAgrees(state, count))
        return;
    QImage target(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        appendAndRenderQt(count, target);
    state.SetItemsProcessed(state.iterations() * count);
}

const QByteArray& listStream()
{
    static const QByteArray stream = [] {
        auto lists = vellumark::cImageLists::create();
        vellumark::cListImages& images = *lists->Add(kSide, kSide, QStringLiteral("icons"))->Images();
        for (auto& icon : icons())
            images.AddImageEntry(*icon, {}, {}, {}, true, 1);
        QByteArray out;
        lists->ExportImageList(1, out);
        return out;
    }();
    return stream;
}

// The strip's PNG inside the stream.
QByteArray stripPng()
{
    const QByteArray& stream = listStream();
    int32_t T = 0;
    std::memcpy(&T, stream.constData() + 8, 4);
    return stream.mid(T + 6);
}

// libpng's reading of the strip, premultiplied as the bitmap holds pixels;
// rows top first.
void libpngStrip(const QByteArray& png, std::vector<uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.constData(), size_t(png.size()));
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint32_t a = pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            pixels[i + size_t(c)] = uint8_t(pixels[i + size_t(c)] * a / 255);
    }
}

bool importAgrees(benchmark::State& state)
{
    return bench::requireAgreement(state, "ImageListImport", [] {
        auto lists = vellumark::cImageLists::create();
        if (!lists->ImportImageList(listStream()))
            return std::string("not imported");
        const vellumark::c32bppDIB& strip = lists->Item(1)->Images()->strip();
        std::vector<uint8_t> theirs(size_t(kSide) * kSide * kIcons * 4);
        libpngStrip(stripPng(), theirs);
        if (size_t(strip.Width()) * size_t(strip.Height()) * 4 != theirs.size())
            return "a strip of " + std::to_string(strip.Width()) + " x " + std::to_string(strip.Height());
        return bench::samePixels("strip", strip.BitsPointer(), size_t(strip.scanWidth()), theirs.data(), size_t(strip.Width()) * 4, strip.Width(),
                                 strip.Height(), 0, true);
    });
}

void ImageListImport_Ours(benchmark::State& state)
{
    if (!importAgrees(state))
        return;
    const QByteArray& stream = listStream();
    for (auto _ : state) {
        auto lists = vellumark::cImageLists::create();
        benchmark::DoNotOptimize(lists->ImportImageList(stream));
    }
}

void ImageListImport_Libpng(benchmark::State& state)
{
    if (!importAgrees(state))
        return;
    const QByteArray png = stripPng();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * kIcons * 4);
    for (auto _ : state) {
        libpngStrip(png, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}

} // namespace

BENCHMARK(ImageListAppendRender_Ours)->Arg(100)->Arg(1000)->ArgName("images")->Unit(benchmark::kMillisecond);
BENCHMARK(ImageListAppendRender_QPainterStrip)->Arg(100)->Arg(1000)->ArgName("images")->Unit(benchmark::kMillisecond);
BENCHMARK(ImageListImport_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageListImport_Libpng)->Unit(benchmark::kMillisecond);
