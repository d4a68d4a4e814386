#pragma once
// The value sets of the formatted text boxes' format settings. The settings
// themselves are stored as plain 32-bit numbers, because a value outside
// the set is kept and has its own (absent) effect.

#include <cstdint>

#include "platform/shell/AutoComplete.h"

namespace vellumark {

// "To Text", "To Number", "To Currency".
enum class ENUM_FORMAT_TYPE : int32_t {
    To_Text = 0,
    To_Number = 1,
    To_Currency = 2,
};

// "Only Text", "Only Number", "Text And Number".
enum class ENUM_MASK_TYPE : int32_t {
    Only_Text = 0,
    Only_Number = 1,
    Text_And_Number = 2,
};

// "Case Normal", "Case Upper", "Case Lower".
enum class ENUM_TEXT_CASE : int32_t {
    Case_Normal = 0,
    Case_Upper = 1,
    Case_Lower = 2,
};

// The shell completion's sources and switches (sums work too).
enum ENUM_AUTOCOMPLETEFLAGS : uint32_t {
    SHACF_DEFAULT = plat::SHACF_DEFAULT,
    SHACF_FILESYSTEM = plat::SHACF_FILESYSTEM,
    SHACF_URLHISTORY = plat::SHACF_URLHISTORY,
    SHACF_URLMRU = plat::SHACF_URLMRU,
    SHACF_USETAB = plat::SHACF_USETAB,
    SHACF_URLALL = plat::SHACF_URLALL,
    SHACF_FILESYS_ONLY = plat::SHACF_FILESYS_ONLY,
    SHACF_FILESYS_DIRS = plat::SHACF_FILESYS_DIRS,
    SHACF_AUTOSUGGEST_FORCE_ON = plat::SHACF_AUTOSUGGEST_FORCE_ON,
    SHACF_AUTOSUGGEST_FORCE_OFF = plat::SHACF_AUTOSUGGEST_FORCE_OFF,
    SHACF_AUTOAPPEND_FORCE_ON = plat::SHACF_AUTOAPPEND_FORCE_ON,
    SHACF_AUTOAPPEND_FORCE_OFF = plat::SHACF_AUTOAPPEND_FORCE_OFF,
};

} // namespace vellumark
