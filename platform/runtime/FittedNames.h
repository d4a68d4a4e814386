#pragma once
// Names that fit a folder entry. A name on disk (one element of a path)
// holds at most NAME_MAX bytes; the names the program makes from others (a
// title, a source's name with another extension, a copy's "(1)", a hidden
// partial file's) are cut only as much as that limit needs, and only
// between two characters, so the name a file ends at still reads as the
// one it was made from. A cut that would fall inside a UTF-8 sequence (a
// lead byte and the continuation bytes it announces) takes the whole
// sequence off; a name that is no valid UTF-8 is cut by the same rule, so
// a byte that leads or continues nothing (a Latin-1 letter) counts as a
// character of its own.

#include <limits.h>

#include <QByteArray>
#include <QString>

namespace plat {

// The most bytes a name holds.
inline constexpr qsizetype kLongestName = NAME_MAX;

// The start of `bytes` that fits in `most` bytes, cut between two characters.
QByteArray fittedStart(const QByteArray& bytes, qsizetype most);

// `path` with `mark` put before the extension of its last element (the
// part from the element's last dot on; none when its only dot leads it),
// the stem before them cut as much as the element needs to hold within
// kLongestName bytes. A stem that would be cut to nothing gives way: the
// element is then cut whole, extension and all, and `mark` follows it.
QString fittedName(const QString& path, const QString& mark = {});

// The bytes the last element of `path` takes on disk.
qsizetype nameBytes(const QString& path);

} // namespace plat
