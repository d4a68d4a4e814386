#pragma once
// Shared image helpers. (More of them join this module with the bitmap core.)

#include <QString>

namespace vellumark::modParsers {

// Loads the library file, looks the export up by name and frees the library
// again; True only when both succeed. Never fails otherwise.
bool IsDLLFunctionAvailable(const QString& library, const QString& exportName);

} // namespace vellumark::modParsers
