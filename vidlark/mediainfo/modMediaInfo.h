#pragma once
// The binding to libmediainfo's C interface: the library (libmediainfo.so.0)
// is loaded at run time and each function bound by its exported name on its
// first call. A missing library or function binds to nothing, and the
// callers (clsMediaInfo) answer 0 or an empty text.
//
// The interface takes and gives wide texts (32-bit wchar_t here), NUL
// terminated; texts the library gives belong to it and are copied at once.

#include <QString>

namespace vidlark {

// The handle of one of the library's media-information objects (0: none).
// Pointer-sized: the library hands out addresses.
using MediaInfoHandle = void*;

namespace modMediaInfo {

// The text at a pointer the library returned (null: an empty text).
QString TextoDoPonteiro(const wchar_t* pointer);

// The library function of that exported name, null when the library or the
// function is missing.
void* function(const char* name);

// Tests: binds to another library file from now on (empty: the usual one).
void setLibraryFileForTests(const QString& fileName);

} // namespace modMediaInfo
} // namespace vidlark
