// The bitmap's BMP loading and saving (the GDI+ stand-in off) beside Qt's
// BMP reader and writer on the same 3840 x 2160 pictures: 32-bit rows (read
// directly), 24-bit rows (through the picture loader), and 24-bit and
// 32-bit files written.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QBuffer>
#include <QImage>

#include "vellumark/imaging/c32bppDIB.h"

namespace {

constexpr int kW = 3840, kH = 2160;

[[maybe_unused]] const bool gdiplusOff = [] {
    qputenv("VIDLARK_GDIPLUS", "off");
    return true;
}();

QImage samplePicture(QImage::Format format)
{
    QImage img(kW, kH, format);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < kW; ++x) {
            const uint32_t a = format == QImage::Format_RGB32 ? 255 : uint32_t((x + y) & 0xFF);
            row[x] = (a << 24) | (uint32_t(x * a / kW) << 16) | (uint32_t(y * a / kH) << 8) | uint32_t(a / 2);
        }
    }
    return img;
}

QByteArray encoded(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return bytes;
}

// A 24-bit file of Qt's, and a 32-bit one of plain rows with alpha (which
// Qt would write with bit fields) of ours.
const QByteArray& bmp24()
{
    static const QByteArray b = encoded(samplePicture(QImage::Format_RGB32));
    return b;
}
const QByteArray& bmp32()
{
    static const QByteArray b = [] {
        const QImage img = samplePicture(QImage::Format_ARGB32_Premultiplied);
        vellumark::c32bppDIB dib;
        dib.InitializeDIB(kW, kH);
        for (int y = 0; y < kH; ++y)
            std::memcpy(dib.BitsPointer() + size_t(kH - 1 - y) * dib.scanWidth(), img.constScanLine(y), size_t(dib.scanWidth()));
        QByteArray out;
        dib.SaveToStream_Bitmap(out, true);
        return out;
    }();
    return b;
}

void oursLoad(benchmark::State& state, const QByteArray& (*file)())
{
    const QByteArray& b = file();
    vellumark::c32bppDIB dib;
    for (auto _ : state)
        if (!dib.LoadPicture_Stream(b))
            state.SkipWithError("not loaded");
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qtLoad(benchmark::State& state, const QByteArray& (*file)())
{
    const QByteArray& b = file();
    for (auto _ : state) {
        QImage img;
        if (!img.loadFromData(b, "BMP"))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(img);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void oursSave(benchmark::State& state, const QByteArray& (*file)(), bool keep32)
{
    vellumark::c32bppDIB dib;
    dib.LoadPicture_Stream(file());
    QByteArray out;
    for (auto _ : state)
        if (!dib.SaveToStream_Bitmap(out, keep32))
            state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qtSave(benchmark::State& state, const QByteArray& (*file)())
{
    const QImage img = QImage::fromData(file(), "BMP");
    for (auto _ : state)
        benchmark::DoNotOptimize(encoded(img));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

} // namespace

BENCHMARK_CAPTURE(oursLoad, Bmp32, bmp32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtLoad, Bmp32, bmp32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oursLoad, Bmp24, bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtLoad, Bmp24, bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oursSave, Bmp24, bmp24, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtSave, Bmp24, bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oursSave, Bmp32, bmp32, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(qtSave, Bmp32, bmp32)->Unit(benchmark::kMillisecond);
