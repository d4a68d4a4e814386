#pragma once

namespace vellumark {

// The name the library is known by to its hosts; also the title of a
// message box whose caller gave none.
const char* libraryName();

// The library's version, as the build sets it.
struct LibraryVersion {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};
LibraryVersion libraryVersion();

} // namespace vellumark
