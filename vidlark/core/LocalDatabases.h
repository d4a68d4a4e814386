#pragma once
// The local databases of the main program, in the user data folder's
// "Db": the main one (download history, table tblUrls), the tips one
// (table tbl_dicas) and the record of the files the program finished and
// of those it is writing (FinishedFiles.h, PartialFilesRecord.h), made
// with their tables on first use; and the supported-sites file, a one-shot
// file of statements from outside that is run once against the main
// database and deleted.

#include <QString>

namespace plat::data {
class SqliteConnection;
struct DatabaseFileNotice;
} // namespace plat::data

namespace vidlark {

// The program-wide connections; null when not open (or opening failed).
plat::data::SqliteConnection* ConexaoPrincipal();
plat::data::SqliteConnection* ConexaoInfo();
// Open the connections. A damaged file (or something else in its place: a
// folder, a FIFO) is kept aside under a new name and a fresh database
// made; one held by another process, or that cannot be used, leaves the
// connection null for the rest of the run. Each is told once.
void AbrirConexaoPrincipal();
void AbrirConexaoInfo();
// The record of finished and partial files, opened on first use as the
// others are (null when that fails, and not tried again until the
// connections close).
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

// A file of the program's own, as the user is told about it: what it is
// ("O banco de dados das dicas"), what took the place of a damaged one
// ("um novo foi criado") and what goes without it ("As dicas não serão
// mostradas").
struct ArquivoLocal {
    QString nome;
    QString depoisDeGuardado;
    QString semEle;
};
// Tells the user what became of such a file that could not be opened as
// it was: kept aside, in use by another program, or not usable.
void AvisarArquivoLocal(const plat::data::DatabaseFileNotice& notice, const ArquivoLocal& arquivo);

// The files: user data folder + "/Db/dbVidlark.sqlite", "/Db/dbInfo.sqlite",
// "/Db/dbArquivos.sqlite" and "/sitessuportados.txt".
QString caminhoBancoPrincipal();
QString caminhoBancoInfo();
QString caminhoBancoArquivos();
QString caminhoSitesSuportados();

} // namespace vidlark
