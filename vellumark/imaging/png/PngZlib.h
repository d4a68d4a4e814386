#pragma once
// The PNG reader's and writer's way to zlib: every call goes by name through
// a cCDECL caller into ZlibBinding's library. The probe answers False when
// the binding is switched off (VIDLARK_ZLIB=off, or absent for tests) or the
// library lacks the export the caller needs; the reader then decodes with its
// own inflate and checks no CRC, the writer refuses to write.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

class cCDECL;

class PngZlib {
public:
    PngZlib();
    ~PngZlib();
    PngZlib(const PngZlib&) = delete;
    PngZlib& operator=(const PngZlib&) = delete;

    // Probe for `exportName` ("uncompress" for the reader, "compress2" for the
    // writer). True: a fresh caller is set. False: the caller held stays.
    bool IsZlibAvailable(const char* exportName);
    bool isSet() const { return m_caller != nullptr; }
    void release();

    // Reader: True when the CRC-32 of `length` bytes (a chunk's type and
    // data) equals `storedCRC`, the chunk's CRC field read big-endian.
    bool CheckChunkCRC(const uint8_t* typeAndData, size_t length, uint32_t storedCRC);
    // Reader: zlib's uncompress; `destSize` comes back as the bytes produced.
    bool ZlibUncompress(uint8_t* dest, unsigned long& destSize, const uint8_t* source, size_t sourceLength);

    // Writer: the CRC-32 of `length` bytes; nothing when the call cannot be made.
    std::optional<uint32_t> ChunkCRC(const uint8_t* typeAndData, size_t length);
    // Writer: compress2 at level 9; `destSize` in: room, out: bytes written.
    bool ZlibCompress(uint8_t* dest, unsigned long& destSize, const uint8_t* source, size_t sourceLength);
    // Writer: the room compress2 needs for `sourceLength` bytes; 0 when unknown.
    size_t ZlibCompressBound(size_t sourceLength);

private:
    std::unique_ptr<cCDECL> m_caller;
};

} // namespace vellumark
