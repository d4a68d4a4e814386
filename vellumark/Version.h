#pragma once

namespace vellumark {

// The name the library is known by to its hosts.
const char* libraryName();

} // namespace vellumark
