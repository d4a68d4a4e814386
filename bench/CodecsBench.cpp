// The GIF and JPEG codecs beside the libraries a user would otherwise use:
// JPEG encoding of a 1920 x 1080 picture beside libjpeg-turbo at the same
// quality (4:4:4; optimised Huffman tables as ours writes, and libjpeg's
// standard ones), GIF encoding and decoding beside giflib.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A photo-like picture: gradients, texture and edges; premultiplied BGRA,
// bottom row first.
const std::vector<uint8_t>& photo()
{
    static const std::vector<uint8_t> bits = [] {
        std::vector<uint8_t> b(size_t(kWidth) * kHeight * 4);
        uint32_t seed = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 28) - 8;
                uint8_t* p = &b[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
                p[0] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                p[1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
                p[2] = uint8_t(((x / 40 + y / 40) % 2) ? 200 : 60);
                p[3] = 255;
            }
        return b;
    }();
    return bits;
}

vellumark::modParsers::PixelView photoView()
{
    return {const_cast<uint8_t*>(photo().data()), kWidth, kHeight, kWidth * 4};
}

// 256-colour indexes of the same size, top row first, and their palette.
const std::vector<uint8_t>& indexes()
{
    static const std::vector<uint8_t> v = [] {
        std::vector<uint8_t> i(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                i[size_t(y) * kWidth + size_t(x)] = uint8_t((x / 8 + y / 8) % 16 * 16 + (x * 7 / kWidth) + ((x / 40 + y / 40) % 2) * 8);
        return i;
    }();
    return v;
}

// The same picture in the bitmap's form, for our GIF writer.
const std::vector<uint8_t>& indexedPicture()
{
    static const std::vector<uint8_t> bits = [] {
        std::vector<uint8_t> b(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t c = indexes()[size_t(y) * kWidth + size_t(x)];
                uint8_t* p = &b[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
                p[0] = c;
                p[1] = uint8_t(255 - c);
                p[2] = uint8_t(c * 3);
                p[3] = 255;
            }
        return b;
    }();
    return bits;
}

void JpegEncode_Ours(benchmark::State& state)
{
    vellumark::cJPGWriter writer;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        writer.EncodeJPEG(photoView(), uint8_t(state.range(0)), 0xFFFFFF, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void JpegEncode_LibjpegTurbo(benchmark::State& state)
{
    unsigned long size = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        unsigned char* buffer = nullptr;
        size = 0;
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_BGRA;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, int(state.range(0)), TRUE);
        cinfo.optimize_coding = state.range(1) ? TRUE : FALSE;
        for (int c = 0; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            // The picture is stored bottom row first.
            JSAMPROW row = const_cast<uint8_t*>(&photo()[size_t(kHeight - 1 - cinfo.next_scanline) * kWidth * 4]);
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
    state.counters["bytes"] = double(size);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// ---- GIF ----

ColorMapObject* giflibPalette()
{
    GifColorType colors[256];
    for (int c = 0; c < 256; ++c)
        colors[c] = {uint8_t(c * 3), uint8_t(255 - c), uint8_t(c)};
    return GifMakeMapObject(256, colors);
}

std::vector<uint8_t> giflibEncode()
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    }, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = giflibPalette();
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    for (int y = 0; y < kHeight; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(&indexes()[size_t(y) * kWidth]), kWidth);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

void GifEncode_OursLzw(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        vellumark::GifLzwEncoder encoder(out, 8);
        encoder.add(indexes());
        encoder.finish();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void GifEncode_OursFromPixels(benchmark::State& state)
{
    const vellumark::modParsers::PixelView view{const_cast<uint8_t*>(indexedPicture().data()), kWidth, kHeight, kWidth * 4};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        vellumark::cGIFparser parser;
        bool adaptive = true;
        parser.EncodeGIF(view, adaptive, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void GifEncode_Giflib(benchmark::State& state)
{
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = giflibEncode();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void GifDecode_Ours(benchmark::State& state)
{
    const std::vector<uint8_t> gif = giflibEncode();
    vellumark::MemoryDecodeTarget target;
    for (auto _ : state) {
        vellumark::cGIFparser parser;
        parser.ParseGIF(gif, target);
        benchmark::DoNotOptimize(target.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// giflib gives indexes; the colours are looked up into BGRA rows as ours does.
void GifDecode_Giflib(benchmark::State& state)
{
    struct Source {
        const std::vector<uint8_t>* data;
        size_t pos;
    };
    const std::vector<uint8_t> gif = giflibEncode();
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        Source source{&gif, 0};
        int error = 0;
        GifFileType* g = DGifOpen(&source, [](GifFileType* f, GifByteType* out, int n) {
            auto* s = static_cast<Source*>(f->UserData);
            const size_t take = std::min(size_t(n), s->data->size() - s->pos);
            std::memcpy(out, s->data->data() + s->pos, take);
            s->pos += take;
            return int(take);
        }, &error);
        DGifSlurp(g);
        const SavedImage& image = g->SavedImages[0];
        const ColorMapObject* map = g->SColorMap;
        uint32_t colors[256] = {};
        for (int c = 0; c < map->ColorCount; ++c)
            colors[c] = 0xFF000000u | uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 | map->Colors[c].Blue;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = &bgra[size_t(kHeight - 1 - y) * kWidth * 4];
            const GifByteType* in = image.RasterBits + size_t(y) * kWidth;
            for (int x = 0; x < kWidth; ++x)
                std::memcpy(row + 4 * x, &colors[in[x]], 4);
        }
        DGifCloseFile(g, &error);
        benchmark::DoNotOptimize(bgra.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

} // namespace

BENCHMARK(JpegEncode_Ours)->Arg(75)->Arg(90)->Unit(benchmark::kMillisecond);
// Second argument: optimised Huffman tables (as ours always writes), or libjpeg's standard ones.
BENCHMARK(JpegEncode_LibjpegTurbo)->Args({75, 1})->Args({90, 1})->Args({75, 0})->Args({90, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncode_OursLzw)->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncode_OursFromPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncode_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecode_Giflib)->Unit(benchmark::kMillisecond);
