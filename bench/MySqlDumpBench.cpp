// Dump and restore of a 100,000-row table: VL_MYSQL beside the server's own
// mariadb-dump and mariadb programs, on the same private server and table.
// Both pairs check once, outside the timing, that each side's dump restored
// by that side gives the table back: the same rows (the server's checksum
// of the table) as the source.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench/PairCheck.h"
#include "platform/data/MariaDbConnection.h"
#include "platform/data/Recordset.h"
#include "testing/MariaDbServer.h"
#include "vellumark/util/VL_MYSQL.h"

namespace {

using testing_support::MariaDbServer;

// Four benchmarks share one server, source table and temporary folder, which setup() builds on
// first use. Each one passes through ready() before its timed loop, so a failed setup or a
// disagreement between the sides ends it with an error instead of a time. The dump benchmarks
// write to the same file name in each iteration. The restore benchmarks first make one dump of
// their own, then load it into a database dropped and created again with the clock stopped.
constexpr int Rows = 100000;

struct Setup {
    MariaDbServer server;
    QTemporaryDir dir;
    bool ready = false;
    QString error;

    // Stops at the first failure with its text in `error`. `ready` turns true only after the last
    // statement has run, so a half-filled source is not measured.
    Setup()
    {
        if (!server.start()) {
            error = server.error();
            return;
        }
        auto db = plat::data::MariaDbConnection::open(server.options());
        if (!db) {
            error = db.error().description;
            return;
        }
        // The order matters: the INSERT reads MariaDB's generated sequence table through
        // bench_src, so that database must exist by then. Rows differ in the ways a dump has to
        // handle: accented text, a line break and quotes inside `nota`, NULL in every tenth row,
        // raw bytes in `dados`. Row 10, for instance, gets valor 0.10, criado 13:50:42 and a NULL
        // nota.
        const QStringList statements = {
            QStringLiteral("CREATE DATABASE bench_src CHARACTER SET utf8mb4"),
            QStringLiteral("CREATE TABLE bench_src.t (id INT PRIMARY KEY, nome VARCHAR(40), valor DECIMAL(12,2),"
                           " criado DATETIME, nota TEXT, dados VARBINARY(16))"),
            QStringLiteral("INSERT INTO bench_src.t SELECT seq, CONCAT('nome ', seq, ' ção'), seq / 100,"
                           " '2013-06-07 13:50:32' + INTERVAL seq SECOND,"
                           " IF(seq % 10 = 0, NULL, 'linha\\ncom \\'aspas\\''), UNHEX(MD5(seq)) FROM bench_src.seq_1_to_%1").arg(Rows),
        };
        for (const QString& s : statements) {
            auto r = db.value()->execute(s);
            if (!r) {
                error = r.error().description;
                return;
            }
        }
        ready = true;
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // A new connection for each call, owned by the caller; null when it can't be opened, which
    // callers test before use.
    std::unique_ptr<plat::data::MariaDbConnection> connect(const QString& database)
    {
        auto c = plat::data::MariaDbConnection::open(server.options(database));
        return c ? std::move(c).value() : nullptr;
    }

    // An empty database of that name.
    bool recreate(const QString& database)
    {
        // Connects without naming a database, because the one asked for may not exist yet. The
        // chain stops at the first failing step, so CREATE is not tried after a failed DROP.
        auto db = connect({});
        return db && db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))
               && db->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(database));
    }
};

Setup& setup()
{
    // Built by the first caller, not at program start, and kept until exit. A failed start is kept
    // too: later benchmarks report the same error without trying again.
    static Setup instance;
    return instance;
}

bool dumpOurs(vellumark::VL_MYSQL& mysql, const QString& file)
{
    auto db = setup().connect(QStringLiteral("bench_src"));
    return db && mysql.Backup(file, *db);
}

bool restoreOurs(vellumark::VL_MYSQL& mysql, const QString& file, const QString& database)
{
    // Emptied first, so tables left by an earlier restore can't mix with this one; the connection
    // comes after, since it names the new database.
    if (!setup().recreate(database))
        return false;
    auto db = setup().connect(database);
    return db && mysql.Restore(file, *db, nullptr);
}

bool dumpTheirs(const QString& file)
{
    // `--hex-blob` writes the binary column as hexadecimal digits, so its bytes pass through the
    // text file unchanged. Given a bare database name, mariadb-dump writes no CREATE DATABASE or
    // USE, which lets restoreTheirs load the file under another name.
    QStringList args = setup().server.clientArguments();
    args << QStringLiteral("--hex-blob") << QStringLiteral("bench_src");
    return MariaDbServer::runProgram(QStringLiteral("mariadb-dump"), args, {}, file, setup().file(QStringLiteral("theirs.err"))) == 0;
}

bool restoreTheirs(const QString& file, const QString& database)
{
    if (!setup().recreate(database))
        return false;
    // The dump names no database, so the client gets one as its default and reads the file as its
    // standard input.
    QStringList args = setup().server.clientArguments();
    args << database;
    return MariaDbServer::runProgram(QStringLiteral("mariadb"), args, file, {}, setup().file(QStringLiteral("restore.err"))) == 0;
}

