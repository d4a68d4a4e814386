// The GIF block walk of the animated image: frame records, colour tables,
// the loop count and where each image's bytes lie. Image data is not
// decoded here.

#include <algorithm>
#include <cctype>

#include "vellumark/controls/animatedimage/GifAnimation.h"

namespace vellumark {

namespace {

// A read past the end of the data ends the walk.
struct EndOfData {};

// A cursor over borrowed bytes. pos is public because ParseGifStream jumps to fixed offsets and
// steps back; it may come to lie past the end, so byte(), word() and colorTable() test it before
// they read.
class GifReader {
public:
    explicit GifReader(std::span<const uint8_t> gif) : m_gif(gif) {}

    size_t pos = 0;

    uint8_t byte()
    {
        if (pos >= m_gif.size())
            throw EndOfData{};
        return m_gif[pos++];
    }
    // The low byte comes first: 2C 01 gives 0x012C, which is 300.
    int32_t word()
    {
        if (pos + 1 >= m_gif.size())
            throw EndOfData{};
        const int32_t v = m_gif[pos] | (m_gif[pos + 1] << 8);
        pos += 2;
        return v;
    }
    // n bytes as text, or n zero bytes (position kept) when they are not all there.
    std::string text(size_t n)
    {
        std::string s(n, '\0');
        if (pos + n <= m_gif.size()) {
            std::copy_n(m_gif.begin() + static_cast<ptrdiff_t>(pos), n, s.begin());
            pos += n;
        }
        return s;
    }
    // Reads 1 << sizeBits entries of three bytes and keeps their number in element 256, so
    // sizeBits must not exceed 8. The size is checked for the whole table first, so a short one
    // throws before any entry is written.
    void colorTable(std::array<int32_t, 257>& column, int sizeBits)
    {
        const int32_t count = 1 << sizeBits;
        if (pos + size_t(3) * size_t(count) > m_gif.size())
            throw EndOfData{};
        for (int32_t i = 0; i < count; ++i, pos += 3)
            column[size_t(i)] = (m_gif[pos] << 16) | (m_gif[pos + 1] << 8) | m_gif[pos + 2];
        column[256] = count;
    }
    // A sub-block is a length byte and that many bytes, and a zero length ends the chain: 03 a b c
    // 00 moves pos by 4, then by 1. A truncated chain does not throw here; it leaves pos beyond
    // the end, where the next byte() does.
    void skipSubBlocks()
    {
        while (pos < m_gif.size() && m_gif[pos] != 0)
            pos += size_t(m_gif[pos]) + 1;
        pos += 1;
    }

private:
    std::span<const uint8_t> m_gif;
};

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

int32_t GifAnimation::ParseGifStream(std::span<const uint8_t> gif)
{
    // Cleared ahead of the first return, so a refused stream leaves no frames of an earlier one.
    Frames.clear();
    Spans.clear();
    ColorTables = {};
    LogicalScreen.Width = LogicalScreen.Height = 0;
    // Positions are kept in 32 bits.
    if (gif.size() > size_t(INT32_MAX) - 1024)
        return 0;
    GifReader r(gif);
    const std::string signature = lower(r.text(6));
    if (signature != "gif89a" && signature != "gif87a")
        return 0;
    int32_t count = 0;
    try {
        // The packed byte follows the 6-byte signature and the 4-byte screen size, and the header
        // ends at 13. The size in the header is not used; the screen grows with the frames below.
        r.pos = 10;
        const uint8_t packed = r.byte();
        r.pos = 13;
        const bool global = packed & 0x80;
        // Slot 0 belongs to the global table even when the file has none, so a frame's own table
        // never lands there.
        ColorTables.Table.assign(1, {});
        if (global)
            r.colorTable(ColorTables.Table[0], (packed & 7) + 1);
        // Holds what a graphic control extension said until the next image takes it; it is reset
        // after each image so that the values do not leak into a later frame.
        GifFrameInfo pending;
        int32_t pendingExtension = -1;
        for (;;) {
            const uint8_t block = r.byte();
            if (block == 0x00)
                continue;
            if (block == 0x21) {
                const uint8_t label = r.byte();
                if (label == 0xFF) {
                    const uint8_t size = r.byte();
                    std::string id = r.text(size);
                    for (char& c : id)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    if (id == "NETSCAPE2.0") {
                        // Only a 3-byte sub-block is read as a loop count, after its id byte.
                        // Otherwise the length byte is given back, because skipSubBlocks must
                        // start on one.
                        if (r.byte() == 3) {
                            r.pos += 1;
                            LogicalScreen.Loops = r.word();
                        } else {
                            r.pos -= 1;
                        }
                    }
                    r.skipSubBlocks();
                } else if (label == 0xF9) {
                    pending = {};
                    // Two bytes, 0x21 and the label, have been read, so this is the offset of the
                    // 0x21 itself.
                    pendingExtension = static_cast<int32_t>(r.pos) - 2;
                    r.byte();
                    const uint8_t p = r.byte();
                    int disposal = (p >> 2) & 7;
                    // Disposal 3 goes back to the picture before the frame, which the first frame
                    // does not have, and values above 3 have no meaning here; both become 0.
                    if ((disposal == 3 && count == 0) || disposal > 3)
                        disposal = 0;
                    pending.Disposal = static_cast<uint8_t>(disposal);
                    // The file counts in hundredths of a second: 7 becomes 70 ms.
                    pending.Delay = r.word() * 10;
                    pending.HasTransparency = p & 1;
                    // The transparent index sits at offset 6 of the extension. Both branches end
                    // at offset 7, where skipSubBlocks expects the next length byte.
                    if (pending.HasTransparency)
                        pending.TransIndex = r.byte();
                    else
                        r.pos = size_t(pendingExtension) + 7;
                    r.skipSubBlocks();
                } else {
                    r.skipSubBlocks();
                }
                continue;
            }
            // The trailer 0x3B ends the walk, and so does any unknown byte.
            if (block != 0x2C)
                break;
            GifFrameSpan span;
            span.Start = static_cast<int32_t>(r.pos) - 1;
            span.Extension = pendingExtension;
            pending.Left = r.word();
            pending.Top = r.word();
            pending.Width = r.word();
            pending.Height = r.word();
            const uint8_t q = r.byte();
            // Local tables are appended, and the frame keeps the slot number. With neither a local
            // nor a global table the whole stream is refused, earlier frames included.
            if (q & 0x80) {
                pending.ColorTable = ColorTables.Current + 1;
                ColorTables.Table.resize(size_t(pending.ColorTable) + 1, {});
                r.colorTable(ColorTables.Table[size_t(pending.ColorTable)], (q & 7) + 1);
                ColorTables.Current = pending.ColorTable;
            } else if (!global) {
                Frames.clear();
                Spans.clear();
                return 0;
            }
            // Skips the LZW minimum code size, which stands before the image's sub-blocks.
            r.byte();
            r.skipSubBlocks();
            // The frame counter is 16 bits.
            if (count == INT16_MAX)
                break;
            ++count;
            // With truncated image data pos can be up to 256 past the end, so the span can be
            // longer than the bytes present.
            span.Length = static_cast<int32_t>(std::min<size_t>(r.pos, INT32_MAX) - size_t(span.Start));
            if (span.Length >= 3) {
                Frames.push_back(pending);
                Spans.push_back(span);
                LogicalScreen.Width = std::max(LogicalScreen.Width, pending.Left + pending.Width);
                LogicalScreen.Height = std::max(LogicalScreen.Height, pending.Top + pending.Height);
            } else {
                --count;
            }
            pending = {};
            pendingExtension = -1;
        }
    } catch (const EndOfData&) {
    }
    // Running out of data is not a failure: the frames completed before it stay and are counted.
    return count;
}

} // namespace vellumark
