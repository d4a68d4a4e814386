#pragma once
// The byte reader of the formatted boxes' fuzz targets: numbers, short
// texts (bytes above 0x7F become Latin letters) and picks from a list.

#include <cstddef>
#include <cstdint>

#include <QString>

namespace textboxfuzz {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    // Up to `longest` characters.
    QString text(int longest = 12)
    {
        QString s;
        for (int n = next() % longest; n > 0 && more(); --n) {
            const uint8_t b = next();
            s += b < 0x80 ? QChar(char16_t(b)) : QChar(char16_t(0xC0 + (b & 0x3F)));
        }
        return s;
    }
    template <size_t N>
    QString pick(const char* const (&list)[N])
    {
        return QString::fromUtf8(list[next() % N]);
    }
};

} // namespace textboxfuzz
