// The GIF and JPEG codecs beside the libraries a user would otherwise use.
// JPEG: encoding a 1920 x 1080 picture at quality 75 and 90 beside
// libjpeg-turbo with its default settings (standard Huffman tables, the
// default DCT) at the same quality and the same 4:4:4 sampling, and beside
// libjpeg-turbo with optimised tables (as ours always writes); on the
// benchmark's synthetic picture and on a photo-like one. Each line reports
// the file's size and its PSNR against the picture; a pair counts when both
// files decode and their PSNRs lie within 0.3 dB. Ours shares the transform
// of a large picture among threads: each line gives real time and the
// process's processor time.
// GIF: LZW encoding of 256-colour indexes and decoding to BGRA beside
// giflib; both sides' files decode to the same indexes and pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include "bench/GifSource.h"
#include "bench/PairCheck.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace {

using bench::GifSource;
using bench::readGifSource;

// Both sides are multiples of 8, so at full-resolution sampling JPEG's 8 x 8 blocks cover the
// picture exactly, 240 by 135, and no edge block needs padding.
constexpr int kWidth = 1920, kHeight = 1080;

// A photo-like picture: gradients, texture and edges; premultiplied BGRA,
// bottom row first.
const std::vector<uint8_t>& photo()
{
    // Built on the first call and kept for the whole run. The seed is fixed, so each run encodes
    // the same picture and sizes and PSNRs can be compared between runs.
    static const std::vector<uint8_t> bits = [] {
        std::vector<uint8_t> b(size_t(kWidth) * kHeight * 4);
        uint32_t seed = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so the noise runs from -8 to 7. The low bits of
                // such a generator repeat after short periods and would show as a pattern.
                const int noise = int(seed >> 28) - 8;
                uint8_t* p = &b[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
                // The clamp comes before the narrowing: at x = 0 a noise of -8 would otherwise
                // wrap to 248 and put bright specks in the dark edge.
                p[0] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                p[1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
                p[2] = uint8_t(((x / 40 + y / 40) % 2) ? 200 : 60);
                p[3] = 255;
            }
        return b;
    }();
    return bits;
}

// 256-colour indexes of the same size, top row first, and their palette.
const std::vector<uint8_t>& indexes()
{
    static const std::vector<uint8_t> v = [] {
        std::vector<uint8_t> i(size_t(kWidth) * kHeight);
        // Each index is a sum that stays within a byte: a diagonal band in the upper four bits (0
        // to 240), a slow ramp of 0 to 6 and a 40-pixel checker of 0 or 8, at most 254. At x =
        // 100, y = 50 the band is (12 + 6) % 16 * 16 = 32, the ramp 0 and the checker 8, giving
        // 40.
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
                // The same colour formula as giflibPalette and gifFileAround, here in blue, green,
                // red order; change all three together. The red wraps at 256: index 100 gives blue
                // 100, green 155 and red 300 - 256 = 44.
                p[0] = c;
                p[1] = uint8_t(255 - c);
                p[2] = uint8_t(c * 3);
                p[3] = 255;
            }
        return b;
    }();
    return bits;
}

// A photo-like picture: soft shapes of several sizes, shading and a fine
// grain; premultiplied BGRA, bottom row first.
const std::vector<uint8_t>& photoLike()
{
    static const std::vector<uint8_t> bits = [] {
        std::vector<uint8_t> b(size_t(kWidth) * kHeight * 4);
        uint32_t seed = 5;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Three random bits give -4 to 3, so the grain runs from -6 to 4.5 levels, and it
                // is added alike to the three channels, as brightness and not as colour noise.
                const double grain = double(int(seed >> 29) - 4) * 1.5;
                const double u = x / double(kWidth), v = y / double(kHeight);
                const double sky = 170 - 90 * v;
                const double hill = 40 * std::sin(u * 9.0 + 2 * std::sin(v * 5.0)) * std::cos(v * 7.0 - u * 3.0);
                // A disc of radius 210 around (1300, 380), which gives the picture one hard edge.
                // It lifts red by 60 and green by 48 and leaves blue alone.
                const double disc = std::hypot(x - 1300.0, y - 380.0) < 210 ? 60 : 0;
                const double leaves = 18 * std::sin(x * 0.21 + std::sin(y * 0.13) * 3) * std::sin(y * 0.17);
                uint8_t* p = &b[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
                // The terms keep the channels between about 48 and 231, so the clamps guard later
                // changes to the formulas: converting a double outside the byte's range to uint8_t
                // is undefined.
                p[0] = uint8_t(std::clamp(sky + hill * 0.5 + leaves * 0.3 + grain, 0.0, 255.0));
                p[1] = uint8_t(std::clamp(120 + hill + leaves + disc * 0.8 + grain, 0.0, 255.0));
                p[2] = uint8_t(std::clamp(90 + hill * 0.7 - leaves * 0.4 + disc + grain, 0.0, 255.0));
                p[3] = 255;
            }
        return b;
    }();
    return bits;
}

