#pragma once
// The library's one binding to zlib, loaded at run time from libz.so.1 (the
// library works without it: callers fall back or report the documented
// failure). The option VIDLARK_ZLIB=off makes zlib absent, and so does
// ZlibBinding::setAbsentForTests(true).

#include <cstdint>

#include <QString>

namespace vellumark {

class ZlibBinding {
public:
    using Crc32Fn = unsigned long (*)(unsigned long crc, const unsigned char* buf, unsigned int len);
    using Compress2Fn = int (*)(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                unsigned long sourceLen, int level);
    using UncompressFn = int (*)(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                                 unsigned long sourceLen);
    using CompressBoundFn = unsigned long (*)(unsigned long sourceLen);

    // The library file the binding loads.
    static QString libraryFile();

    // The binding when zlib is present and switched on, else nullptr. The
    // library stays loaded for the life of the process once found.
    static const ZlibBinding* get();
    static bool available() { return get() != nullptr; }

    static void setAbsentForTests(bool absent);

    Crc32Fn crc32 = nullptr;
    Compress2Fn compress2 = nullptr;
    UncompressFn uncompress = nullptr;
    // The largest output compress2 can give for a source of that size.
    CompressBoundFn compressBound = nullptr;
};

} // namespace vellumark
