// The animated image's GIF work beside giflib: loading a 300-frame 480 x 360
// animation (both decoding passes; the bytes held afterwards as a counter),
// writing one frame back out, and composing plus halftone-scaling a
// 500 x 500 frame, which has to fit well inside the 10 ms shortest delay.
// Each pair checks once, outside the timing, that both sides hold the same
// indexes: every frame loaded, and the frame written read back by giflib.

#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "bench/GifSource.h"
#include "bench/PairCheck.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"
#include "vellumark/imaging/gif/GifLzw.h"

namespace {

using bench::GifSource;
using bench::readGifSource;

// Low byte first, as GIF stores its numbers: 480 (0x01E0) becomes E0 01. Values above 65535 lose
// their high bits.
void word(std::vector<uint8_t>& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// An animation of `frames` frames of w x h, 256-colour global table; every
// frame a moving pattern, `transparent` frames with index 0 transparent.
std::vector<uint8_t> animation(int frames, int w, int h, bool transparent)
{
    std::vector<uint8_t> b{'G', 'I', 'F', '8', '9', 'a'};
    word(b, w);
    word(b, h);
    // The low three bits of 0xF7 are 7, which announces 2^(7 + 1) = 256 colours: exactly what the
    // loop below must write.
    b.insert(b.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int k = 0; k < frames; ++k) {
        // The delay is 4 hundredths of a second (40 ms). Index 0 is named as the transparent one
        // in either case; the flag decides whether that counts.
        b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(transparent ? 1 : 0), 4, 0, 0, 0});
        b.push_back(0x2C);
        word(b, 0);
        word(b, 0);
        word(b, w);
        word(b, h);
        b.push_back(0);
        // The minimum code size, which has to match the 8 given to the encoder.
        b.push_back(8);
        // The encoder appends to `b` itself, so finish() has to come before the next frame's bytes
        // or the trailer.
        vellumark::GifLzwEncoder encoder(b, 8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                row[size_t(x)] = uint8_t(((x + k * 3) / 6) ^ ((y + k) / 5));
            encoder.add(row);
        }
        encoder.finish();
    }
    b.push_back(0x3B);
    return b;
}

const std::vector<uint8_t>& longAnimation()
{
    // Built on the first call and kept to the program's end, so the encoding is paid once and the
    // reference stays valid.
    static const std::vector<uint8_t> gif = animation(300, 480, 360, false);
    return gif;
}

// giflib's whole reading of a file; null when it fails.
GifFileType* giflibSlurp(const std::vector<uint8_t>& gif)
{
    // `source` is local, so the handle cannot read further once this returns; callers use only
    // what DGifSlurp stored, and close the handle themselves.
    GifSource source{&gif, 0};
    int error = 0;
    GifFileType* g = DGifOpen(&source, readGifSource, &error);
    if (g && DGifSlurp(g) != GIF_OK) {
        DGifCloseFile(g, &error);
        return nullptr;
    }
    return g;
}

// Frame `k`'s indexes as giflib read them beside the strip's cell of it.
bool sameFrame(const vellumark::GifAnimation& a, int32_t k, const SavedImage& image)
{
    // `k` counts from 0, while EncodeFrameAsGif and DrawFrame count from 1.
    const vellumark::GifFrameInfo& f = a.Frames[size_t(k)];
    // Equal sizes are established first, since the comparison below reads f.Width bytes a row from
    // both sides.
    if (image.ImageDesc.Width != f.Width || image.ImageDesc.Height != f.Height)
        return false;
    const size_t stride = size_t(vellumark::DibStride(8, a.StripWidth));
    // The strip's rows run bottom-up with the frames side by side: in a strip 360 high, row 0 of a
    // frame is strip row 359, starting at StripX. giflib's rows run top-down without padding.
    for (int y = 0; y < f.Height; ++y)
        if (std::memcmp(a.Strip.Bits + size_t(a.StripHeight - 1 - y) * stride + size_t(f.StripX), image.RasterBits + size_t(y) * size_t(f.Width),
                        size_t(f.Width)) != 0)
            return false;
    return true;
}