// Any number but 0 gives the second picture. The first call builds the picture, which the
// agreement check does before a timed loop starts.
const std::vector<uint8_t>& jpegSource(int which)
{
    return which == 0 ? photo() : photoLike();
}

std::vector<uint8_t> encodeOurs(int which, int quality)
{
    vellumark::cJPGWriter writer;
    std::vector<uint8_t> out;
    // The view takes a writable pointer, hence the cast. It points into the cached picture that
    // psnr later compares with, so nothing may write through it.
    writer.EncodeJPEG({const_cast<uint8_t*>(jpegSource(which).data()), kWidth, kHeight, kWidth * 4}, uint8_t(quality), 0xFFFFFF, out);
    return out;
}

std::vector<uint8_t> encodeLibjpeg(int which, int quality, bool optimised)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. libjpeg's standard one ends the process on a fatal error, so no call below
    // returns one.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from null and zero makes jpeg_mem_dest allocate the buffer itself and replace it as
    // the file grows. The pointer and size are final only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRA;
    // Needs in_color_space to be set already, and overwrites the quality tables, Huffman choice
    // and sampling factors; the settings below must therefore follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // With TRUE the library gathers symbol counts first and then writes with Huffman tables made
    // for this picture: a smaller file with the same coefficients, at the cost of an extra pass.
    cinfo.optimize_coding = optimised ? TRUE : FALSE;
    // Ours keeps every component at full resolution.
    for (int c = 0; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<uint8_t>& source = jpegSource(which);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The picture is stored bottom row first.
        JSAMPROW row = const_cast<uint8_t*>(&source[size_t(kHeight - 1 - cinfo.next_scanline) * kWidth * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer comes from malloc and not from the compressor's own pools, so it outlives
    // jpeg_destroy_compress and is freed by hand once copied.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The PSNR of a JPEG file against the picture it was made from (blue,
// green and red); NaN when it does not decode to the picture's size.
double psnr(const std::vector<uint8_t>& file, int which)
{
    jpeg_decompress_struct dinfo;
    jpeg_error_mgr jerr;
    dinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&dinfo);
    jpeg_mem_src(&dinfo, file.data(), file.size());
    if (jpeg_read_header(&dinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&dinfo);
        return std::nan("");
    }
    dinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&dinfo);
    // output_width is known only after jpeg_start_decompress, so the row is sized here. Four bytes
    // a pixel match the BGRA output asked for above.
    std::vector<uint8_t> row(size_t(dinfo.output_width) * 4);
    const std::vector<uint8_t>& source = jpegSource(which);
    double squares = 0;
    // The loop indexes the source by kWidth and kHeight, so a file of another size must not enter
    // it. Such a file also skips jpeg_finish_decompress, which fails when rows are left unread;
    // destroying the decompressor is enough.
    const bool sized = dinfo.output_width == unsigned(kWidth) && dinfo.output_height == unsigned(kHeight);
    while (sized && dinfo.output_scanline < dinfo.output_height) {
        const int y = int(dinfo.output_scanline);
        JSAMPROW out = row.data();
        jpeg_read_scanlines(&dinfo, &out, 1);
        const uint8_t* s = &source[size_t(kHeight - 1 - y) * kWidth * 4];
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(row[size_t(x) * 4 + c]) - s[size_t(x) * 4 + c];
                squares += d * d;
            }
    }
    if (sized)
        jpeg_finish_decompress(&dinfo);
    jpeg_destroy_decompress(&dinfo);
    if (!sized)
        return std::nan("");
    // The mean is over three channels a pixel, 6,220,800 samples; alpha is left out because JPEG
    // does not carry it. A mean square error of 6.5025 gives 10 * log10(65025 / 6.5025) = 40 dB,
    // and identical pixels give infinity.
    const double mse = squares / (double(kWidth) * kHeight * 3);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// The pair of (picture, quality): both files decode, with PSNRs within 0.3 dB.
bool jpegAgrees(benchmark::State& state, int which, int quality, bool optimised)
{
    // Picture, quality and tables are all in the name, so that each combination is a pair of its
    // own, such as JpegEncode/1/90/optimised.
    const std::string pair = "JpegEncode/" + std::to_string(which) + "/" + std::to_string(quality) + (optimised ? "/optimised" : "");
    return bench::requireAgreement(state, pair, [=] {
        const double ours = psnr(encodeOurs(which, quality), which);
        const double theirs = psnr(encodeLibjpeg(which, quality, optimised), which);
        // This test has to come before the difference: comparisons with NaN are false, so a failed
        // decode would otherwise pass as agreement.
        if (std::isnan(ours) || std::isnan(theirs))
            return std::string("a file does not decode");
        if (std::abs(ours - theirs) > 0.3)
            return "PSNR " + std::to_string(ours) + " dB beside " + std::to_string(theirs) + " dB";
        return std::string();
    });
}

// Called after the timed loop, since psnr decodes the whole file. The file is the last
// iteration's, and the items are pixels, so the rate reads as pixels per second.
void reportJpeg(benchmark::State& state, const std::vector<uint8_t>& file, int which)
{
    state.counters["bytes"] = double(file.size());
    state.counters["psnr_db"] = psnr(file, which);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Arguments: the picture (0 the synthetic one, 1 the photo-like one), the quality.
void JpegEncode_Ours(benchmark::State& state)
{
    const int which = int(state.range(0)), quality = int(state.range(1));
    // Checked against the standard tables only. Huffman coding is lossless, so optimised tables
    // change libjpeg-turbo's file size but not its PSNR.
    if (!jpegAgrees(state, which, quality, false))
        return;
    vellumark::cJPGWriter writer;
    const vellumark::modParsers::PixelView view{const_cast<uint8_t*>(jpegSource(which).data()), kWidth, kHeight, kWidth * 4};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        writer.EncodeJPEG(view, uint8_t(quality), 0xFFFFFF, out);
        benchmark::DoNotOptimize(out.data());
    }
    reportJpeg(state, out, which);
}

// The body of both libjpeg-turbo benchmarks. Each pass sets up a new compressor, encodes, and
// copies the file out of the library's buffer.
void jpegEncodeLibjpeg(benchmark::State& state, bool optimised)
{
    const int which = int(state.range(0)), quality = int(state.range(1));
    if (!jpegAgrees(state, which, quality, optimised))
        return;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = encodeLibjpeg(which, quality, optimised);
        benchmark::DoNotOptimize(out.data());
    }
    reportJpeg(state, out, which);
}

