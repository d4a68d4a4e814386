/*
 * Walks the chunks of a PNG held in memory or in an open file and gathers what decoding needs.
 * Both entries check the signature and wrap their input in a chunk source, so that one walk serves
 * both. The header, palette and transparency parsers store their results in members; the latter
 * two read the colour type the header stored, so the order of the chunks in the data matters. The
 * image data is joined in one buffer and goes to decompression once the walk has reached IEND
 * without a failure.
 */
#include "vellumark/imaging/png/cPNGparser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

constexpr uint8_t kSignature_CPNGparser[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// The highest position at which a chunk may end, 2^31 - 1; walkChunks gives up beyond it.
constexpr int64_t kMaxPosition = 0x7FFFFFFF;

uint32_t readBigEndian32_CPNGparser(const uint8_t* p)
{
    // Each byte is widened before its shift, because a byte of 0x80 or more moved up by 24 would
    // not fit a signed int. The bytes 00 00 01 00 give 256.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool isType(const uint8_t* type, const char (&name)[5])
{
    return std::memcmp(type, name, 4) == 0;
}

// pread may deliver fewer bytes than asked, so the loop continues behind what has arrived. An
// interrupted call is repeated; the end of the file before n bytes counts as failure. pread leaves
// the file position alone, which is why FileSource moves it itself.
bool readFully(int fd, int64_t position, uint8_t* into, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, into + done, n - done, off_t(position + int64_t(done)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return true;
}

} // namespace

// ---- chunk sources: a byte range read in place, or a file read chunk by chunk ----

class cPNGparser::ChunkSource {
public:
    virtual ~ChunkSource() = default;
    virtual int64_t size() const = 0;
    // The n bytes at `position` (inside size()); null when they cannot be read.
    virtual const uint8_t* bytes(int64_t position, size_t n) = 0;
};

// Hands out pointers straight into the caller's data, which must outlive the walk.
class cPNGparser::StreamSource final : public ChunkSource {
public:
    explicit StreamSource(std::span<const uint8_t> data) : m_data(data) {}
    int64_t size() const override { return int64_t(m_data.size()); }
    const uint8_t* bytes(int64_t position, size_t n) override
    {
        // The sign is tested first: a negative position would turn into a huge unsigned number in
        // the second test.
        if (position < 0 || uint64_t(position) + n > m_data.size())
            return nullptr;
        return m_data.data() + position;
    }

private:
    std::span<const uint8_t> m_data;
};

// Each call of bytes() refills the one work buffer and may move it, so a pointer from an earlier
// call must not be used after the next one.
class cPNGparser::FileSource final : public ChunkSource {
public:
    FileSource(int fd, int64_t size) : m_fd(fd), m_size(size) {}
    int64_t size() const override { return m_size; }
    const uint8_t* bytes(int64_t position, size_t n) override
    {
        if (position < 0 || position + int64_t(n) > m_size)
            return nullptr;
        // The size asked for comes from the file's own length field, so running out of memory is
        // answered like a failed read.
        try {
            m_workBuffer.resize(n);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!readFully(m_fd, position, m_workBuffer.data(), n))
            return nullptr;
        // The file position follows the reading.
        ::lseek(m_fd, off_t(position + int64_t(n)), SEEK_SET);
        return m_workBuffer.data();
    }

private:
    int m_fd;
    int64_t m_size;
    std::vector<uint8_t> m_workBuffer;
};

// ---- entries ----

cPNGparser::cPNGparser() = default;
cPNGparser::~cPNGparser() = default;

bool cPNGparser::IsPNGSignature(std::span<const uint8_t> bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature_CPNGparser, 8) == 0;
}

bool cPNGparser::InflateData(std::span<uint8_t> Output, std::span<const uint8_t> Input, bool Deflate64Lengths)
{
    return m_inflate.InflateData(Output, Input, Deflate64Lengths);
}

bool cPNGparser::ParsePNG(std::span<const uint8_t> png, PngPictureTarget& target)
{
    if (!IsPNGSignature(png))
        return false;
    StreamSource source(png);
    return walkChunks(source, target) == Walk::Recognised;
}

bool cPNGparser::ParsePNGFile(int hFile, PngPictureTarget& target)
{
    struct stat st {};
    if (hFile < 0 || ::fstat(hFile, &st) != 0)
        return false;
    FileSource source(hFile, int64_t(st.st_size));
    // Every file is tested for the signature, however short.
    const uint8_t* head = source.bytes(0, 8);
    // A file of fewer than 8 bytes gives a null head and ends here.
    if (!head || !IsPNGSignature({head, 8}))
        return false;
    return walkChunks(source, target) == Walk::Recognised;
}

// ---- the walk ----

bool cPNGparser::crcMatches(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC)
{
    // A stored value of 0 skips the check; walkChunks passes 0 when zlib is absent. The 4 added
    // bytes are the chunk type, which the CRC covers along with the data.
    return storedCRC == 0 || ZlibCaller.CheckChunkCRC(typeAndData, size_t(length) + 4, storedCRC);
}

cPNGparser::Walk cPNGparser::walkChunks(ChunkSource& source, PngPictureTarget& target)
{
    m_transKey = -1;
    m_target = &target;
    const int64_t size = source.size();

    // The image data gathered from every IDAT chunk, in order. It starts at
    // half the PNG's size and, when it must grow, grows to what is needed
    // plus a quarter of the PNG's size.
    std::unique_ptr<uint8_t[]> idat;
    size_t capacity = 0;
    size_t fill = 0;

    // Must come before the first chunk, since the CRC checks go through the caller this probe
    // sets.
    const bool zlibPresent = ZlibCaller.IsZlibAvailable("uncompress");
    bool failed = false;
    int64_t position = 8;
    for (;;) {
        // The smallest chunk takes 12 bytes: 4 each for length, type and CRC.
        if (size - position < 12) {
            failed = true; // no IEND
            break;
        }
        const uint8_t* head = source.bytes(position, 8);
        if (!head) {
            failed = true;
            break;
        }
        const uint32_t length = readBigEndian32_CPNGparser(head);
        uint8_t type[4];
        std::memcpy(type, head + 4, 4);
        if (length >= 0x80000000u || position + 12 + int64_t(length) > kMaxPosition)
            return Walk::GiveUp;
        // Unlike the give-up above, a chunk running past the end still leaves the data recognised
        // as PNG. With 100 bytes in all, a chunk at 33 with length 60 would end at 105 and fails
        // here.
        if (position + 12 + int64_t(length) > size) {
            failed = true;
            break;
        }
        if (isType(type, "IEND"))
            break;
        const bool known = isType(type, "IHDR") || isType(type, "PLTE") || isType(type, "tRNS") || isType(type, "IDAT");
        // Empty chunks and chunks of any other type, critical or not, are
        // skipped unread.
        if (length == 0 || !known) {
            position += 12 + int64_t(length);
            continue;
        }
        // Type, data and CRC are fetched in one piece, as the CRC check needs type and data side
        // by side. An IHDR of length 13 takes 21 bytes: 4 + 13 + 4. For a file this overwrites
        // what head points to.
        const uint8_t* chunk = source.bytes(position + 4, size_t(length) + 8);
        if (!chunk) {
            failed = true;
            break;
        }
        const uint8_t* data = chunk + 4;
        const uint32_t storedCRC = zlibPresent ? readBigEndian32_CPNGparser(data + length) : 0;

        if (isType(chunk, "IHDR")) {
            failed = !ParseIHDR(chunk, length, storedCRC);
        } else if (isType(chunk, "PLTE")) {
            failed = !ParsePLTE(chunk, length, storedCRC);
        } else if (isType(chunk, "tRNS")) {
            failed = !ParsetRNS(chunk, length, storedCRC);
        } else if (isType(chunk, "IDAT")) {
            if (!crcMatches(chunk, length, storedCRC)) {
                failed = true;
            } else {
                // For a PNG of 1000 bytes the first buffer holds 501, or the first chunk's length
                // if that is more. With 400 bytes filled, a chunk of 200 no longer fits and the
                // new buffer gets 400 + 200 + 250 + 1 = 851.
                if (fill + length > capacity || !idat) {
                    const size_t wanted = !idat ? std::max(size_t(size / 2 + 1), size_t(length))
                                                : fill + length + size_t(size / 4) + 1;
                    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[wanted]);
                    if (!grown) {
                        failed = true;
                    } else {
                        if (fill)
                            std::memcpy(grown.get(), idat.get(), fill);
                        idat = std::move(grown);
                        capacity = wanted;
                    }
                }
                if (!failed) {
                    std::memcpy(idat.get() + fill, data, length);
                    fill += length;
                }
            }
        }
        if (failed)
            break;
        position += 12 + int64_t(length);
    }

    // The result is dropped because the answer only says whether the data was recognised. The
    // buffer's ownership passes to the call; after a failure, or without image data, the target
    // receives nothing from here.
    if (!failed && fill > 0)
        DecompressImageData(std::move(idat), fill, m_expectedSize);
    m_target = nullptr;
    m_bits = nullptr;
    return Walk::Recognised;
}

