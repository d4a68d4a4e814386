// Marker segments of cJPGWriter: SOI, APP0 (JFIF 1.01), DQT, SOF, DHT and
// EOI; numbers big-endian.
#include <algorithm>

#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace vellumark {

// Writes the segments that surround the coded data and appends them at OutPos in OutBuffer. Each
// writer reserves its full size first, because putByte and putWord are used here without a check
// of their own. The table writers can put several tables into one segment: a caller passes the
// same start again, and the length field is rewritten after each table.
void cJPGWriter::putWord(int32_t value)
{
    putByte(uint8_t(value >> 8));
    putByte(uint8_t(value));
}

void cJPGWriter::WriteMarker(int32_t code)
{
    reserveOut(2);
    putByte(0xFF);
    putByte(uint8_t(code));
}

void cJPGWriter::WriteJFIFHeader()
{
    static constexpr uint8_t kApp0[18] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    reserveOut(sizeof kApp0);
    for (const uint8_t b : kApp0)
        putByte(b);
}

namespace {
// Opens the segment of `marker` at `start` unless one is open there already.
template <typename Put>
void openSegment(int32_t& outPos, int32_t start, uint8_t marker, Put&& putAt)
{
    // Passing the current OutPos as start opens a new segment. The two length bytes are skipped
    // here and filled in by the caller once the table is written.
    if (outPos < start + 4) {
        outPos = start + 4;
        putAt(start, 0xFF);
        putAt(start + 1, marker);
    }
}
} // namespace

// With start 20, a first table of 8-bit values ends at 89 and sets the length to 67; a second call
// with start 20 ends at 154 and raises it to 132. A bad index or start writes nothing.
void cJPGWriter::WriteDQT(int32_t start, int32_t tableIndex)
{
    if (tableIndex < 0 || tableIndex > 3 || start < 0 || start > OutPos)
        return;
    const QuantTable& t = QuantTables[tableIndex];
    // Covers the four header bytes if the segment is still to be opened, plus the index byte and
    // 64 two-byte values.
    reserveOut(size_t(start + 4 - std::min(OutPos, start + 4)) + 129);
    openSegment(OutPos, start, 0xDB, [&](int32_t at, uint8_t v) { OutBuffer[size_t(at)] = v; });
    // One value above 255 switches the whole table to 16-bit entries, flagged in the high half of
    // the index byte.
    const bool wide = std::any_of(t.QuantVal.begin(), t.QuantVal.end(), [](int16_t v) { return uint16_t(v) > 255; });
    putByte(uint8_t(tableIndex + (wide ? 16 : 0)));
    for (const int16_t v : t.QuantVal) {
        if (wide)
            putWord(uint16_t(v));
        else
            putByte(uint8_t(v));
    }
    OutBuffer[size_t(start) + 2] = uint8_t((OutPos - start - 2) >> 8);
    OutBuffer[size_t(start) + 3] = uint8_t(OutPos - start - 2);
}

void cJPGWriter::WriteSOF(int32_t markerCode)
{
    reserveOut(size_t(10 + 3 * Components.size()));
    putByte(0xFF);
    putByte(uint8_t(markerCode));
    // The length comes from ComponentCount but the entries from Components, so the two must agree.
    // Three components give 17.
    putWord(8 + 3 * ComponentCount);
    putByte(uint8_t(Precision));
    putWord(ImageHeight);
    putWord(ImageWidth);
    putByte(uint8_t(ComponentCount));
    for (const ComponentInfo& c : Components) {
        putByte(uint8_t(c.CompId));
        putByte(uint8_t(c.HSampling * 16 + c.VSampling));
        putByte(uint8_t(c.QuantIndex));
    }
}

// Shares the segment scheme of WriteDQT. The number of symbols written is the sum of Bits, so
// HuffVal must hold that many in code order.
void cJPGWriter::WriteDHT(int32_t start, int32_t tableIndex, bool isAC)
{
    if (tableIndex < 0 || tableIndex > 3 || start < 0 || start > OutPos)
        return;
    const HuffTable& t = isAC ? ACTables[tableIndex] : DCTables[tableIndex];
    int32_t n = 0;
    for (const uint8_t b : t.Bits)
        n += b;
    n = std::min(n, 256);
    reserveOut(size_t(start + 4 - std::min(OutPos, start + 4)) + 17 + size_t(n));
    openSegment(OutPos, start, 0xC4, [&](int32_t at, uint8_t v) { OutBuffer[size_t(at)] = v; });
    putByte(uint8_t(tableIndex + (isAC ? 16 : 0)));
    for (const uint8_t b : t.Bits)
        putByte(b);
    for (int32_t i = 0; i < n; ++i)
        putByte(t.HuffVal[size_t(i)]);
    OutBuffer[size_t(start) + 2] = uint8_t((OutPos - start - 2) >> 8);
    OutBuffer[size_t(start) + 3] = uint8_t(OutPos - start - 2);
}

} // namespace vellumark
