// The PNG codecs and the own inflate decoder beside libpng and zlib, on a
// photo-like 1920 x 1080 picture (smooth gradients with noise, opaque).
//   Inflate: the own decoder and zlib's uncompress on the same streams (the
//            picture's image data, and text-like data).
//   Decode:  the reader's own path (zlib inflating, or the own inflate) and
//            libpng's simplified reader, both on the PNG libpng wrote.
//   Encode:  the writer (default filters, and adaptive) and libpng's writer
//            at level 9.
#include <png.h>
#include <zlib.h>

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/png/InflateDecoder.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace {

// The codecs' own paths are measured: the GDI+ stand-in stays off.
[[maybe_unused]] const bool g_gdiplusOff = qputenv("VIDLARK_GDIPLUS", "off");

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Premultiplied BGRA, bottom row first (opaque, so straight as well).
const std::vector<uint8_t>& photo()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4);
        QRandomGenerator random(42);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* px = p.data() + (size_t(y) * kWidth + size_t(x)) * 4;
                const int noise = int(random.bounded(13)) - 6;
                px[0] = uint8_t(std::clamp(64 + x * 128 / kWidth + noise, 0, 255));
                px[1] = uint8_t(std::clamp(40 + y * 180 / kHeight + noise, 0, 255));
                px[2] = uint8_t(std::clamp(200 - (x + y) * 150 / (kWidth + kHeight) + noise, 0, 255));
                px[3] = 255;
            }
        }
        return p;
    }();
    return pixels;
}

// The same picture as libpng takes it: RGBA, top row first.
const std::vector<uint8_t>& photoRgba()
{
    static const std::vector<uint8_t> rgba = [] {
        std::vector<uint8_t> out(photo().size());
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* s = photo().data() + size_t(kHeight - 1 - y) * kWidth * 4;
            uint8_t* d = out.data() + size_t(y) * kWidth * 4;
            for (int x = 0; x < kWidth; ++x) {
                d[x * 4] = s[x * 4 + 2];
                d[x * 4 + 1] = s[x * 4 + 1];
                d[x * 4 + 2] = s[x * 4];
                d[x * 4 + 3] = s[x * 4 + 3];
            }
        }
        return out;
    }();
    return rgba;
}

png_image imageHeader()
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    return image;
}

std::vector<uint8_t> libpngEncode()
{
    png_image image = imageHeader();
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0, j = 0; i < photoRgba().size(); i += 4, j += 3)
        std::copy_n(photoRgba().data() + i, 3, rgb.data() + j);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
    out.resize(size);
    return out;
}

const std::vector<uint8_t>& photoPng()
{
    static const std::vector<uint8_t> png = libpngEncode();
    return png;
}

// The zlib stream of the picture's image data (its IDAT chunks joined).
const std::vector<uint8_t>& photoStream()
{
    static const std::vector<uint8_t> stream = [] {
        std::vector<uint8_t> s;
        const auto& png = photoPng();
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

std::vector<uint8_t> textLike()
{
    static const char* words[] = {"pixel ", "inflate ", "row ", "filter ", "palette ", "alpha ", "chunk\n", "the ", "of ", "zlib "};
    QRandomGenerator random(3);
    std::vector<uint8_t> v;
    while (v.size() < (16u << 20))
        for (const char* c = words[random.bounded(10)]; *c; ++c)
            v.push_back(uint8_t(*c));
    return v;
}

struct Stream {
    std::vector<uint8_t> packed;
    size_t size;
};

const Stream& stream(int which)
{
    static const Stream picture{photoStream(), size_t(kWidth) * kHeight * 3 + kHeight};
    static const Stream text = [] {
        const std::vector<uint8_t> raw = textLike();
        uLongf size = compressBound(uLong(raw.size()));
        std::vector<uint8_t> packed(size);
        compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
        packed.resize(size);
        return Stream{packed, raw.size()};
    }();
    return which == 0 ? picture : text;
}

void setBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void Inflate_Own(benchmark::State& state)
{
    const Stream& s = stream(int(state.range(0)));
    std::vector<uint8_t> out(s.size);
    vellumark::InflateDecoder decoder;
    for (auto _ : state) {
        if (!decoder.InflateData(out, s.packed) || decoder.OutPosition() != s.size)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, s.size);
}

void Inflate_ZlibUncompress(benchmark::State& state)
{
    const Stream& s = stream(int(state.range(0)));
    std::vector<uint8_t> out(s.size);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, s.packed.data(), uLong(s.packed.size())) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, s.size);
}

void Decode_Own(benchmark::State& state, bool withZlib)
{
    vellumark::ZlibBinding::setAbsentForTests(!withZlib);
    const auto& png = photoPng();
    for (auto _ : state) {
        vellumark::cPNGparser parser;
        vellumark::PngMemoryPicture picture;
        parser.ParsePNG(png, picture);
        if (!picture.hasPicture())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.pixels().data());
    }
    vellumark::ZlibBinding::setAbsentForTests(false);
    setBytes(state, photo().size());
}

void Decode_OwnWithZlib(benchmark::State& state)
{
    Decode_Own(state, true);
}

void Decode_OwnInflate(benchmark::State& state)
{
    Decode_Own(state, false);
}

void Decode_Libpng(benchmark::State& state)
{
    const auto& png = photoPng();
    std::vector<uint8_t> out(photo().size());
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
            state.SkipWithError("libpng failed");
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    setBytes(state, photo().size());
}

void Encode_Own(benchmark::State& state)
{
    vellumark::cPNGwriter writer;
    if (state.range(0))
        writer.SetPngProperty(8192, int(state.range(0)), {});
    const vellumark::PngSourceImage source{photo().data(), kWidth, kHeight, 0};
    QByteArray out;
    for (auto _ : state) {
        if (!writer.EncodePNG(source, out))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = double(out.size());
    setBytes(state, photo().size());
}

void Encode_Libpng(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        out.clear();
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t n) {
                auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                v->insert(v->end(), data, data + n);
            },
            nullptr);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, 0, state.range(0) ? PNG_ALL_FILTERS : PNG_FILTER_PAETH);
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER); // rows of RGBA in, RGB out
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, const_cast<png_bytep>(photoRgba().data() + size_t(y) * kWidth * 4));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = double(out.size());
    setBytes(state, photo().size());
}

} // namespace

// 0: the picture's image data, 1: 16 MiB of text-like data.
BENCHMARK(Inflate_Own)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate_ZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_OwnWithZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_OwnInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Libpng)->Unit(benchmark::kMillisecond);
// 0: default filters (Paeth for RGB), 6: adaptive / all filters.
BENCHMARK(Encode_Own)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Libpng)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);
