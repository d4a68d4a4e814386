// Image lists beside what a user would otherwise use, GDI+ stand-in off.
//   AppendAndRender: 1000 icons of 32 x 32 appended to a list and each drawn
//                    once onto a DC, beside the same with QPainter drawing
//                    into a QImage strip and from it.
//   Import:          that list read back from its stream (the strip PNG
//                    decoded), beside libpng decoding the same PNG.
#include <png.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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
    Target()
    {
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = kSide;
        bi.bmiHeader.biHeight = -kSide;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp = plat::CreateDIBSection(dc, &bi, plat::DIB_RGB_COLORS, &bits);
        old = plat::SelectObject(dc, bmp);
    }
    ~Target()
    {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bmp);
        plat::DeleteDC(dc);
    }
};

void BM_AppendAndRender_ImageList(benchmark::State& state)
{
    Target target;
    for (auto _ : state) {
        auto lists = vellumark::cImageLists::create();
        vellumark::cListImages& images = *lists->Add(kSide, kSide, QStringLiteral("icons"))->Images();
        for (auto& icon : icons())
            images.AddImageEntry(*icon, {}, {}, {}, true, 1);
        for (int n = 1; n <= kIcons; ++n)
            images.Render(n, target.dc, 0, 0);
        benchmark::DoNotOptimize(images.Count());
    }
}
BENCHMARK(BM_AppendAndRender_ImageList)->Unit(benchmark::kMillisecond);

void BM_AppendAndRender_QPainterStrip(benchmark::State& state)
{
    QImage target(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QImage strip(kSide * kIcons, kSide, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        {
            QPainter p(&strip);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (int n = 0; n < kIcons; ++n)
                p.drawImage(n * kSide, 0, qtIcons()[size_t(n)]);
        }
        QPainter p(&target);
        for (int n = 0; n < kIcons; ++n)
            p.drawImage(QPoint(0, 0), strip, QRect(n * kSide, 0, kSide, kSide));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_AppendAndRender_QPainterStrip)->Unit(benchmark::kMillisecond);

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

void BM_Import_ImageList(benchmark::State& state)
{
    const QByteArray& stream = listStream();
    for (auto _ : state) {
        auto lists = vellumark::cImageLists::create();
        benchmark::DoNotOptimize(lists->ImportImageList(stream));
    }
}
BENCHMARK(BM_Import_ImageList)->Unit(benchmark::kMillisecond);

void BM_Import_LibpngStrip(benchmark::State& state)
{
    const QByteArray& stream = listStream();
    int32_t T = 0;
    std::memcpy(&T, stream.constData() + 8, 4);
    const QByteArray png = stream.mid(T + 6);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * kIcons * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.constData(), size_t(png.size()));
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Import_LibpngStrip)->Unit(benchmark::kMillisecond);

} // namespace
