// The PNG codecs and the own inflate decoder beside libpng and zlib, on two
// photo-like 1920 x 1080 pictures: an opaque one (RGB) and one with a soft
// alpha mask (RGBA: most pixels partly transparent, fading smoothly).
//   Inflate:        the own decoder beside zlib's uncompress on the same
//                   streams (the opaque picture's image data, text-like data).
//   PngDecodeRgba:  the reader (zlib inflating, or the own inflate) beside
//                   libpng giving the same premultiplied blue, green, red,
//                   alpha (its BGRA output premultiplied as the reader does).
//   PngDecodeRgb:   the same on the opaque picture.
//   PngEncodeRgba:  the writer beside libpng writing the very RGBA samples the
//                   writer writes, with the same filters (Paeth, or adaptive)
//                   at level 9; the sizes are reported beside the times.
//   PngEncodeRgb:   the same on the opaque picture.
// Each pair checks once, outside the timing, that both sides give the same
// bytes or pixels.
#include <algorithm>
#include <cmath>

#include <png.h>
#include <zlib.h>

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/png/InflateDecoder.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace {

// The codecs' own paths are measured: the GDI+ stand-in stays off.
[[maybe_unused]] const bool g_gdiplusOff = qputenv("VIDLARK_GDIPLUS", "off");

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kPixelBytes = size_t(kWidth) * kHeight * 4;

enum Picture { Opaque = 0, Alpha = 1 };

// The alpha of the soft mask: opaque in a band across the middle, fading
// smoothly to transparent towards the top and bottom edges and in two
// round holes, so that most pixels are partly transparent.
uint8_t maskAlpha(int x, int y)
{
    const double band = 1.0 - std::abs(y - kHeight / 2.0) / (kHeight / 2.0);
    const double hole1 = std::hypot(x - 480.0, y - 400.0) / 260.0;
    const double hole2 = std::hypot(x - 1400.0, y - 700.0) / 200.0;
    const double a = std::clamp(band * 1.6 - 0.1, 0.0, 1.0) * std::clamp(std::min(hole1, hole2) - 0.4, 0.0, 1.0);
    return uint8_t(std::lround(a * 255));
}

// Straight RGBA, top row first: smooth gradients with noise.
const std::vector<uint8_t>& straight(Picture which)
{
    static const std::vector<uint8_t> pictures[2] = {
        [] {
            std::vector<uint8_t> p(kPixelBytes);
            QRandomGenerator random(42);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* px = p.data() + (size_t(y) * kWidth + size_t(x)) * 4;
                    const int noise = int(random.bounded(13)) - 6;
                    // The picture is laid out bottom row first in its bitmap form.
                    const int by = kHeight - 1 - y;
                    px[2] = uint8_t(std::clamp(64 + x * 128 / kWidth + noise, 0, 255));
                    px[1] = uint8_t(std::clamp(40 + by * 180 / kHeight + noise, 0, 255));
                    px[0] = uint8_t(std::clamp(200 - (x + by) * 150 / (kWidth + kHeight) + noise, 0, 255));
                    px[3] = 255;
                }
            return p;
        }(),
        [] {
            std::vector<uint8_t> p(kPixelBytes);
            QRandomGenerator random(43);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* px = p.data() + (size_t(y) * kWidth + size_t(x)) * 4;
                    const int noise = int(random.bounded(13)) - 6;
                    px[0] = uint8_t(std::clamp(90 + x * 140 / kWidth + (y / 60 % 2) * 20 + noise, 0, 255));
                    px[1] = uint8_t(std::clamp(30 + y * 200 / kHeight + noise, 0, 255));
                    px[2] = uint8_t(std::clamp(220 - (x + y) * 170 / (kWidth + kHeight) + noise, 0, 255));
                    px[3] = maskAlpha(x, y);
                }
            return p;
        }(),
    };
    return pictures[which];
}

