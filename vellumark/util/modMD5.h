#pragma once
// MD5 message digest (RFC 1321) over the bytes of a text, each character
// taken as its one Windows-1252 byte.

#include <array>
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace vellumark::modMD5 {

// 32 lower-case hexadecimal digits. Never fails; the empty text has a digest too.
QString MD5String(const QString& Texto);

// The 16 digest bytes of raw data, in the RFC's output order.
std::array<uint8_t, 16> digest(const uint8_t* data, size_t size);
std::array<uint8_t, 16> digest(const QByteArray& bytes);

} // namespace vellumark::modMD5
