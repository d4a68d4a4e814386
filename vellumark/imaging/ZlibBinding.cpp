/*
 * Loads zlib at run time and hands out its four functions together, or null. Both switches are
 * asked at each get(), ahead of the load, so they can hide a library that is already loaded. The
 * load itself is tried once per process, and its result, good or bad, is kept.
 */
#include "vellumark/imaging/ZlibBinding.h"

#include "platform/runtime/Options.h"

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace vellumark {

namespace {

std::atomic<bool> g_absentForTests{false};

const ZlibBinding* loadOnce()
{
    static std::once_flag once;
    static ZlibBinding binding;
    static bool loaded = false;
    std::call_once(once, [] {
        void* handle = dlopen(ZlibBinding::libraryFile().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        binding.crc32 = reinterpret_cast<ZlibBinding::Crc32Fn>(dlsym(handle, "crc32"));
        binding.compress2 = reinterpret_cast<ZlibBinding::Compress2Fn>(dlsym(handle, "compress2"));
        binding.uncompress = reinterpret_cast<ZlibBinding::UncompressFn>(dlsym(handle, "uncompress"));
        binding.compressBound = reinterpret_cast<ZlibBinding::CompressBoundFn>(dlsym(handle, "compressBound"));
        // All four or nothing, so callers need no check of the single pointers. After a miss the
        // library is closed and `loaded` stays false.
        if (binding.crc32 && binding.compress2 && binding.uncompress && binding.compressBound)
            loaded = true;
        else
            dlclose(handle);
    });
    return loaded ? &binding : nullptr;
}

} // namespace

QString ZlibBinding::libraryFile()
{
    return QStringLiteral("libz.so.1");
}

const ZlibBinding* ZlibBinding::get()
{
    if (g_absentForTests.load())
        return nullptr;
    if (!plat::optionFlag(QStringLiteral("VIDLARK_ZLIB"), true))
        return nullptr;
    return loadOnce();
}

void ZlibBinding::setAbsentForTests(bool absent)
{
    g_absentForTests.store(absent);
}

} // namespace vellumark