// The server's checksum of a database's table t; empty when it has none.
QString checksum(const QString& database)
{
    auto db = setup().connect({});
    if (!db)
        return {};
    auto r = db->execute(QStringLiteral("CHECKSUM TABLE %1.t").arg(database));
    if (!r || !r.value() || r.value()->eof())
        return {};
    // The statement answers with one row: the table's name, then its checksum.
    return r.value()->value(1).toString();
}

bool sidesAgree(benchmark::State& state)
{
    // One key serves all four benchmarks, so the two dumps and two restores of the check run once
    // per process, whichever benchmark comes first.
    return bench::requireAgreement(state, "MySqlDumpRestore", [] {
        const QString source = checksum(QStringLiteral("bench_src"));
        vellumark::VL_MYSQL mysql;
        const QString ours = setup().file(QStringLiteral("check-ours.sql")), theirs = setup().file(QStringLiteral("check-theirs.sql"));
        if (!dumpOurs(mysql, ours) || !restoreOurs(mysql, ours, QStringLiteral("bench_check_ours")))
            return std::string("our dump or restore failed");
        if (!dumpTheirs(theirs) || !restoreTheirs(theirs, QStringLiteral("bench_check_theirs")))
            return std::string("the programs' dump or restore failed");
        const QString a = checksum(QStringLiteral("bench_check_ours")), b = checksum(QStringLiteral("bench_check_theirs"));
        // An empty source checksum counts as a failure; otherwise three failed queries would give
        // three equal empty texts and pass as agreement.
        if (source.isEmpty() || a != source || b != source)
            return "checksums " + a.toStdString() + " and " + b.toStdString() + " beside the source's " + source.toStdString();
        return std::string();
    });
}

bool ready(benchmark::State& state)
{
    // Must come before sidesAgree, which needs the running server and the filled table.
    if (!setup().ready) {
        state.SkipWithError(("MariaDB server: " + setup().error).toStdString().c_str());
        return false;
    }
    return sidesAgree(state);
}

void MySqlDump_Ours(benchmark::State& state)
{
    if (!ready(state))
        return;
    // Opened once before the loop, so only Backup is timed, not connecting.
    auto db = setup().connect(QStringLiteral("bench_src"));
    vellumark::VL_MYSQL mysql;
    for (auto _ : state) {
        if (!mysql.Backup(setup().file(QStringLiteral("ours.sql")), *db))
            state.SkipWithError(mysql.ErrDescription().toStdString().c_str());
    }
    // Gives rows per second: three iterations count as 300,000 rows.
    state.SetItemsProcessed(state.iterations() * Rows);
}

void MySqlDump_MariadbDump(benchmark::State& state)
{
    if (!ready(state))
        return;
    // Each timed run covers the whole program, from its start and its own connection to its exit.
    for (auto _ : state)
        if (!dumpTheirs(setup().file(QStringLiteral("theirs.sql"))))
            state.SkipWithError("mariadb-dump failed");
    state.SetItemsProcessed(state.iterations() * Rows);
}

void MySqlRestore_Ours(benchmark::State& state)
{
    if (!ready(state))
        return;
    vellumark::VL_MYSQL mysql;
    // Made here, so this benchmark also works when a filter leaves the dump benchmarks out.
    if (!dumpOurs(mysql, setup().file(QStringLiteral("ours.sql")))) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        // Dropping, creating and connecting stay out of the time, and Restore finds an empty
        // database in each iteration.
        state.PauseTiming();
        setup().recreate(QStringLiteral("bench_ours"));
        auto db = setup().connect(QStringLiteral("bench_ours"));
        state.ResumeTiming();
        if (!db || !mysql.Restore(setup().file(QStringLiteral("ours.sql")), *db, nullptr))
            state.SkipWithError(mysql.ErrDescription().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void MySqlRestore_Mariadb(benchmark::State& state)
{
    if (!ready(state))
        return;
    if (!dumpTheirs(setup().file(QStringLiteral("theirs.sql")))) {
        state.SkipWithError("mariadb-dump failed");
        return;
    }
    // The same arguments as in restoreTheirs, spelled out here because that function recreates the
    // database itself, which would then be timed.
    QStringList args = setup().server.clientArguments();
    args << QStringLiteral("bench_theirs");
    for (auto _ : state) {
        state.PauseTiming();
        setup().recreate(QStringLiteral("bench_theirs"));
        state.ResumeTiming();
        if (MariaDbServer::runProgram(QStringLiteral("mariadb"), args, setup().file(QStringLiteral("theirs.sql")), {},
                                      setup().file(QStringLiteral("restore.err"))) != 0)
            state.SkipWithError("mariadb failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

// Wall-clock time is used because much of the work happens in the server and client processes,
// whose processor time isn't counted in this one's.
BENCHMARK(MySqlDump_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(MySqlDump_MariadbDump)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(MySqlRestore_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(MySqlRestore_Mariadb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
