#pragma once
// The libraries' C headers, for every file of the engine that calls them.
// Compiled as C++, libburn's header puts its declarations into a namespace
// of their own, while libisofs hands out libburn's data source by its plain
// global name. Declared in the global namespace instead (the header's
// documentation switch leaves out its namespace wrapper), the two headers
// name one and the same type.

#include <cstdint>
#include <sys/types.h>

#define DOXYGEN 1
extern "C" {
#include <libburn/libburn.h>
}
#undef DOXYGEN
#include <libisofs/libisofs.h>
