// cPNGwriter's chunk writers. Every chunk goes onto the end of the save's
// output: length, type, data, and the CRC-32 of type and data. A chunk that
// cannot be written fails the save.

#include <cstring>

#include "platform/runtime/Windows1252.h"
#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Counted in converted bytes; a text of exactly 1024 still goes out plain.
constexpr qsizetype kLongestPlainText = 1024;

void putBigEndian32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The zero byte ends the keyword, so a reader takes whatever follows the first zero as text.
QByteArray textChunkData(const QByteArray& keyword, const QByteArray& text)
{
    return keyword + '\0' + text;
}

} // namespace

// Completes a chunk whose data already lies at start + 8, with m_out sized to hold it and the CRC.
// The CRC covers type and data but not the length field: for 13 data bytes it spans 17 bytes and
// lands at start + 21. On failure m_out is cut back to start, so no partial chunk remains.
bool cPNGwriter::finishChunk(qsizetype start, const char (&type)[5], size_t length)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(m_out.data()) + start;
    putBigEndian32(p, uint32_t(length));
    std::memcpy(p + 4, type, 4);
    const std::optional<uint32_t> crc = ZlibCaller.ChunkCRC(p + 4, length + 4);
    if (!crc) {
        m_out.resize(start);
        return false;
    }
    putBigEndian32(p + 8 + length, *crc);
    return true;
}

bool cPNGwriter::writeChunk(const char (&type)[5], const uint8_t* data, size_t length)
{
    // PNG limits a chunk length to 31 bits.
    if (length > 0x7FFFFFFF)
        return false;
    const qsizetype start = m_out.size();
    m_out.resize(start + qsizetype(length) + 12);
    // An empty chunk may pass a null pointer, as WriteIEND does.
    if (length)
        std::memcpy(m_out.data() + start + 8, data, length);
    return finishChunk(start, type, length);
}

// Starts the output afresh: m_out is replaced by the signature, so this has to run before the
// other chunk writers.
bool cPNGwriter::WriteIHDR()
{
    uint8_t data[13] = {};
    putBigEndian32(data, uint32_t(m_source.width));
    putBigEndian32(data + 4, uint32_t(m_source.height));
    // Eight bits per sample. The three bytes after the colour type stay 0: deflate, standard
    // filters, no interlacing.
    data[8] = 8;
    data[9] = uint8_t(m_ColorType);
    m_out = QByteArray(reinterpret_cast<const char*>(kSignature), 8);
    return writeChunk("IHDR", data, sizeof data);
}

bool cPNGwriter::WriteTextChunks(bool firstGroup)
{
    // Bit i of the flags selects keyword i and text i. The first group is entries 0 and 1, the
    // second entries 2 to 9.
    const int first = firstGroup ? 0 : 2;
    const int last = firstGroup ? 1 : 9;
    for (int i = first; i <= last; ++i) {
        if (!(m_PropertyFlags & (1 << i)))
            continue;
        const QByteArray data = textChunkData(kStandardKeywords[i], plat::toWindows1252(m_PropertyTexts.value(i)));
        if (!writeChunk("tEXt", reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())))
            return false;
    }
    return true;
}

// Writes the palette, first making sure that it holds the background colour. The index found here
// is what WriteBKGD writes, so this must run before it.
bool cPNGwriter::WritePLTE(bool& paletteFull)
{
    if (m_ColorType != 3)
        return true;
    if (m_PropertyFlags & kBkgColor) {
        const uint8_t rgb[3] = {uint8_t(m_BkgColor), uint8_t(m_BkgColor >> 8), uint8_t(m_BkgColor >> 16)};
        const size_t entries = m_PaletteBytes.size() / 3;
        size_t found = entries;
        for (size_t i = 0; i < entries && found == entries; ++i)
            if (std::memcmp(m_PaletteBytes.data() + i * 3, rgb, 3) == 0)
                found = i;
        if (found < entries) {
            // The first match wins, so a duplicate colour later in the palette is never chosen.
            m_BkgPaletteIndex = uint8_t(found);
        } else if (entries < 256) {
            // With 10 entries and no match, the colour becomes index 10 and the chunk holds 33
            // bytes.
            m_PaletteBytes.insert(m_PaletteBytes.end(), rgb, rgb + 3);
            m_BkgPaletteIndex = uint8_t(entries);
        } else {
            // All 256 indexes are taken: the palette is written without the colour and the caller
            // is told. The flag is never cleared here, so the caller must start it at false.
            paletteFull = true;
        }
    }
    const bool ok = writeChunk("PLTE", m_PaletteBytes.data(), m_PaletteBytes.size());
    m_PaletteBytes = {};
    return ok;
}