bool cPNGparser::ParseIHDR(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC)
{
    // A header shorter than its 13 bytes is refused: its fields would lie
    // outside the chunk.
    if (length < 13 || !crcMatches(typeAndData, length, storedCRC))
        return false;
    const uint8_t* d = typeAndData + 4;
    // Values of 2^31 and more turn negative in the cast and are refused by the test for less than
    // 1.
    const int32_t width = int32_t(readBigEndian32_CPNGparser(d));
    const int32_t height = int32_t(readBigEndian32_CPNGparser(d + 4));
    if (width < 1 || height < 1)
        return false;
    // PNG defines only method 0 for compression and for filtering.
    if (d[10] != 0 || d[11] != 0)
        return false;
    const uint8_t depth = d[8];
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return false;
    const uint8_t type = d[9];
    if (type != 0 && type != 2 && type != 3 && type != 4 && type != 6)
        return false;
    if (d[12] > 1)
        return false;
    if (uint64_t(width) * uint64_t(height) * 32 > uint64_t(kMaxPosition))
        return false;
    // Nothing is stored until the checks have passed, so a refused header leaves the members as
    // they were. The size calculation takes no arguments and therefore follows the assignments.
    m_imgWidth = width;
    m_imgHeight = height;
    m_bitDepth = depth;
    m_colorType = type;
    m_interlaceMethod = d[12];
    m_headerSeen = true;
    m_expectedSize = CalcUncompressedSize();
    return true;
}

