// libFuzzer target: a supported-sites file (statements from outside, one a
// line) run against a fresh main database. Whatever the lines, the schema
// stays as it was, the database grows within its bound, and the program's
// own statements run unhindered afterwards. Built with clang by
// run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <sqlite3.h>

#include "platform/data/SqliteConnection.h"
#include "vidlark/core/SitesFile.h"

namespace {

qint64 number(plat::data::SqliteConnection& connection, const char* sql)
{
    auto result = connection.execute(QString::fromLatin1(sql));
    return result && !result.value()->eof() ? result.value()->value(0).toLongLong() : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto opened = plat::data::SqliteConnection::open(QStringLiteral(":memory:"));
    if (!opened)
        return 0;
    plat::data::SqliteConnection& connection = *opened.value();
    if (!connection.execute(QStringLiteral("CREATE TABLE tblUrls (Codigo INTEGER PRIMARY KEY AUTOINCREMENT, Url TEXT, Servidor TEXT, "
                                           "NomeArquivo TEXT, ValorMD5 TEXT, DataInclusao TEXT, HoraInclusao TEXT)")))
        return 0;
    const qint64 schema = number(connection, "SELECT COUNT(*) FROM sqlite_master");
    vidlark::ExecutarSitesSuportados(connection, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (number(connection, "SELECT COUNT(*) FROM sqlite_master") != schema)
        __builtin_trap();
    if (number(connection, "PRAGMA page_count") * number(connection, "PRAGMA page_size") > 20 * 1024 * 1024)
        __builtin_trap();
    // The limits were the file's: the program's own statements have none.
    if (sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, -1) <= 1024 * 1024
        || !connection.execute(QStringLiteral("CREATE TABLE depois (a)")))
        __builtin_trap();
    return 0;
}