bool loadsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "AnimatedGifLoad", [] {
        const std::vector<uint8_t>& gif = longAnimation();
        vellumark::GifAnimation a;
        // The order matters: parsing gives the frame count, BeginDecoding yields frame 1 (OneFrame
        // relies on that alone), and DecodeFrames goes on from frame 2.
        const int32_t n = a.ParseGifStream(gif);
        a.BeginDecoding(gif, false);
        a.DecodeFrames(gif, 2, n);
        GifFileType* g = giflibSlurp(gif);
        std::string verdict;
        // The counts are compared before SavedImages is indexed; a verdict set here keeps the loop
        // from starting.
        if (!g || g->ImageCount != n || a.FrameCount() != n)
            verdict = "the frame counts differ";
        for (int32_t k = 0; verdict.empty() && k < n; ++k)
            if (!sameFrame(a, k, g->SavedImages[k]))
                verdict = "frame " + std::to_string(k + 1) + " differs";
        int error = 0;
        if (g)
            DGifCloseFile(g, &error);
        return verdict;
    });
}

void AnimatedGifLoad_Ours(benchmark::State& state)
{
    if (!loadsAgree(state))
        return;
    const std::vector<uint8_t>& gif = longAnimation();
    int64_t held = 0;
    for (auto _ : state) {
        // Made inside the loop, so allocating and releasing the strip are timed, as DGifCloseFile
        // is on giflib's side.
        vellumark::GifAnimation a;
        const int32_t n = a.ParseGifStream(gif);
        a.BeginDecoding(gif, false);
        a.DecodeFrames(gif, 2, n);
        // The 8-bit strip, plus the 24-bit canvas if one was made: 1440 * 360 = 518400 bytes for
        // this animation.
        held = int64_t(vellumark::DibStride(8, a.StripWidth)) * a.StripHeight +
               int64_t(vellumark::DibStride(24, a.LogicalScreen.Width)) * a.LogicalScreen.Height * (a.Canvas.hBitmap ? 1 : 0);
        benchmark::DoNotOptimize(a.Strip.Bits);
    }
    state.counters["held_MB"] = double(held) / 1e6;
    // The rate counts the compressed file's bytes, not the decoded indexes.
    state.SetBytesProcessed(state.iterations() * int64_t(gif.size()));
}

void AnimatedGifLoad_Giflib(benchmark::State& state)
{
    if (!loadsAgree(state))
        return;
    const std::vector<uint8_t>& gif = longAnimation();
    int64_t held = 0;
    for (auto _ : state) {
        GifFileType* g = giflibSlurp(gif);
        held = 0;
        // One byte an index, without giflib's own records: 300 * 480 * 360 = 51.84 MB.
        for (int i = 0; i < g->ImageCount; ++i)
            held += int64_t(g->SavedImages[i].ImageDesc.Width) * g->SavedImages[i].ImageDesc.Height;
        benchmark::DoNotOptimize(g->SavedImages);
        int error = 0;
        DGifCloseFile(g, &error);
    }
    state.counters["held_MB"] = double(held) / 1e6;
    state.SetBytesProcessed(state.iterations() * int64_t(gif.size()));
}

// A single decoded frame for the encoders. `gif` is declared before `a`, so it is filled when the
// constructor body parses it.
struct OneFrame {
    std::vector<uint8_t> gif = animation(1, 480, 360, false);
    vellumark::GifAnimation a;
    OneFrame()
    {
        a.ParseGifStream(gif);
        a.BeginDecoding(gif, false);
    }
};