// Straight RGBA premultiplied into blue, green, red, alpha as the reader
// writes them (each channel times alpha / 255, truncated; a transparent
// pixel is all zero); the rows stay in the order given.
void premultiplyInto(const uint8_t* rgbaOrBgra, bool bgra, uint8_t* out, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, rgbaOrBgra += 4, out += 4) {
        const uint32_t a = rgbaOrBgra[3];
        const uint32_t b = bgra ? rgbaOrBgra[0] : rgbaOrBgra[2], r = bgra ? rgbaOrBgra[2] : rgbaOrBgra[0];
        out[0] = uint8_t(b * a / 255);
        out[1] = uint8_t(rgbaOrBgra[1] * a / 255);
        out[2] = uint8_t(r * a / 255);
        out[3] = uint8_t(a);
    }
}

// The picture as the writer takes it: premultiplied BGRA, bottom row first.
const std::vector<uint8_t>& bitmap(Picture which)
{
    static const std::vector<uint8_t> pictures[2] = {
        [] {
            std::vector<uint8_t> b(kPixelBytes);
            for (int y = 0; y < kHeight; ++y)
                premultiplyInto(straight(Opaque).data() + size_t(kHeight - 1 - y) * kWidth * 4, false, b.data() + size_t(y) * kWidth * 4, kWidth);
            return b;
        }(),
        [] {
            std::vector<uint8_t> b(kPixelBytes);
            for (int y = 0; y < kHeight; ++y)
                premultiplyInto(straight(Alpha).data() + size_t(kHeight - 1 - y) * kWidth * 4, false, b.data() + size_t(y) * kWidth * 4, kWidth);
            return b;
        }(),
    };
    return pictures[which];
}

// ---- libpng ----

using Bytes = std::vector<uint8_t>;

void appendBytes(png_structp png, png_bytep data, png_size_t n)
{
    auto* v = static_cast<Bytes*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}

// libpng's writer on straight RGBA (or RGB from RGBA rows), level 9.
Bytes libpngEncode(const Bytes& rgba, bool withAlpha, int filters)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, kWidth, kHeight, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, filters);
    png_write_info(png, info);
    if (!withAlpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // rows of RGBA in, RGB out
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * kWidth * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's simplified reader: RGBA or BGRA, top row first; empty on failure.
Bytes libpngDecode(const uint8_t* data, size_t size, bool bgra)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return {};
    image.format = bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    Bytes out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
        return {};
    return out;
}

// The PNG files decoded, as libpng writes them by default.
const Bytes& pngFile(Picture which)
{
    static const Bytes files[2] = {libpngEncode(straight(Opaque), false, PNG_ALL_FILTERS), libpngEncode(straight(Alpha), true, PNG_ALL_FILTERS)};
    return files[which];
}

// ---- inflate ----