void JpegEncode_LibjpegTurbo(benchmark::State& state)
{
    jpegEncodeLibjpeg(state, false);
}

void JpegEncode_LibjpegTurboOptimisedTables(benchmark::State& state)
{
    jpegEncodeLibjpeg(state, true);
}

// ---- GIF ----

ColorMapObject* giflibPalette()
{
    // GifMakeMapObject copies the colours, so the local array may go out of scope. The caller owns
    // the returned map and frees it with GifFreeMapObject.
    GifColorType colors[256];
    for (int c = 0; c < 256; ++c)
        colors[c] = {uint8_t(c * 3), uint8_t(255 - c), uint8_t(c)};
    return GifMakeMapObject(256, colors);
}

std::vector<uint8_t> giflibEncode()
{
    std::vector<uint8_t> out;
    int error = 0;
    // giflib hands the file over in pieces, and UserData carries the vector they are appended to.
    // The callback must return the number of bytes taken, as giflib treats a smaller number as a
    // write error.
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
        v->insert(v->end(), data, data + n);
        return n;
    }, &error);
    // Must come before EGifPutScreenDesc, which writes the signature; true selects GIF89a, the
    // version gifFileAround writes too.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = giflibPalette();
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    for (int y = 0; y < kHeight; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(&indexes()[size_t(y) * kWidth]), kWidth);
    // Closing writes the end of the file and releases gif, so the vector is complete only from
    // here on. The palette stays ours to free.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// The indexes of a GIF file's first frame, read by giflib; empty on failure.
