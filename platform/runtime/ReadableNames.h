#pragma once
// Whether a path the user chose, as the text the program got, names what
// they chose. A name on disk is bytes and need not be UTF-8 (a folder made
// on an older system may hold a Latin-1 "é", the byte 0xE9). Qt gives such
// a name as text with U+FFFD for each byte it cannot read, from its file and
// folder dialogs, a drop (a file address's percent-encoded byte) and the
// command line alike; that text, encoded again, is another name, usually
// of nothing, and a folder made or a file written there is not the user's.
// So a chosen text is refused where it is chosen when a U+FFFD in it is no
// character of the name on disk: the text names what was chosen when it
// holds no U+FFFD, or when each name holding one exists as the text's bytes
// (a name may hold that character itself). A file yet to be made must have
// no U+FFFD in its own name.

#include <QString>

namespace plat {

// The start of `path` up to the end of the first name in it whose U+FFFD
// the disk does not hold ("/home/ana/caf\uFFFD" of
// "/home/ana/caf\uFFFD/clipe.mp4"); empty when the text names what was
// chosen. Relative paths are taken from the working folder.
QString unreadablePart(const QString& path);

} // namespace plat
