#pragma once
// The main program's four registry routines, on the user's registry store.
// Every call opens the key anew and closes it before returning; none fails
// towards its caller. Subkey paths have no leading "\".

#include <QString>

#include "platform/shell/RegistryValue.h"

namespace vidlark {

using RegistryRoot = plat::RegistryHive;
inline constexpr RegistryRoot HKEY_CURRENT_USER = plat::RegistryHive::CurrentUser;

// Creates the key and the missing keys above it.
void CriarChave(RegistryRoot root, const QString& subkey);
// Deletes a key that has no subkeys.
void ApagarChave(RegistryRoot root, const QString& subkey);
// A text value as stored (an expandable one unexpanded), a 32-bit number as
// its signed decimal text; empty for a missing value or key, or another type.
QString LerValor(RegistryRoot root, const QString& subkey, const QString& valueName);
// Writes the value with the type it already has: text (a missing value is
// created as text) or a 32-bit number (the leading number of `text`, which
// must fit a non-negative signed 32-bit value). False when nothing was
// written, also for values of any other type.
bool GravarValor(RegistryRoot root, const QString& subkey, const QString& valueName, const QString& text);

} // namespace vidlark
