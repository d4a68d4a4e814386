#pragma once
// The statements of a supported-sites file (statements from outside, one a
// line) run against the main database within limits that bound what the
// file can do, statement by statement and in total: only reads and changes
// of the database's own tables (no ATTACH, PRAGMA, schema change, other
// database or extension loading), a fraction of a second of work and no
// value of more than 1 MiB a statement, a few seconds of work and 16 MiB of
// growth of the database for the whole file. A line refused, failing or
// stopped is skipped and the next one runs.

#include <QByteArray>

namespace plat::data {
class SqliteConnection;
} // namespace plat::data

namespace vidlark {

// The file's bytes (UTF-8, else the Western code page; lines ended by LF or
// CR LF) run against the connection.
void ExecutarSitesSuportados(plat::data::SqliteConnection& connection, const QByteArray& bytes);

} // namespace vidlark
