#include "vidlark/core/LocalDatabases.h"

#include <cerrno>
#include <exception>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Windows1252.h"
#include "platform/shell/Folders.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/engines/FileErrors.h"
#include "vidlark/services/TratarErro.h"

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

const char* const kHistoryTable =
    "CREATE TABLE IF NOT EXISTS tblUrls ("
    "Codigo INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Url TEXT, Servidor TEXT, NomeArquivo TEXT, ValorMD5 TEXT, "
    "DataInclusao TEXT, HoraInclusao TEXT)";

const char* const kTipsTable =
    "CREATE TABLE IF NOT EXISTS tbl_dicas ("
    "c_codigo INTEGER PRIMARY KEY, c_texto TEXT, c_link TEXT, c_link_tipo TEXT, c_icone INTEGER)";

std::unique_ptr<plat::data::SqliteConnection> openDatabase(const QString& path, const char* table)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return nullptr;
    auto opened = plat::data::SqliteConnection::open(path);
    if (!opened)
        return nullptr;
    std::unique_ptr<plat::data::SqliteConnection> connection = std::move(opened).value();
    if (!connection->execute(QString::fromLatin1(table)))
        return nullptr;
    return connection;
}

// What the statements of the sites file may do: read and change the rows of
// the main database's own tables, and call built-in functions other than
// load_extension. Everything else (ATTACH, DETACH, PRAGMA, schema changes,
// transactions, other databases) is refused.
int sitesFileAuthorizer(void*, int action, const char* a, const char* b, const char* database, const char*)
{
    auto ownTable = [&](const char* table) {
        return table && database && std::strcmp(database, "main") == 0
            && sqlite3_strnicmp(table, "sqlite_", 7) != 0;
    };
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return ownTable(a) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return b && sqlite3_stricmp(b, "load_extension") != 0 ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// The supported-sites file is a list of short statements: a larger file is
// not one, and is neither read nor run.
constexpr qint64 kMaxSitesFileBytes = 4 * 1024 * 1024;
// Virtual-machine steps one statement of the file may take (a fraction of a
// second); a statement that goes on longer is stopped and skipped. Nor may
// a statement make a text or blob longer than a site's row ever needs,
// which takes time and memory within one step.
constexpr int kStepsPerCheck = 1000;
constexpr int kChecksPerStatement = 20'000;
constexpr int kMaxValueBytes = 1024 * 1024;


// What the file's statements run under, from its construction to its end:
// the authorizer, the step limit and the value-length limit.
class SitesFileLimits {
public:
    explicit SitesFileLimits(sqlite3* db) : m_db(db)
    {
        sqlite3_set_authorizer(m_db, sitesFileAuthorizer, nullptr);
        sqlite3_progress_handler(m_db, kStepsPerCheck, &SitesFileLimits::onSteps, &m_checks);
        m_lengthLimit = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    }
    ~SitesFileLimits()
    {
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_lengthLimit);
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
    SitesFileLimits(const SitesFileLimits&) = delete;
    SitesFileLimits& operator=(const SitesFileLimits&) = delete;
    void nextStatement() { m_checks = 0; }

private:
    // Counts the checks of the statement under way; non-zero stops it.
    static int onSteps(void* checks) { return ++*static_cast<int*>(checks) > kChecksPerStatement; }

    sqlite3* m_db;
    int m_checks = 0;
    int m_lengthLimit = 0;
};

// The file's lines: UTF-8 when the bytes are, else the Western code page.
QStringList linesOf(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = plat::fromWindows1252(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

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
    vellumark::USMsgBoxOptions options;
    options.Buttons = 48;
    options.Title = TituloJanela(false);
    options.WaitTimes = 15000;
    vellumark::VL vl;
    vl.USMsgBoxEx(QStringLiteral("O arquivo <b>") + path + QStringLiteral("</b> não pôde ser aberto.<br><br>")
                      + QString::number(number) + TextoErroArquivo(number),
                  options);
}

} // namespace

QString caminhoBancoPrincipal()
{
    return plat::userDataFolder() + QStringLiteral("/Db/dbVidlark.sqlite");
}

QString caminhoBancoInfo()
{
    return plat::userDataFolder() + QStringLiteral("/Db/dbInfo.sqlite");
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
                              [] { return openDatabase(caminhoBancoPrincipal(), kHistoryTable); });
}

void AbrirConexaoInfo()
{
    info().reset();
    info() = plat::guard(std::unique_ptr<plat::data::SqliteConnection>(),
                         [] { return openDatabase(caminhoBancoInfo(), kTipsTable); });
}

void FecharConexoes()
{
    principal().reset();
    info().reset();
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
        {
            SitesFileLimits limits(connection->handle());
            for (const QString& line : linesOf(bytes)) {
                limits.nextStatement();
                connection->execute(line); // a refused, failing or stopped line is skipped
            }
        }
        vellumark::VL vl;
        vl.VL_ApagarArquivo(path);
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("modGeneral"), QStringLiteral("AtualizarSitesSuportados(") + path + QLatin1Char(')'), e);
    }
}

} // namespace vidlark