// The zlib stream of the opaque picture's image data (its IDAT chunks joined).
const Bytes& imageDataStream()
{
    static const Bytes stream = [] {
        Bytes s;
        const Bytes& png = pngFile(Opaque);
        for (size_t at = 8; at + 12 <= png.size();) {
            const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
            if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT"))
                s.insert(s.end(), png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
            at += 12 + length;
        }
        return s;
    }();
    return stream;
}

Bytes textLike()
{
    static const char* words[] = {"pixel ", "inflate ", "row ", "filter ", "palette ", "alpha ", "chunk\n", "the ", "of ", "zlib "};
    QRandomGenerator random(3);
    Bytes v;
    while (v.size() < (16u << 20))
        for (const char* c = words[random.bounded(10)]; *c; ++c)
            v.push_back(uint8_t(*c));
    return v;
}

struct Stream {
    Bytes packed;
    size_t size;
};

const Stream& stream(int which)
{
    static const Stream picture{imageDataStream(), size_t(kWidth) * kHeight * 3 + kHeight};
    static const Stream text = [] {
        const Bytes raw = textLike();
        uLongf size = compressBound(uLong(raw.size()));
        Bytes packed(size);
        compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
        packed.resize(size);
        return Stream{packed, raw.size()};
    }();
    return which == 0 ? picture : text;
}

bool inflateOurs(const Stream& s, Bytes& out)
{
    vellumark::InflateDecoder decoder;
    return decoder.InflateData(out, s.packed) && decoder.OutPosition() == s.size;
}

bool inflateZlib(const Stream& s, Bytes& out)
{
    uLongf size = uLongf(out.size());
    return uncompress(out.data(), &size, s.packed.data(), uLong(s.packed.size())) == Z_OK && size == s.size;
}

bool inflateAgrees(benchmark::State& state, int which)
{
    return bench::requireAgreement(state, "Inflate/" + std::to_string(which), [which] {
        const Stream& s = stream(which);
        Bytes a(s.size), b(s.size);
        if (!inflateOurs(s, a) || !inflateZlib(s, b))
            return std::string("a side failed");
        return a == b ? std::string() : std::string("the bytes differ");
    });
}

void setBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void Inflate_Ours(benchmark::State& state)
{
    const Stream& s = stream(int(state.range(0)));
    Bytes out(s.size);
    if (!inflateAgrees(state, int(state.range(0))))
        return;
    vellumark::InflateDecoder decoder;
    for (auto _ : state) {
        if (!decoder.InflateData(out, s.packed))
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, s.size);
}

void Inflate_Zlib(benchmark::State& state)
{
    const Stream& s = stream(int(state.range(0)));
    Bytes out(s.size);
    if (!inflateAgrees(state, int(state.range(0))))
        return;
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, s.packed.data(), uLong(s.packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, s.size);
}

// ---- decode ----

// The reader's picture: premultiplied BGRA, bottom row first; empty on failure.
Bytes decodeOurs(const Bytes& png)
{
    vellumark::cPNGparser parser;
    vellumark::PngMemoryPicture picture;
    parser.ParsePNG(png, picture);
    if (!picture.hasPicture() || picture.width() != kWidth || picture.height() != kHeight)
        return {};
    return picture.pixels();
}

// libpng's picture premultiplied as the reader's: top row first.
void decodeLibpng(const Bytes& png, Bytes& bgra, Bytes& premultiplied)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr);
    premultiplyInto(bgra.data(), true, premultiplied.data(), size_t(kWidth) * kHeight);
}

bool decodeAgrees(benchmark::State& state, Picture which)
{
    return bench::requireAgreement(state, which == Alpha ? "PngDecodeRgba" : "PngDecodeRgb", [which] {
        const Bytes ours = decodeOurs(pngFile(which));
        Bytes bgra(kPixelBytes), theirs(kPixelBytes);
        decodeLibpng(pngFile(which), bgra, theirs);
        if (ours.size() != kPixelBytes)
            return std::string("the reader failed");
        // Ours is bottom row first.
        return bench::samePixels("premultiplied pixels", ours.data(), size_t(kWidth) * 4, theirs.data(), size_t(kWidth) * 4, kWidth, kHeight, 0,
                                 true);
    });
}

void decodeOurs(benchmark::State& state, Picture which)
{
    const bool withZlib = state.range(0) != 0;
    if (!decodeAgrees(state, which))
        return;
    vellumark::ZlibBinding::setAbsentForTests(!withZlib);
    const Bytes& png = pngFile(which);
    for (auto _ : state) {
        vellumark::cPNGparser parser;
        vellumark::PngMemoryPicture picture;
        parser.ParsePNG(png, picture);
        if (!picture.hasPicture())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    vellumark::ZlibBinding::setAbsentForTests(false);
    setBytes(state, kPixelBytes);
}

void decodeLibpng(benchmark::State& state, Picture which)
{
    if (!decodeAgrees(state, which))
        return;
    const Bytes& png = pngFile(which);
    Bytes bgra(kPixelBytes), premultiplied(kPixelBytes);
    for (auto _ : state) {
        decodeLibpng(png, bgra, premultiplied);
        benchmark::DoNotOptimize(premultiplied.data());
    }
    setBytes(state, kPixelBytes);
}

void PngDecodeRgba_Ours(benchmark::State& state) { decodeOurs(state, Alpha); }
void PngDecodeRgba_Libpng(benchmark::State& state) { decodeLibpng(state, Alpha); }
void PngDecodeRgb_Ours(benchmark::State& state) { decodeOurs(state, Opaque); }
void PngDecodeRgb_Libpng(benchmark::State& state) { decodeLibpng(state, Opaque); }

// ---- encode ----

bool encodeOurs(Picture which, int filter, QByteArray& out)
{
    vellumark::cPNGwriter writer;
    if (filter)
        writer.SetPngProperty(8192, filter, {});
    const vellumark::PngSourceImage source{bitmap(which).data(), kWidth, kHeight, which == Alpha ? 2 : 0};
    return writer.EncodePNG(source, out);
}

// What the writer writes, as libpng's writer takes it: straight RGBA rows.
const Bytes& writtenSamples(Picture which)
{
    static Bytes samples[2];
    if (samples[which].empty()) {
        QByteArray png;
        if (encodeOurs(which, 0, png))
            samples[which] = libpngDecode(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size()), false);
    }
    return samples[which];
}

