#pragma once
// The start-up of the main program: the installation's facts that every
// request to the maker's web service reports, the one-time migration of the
// account profile from older installations, and three small facts of the
// system (a file's version, the user's name, the BXK flag).

#include <QString>

namespace vidlark {

// Runs the start-up steps in order, each going on after a failure: the
// removal of the work folders that runs killed outright left
// (platform/shell/RunFolder.h), the notice about a settings store that could not be opened (damaged and kept
// aside, in use by another program, or not usable; and, told from the
// loop, a store that another program takes later in the run), the
// installation identifier, the libmediainfo version, the plug-in's version
// and the migration. The program then shows its splash (FrmSplash), which
// carries the start-up on to the main window.
void Main();

// Program-wide values set by Main (empty until then).
QString IdentificadorInstalacao();
// The library's own version ("23.04"); empty without the library.
QString VersaoMediaInfo();
// The plug-in library's four-number version ("1.0.0.3"); empty when missing.
QString VersaoPlugin();

// Copies the account profile from the older keys once per user
// (RegImport marks it done), deletes the older keys and clears the kept
// web-service reply.
void ImportarRegistroAntigo();
// Copies one value from the newest older key that holds it.
void CopiarValorRegistroAntigo(const QString& oldSubkey, const QString& newSubkey, const QString& valueName);

// The four-number version in the name of the file a path leads to
// (links followed): ".../liblinkwell.so.1.0.0.3" gives "1.0.0.3"; empty
// when the file is missing or its name holds no version.
QString VersaoArquivo(const QString& path);
// The login name of the user running the program; empty on failure.
QString NomeUsuarioWindows();
// True when the Principal value BXK has the leading number 1.
bool FlagBXK();

// Where Main looks for the plug-in: the program folder.
QString caminhoPlugin();

} // namespace vidlark
