#include "vellumark/imaging/modParsers.h"

#include <dlfcn.h>

namespace vellumark::modParsers {

bool IsDLLFunctionAvailable(const QString& library, const QString& exportName)
{
    if (library.isEmpty() || exportName.isEmpty())
        return false;
    void* handle = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool found = dlsym(handle, exportName.toLatin1().constData()) != nullptr;
    dlclose(handle);
    return found;
}

} // namespace vellumark::modParsers
