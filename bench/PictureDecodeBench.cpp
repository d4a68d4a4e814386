// The picture loader's decoders beside Qt's image readers (what a user would
// otherwise take) on the same files: a 3840 x 2160 BMP of 24 bits and of 8
// bits with RLE8, and a JPEG of the same size. Each pair checks once,
// outside the timing, that both decoders give the same colours.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "bench/PairCheck.h"
#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/JpegDecoder.h"

namespace {

// Three files are encoded in memory, each on first use, and both decoders of a pair read the same
// bytes. A benchmark hands its file's function to ours() or qt(), which first asks decodersAgree()
// for the pair's verdict and then times repeated decoding. By then the file exists, so building it
// is never timed.
constexpr int kW = 3840, kH = 2160;

QImage samplePicture()
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        // Red grows from left to right, green from top to bottom, and blue switches between 0 and
        // 200 in squares of 64 pixels. At x = 1920, y = 1080 red and green are both 127, and blue
        // is 0 because 30 + 16 is even.
        for (int x = 0; x < kW; ++x)
            row[x] = 0xFF000000u | (uint32_t(x * 255 / kW) << 16) | (uint32_t(y * 255 / kH) << 8) | uint32_t((x / 64 + y / 64) % 2 * 200);
    }
    return img;
}

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The quality of 90 matters for the JPEG only; BMP stores the pixels without loss.
    img.save(&buffer, format, 90);
    return bytes;
}

// Writes the lowest byte first, as BMP headers need: 3840 becomes 00 0F 00 00. The array must
// already reach `at` + 3.
void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// An 8-bit RLE8 file of the picture's four grey levels: runs along each row.
QByteArray rle8File()
{
    QByteArray stream;
    for (int scan = 0; scan < kH; ++scan) {
        // A BMP of positive height stores its bottom row first, so scan 0 is row 2159.
        const int y = kH - 1 - scan;
        for (int x = 0; x < kW;) {
            // The square gives 0 or 2, and every third column adds 1. Row 0 starts with index 1
            // once, then index 0 twice, so runs stay at one or two pixels and the decoder meets
            // many short ones.
            const char index = char(((x / 64 + y / 64) % 2) * 2 + (x % 3 == 0));
            int n = 1;
            // A run's count is a single byte, hence the limit of 255, and it may not pass the end
            // of the row.
            while (n < 255 && x + n < kW && char(((x + n) / 64 + y / 64) % 2 * 2 + ((x + n) % 3 == 0)) == index)
                ++n;
            stream += char(n);
            stream += index;
            x += n;
        }
        // A zero count is an escape: 00 00 ends a row, and 00 01 below ends the picture.
        stream += QByteArray::fromHex("0000");
    }
    stream += QByteArray::fromHex("0001");
    // 14 bytes of file header, 40 of picture header and four palette entries of 4 bytes; the pixel
    // data starts at 70.
    QByteArray b(54 + 16, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54 + 16);
    put32(b, 14, 40);
    put32(b, 18, kW);
    put32(b, 22, kH);
    b[26] = 1;
    b[28] = 8;
    put32(b, 30, 1);
    put32(b, 34, uint32_t(stream.size()));
    put32(b, 46, 4);
    // Greys 0, 80, 160 and 240, with the fourth byte of each entry left at zero.
    for (int i = 0; i < 4; ++i)
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = char(i * 80);
    return b + stream;
}

// A view, not a copy: it holds only while `b` lives unchanged.
std::span<const uint8_t> bytesOf(const QByteArray& b) { return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())}; }

const QByteArray& bmp24()
{
    static const QByteArray b = encoded(samplePicture(), "BMP");
    return b;
}
const QByteArray& jpeg()
{
    static const QByteArray b = encoded(samplePicture(), "JPEG");
    return b;
}
const QByteArray& rle8()
{
    static const QByteArray b = rle8File();
    return b;
}

std::optional<plat::gdi::DibPixels> decodeOurs(const QByteArray& b, bool isJpeg)
{
    return isJpeg ? plat::gdi::decodeJpeg(bytesOf(b)) : plat::gdi::decodeBmpFile(bytesOf(b));
}

bool decodersAgree(benchmark::State& state, const char* name, const QByteArray& (*file)(), bool isJpeg)
{
    return bench::requireAgreement(state, name, [file, isJpeg] {
        const auto ours = decodeOurs(file(), isJpeg);
        const QImage theirs = QImage::fromData(file()).convertToFormat(QImage::Format_RGB32);
        // Sizes are checked first because samePixels reads the full width and height from both
        // sides.
        if (!ours || ours->width != kW || ours->height != kH || theirs.size() != QSize(kW, kH))
            return std::string("a side did not decode");
        // No tolerance, even for the JPEG. The fourth byte is ignored, and neither side is
        // flipped, as both give the top row first.
        return bench::samePixels("colours", reinterpret_cast<const uint8_t*>(ours->pixels.data()), size_t(kW) * 4, theirs.constBits(),
                                 size_t(theirs.bytesPerLine()), kW, kH, 0, false, false);
    });
}

void ours(benchmark::State& state, const char* name, const QByteArray& (*file)(), bool isJpeg)
{
    if (!decodersAgree(state, name, file, isJpeg))
        return;
    const QByteArray& b = file();
    for (auto _ : state) {
        auto p = decodeOurs(b, isJpeg);
        if (!p)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(p);
    }
    // Items are pixels, 8,294,400 for each decode.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void qt(benchmark::State& state, const char* name, const QByteArray& (*file)(), bool isJpeg)
{
    if (!decodersAgree(state, name, file, isJpeg))
        return;
    const QByteArray& b = file();
    for (auto _ : state) {
        QImage img;
        // No format is named, so Qt finds it from the bytes. The conversion to RGB32 belongs to
        // the check and is not timed here.
        if (!img.loadFromData(b))
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(img);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// Both benchmarks of a pair must pass the same name, or the check would run twice.
void DecodeBmp24_Ours(benchmark::State& state) { ours(state, "DecodeBmp24", bmp24, false); }
void DecodeBmp24_QImageReader(benchmark::State& state) { qt(state, "DecodeBmp24", bmp24, false); }
void DecodeRle8_Ours(benchmark::State& state) { ours(state, "DecodeRle8", rle8, false); }
void DecodeRle8_QImageReader(benchmark::State& state) { qt(state, "DecodeRle8", rle8, false); }
void DecodeJpeg_Ours(benchmark::State& state) { ours(state, "DecodeJpeg", jpeg, true); }
void DecodeJpeg_QImageReader(benchmark::State& state) { qt(state, "DecodeJpeg", jpeg, true); }

} // namespace

BENCHMARK(DecodeBmp24_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeBmp24_QImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeRle8_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeRle8_QImageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg_QImageReader)->Unit(benchmark::kMillisecond);
