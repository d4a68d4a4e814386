#pragma once
// The shell's completion of an edit window (SHAutoComplete): once attached,
// a character typed at the end of the window's text completes a path inline
// to the first entry of its folder, in name order, that begins with what was
// typed after the folder's last "/"; the added part is selected, so the next
// character replaces it. With SHACF_FILESYS_DIRS only folders complete.
// The URL history and recently-used sources have no counterpart here and
// their flags are ignored, as are the suggestion-list and tab flags (there
// is no suggestion list). Attaching again changes the flags; the completion
// ends with the window.

#include "platform/win/Types.h"

namespace plat {

// The published flag values.
constexpr DWORD SHACF_DEFAULT = 0x00000000;
constexpr DWORD SHACF_FILESYSTEM = 0x00000001;
constexpr DWORD SHACF_URLHISTORY = 0x00000002;
constexpr DWORD SHACF_URLMRU = 0x00000004;
constexpr DWORD SHACF_USETAB = 0x00000008;
constexpr DWORD SHACF_URLALL = SHACF_URLHISTORY | SHACF_URLMRU;
constexpr DWORD SHACF_FILESYS_ONLY = 0x00000010;
constexpr DWORD SHACF_FILESYS_DIRS = 0x00000020;
constexpr DWORD SHACF_AUTOSUGGEST_FORCE_ON = 0x10000000;
constexpr DWORD SHACF_AUTOSUGGEST_FORCE_OFF = 0x20000000;
constexpr DWORD SHACF_AUTOAPPEND_FORCE_ON = 0x40000000;
constexpr DWORD SHACF_AUTOAPPEND_FORCE_OFF = 0x80000000;

// False for a window that does not exist or flags without a file-system
// source (only URL sources, or SHACF_AUTOAPPEND_FORCE_OFF).
bool SHAutoComplete(HWND hwnd, DWORD flags);

} // namespace plat
