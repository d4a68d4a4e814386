#include "vellumark/Version.h"

namespace vellumark {

const char* libraryName()
{
    return "Vellumark2013r";
}

} // namespace vellumark
