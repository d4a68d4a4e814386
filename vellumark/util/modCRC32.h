#pragma once
// Table-driven CRC-32 over the bytes of a text (each character as its one
// Windows-1252 byte), for a reflected polynomial chosen by the caller.
// With 0xEDB88320, start value 0xFFFFFFFF and the final complement it is the
// standard CRC-32 (IEEE 802.3, zlib).

#include <cstddef>
#include <cstdint>

#include <QString>

namespace vellumark::modCRC32 {

// Fills the module's table for `polynomial` and returns `startValue` unchanged.
uint32_t BuildCRCTable(uint32_t polynomial, uint32_t startValue);
// The running value after every byte of the text, with the current table.
uint32_t UpdateCRC(const QString& Texto, uint32_t running);
uint32_t UpdateCRC(const uint8_t* data, size_t size, uint32_t running);
// Bitwise complement.
uint32_t FinishCRC(uint32_t running);

// The standard CRC-32 of bytes, continuing from `crc` (0 to start, the
// result of an earlier call to go on), without touching the module's table.
uint32_t StandardCRC32(const uint8_t* data, size_t size, uint32_t crc = 0);

// The ways UpdateCRC can run, for checking them against each other: a byte
// at a time (the reference, and what VIDLARK_SCALAR=1 forces), sixteen
// bytes at a time through tables derived from the byte table, and folding
// by carry-less multiplication (x86-64 with PCLMULQDQ). All take the
// current table's polynomial and give the same value.
enum class Engine { Bytewise, Slicing16, CarrylessMultiply };
bool EngineAvailable(Engine engine);
uint32_t UpdateCRCWith(Engine engine, const uint8_t* data, size_t size, uint32_t running);

} // namespace vellumark::modCRC32
