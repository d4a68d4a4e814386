/*
 * Reports the library's fixed name and the version numbers compiled in as macros.
 */
#include "vellumark/Version.h"

namespace vellumark {

const char* libraryName()
{
    return "Vellumark2013r";
}

LibraryVersion libraryVersion()
{
    return {VELLUMARK_VERSION_MAJOR, VELLUMARK_VERSION_MINOR, VELLUMARK_VERSION_REVISION};
}

} // namespace vellumark
