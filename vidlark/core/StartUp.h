#pragma once
// The start-up of the main program: the installation's facts that every
// request to the maker's web service reports, the one-time migration of the
// account profile from older installations, and three small facts of the
// system (a file's version, the user's name, the BXK flag).

#include <functional>

#include <QString>

namespace vidlark {

// What the start-up opens once its steps are done, given the command line's
// text: the main window, shown until it closes. The program sets it before
// Main (the start-up cannot reach the windows' code itself).
using JanelaPrincipal = std::function<void(const QString& LinhaComando)>;
void setJanelaPrincipal(JanelaPrincipal abrir);

// Runs the start-up steps in order, each going on after a failure: the
// installation identifier, the libmediainfo version, the plug-in's version
// and the migration; then opens the main window. (The splash window, which
// will carry the start-up on, comes with the account windows.)
void Main(const QString& LinhaComando = QString());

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
