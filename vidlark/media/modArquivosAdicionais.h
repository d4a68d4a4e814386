#pragma once
// The helper programs the burner needs, as the main window checks them
// before it opens the burner. Here they come with the system's packages:
// nothing is downloaded or run to install them.
//
// - DVDAuthorInstalado: the dvdauthor program is found (the program
//   folder's Bin, then PATH).
// - InstalarDVDAuthor: when it is missing, tells the user which Debian
//   package to install (a message box) and returns False; True when the
//   program is there after all.
// - MSXMLInstalado / InstalarMSXML6: the XML support is built into the
//   program: always True, nothing to do.

namespace vidlark {

bool DVDAuthorInstalado();
bool InstalarDVDAuthor();
bool MSXMLInstalado();
bool InstalarMSXML6();

} // namespace vidlark
