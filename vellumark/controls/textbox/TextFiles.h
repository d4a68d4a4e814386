#pragma once
// The text files of the formatted text boxes: the box's text and a line
// break, in Windows-1252 when every character fits the page, else in UTF-8
// behind a byte-order mark (which LoadTextFile recognises), so no character
// is lost. Saving replaces the file atomically; appending keeps the file's
// encoding and first rewrites a Windows-1252 file atomically as UTF-8 when
// the new text does not fit it. Each member reports success.

#include <optional>

#include <QString>

namespace vellumark::TextFiles {

// The largest file LoadTextFile reads.
constexpr qint64 MaxLoadBytes = 16 * 1024 * 1024;

bool SaveTextFile(const QString& fileName, const QString& text);
bool AppendTextFile(const QString& fileName, const QString& text);
// The whole file as text; nothing for a missing, unreadable or too large
// file and for anything but a regular file.
std::optional<QString> LoadTextFile(const QString& fileName);

} // namespace vellumark::TextFiles
