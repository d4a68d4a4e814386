// libFuzzer target: PNG data from outside through the reader's own walk and
// decoding, once with zlib (CRCs checked, zlib inflating) and once without
// (no CRCs, the own inflate). Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <dlfcn.h>

#include <QString>

#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/png/cPNGparser.h"

// The export probe, without the rest of the image helpers.
namespace vellumark::modParsers {
bool IsDLLFunctionAvailable(const QString& library, const QString& exportName)
{
    void* handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    const bool found = handle && dlsym(handle, exportName.toLatin1().constData());
    if (handle)
        dlclose(handle);
    return found;
}
} // namespace vellumark::modParsers

// The codecs' own paths are fuzzed: the GDI+ stand-in stays off.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("VIDLARK_GDIPLUS", "off", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (bool absent : {false, true}) {
        vellumark::ZlibBinding::setAbsentForTests(absent);
        vellumark::cPNGparser parser;
        vellumark::PngMemoryPicture picture(int64_t(1) << 22);
        parser.ParsePNG({data, size}, picture);
    }
    return 0;
}
