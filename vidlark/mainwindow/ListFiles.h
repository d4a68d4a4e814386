#pragma once
// What the list's commands may do with the files and addresses a row names.
// A list file can come from anywhere, so its paths and addresses are
// outside input: a file is deleted by its exact name only ("*" and "?" are
// plain characters); a row's finished file is deleted, copied or moved only
// when the program's own record says it made it, and a work file only
// inside the engine's work folder; one file reached by two paths is
// recognised by its device and inode; only http and https addresses go to
// the browser.

#include <QString>

#include "vidlark/core/FinishedFiles.h"

namespace vidlark {

// Something holds the name: a file, a folder, anything else, or a link
// (also one that leads nowhere).
bool NomeOcupado(const QString& caminho);
// Deletes exactly that file (a regular file, or a link itself, never a
// folder). True when nothing of that name is left, also when there was none.
bool ApagarArquivoExato(const QString& caminho);
// The file lies inside the folder or one of its subfolders, with "." and
// "..", and links among the folders on the way, resolved. False for a path
// that is not absolute, a folder that does not exist, or the folder itself.
bool ArquivoNaPasta(const QString& arquivo, const QString& pasta);
// The finished file a row names, when the program made it for that row:
// directly inside the row's folder, a regular file of this user (not a
// link), and the very file the program recorded when it finished it for
// the row `dono` (RowIdentity.h: DonoDaLinha), its bytes unchanged since
// (FinishedFiles.h: vouched; the loop may run while they are read). The
// path to act on ("." and ".." steps resolved as text, so a link among
// them leads nowhere else), or empty; `conteudo`, when given, takes the
// content vouched for.
QString ArquivoDaLinha(const QString& arquivo, const QString& pasta, const FileOwner& dono, FileContent* conteudo = nullptr);
// Both paths exist and name one file (the same device and inode).
bool MesmoArquivo(const QString& a, const QString& b);
// An http or https address with a host.
bool EnderecoWeb(const QString& endereco);

} // namespace vidlark
