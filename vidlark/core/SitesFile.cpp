#include "vidlark/core/SitesFile.h"

#include <cstring>

#include <sqlite3.h>

#include <QStringDecoder>
#include <QStringList>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Windows1252.h"

namespace vidlark {

namespace {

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

// Virtual-machine steps one statement of the file may take (a fraction of a
// second); a statement that goes on longer is stopped and skipped. The
// whole file gets a few statements' worth, after which every statement is
// stopped at once. Nor may a statement make a text or blob longer than a
// site's row ever needs, which takes time and memory within one step; nor
// the file grow the database by more than its statements can need, however
// each of them copies rows.
constexpr int kStepsPerCheck = 1000;
constexpr int kChecksPerStatement = 20'000;
constexpr int kChecksPerFile = 5 * kChecksPerStatement;
constexpr int kMaxValueBytes = 1024 * 1024;
constexpr sqlite3_int64 kMaxGrowthBytes = 16 * 1024 * 1024;

// The one number a pragma gives; -1 when it gives none.
sqlite3_int64 pragmaNumber(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_int64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// What the file's statements run under, from its construction to its end:
// the authorizer, the step limits, the value-length limit and the limit of
// the database's size.
class SitesFileLimits {
public:
    explicit SitesFileLimits(sqlite3* db) : m_db(db)
    {
        const sqlite3_int64 pages = pragmaNumber(m_db, "PRAGMA page_count");
        const sqlite3_int64 pageSize = pragmaNumber(m_db, "PRAGMA page_size");
        m_maxPages = pragmaNumber(m_db, "PRAGMA max_page_count");
        if (pages >= 0 && pageSize > 0 && m_maxPages > 0)
            setMaxPages(pages + kMaxGrowthBytes / pageSize);
        sqlite3_set_authorizer(m_db, sitesFileAuthorizer, nullptr);
        sqlite3_progress_handler(m_db, kStepsPerCheck, &SitesFileLimits::onSteps, &m_checks);
        m_lengthLimit = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    }
    ~SitesFileLimits()
    {
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_lengthLimit);
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        if (m_maxPages > 0)
            setMaxPages(m_maxPages);
    }
    SitesFileLimits(const SitesFileLimits&) = delete;
    SitesFileLimits& operator=(const SitesFileLimits&) = delete;
    void nextStatement() { m_checks.statement = 0; }

private:
    struct Checks {
        int statement = 0;
        int file = 0;
    };

    void setMaxPages(sqlite3_int64 pages)
    {
        const QByteArray sql = "PRAGMA max_page_count = " + QByteArray::number(pages);
        pragmaNumber(m_db, sql.constData());
    }

    // Counts the checks of the statement under way and of the file;
    // non-zero stops the statement.
    static int onSteps(void* data)
    {
        auto* checks = static_cast<Checks*>(data);
        return ++checks->statement > kChecksPerStatement || ++checks->file > kChecksPerFile;
    }

    sqlite3* m_db;
    Checks m_checks;
    int m_lengthLimit = 0;
    sqlite3_int64 m_maxPages = -1;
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

} // namespace

void ExecutarSitesSuportados(plat::data::SqliteConnection& connection, const QByteArray& bytes)
{
    if (!connection.isOpen())
        return;
    SitesFileLimits limits(connection.handle());
    for (const QString& line : linesOf(bytes)) {
        limits.nextStatement();
        connection.execute(line); // a refused, failing or stopped line is skipped
    }
}

} // namespace vidlark
