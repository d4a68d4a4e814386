#pragma once
// The "ANSI code page" of the programs: Windows-1252. Every byte decodes to
// one character (the five bytes the code page leaves undefined, 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D, decode to U+0081, U+008D, U+008F, U+0090 and U+009D
// and encode back); characters outside the page encode as "?" (0x3F).

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace plat {

QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// The same on raw buffers: `count` units into `count` bytes, and back.
void toWindows1252(const char16_t* text, size_t count, char* out);
void fromWindows1252(const char* bytes, size_t count, char16_t* out);

// Hands the bytes of the text to `sink(const uint8_t* bytes, size_t size)`
// a cache-sized slice at a time, so a long text is never copied whole.
// Every slice but the last has kSlice bytes.
template <size_t kSlice = 16384, typename Sink>
void forEachWindows1252Slice(const QString& text, Sink&& sink)
{
    alignas(64) char buffer[kSlice];
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    size_t left = static_cast<size_t>(text.size());
    while (left > 0) {
        const size_t n = left < kSlice ? left : kSlice;
        toWindows1252(units, n, buffer);
        sink(reinterpret_cast<const uint8_t*>(buffer), n);
        units += n;
        left -= n;
    }
}

// The byte of one character, or -1 when the page lacks it.
int windows1252Byte(char16_t c);
// True when every character of the text is in the page.
bool fitsWindows1252(const QString& text);

// The conversion loops, for checking them against each other: one unit at
// a time (the reference, and what VIDLARK_SCALAR=1 forces), SSE2 and AVX2
// (x86-64; Avx2 only where the processor has it).
enum class Windows1252Engine { Scalar, Sse2, Avx2 };
bool windows1252EngineAvailable(Windows1252Engine engine);
void toWindows1252With(Windows1252Engine engine, const char16_t* text, size_t count, char* out);
void fromWindows1252With(Windows1252Engine engine, const char* bytes, size_t count, char16_t* out);

} // namespace plat
