// The frame on show written back out as a one-image GIF89a: its indexes
// from the strip, its colour table as the global table (always declared
// with 256 entries), a graphic control extension only for transparency,
// and LZW data of minimum code size 8.

#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"

namespace vellumark {

std::vector<uint8_t> GifAnimation::EncodeFrameAsGif(int32_t index) const
{
    if (index < 1 || index > FrameCount() || !Strip.Bits)
        return {};
    const GifFrameInfo& f = Frames[size_t(index - 1)];
    if (f.Width <= 0 || f.Height <= 0 || f.StripX + f.Width > StripWidth || f.Height > StripHeight ||
        int64_t(f.Width) * f.Height + 801 > INT32_MAX)
        return {};
    std::vector<uint8_t> out;
    out.reserve(size_t(f.Width) * size_t(f.Height) + 801);
    const auto word = [&out](int32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (char c : {'G', 'I', 'F', '8', '9', 'a'})
        out.push_back(static_cast<uint8_t>(c));
    word(f.Width);
    word(f.Height);
    out.insert(out.end(), {0x87, 0, 0});
    const int32_t count = tableCount(f.ColorTable);
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t entry = i < count ? ColorTables.Table[size_t(f.ColorTable)][size_t(i)] : 0;
        out.insert(out.end(), {static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry)});
    }
    if (f.HasTransparency)
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0, 0, f.TransIndex, 0});
    out.push_back(0x2C);
    word(0);
    word(0);
    word(f.Width);
    word(f.Height);
    out.push_back(0);
    out.push_back(8);
    {
        GifLzwEncoder encoder(out, 8);
        const ptrdiff_t stride = DibStride(8, StripWidth);
        const uint8_t* row = stripTopRow() + f.StripX;
        for (int32_t y = 0; y < f.Height; ++y, row -= stride)
            encoder.add({row, size_t(f.Width)});
        encoder.finish();
    }
    out.push_back(0x3B);
    return out;
}

} // namespace vellumark
