#include "Windows1252.h"

#include <array>

namespace plat {

namespace {

// Characters of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte of every UTF-16 unit; 0 marks "not in the page" (U+0000 is handled apart).
struct EncodeTable {
    std::array<unsigned char, 0x10000> bytes {};
    EncodeTable()
    {
        for (int c = 1; c < 0x100; ++c)
            if (c < 0x80 || c >= 0xA0)
                bytes[c] = static_cast<unsigned char>(c);
        for (size_t i = 0; i < kHighControls.size(); ++i)
            bytes[kHighControls[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const EncodeTable& encodeTable()
{
    static const EncodeTable table;
    return table;
}

} // namespace

int windows1252Byte(char16_t c)
{
    if (c == 0)
        return 0;
    const unsigned char b = encodeTable().bytes[c];
    return b ? b : -1;
}

bool fitsWindows1252(const QString& text)
{
    for (QChar c : text)
        if (windows1252Byte(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray toWindows1252(const QString& text)
{
    const auto& table = encodeTable().bytes;
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        const unsigned char b = table[c];
        d[i] = static_cast<char>(b || c == 0 ? b : '?');
    }
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    static const std::array<char16_t, 256> decode = [] {
        std::array<char16_t, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[b] = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
        return t;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = decode[s[i]];
    return out;
}

} // namespace plat
