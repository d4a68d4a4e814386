#pragma once
// Helpers shared by the files of VL_REGISTRY; not part of its interface.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace vellumark::registry_detail {

struct ParsedKeyPath {
    std::uint32_t root = 0; // 0: no root
    QString subkey;
};

// The root and sub-key a path names: a leading long root name stands for its
// abbreviation; with a backslash, the first four characters are the root
// word and the rest after the first backslash the sub-key.
ParsedKeyPath parse(const QString& Caminho);
// "HKEY_CURRENT_USER" for 0x80000001; empty for no root.
QString longRootName(std::uint32_t root);

// Removes spaces (only spaces) at both ends.
QString trimSpaces(const QString& text);
// The value of the leading hexadecimal digits of a text (none: 0); nullopt
// when they hold more than `maxDigits` significant digits.
std::optional<std::uint32_t> leadingHex(const QString& text, int maxDigits);
// Up to four bytes, least significant first, as a number; nullopt for more.
std::optional<std::uint32_t> littleEndian(const QByteArray& bytes);
// Every UTF-16 unit of the data, zeros included, and back.
QString wideUnits(const QByteArray& data);
QByteArray wideBytes(const QString& units);

} // namespace vellumark::registry_detail
