#include "vidlark/core/LocalDatabases.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <span>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/data/DatabaseFileOpener.h"
#include "platform/data/SqliteConnection.h"
#include "platform/shell/Folders.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/SitesFile.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"

namespace vidlark {

namespace {

std::unique_ptr<plat::data::SqliteConnection>& principal()
{
    static std::unique_ptr<plat::data::SqliteConnection> connection;
    return connection;
}

std::unique_ptr<plat::data::SqliteConnection>& info()
{
    static std::unique_ptr<plat::data::SqliteConnection> connection;
    return connection;
}

std::unique_ptr<plat::data::SqliteConnection>& finishedFiles()
{
    static std::unique_ptr<plat::data::SqliteConnection> connection;
    return connection;
}

bool& finishedFilesTried()
{
    static bool tried = false;
    return tried;
}

const char* const kHistoryTable[] = {
    "CREATE TABLE IF NOT EXISTS tblUrls ("
    "Codigo INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Url TEXT, Servidor TEXT, NomeArquivo TEXT, ValorMD5 TEXT, "
    "DataInclusao TEXT, HoraInclusao TEXT)",
};

const ArquivoLocal kHistorico{QStringLiteral("O banco de dados do histórico de downloads"),
                              QStringLiteral("um histórico novo, vazio, foi criado"),
                              QStringLiteral("O histórico de downloads não será lido nem gravado")};
const ArquivoLocal kDicas{QStringLiteral("O banco de dados das dicas"), QStringLiteral("um novo foi criado"),
                          QStringLiteral("As dicas não serão mostradas")};

const char* const kTipsTable[] = {
    "CREATE TABLE IF NOT EXISTS tbl_dicas ("
    "c_codigo INTEGER PRIMARY KEY, c_texto TEXT, c_link TEXT, c_link_tipo TEXT, c_icone INTEGER)",
};

// The files the program finished, each tied to the list row it was made
// for (its page address and identity); and the partial files it is
// writing, each removed at the next start when a killed run left it and it
// is still the file made then (device, inode and birth time; a path is
// recorded with 0 for each before its file is made). A partial
// file's path is a BLOB of its bytes, whatever the column says: a file's
// name need not be text; earlier versions stored text, still read. An
// older record of finished files, whose records name no row, vouches for
// nothing any more and goes.
// A statement over several lines stands in parentheses: one element, not
// a missing comma.
const char* const kFinishedFilesTables[] = {
    ("CREATE TABLE IF NOT EXISTS RowFiles ("
     "Id INTEGER PRIMARY KEY, Path TEXT NOT NULL UNIQUE, "
     "Device INTEGER NOT NULL, Inode INTEGER NOT NULL, Size INTEGER NOT NULL, ModifiedNs INTEGER NOT NULL, "
     // RowId: the row's identity (FileOwner::identity), under the name existing files have.
     "Address TEXT NOT NULL, RowId TEXT NOT NULL, "
     // The row's list (FileOwner::list): empty for the default list.
     "List TEXT NOT NULL DEFAULT '', "
     // The file's change time; none in a record kept before it was.
     "ChangedNs INTEGER, "
     // The digest of the file's bytes (FileMark.h: FileContent); none in a
     // record kept before it was, or made when they could not be read.
     "Digest BLOB)"),
    "CREATE INDEX IF NOT EXISTS RowFilesByRow ON RowFiles (RowId)",
    ("CREATE TABLE IF NOT EXISTS PartialFileMarks ("
     "Id INTEGER PRIMARY KEY, Path TEXT NOT NULL UNIQUE, Device INTEGER NOT NULL, Inode INTEGER NOT NULL, BornNs INTEGER NOT NULL)"),
    "DROP TABLE IF EXISTS FinishedFiles",
    // Its records, by device and inode alone, prove nothing: none is removed.
    "DROP TABLE IF EXISTS PartialFiles",
};
// A record kept before records named their row's list has none: its row
// was taken to be of the default list, where nearly every row is, and
// stays so (the column's default). Another list's row only shares its
// identity and address in a copy of that list.
// A record kept before records held the file's change time has none: it
// is compared by the rest of its mark, as it was. One kept before records
// held the digest of the file's bytes has none: it is compared by its mark
// until the file is read while it still matches it (FinishedFiles.cpp).
void acrescentarColunasDosArquivos(plat::data::SqliteConnection& db)
{
    const auto acrescentar = [&db](const char* coluna, const char* definicao) {
        auto tem = db.execute(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('RowFiles') WHERE name = ?"),
                              {QString::fromLatin1(coluna)});
        if (tem && !tem.value()->eof() && tem.value()->value(0).toLongLong() == 0)
            db.execute(QStringLiteral("ALTER TABLE RowFiles ADD COLUMN %1 %2").arg(QLatin1String(coluna), QLatin1String(definicao)));
    };
    acrescentar("List", "TEXT NOT NULL DEFAULT ''");
    acrescentar("ChangedNs", "INTEGER");
    acrescentar("Digest", "BLOB");
}
// Without it no file a list names is deleted, copied or moved.
const ArquivoLocal kArquivosConcluidos{
    QStringLiteral("O registro dos arquivos baixados"),
    QStringLiteral("um novo foi criado; os arquivos baixados antes não serão apagados, copiados nem movidos pelos comandos da lista"),
    QStringLiteral("Os arquivos baixados não serão apagados, copiados nem movidos pelos comandos da lista")};

// Opens a database with its table; a file that was damaged, is held by
// another process or cannot be used is told once (AvisarArquivoLocal).
std::unique_ptr<plat::data::SqliteConnection> openDatabase(const QString& path, std::span<const char* const> setUp,
                                                           const ArquivoLocal& arquivo)
{
    QStringList statements;
    for (const char* statement : setUp)
        statements << QString::fromLatin1(statement);
    plat::data::LocalDatabase opened = plat::data::openLocalDatabase(path, statements);
    if (opened.notice)
        AvisarArquivoLocal(*opened.notice, arquivo);
    return std::move(opened.connection);
}

// The supported-sites file is a list of short statements: a larger file is
// not one, and is neither read nor run.
constexpr qint64 kMaxSitesFileBytes = 4 * 1024 * 1024;

// Reads the whole file, of at most kMaxSitesFileBytes; the file-error
// number of a failure (75 for a larger file).
int readFile(const QString& path, QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NumeroErroArquivo(errno, path);
    char buffer[65536];
    for (;;) {
        if (bytes.size() > kMaxSitesFileBytes) {
            ::close(fd);
            return 75;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return NumeroErroArquivo(error, path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    ::close(fd);
    return 0;
}

void warnUnreadable(const QString& path, int number)
{
    showBox(QStringLiteral("O arquivo <b>") + path + QStringLiteral("</b> não pôde ser aberto.<br><br>") + QString::number(number)
                + TextoErroArquivo(number),
            {.buttons = caixas::Aviso, .title = TituloJanela(false), .waitMs = 15000});
}

} // namespace

void AvisarArquivoLocal(const plat::data::DatabaseFileNotice& notice, const ArquivoLocal& arquivo)
{
    using Kind = plat::data::DatabaseFileNotice::Kind;
    QString texto = QStringLiteral("<b>Atenção</b>: ") + arquivo.nome + QStringLiteral(" (<u>")
                    + vellumark::VL::MarkupLiteral(notice.path) + QStringLiteral("</u>) ");
    if (notice.kind == Kind::MovedAside)
        texto += QStringLiteral("estava danificado. Ele foi guardado como <u>") + vellumark::VL::MarkupLiteral(notice.keptAs)
                 + QStringLiteral("</u> e ") + arquivo.depoisDeGuardado + QLatin1Char('.');
    else
        texto += (notice.kind == Kind::InUse ? QStringLiteral("está em uso por outro programa. ")
                                             : QStringLiteral("não pôde ser aberto. "))
                 + arquivo.semEle + QStringLiteral(" até que o Vidlark seja aberto novamente.");
    CaixaMensagem(texto, caixas::Aviso);
}

QString caminhoBancoPrincipal()
{
    return plat::userDataFolder() + QStringLiteral("/Db/dbVidlark.sqlite");
}

QString caminhoBancoInfo()
{
    return plat::userDataFolder() + QStringLiteral("/Db/dbInfo.sqlite");
}

QString caminhoBancoArquivos()
{
    return plat::userDataFolder() + QStringLiteral("/Db/dbArquivos.sqlite");
}

QString caminhoSitesSuportados()
{
    return plat::userDataFolder() + QStringLiteral("/sitessuportados.txt");
}

plat::data::SqliteConnection* ConexaoPrincipal()
{
    return principal().get();
}

plat::data::SqliteConnection* ConexaoInfo()
{
    return info().get();
}

void AbrirConexaoPrincipal()
{
    principal().reset();
    principal() = plat::guard(std::unique_ptr<plat::data::SqliteConnection>(),
                              [] { return openDatabase(caminhoBancoPrincipal(), kHistoryTable, kHistorico); });
}

void AbrirConexaoInfo()
{
    info().reset();
    info() = plat::guard(std::unique_ptr<plat::data::SqliteConnection>(),
                         [] { return openDatabase(caminhoBancoInfo(), kTipsTable, kDicas); });
}

plat::data::SqliteConnection* ConexaoArquivosConcluidos()
{
    // Opened once a run: one that cannot be opened is told once, and left alone.
    if (!finishedFilesTried()) {
        finishedFilesTried() = true;
        finishedFiles() = plat::guard(std::unique_ptr<plat::data::SqliteConnection>(), [] {
            auto db = openDatabase(caminhoBancoArquivos(), kFinishedFilesTables, kArquivosConcluidos);
            if (db)
                acrescentarColunasDosArquivos(*db);
            return db;
        });
    }
    return finishedFiles().get();
}

void FecharConexoes()
{
    principal().reset();
    info().reset();
    finishedFiles().reset();
    finishedFilesTried() = false;
}

void AtualizarSitesSuportados(const QString& path)
{
    plat::data::SqliteConnection* connection = ConexaoPrincipal();
    if (!connection || !connection->isOpen())
        return;
    try {
        QByteArray bytes;
        if (const int error = readFile(path, bytes)) {
            warnUnreadable(path, error);
            return;
        }
        ExecutarSitesSuportados(*connection, bytes);
        vellumark::VL vl;
        vl.VL_ApagarArquivo(path);
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("AtualizarSitesSuportados(") + path + QLatin1Char(')'), e);
    }
}

} // namespace vidlark