std::vector<uint8_t> giflibIndexes(const std::vector<uint8_t>& gif)
{
    // The source is read during DGifSlurp, so it and the file's bytes must outlive g.
    GifSource source{&gif, 0};
    int error = 0;
    GifFileType* g = DGifOpen(&source, readGifSource, &error);
    if (!g)
        return {};
    std::vector<uint8_t> out;
    // The frame's size is checked before the copy, which takes kWidth * kHeight bytes whatever the
    // file says. An empty result never equals indexes(), so a failed read counts as disagreement.
    if (DGifSlurp(g) == GIF_OK && g->ImageCount > 0 && g->SavedImages[0].ImageDesc.Width == kWidth
        && g->SavedImages[0].ImageDesc.Height == kHeight)
        out.assign(g->SavedImages[0].RasterBits, g->SavedImages[0].RasterBits + size_t(kWidth) * kHeight);
    DGifCloseFile(g, &error);
    return out;
}

// Our LZW image data of the indexes.
std::vector<uint8_t> oursLzw()
{
    std::vector<uint8_t> out;
    vellumark::GifLzwEncoder encoder(out, 8);
    encoder.add(indexes());
    encoder.finish();
    return out;
}

// Image data wrapped into a GIF file with the benchmark's palette.
std::vector<uint8_t> gifFileAround(const std::vector<uint8_t>& imageData)
{
    // Sizes are stored low byte first: 1920 is 0x0780, written 0x80, 0x07. In 0xF7 the top bit
    // announces a global palette and the low three bits, 7, give its length as 2 to the power 7 +
    // 1 = 256.
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', uint8_t(kWidth & 0xFF), uint8_t(kWidth >> 8), uint8_t(kHeight & 0xFF),
                              uint8_t(kHeight >> 8), 0xF7, 0, 0};
    for (int c = 0; c < 256; ++c)
        f.insert(f.end(), {uint8_t(c * 3), uint8_t(255 - c), uint8_t(c)});
    // The image descriptor, at the top left corner with no palette of its own and no interlacing.
    // The last 8 is the LZW minimum code size and must match the one given to GifLzwEncoder.
    f.insert(f.end(), {0x2C, 0, 0, 0, 0, uint8_t(kWidth & 0xFF), uint8_t(kWidth >> 8), uint8_t(kHeight & 0xFF), uint8_t(kHeight >> 8), 0, 8});
    f.insert(f.end(), imageData.begin(), imageData.end());
    // The trailer follows the image data directly, so the empty block that ends the data has to be
    // in imageData already.
    f.push_back(0x3B);
    return f;
}

bool gifEncodeAgrees(benchmark::State& state)
{
    return bench::requireAgreement(state, "GifEncode", [] {
        // giflib reads both results, so our encoder is judged by a decoder that shares none of its
        // code.
        if (giflibIndexes(gifFileAround(oursLzw())) != indexes())
            return std::string("our data does not decode to the indexes");
        if (giflibIndexes(giflibEncode()) != indexes())
            return std::string("giflib's file does not decode to the indexes");
        return std::string();
    });
}