bool cPNGparser::ParsePLTE(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC)
{
    // Skipped before the CRC is looked at, so a damaged palette here does not end the walk. The
    // colour type is also 0 before any header has been read.
    if (m_colorType == 0 || m_colorType == 4)
        return true; // grey images take no palette
    // Each entry is three bytes, so 768 bytes are 256 colours, while a length of 7 ends the walk
    // as failed.
    if (!crcMatches(typeAndData, length, storedCRC) || length % 3 != 0)
        return false;
    m_paletteBytes.assign(typeAndData + 4, typeAndData + 4 + length);
    return true;
}

bool cPNGparser::ParsetRNS(const uint8_t* typeAndData, uint32_t length, uint32_t storedCRC)
{
    if (m_colorType == 4 || m_colorType == 6)
        return true; // these carry their own alpha
    if (!crcMatches(typeAndData, length, storedCRC))
        return false;
    // Before any header, or too short for the values it must give: ignored.
    if (!m_headerSeen || (m_colorType == 0 && length < 2) || (m_colorType == 2 && length < 6))
        return true;
    const uint8_t* d = typeAndData + 4;
    m_transBytes.assign(d, d + length);
    switch (m_colorType) {
    // The grey value takes two bytes, high byte first. Below 16 bits the low byte is masked to the
    // depth: at depth 2 the mask is 3, so a byte of 7 gives level 3.
    case 0:
        // At 16 bits the key only marks transparency as present; the
        // comparison takes the grey value's high byte from m_transBytes.
        m_transKey = m_bitDepth == 16 ? d[1] : (d[1] & ((1 << m_bitDepth) - 1));
        break;
    case 2:
        // Takes the low byte of each two-byte value: 00 FF 00 80 00 10 gives 0xFF8010.
        m_transKey = int32_t(d[1]) << 16 | int32_t(d[3]) << 8 | d[5];
        break;
    default: // 3: one alpha per index, the indices without one opaque
        // Filling up to 256 gives every possible 8-bit index an alpha. A chunk of 3 bytes leaves
        // indices 3 to 255 at 255.
        if (m_transBytes.size() < 256)
            m_transBytes.resize(256, 255);
        m_transKey = 0;
        break;
    }
    return true;
}

} // namespace vellumark
