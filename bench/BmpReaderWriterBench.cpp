// The bitmap's BMP loading and saving (the GDI+ stand-in off) beside Qt's
// BMP reader and writer on the same 3840 x 2160 pictures: 32-bit rows (read
// directly) and 24-bit rows loaded, and 24-bit and 32-bit files written.
// Each pair checks once, outside the timing, that both sides give the same
// pixels: the loaded pictures, and the saved files read back by Qt.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QBuffer>
#include <QImage>

#include "bench/PairCheck.h"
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

// Qt's picture of a file as premultiplied ARGB32 (the bitmap's own form).
QImage qtPicture(const QByteArray& file)
{
    return QImage::fromData(file, "BMP").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The bitmap loads the file to the colours Qt reads from it (ours bottom
// row first). Qt takes the fourth byte of a 32-bit file without bit fields
// as unused, where the bitmap reads it as alpha: colours alone are compared.
bool loadsAgree(benchmark::State& state, const QByteArray& (*file)())
{
    return bench::requireAgreement(state, file == bmp24 ? "BmpLoad24" : "BmpLoad32", [file] {
        vellumark::c32bppDIB dib;
        if (!dib.LoadPicture_Stream(file()))
            return std::string("not loaded");
        const QImage img = QImage::fromData(file(), "BMP").convertToFormat(QImage::Format_RGB32);
        return bench::samePixels("colours", dib.BitsPointer(), size_t(dib.scanWidth()), img.constBits(), size_t(img.bytesPerLine()), kW, kH, 0,
                                 true, false);
    });
}

// The files both sides save from the same picture read back by Qt alike.
bool savesAgree(benchmark::State& state, const QByteArray& (*file)(), bool keep32)
{
    return bench::requireAgreement(state, keep32 ? "BmpSave32" : "BmpSave24", [file, keep32] {
        vellumark::c32bppDIB dib;
        dib.LoadPicture_Stream(file());
        QByteArray ours;
        if (!dib.SaveToStream_Bitmap(ours, keep32))
            return std::string("not saved");
        const QImage a = qtPicture(ours), b = qtPicture(encoded(QImage::fromData(file(), "BMP")));
        if (a.size() != QSize(kW, kH) || b.size() != QSize(kW, kH))
            return std::string("a file does not read back");
        return bench::samePixels("pixels", a.constBits(), size_t(a.bytesPerLine()), b.constBits(), size_t(b.bytesPerLine()), kW, kH, 0);
    });
}

void oursLoad(benchmark::State& state, const QByteArray& (*file)())
{
    if (!loadsAgree(state, file))
        return;
    const QByteArray& b = file();
    vellumark::c32bppDIB dib;
    for (auto _ : state)
        if (!dib.LoadPicture_Stream(b))
            state.SkipWithError("not loaded");
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qtLoad(benchmark::State& state, const QByteArray& (*file)())
{
    if (!loadsAgree(state, file))
        return;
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
    if (!savesAgree(state, file, keep32))
        return;
    vellumark::c32bppDIB dib;
    dib.LoadPicture_Stream(file());
    QByteArray out;
    for (auto _ : state)
        if (!dib.SaveToStream_Bitmap(out, keep32))
            state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qtSave(benchmark::State& state, const QByteArray& (*file)(), bool keep32)
{
    if (!savesAgree(state, file, keep32))
        return;
    const QImage img = QImage::fromData(file(), "BMP");
    for (auto _ : state)
        benchmark::DoNotOptimize(encoded(img));
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BmpLoad32_Ours(benchmark::State& state) { oursLoad(state, bmp32); }
void BmpLoad32_Qt(benchmark::State& state) { qtLoad(state, bmp32); }
void BmpLoad24_Ours(benchmark::State& state) { oursLoad(state, bmp24); }
void BmpLoad24_Qt(benchmark::State& state) { qtLoad(state, bmp24); }
void BmpSave24_Ours(benchmark::State& state) { oursSave(state, bmp24, false); }
void BmpSave24_Qt(benchmark::State& state) { qtSave(state, bmp24, false); }
void BmpSave32_Ours(benchmark::State& state) { oursSave(state, bmp32, true); }
void BmpSave32_Qt(benchmark::State& state) { qtSave(state, bmp32, true); }

} // namespace

BENCHMARK(BmpLoad32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpLoad32_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpLoad24_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpLoad24_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpSave24_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpSave24_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpSave32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpSave32_Qt)->Unit(benchmark::kMillisecond);
