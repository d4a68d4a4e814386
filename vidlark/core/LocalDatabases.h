#pragma once
// The local databases of the main program, in the user data folder's
// "Db": the main one (download history, table tblUrls), the tips one
// (table tbl_dicas) and the record of the files the program finished
// (FinishedFiles.h), made with their tables on first use; and the
// supported-sites file, a one-shot file of statements from outside that is
// run once against the main database and deleted.

#include <QString>

namespace plat::data {
class SqliteConnection;
} // namespace plat::data

namespace vidlark {

// The program-wide connections; null when not open (or opening failed).
plat::data::SqliteConnection* ConexaoPrincipal();
plat::data::SqliteConnection* ConexaoInfo();
// Open the connections (a failure leaves the connection null, quietly).
void AbrirConexaoPrincipal();
void AbrirConexaoInfo();
// The record of finished files, opened on first use (null when that fails).
// A database of its own: the supported-sites file's statements may change
// every table of the main one, and no outside text may vouch for a file.
plat::data::SqliteConnection* ConexaoArquivosConcluidos();
// Closes them all (the main window does, when it closes).
void FecharConexoes();

// Runs the statements of the supported-sites file, one per line, against
// the main database within the limits of ExecutarSitesSuportados
// (SitesFile.h), and deletes the file. Without an open main connection the
// file stays for the next start; a file that cannot be read, or of more
// than 4 MiB, gives a warning and stays.
void AtualizarSitesSuportados(const QString& path);

// The files: user data folder + "/Db/dbVidlark.sqlite", "/Db/dbInfo.sqlite",
// "/Db/dbArquivos.sqlite" and "/sitessuportados.txt".
QString caminhoBancoPrincipal();
QString caminhoBancoInfo();
QString caminhoBancoArquivos();
QString caminhoSitesSuportados();

} // namespace vidlark