void GifEncode_Ours(benchmark::State& state)
{
    if (!gifEncodeAgrees(state))
        return;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Emptied so that the counter below holds one pass's bytes; clear keeps the capacity for
        // the next pass.
        out.clear();
        vellumark::GifLzwEncoder encoder(out, 8);
        encoder.add(indexes());
        encoder.finish();
        benchmark::DoNotOptimize(out.data());
    }
    // Image data alone, where the giflib line counts a whole file. The wrapping in gifFileAround
    // adds 793 bytes: 13 of header, 768 of palette, 11 of descriptor and code size, and the
    // trailer.
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void GifEncode_Giflib(benchmark::State& state)
{
    if (!gifEncodeAgrees(state))
        return;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out = giflibEncode();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The whole writer from pixels (palette choice, indexes, LZW): no peer does the same.
void GifEncodeFromPixels_Ours(benchmark::State& state)
{
    const vellumark::modParsers::PixelView view{const_cast<uint8_t*>(indexedPicture().data()), kWidth, kHeight, kWidth * 4};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        vellumark::cGIFparser parser;
        // Parser and flag are made anew, so each pass starts from the same state whatever the last
        // one left.
        bool adaptive = true;
        parser.EncodeGIF(view, adaptive, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// giflib gives indexes; the colours are looked up into BGRA rows, bottom
// row first, as ours gives them.
void giflibDecode(const std::vector<uint8_t>& gif, std::vector<uint8_t>& bgra)
{
    // Meant for files from giflibEncode: one full-size frame using the global palette. bgra must
    // already hold kWidth * kHeight * 4 bytes.
    GifSource source{&gif, 0};
    int error = 0;
    GifFileType* g = DGifOpen(&source, readGifSource, &error);
    DGifSlurp(g);
    const SavedImage& image = g->SavedImages[0];
    const ColorMapObject* map = g->SColorMap;
    // Zeroed so that an index past a shorter palette gives transparent black and not a stray
    // value.
    uint32_t colors[256] = {};
    for (int c = 0; c < map->ColorCount; ++c)
        colors[c] = 0xFF000000u | uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 | map->Colors[c].Blue;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = &bgra[size_t(kHeight - 1 - y) * kWidth * 4];
        const GifByteType* in = image.RasterBits + size_t(y) * kWidth;
        // On a little-endian machine each packed colour lies in memory as blue, green, red, alpha:
        // index 100 is 0xFF2C9B64, stored 64 9B 2C FF. memcpy writes it without treating the byte
        // buffer as 32-bit integers.
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(row + 4 * x, &colors[in[x]], 4);
    }
    DGifCloseFile(g, &error);
}

bool gifDecodeAgrees(benchmark::State& state)
{
    return bench::requireAgreement(state, "GifDecode", [] {
        const std::vector<uint8_t> gif = giflibEncode();
        vellumark::MemoryDecodeTarget target;
        vellumark::cGIFparser parser;
        parser.ParseGIF(gif, target);
        std::vector<uint8_t> theirs(size_t(kWidth) * kHeight * 4);
        giflibDecode(gif, theirs);
        // samePixels is given full-size dimensions for both buffers, so a missing or smaller
        // picture has to be turned away first.
        if (!target.hasPicture() || target.pixels().size() != theirs.size())
            return std::string("our reader failed");
        return bench::samePixels("pixels", target.pixels().data(), size_t(kWidth) * 4, theirs.data(), size_t(kWidth) * 4, kWidth, kHeight, 0);
    });
}

void GifDecode_Ours(benchmark::State& state)
{
    if (!gifDecodeAgrees(state))
        return;
    const std::vector<uint8_t> gif = giflibEncode();
    // The target is kept across passes while the parser is new each time; the giflib side likewise
    // reuses one output buffer and opens the file afresh.
    vellumark::MemoryDecodeTarget target;
    for (auto _ : state) {
        vellumark::cGIFparser parser;
        parser.ParseGIF(gif, target);
        benchmark::DoNotOptimize(target.pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void GifDecode_Giflib(benchmark::State& state)
{
    if (!gifDecodeAgrees(state))
        return;
    const std::vector<uint8_t> gif = giflibEncode();
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        giflibDecode(gif, bgra);
        benchmark::DoNotOptimize(bgra.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

} // namespace

// Arguments: picture (0 synthetic, 1 photo-like), quality.
BENCHMARK(JpegEncode_Ours)->ArgsProduct({{0, 1}, {75, 90}})->ArgNames({"picture", "q"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The same four picture and quality pairs and the same clocks as ours, so the lines compare one to
// one. Process time counts all threads, and real time decides how many iterations run.
BENCHMARK(JpegEncode_LibjpegTurbo)->ArgsProduct({{0, 1}, {75, 90}})->ArgNames({"picture", "q"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(JpegEncode_LibjpegTurboOptimisedTables)->ArgsProduct({{0, 1}, {75, 90}})->ArgNames({"picture", "q"})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// The GIF lines keep the library's default clock, the processor time of the main thread.
BENCHMARK(GifEncode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncode_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncodeFromPixels_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecode_Giflib)->Unit(benchmark::kMillisecond);