bool cPNGwriter::WriteBKGD()
{
    if (!(m_PropertyFlags & kBkgColor))
        return true;
    const uint8_t r = uint8_t(m_BkgColor), g = uint8_t(m_BkgColor >> 8), b = uint8_t(m_BkgColor >> 16);
    if (m_ColorType == 3)
        return writeChunk("bKGD", &m_BkgPaletteIndex, 1);
    if (m_ColorType == 0) {
        // Samples are 16-bit with the high byte first, so an 8-bit value goes in the second byte.
        // Grey is taken from the red byte alone.
        const uint8_t grey[2] = {0, r};
        return writeChunk("bKGD", grey, 2);
    }
    const uint8_t rgb[6] = {0, r, 0, g, 0, b};
    return writeChunk("bKGD", rgb, 6);
}

bool cPNGwriter::WriteTRNS()
{
    // -1 means no transparent colour, and type 6 carries alpha in its pixels.
    if (m_TransColor == -1 || m_ColorType == 6)
        return true;
    bool ok = true;
    if (m_ColorType == 0) {
        const uint8_t grey[2] = {0, uint8_t(m_TransColor)};
        ok = writeChunk("tRNS", grey, 2);
    } else if (m_ColorType == 2) {
        const uint8_t rgb[6] = {0, uint8_t(m_TransColor), 0, uint8_t(m_TransColor >> 8), 0, uint8_t(m_TransColor >> 16)};
        ok = writeChunk("tRNS", rgb, 6);
    } else {
        // A palette image writes the prepared alpha bytes; here the colour value serves only as
        // the switch tested above.
        ok = writeChunk("tRNS", m_TransBytes.data(), m_TransBytes.size());
    }
    m_TransBytes = {};
    return ok;
}

// Compresses straight into m_out: room for the worst case is added, then cut to the real size. A
// 9-byte prefix and 500 packed bytes end as a chunk of 521. On failure m_out is as before, which
// lets WriteMiscTextChunks fall back to plain text.
bool cPNGwriter::writeCompressedChunk(const char (&type)[5], const QByteArray& prefix, const uint8_t* source, size_t length)
{
    const size_t bound = ZlibCaller.ZlibCompressBound(length);
    // Subtracting the prefix from the limit avoids a sum that could overflow.
    if (bound == 0 || bound > 0x7FFFFFFF - size_t(prefix.size()))
        return false;
    const qsizetype start = m_out.size();
    m_out.resize(start + 12 + prefix.size() + qsizetype(bound));
    uint8_t* data = reinterpret_cast<uint8_t*>(m_out.data()) + start + 8;
    std::memcpy(data, prefix.constData(), size_t(prefix.size()));
    unsigned long packed = bound;
    if (!ZlibCaller.ZlibCompress(data + prefix.size(), packed, source, length) || packed > bound) {
        m_out.resize(start);
        return false;
    }
    const size_t dataLength = size_t(prefix.size()) + packed;
    // Resizing may move the buffer, so the data pointer is not used after this; finishChunk takes
    // its own.
    m_out.resize(start + 12 + qsizetype(dataLength));
    return finishChunk(start, type, dataLength);
}

bool cPNGwriter::WriteTIME()
{
    if (!(m_PropertyFlags & kDateTimeModified) || !m_modified.isValid())
        return true;
    // The modification time of PNG is universal time.
    const QDateTime utc = m_modified.toUTC();
    const int year = utc.date().year();
    // The year has two bytes, 2024 being stored as 7 and 232. One that does not fit fails the save
    // instead of wrapping.
    if (year < 0 || year > 65535)
        return false;
    const uint8_t data[7] = {uint8_t(year >> 8),
                             uint8_t(year),
                             uint8_t(utc.date().month()),
                             uint8_t(utc.date().day()),
                             uint8_t(utc.time().hour()),
                             uint8_t(utc.time().minute()),
                             uint8_t(utc.time().second())};
    return writeChunk("tIME", data, sizeof data);
}

bool cPNGwriter::WriteMiscTextChunks()
{
    if (!(m_PropertyFlags & kMiscellaneous))
        return true;
    for (int i = kFirstOwnEntry; i < m_PropertyTexts.size(); ++i) {
        const QString& entry = m_PropertyTexts[i];
        // The keyword is what precedes the first zero character; the text is all the rest,
        // including further zeros.
        const QByteArray keyword = plat::toWindows1252(entry.section(QChar(0), 0, 0));
        const QByteArray text = plat::toWindows1252(entry.section(QChar(0), 1));
        // Long texts are compressed (keyword, 0, method 0, zlib data); when
        // that cannot be done they go as plain text.
        if (text.size() > kLongestPlainText
            && writeCompressedChunk("zTXt", keyword + QByteArray(2, '\0'), reinterpret_cast<const uint8_t*>(text.constData()),
                                    size_t(text.size())))
            continue;
        const QByteArray data = textChunkData(keyword, text);
        if (!writeChunk("tEXt", reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())))
            return false;
    }
    return true;
}

// Marks the end of the PNG stream, so no chunk may be written after it.
bool cPNGwriter::WriteIEND()
{
    return writeChunk("IEND", nullptr, 0);
}

} // namespace vellumark