int libpngFilters(int filter)
{
    return filter == 6 ? PNG_ALL_FILTERS : PNG_FILTER_PAETH;
}

bool encodeAgrees(benchmark::State& state, Picture which, int filter)
{
    const std::string pair = std::string(which == Alpha ? "PngEncodeRgba/" : "PngEncodeRgb/") + std::to_string(filter);
    return bench::requireAgreement(state, pair, [which, filter] {
        QByteArray ours;
        if (!encodeOurs(which, filter, ours) || writtenSamples(which).size() != kPixelBytes)
            return std::string("the writer failed");
        const Bytes theirs = libpngEncode(writtenSamples(which), which == Alpha, libpngFilters(filter));
        const Bytes a = libpngDecode(reinterpret_cast<const uint8_t*>(ours.constData()), size_t(ours.size()), false);
        const Bytes b = libpngDecode(theirs.data(), theirs.size(), false);
        if (a.size() != kPixelBytes || b.size() != kPixelBytes)
            return std::string("a file does not decode");
        return bench::samePixels("decoded samples", a.data(), size_t(kWidth) * 4, b.data(), size_t(kWidth) * 4, kWidth, kHeight, 0);
    });
}

void encodeOurs(benchmark::State& state, Picture which)
{
    const int filter = int(state.range(0));
    if (!encodeAgrees(state, which, filter))
        return;
    QByteArray out;
    for (auto _ : state) {
        if (!encodeOurs(which, filter, out))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = double(out.size());
    setBytes(state, kPixelBytes);
}

void encodeLibpng(benchmark::State& state, Picture which)
{
    const int filter = int(state.range(0));
    if (!encodeAgrees(state, which, filter))
        return;
    const Bytes& samples = writtenSamples(which);
    Bytes out;
    for (auto _ : state) {
        out = libpngEncode(samples, which == Alpha, libpngFilters(filter));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = double(out.size());
    setBytes(state, kPixelBytes);
}

void PngEncodeRgba_Ours(benchmark::State& state) { encodeOurs(state, Alpha); }
void PngEncodeRgba_Libpng(benchmark::State& state) { encodeLibpng(state, Alpha); }
void PngEncodeRgb_Ours(benchmark::State& state) { encodeOurs(state, Opaque); }
void PngEncodeRgb_Libpng(benchmark::State& state) { encodeLibpng(state, Opaque); }

} // namespace

// 0: the picture's image data, 1: 16 MiB of text-like data.
BENCHMARK(Inflate_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate_Zlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// zlib:1 the reader inflates with zlib, zlib:0 with its own decoder.
BENCHMARK(PngDecodeRgba_Ours)->Arg(1)->Arg(0)->ArgName("zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(PngDecodeRgba_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(PngDecodeRgb_Ours)->Arg(1)->Arg(0)->ArgName("zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(PngDecodeRgb_Libpng)->Unit(benchmark::kMillisecond);
// filter:0 Paeth on every row (the writer's default for RGB and RGBA), filter:6 adaptive.
BENCHMARK(PngEncodeRgba_Ours)->Arg(0)->Arg(6)->ArgName("filter")->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeRgba_Libpng)->Arg(0)->Arg(6)->ArgName("filter")->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeRgb_Ours)->Arg(0)->Arg(6)->ArgName("filter")->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeRgb_Libpng)->Arg(0)->Arg(6)->ArgName("filter")->Unit(benchmark::kMillisecond);