// The frame must be 480 x 360, as the size is fixed below, and `map` must hold 256 colours. The
// caller keeps `map` and frees it.
std::vector<uint8_t> giflibEncodeFrame(const vellumark::GifAnimation& a, ColorMapObject* map)
{
    const int stride = vellumark::DibStride(8, a.StripWidth);
    std::vector<uint8_t> out;
    int error = 0;
    // A lambda without captures, as giflib takes a plain function pointer; the output vector
    // travels in UserData. Returning less than n would be taken as a failed write.
    GifFileType* g = EGifOpen(&out, [](GifFileType* f, const GifByteType* in, int n) {
        auto* o = static_cast<std::vector<uint8_t>*>(f->UserData);
        o->insert(o->end(), in, in + n);
        return n;
    }, &error);
    EGifPutScreenDesc(g, 480, 360, 8, 0, map);
    EGifPutImageDesc(g, 0, 0, 480, 360, false, nullptr);
    for (int y = 0; y < 360; ++y)
        EGifPutLine(g, a.Strip.Bits + size_t(359 - y) * size_t(stride), 480);
    // Closing writes the trailer into `out`, so it has to come before the return.
    EGifCloseFile(g, &error);
    return out;
}

bool framesAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GifFrameEncode", [] {
        OneFrame f;
        // No colours are supplied, since only indexes are compared. The map is freed before the
        // loop, which can return early.
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        const std::vector<uint8_t> files[2] = {f.a.EncodeFrameAsGif(1), giflibEncodeFrame(f.a, map)};
        GifFreeMapObject(map);
        for (const std::vector<uint8_t>& file : files) {
            // Both files are read by giflib and held against the same strip, so an error in our
            // encoder cannot be hidden by our own decoder.
            GifFileType* g = giflibSlurp(file);
            const bool same = g && g->ImageCount == 1 && sameFrame(f.a, 0, g->SavedImages[0]);
            int error = 0;
            if (g)
                DGifCloseFile(g, &error);
            if (!same)
                return std::string(&file == &files[0] ? "ours" : "giflib's") + " does not read back to the frame";
        }
        return std::string();
    });
}

void GifFrameEncode_Ours(benchmark::State& state)
{
    if (!framesAgree(state))
        return;
    OneFrame f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.a.EncodeFrameAsGif(1));
    state.SetItemsProcessed(state.iterations() * 480 * 360);
}

void GifFrameEncode_Giflib(benchmark::State& state)
{
    if (!framesAgree(state))
        return;
    OneFrame f;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(giflibEncodeFrame(f.a, map));
    GifFreeMapObject(map);
    state.SetItemsProcessed(state.iterations() * 480 * 360);
}

// Compose (transparent frames on the canvas with its mask) and draw through
// a halftone stretch to a 320 x 320 control; at 500 x 500 the same without
// the stretch. No peer does the same work: a figure against the frame delay.
void ComposeAndHalftone500(benchmark::State& state)
{
    // The control's side, 320 or 500; the frames are 500 x 500 in both runs.
    const int side = static_cast<int>(state.range(0));
    const std::vector<uint8_t> gif = animation(2, 500, 500, true);
    vellumark::GifAnimation a;
    const int32_t n = a.ParseGifStream(gif);
    a.BeginDecoding(gif, false);
    a.DecodeFrames(gif, 2, n);
    int32_t w = 0, h = 0;
    a.ComputeGifScale(1, false, side, side, w, h);
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = side;
    // A negative height makes the bitmap's rows run top-down.
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biBitCount = 32;
    const plat::HDC dc = plat::CreateCompatibleDC(0);
    void* bits = nullptr;
    const plat::HBITMAP bitmap = plat::CreateDIBSection(dc, &info, plat::DIB_RGB_COLORS, &bits);
    const plat::HGDIOBJ old = plat::SelectObject(dc, bitmap);
    vellumark::GifDrawSettings s;
    s.InnerWidth = s.InnerHeight = side;
    int frame = 0;
    for (auto _ : state) {
        // Alternates frames 1, 2, 1, 2, so no frame is drawn twice running.
        a.DrawFrame(frame % 2 + 1, dc, s);
        ++frame;
    }
    // The old bitmap goes back first: GDI does not delete a bitmap that is still selected into a
    // device context.
    plat::SelectObject(dc, old);
    plat::DeleteObject(bitmap);
    plat::DeleteDC(dc);
}

} // namespace

BENCHMARK(AnimatedGifLoad_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimatedGifLoad_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(GifFrameEncode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GifFrameEncode_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeAndHalftone500)->Arg(320)->Arg(500)->Unit(benchmark::kMillisecond);
