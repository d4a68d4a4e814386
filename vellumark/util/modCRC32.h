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

} // namespace vellumark::modCRC32
