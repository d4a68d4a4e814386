#include "platform/gdi/JpegDecoder.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <new>

#include <jpeglib.h>

namespace plat::gdi {

namespace {

// More scans than any encoder writes, and more work than any encoder's
// scans need: each scan visits every block of its components, so a few
// kilobytes of empty progressive scans over a large picture could otherwise
// keep the decoder busy for minutes. The work bound is the blocks of all
// scans together: the largest pictures allowed take about 60 million with
// the usual progressive scripts.
constexpr int kMaxScans = 1000;
constexpr int64_t kMaxScannedBlocks = int64_t(1) << 27;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void onMessage(j_common_ptr) {} // warnings (a file cut short) are not printed

struct ScanLimit {
    jpeg_progress_mgr pub;
    int scan = 0;
    int64_t scannedBlocks = 0;
};

// Called before each piece of input is read: a new scan adds the blocks of
// its components before any of them is visited.
void onProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    if (d->input_scan_number == limit->scan)
        return;
    limit->scan = d->input_scan_number;
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const jpeg_component_info* c = d->cur_comp_info[i])
            limit->scannedBlocks += int64_t(c->width_in_blocks) * int64_t(c->height_in_blocks);
    if (limit->scan > kMaxScans || limit->scannedBlocks > kMaxScannedBlocks)
        onError(cinfo);
}

bool allocate(DibPixels& out, JDIMENSION width, JDIMENSION height) noexcept
{
    try {
        out.width = static_cast<int32_t>(width);
        out.height = static_cast<int32_t>(height);
        out.pixels.assign(static_cast<size_t>(width) * height, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Only objects without destructors live in this frame, so the jump back
// from an error skips nothing that needs cleaning up.
bool decodeInto(jpeg_decompress_struct& cinfo, ErrorManager& err, ScanLimit& progress, std::span<const uint8_t> bytes, const DibLimits& limits,
                DibPixels& out)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo); // clears everything but the error manager
    cinfo.progress = &progress.pub;
    cinfo.mem->max_memory_to_use = static_cast<long>(limits.maxPixels * 8);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return false;
    if (int64_t(cinfo.image_width) * cinfo.image_height > limits.maxPixels)
        return false;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || !allocate(out, cinfo.output_width, cinfo.output_height))
        return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint32_t* pixels = out.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            return false;
        // libjpeg fills the fourth byte with 255; GDI colours carry 0 there.
        for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
            pixels[x] &= 0x00FFFFFF;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool readsAsCmyk(jpeg_decompress_struct& cinfo, ErrorManager& err, std::span<const uint8_t> bytes)
{
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// A decompressor whose errors jump back instead of ending the program.
void prepare(jpeg_decompress_struct& cinfo, ErrorManager& err)
{
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
}

} // namespace

bool isCmykJpeg(std::span<const uint8_t> bytes)
{
    if (!looksLikeJpeg(bytes))
        return false;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    prepare(cinfo, err);
    const bool cmyk = readsAsCmyk(cinfo, err, bytes);
    jpeg_destroy_decompress(&cinfo);
    return cmyk;
}

bool looksLikeJpeg(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<DibPixels> decodeJpeg(std::span<const uint8_t> bytes, const DibLimits& limits)
{
    if (!looksLikeJpeg(bytes))
        return std::nullopt;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    ScanLimit progress{};
    prepare(cinfo, err);
    progress.pub.progress_monitor = onProgress;
    DibPixels out;
    const bool ok = decodeInto(cinfo, err, progress, bytes, limits, out);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace plat::gdi
