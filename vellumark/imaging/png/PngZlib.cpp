/*
 * Calls zlib's checksum, compression and decompression exports by name in a library found at run
 * time. IsZlibAvailable has to succeed first, as it creates the caller object that the other calls
 * share; without it, or after release, they report failure. Pointers and sizes travel as plain
 * integers, and an invalid QVariant counts as a failed call.
 */
#include "vellumark/imaging/png/PngZlib.h"

#include <QVariant>

#include "vellumark/foundation/cCDECL.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

constexpr int kResultLong = 2;
constexpr int kResultInt64 = 3;
constexpr int kZOk = 0;
constexpr int kBestCompression = 9;

} // namespace

// Defined here, where cCDECL is a complete type, as destroying it requires.
PngZlib::PngZlib() = default;
PngZlib::~PngZlib() = default;

// A failed probe leaves an existing caller in place.
bool PngZlib::IsZlibAvailable(const char* exportName)
{
    // The export probe looks at the library file alone; the binding also
    // knows whether zlib is switched off.
    if (!ZlibBinding::available()
        || !modParsers::IsDLLFunctionAvailable(ZlibBinding::libraryFile(), QString::fromLatin1(exportName)))
        return false;
    m_caller = std::make_unique<cCDECL>();
    return true;
}

void PngZlib::release()
{
    m_caller.reset();
}

// The checksum starts from 0. zlib takes the length as a 32-bit number, hence the limit; the cast
// turns a negative result back into its unsigned value, -1 into 0xFFFFFFFF.
std::optional<uint32_t> PngZlib::ChunkCRC(const uint8_t* typeAndData, size_t length)
{
    if (!m_caller || length > 0xFFFFFFFFu)
        return std::nullopt;
    const QVariant r = m_caller->CallFunc(ZlibBinding::libraryFile(), kResultLong, QStringLiteral("crc32"),
                                          {0, reinterpret_cast<intptr_t>(typeAndData), static_cast<intptr_t>(length)});
    if (!r.isValid())
        return std::nullopt;
    return static_cast<uint32_t>(r.toInt());
}

// A checksum that could not be computed counts as a mismatch.
bool PngZlib::CheckChunkCRC(const uint8_t* typeAndData, size_t length, uint32_t storedCRC)
{
    const std::optional<uint32_t> crc = ChunkCRC(typeAndData, length);
    return crc && *crc == storedCRC;
}

// destSize holds the capacity of dest on entry and, on success, the bytes written.
bool PngZlib::ZlibUncompress(uint8_t* dest, unsigned long& destSize, const uint8_t* source, size_t sourceLength)
{
    if (!m_caller)
        return false;
    const QVariant r = m_caller->CallFunc(ZlibBinding::libraryFile(), kResultLong, QStringLiteral("uncompress"),
                                          {reinterpret_cast<intptr_t>(dest), reinterpret_cast<intptr_t>(&destSize),
                                           reinterpret_cast<intptr_t>(source), static_cast<intptr_t>(sourceLength)});
    return r.isValid() && r.toInt() == kZOk;
}

// dest needs room for ZlibCompressBound(sourceLength) bytes to be sure of fitting the result.
bool PngZlib::ZlibCompress(uint8_t* dest, unsigned long& destSize, const uint8_t* source, size_t sourceLength)
{
    if (!m_caller)
        return false;
    const QVariant r = m_caller->CallFunc(ZlibBinding::libraryFile(), kResultLong, QStringLiteral("compress2"),
                                          {reinterpret_cast<intptr_t>(dest), reinterpret_cast<intptr_t>(&destSize),
                                           reinterpret_cast<intptr_t>(source), static_cast<intptr_t>(sourceLength),
                                           kBestCompression});
    return r.isValid() && r.toInt() == kZOk;
}

// Read as 64 bits so that large bounds are not cut; 0 means failure, since a real bound is above 0
// even for empty input.
size_t PngZlib::ZlibCompressBound(size_t sourceLength)
{
    if (!m_caller)
        return 0;
    const QVariant r = m_caller->CallFunc(ZlibBinding::libraryFile(), kResultInt64, QStringLiteral("compressBound"),
                                          {static_cast<intptr_t>(sourceLength)});
    return r.isValid() ? static_cast<size_t>(r.toLongLong()) : 0;
}

} // namespace vellumark
