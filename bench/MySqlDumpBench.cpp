// Dump and restore of a 100,000-row table: VL_MYSQL beside the server's own
// mariadb-dump and mariadb programs, on the same private server and table.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/data/MariaDbConnection.h"
#include "testing/MariaDbServer.h"
#include "vellumark/util/VL_MYSQL.h"

namespace {

using testing_support::MariaDbServer;

constexpr int Rows = 100000;

struct Setup {
    MariaDbServer server;
    QTemporaryDir dir;
    bool ready = false;
    QString error;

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

    std::unique_ptr<plat::data::MariaDbConnection> connect(const QString& database)
    {
        auto c = plat::data::MariaDbConnection::open(server.options(database));
        return c ? std::move(c).value() : nullptr;
    }

    // An empty database of that name.
    bool recreate(const QString& database)
    {
        auto db = connect({});
        return db && db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))
               && db->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(database));
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

bool ready(benchmark::State& state)
{
    if (!setup().ready)
        state.SkipWithError(("MariaDB server: " + setup().error).toStdString().c_str());
    return setup().ready;
}

void BM_VL_MYSQL_Backup(benchmark::State& state)
{
    if (!ready(state))
        return;
    auto db = setup().connect(QStringLiteral("bench_src"));
    vellumark::VL_MYSQL mysql;
    for (auto _ : state) {
        if (!mysql.Backup(setup().file(QStringLiteral("ours.sql")), *db))
            state.SkipWithError(mysql.ErrDescription().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_mariadb_dump(benchmark::State& state)
{
    if (!ready(state))
        return;
    QStringList args = setup().server.clientArguments();
    args << QStringLiteral("--hex-blob") << QStringLiteral("bench_src");
    for (auto _ : state) {
        if (MariaDbServer::runProgram(QStringLiteral("mariadb-dump"), args, {}, setup().file(QStringLiteral("theirs.sql")),
                                      setup().file(QStringLiteral("theirs.err"))) != 0)
            state.SkipWithError("mariadb-dump failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_VL_MYSQL_Restore(benchmark::State& state)
{
    if (!ready(state))
        return;
    vellumark::VL_MYSQL mysql;
    {
        auto src = setup().connect(QStringLiteral("bench_src"));
        if (!mysql.Backup(setup().file(QStringLiteral("ours.sql")), *src)) {
            state.SkipWithError("backup failed");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        setup().recreate(QStringLiteral("bench_ours"));
        auto db = setup().connect(QStringLiteral("bench_ours"));
        state.ResumeTiming();
        if (!db || !mysql.Restore(setup().file(QStringLiteral("ours.sql")), *db, nullptr))
            state.SkipWithError(mysql.ErrDescription().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_mariadb_restore(benchmark::State& state)
{
    if (!ready(state))
        return;
    QStringList dumpArgs = setup().server.clientArguments();
    dumpArgs << QStringLiteral("--hex-blob") << QStringLiteral("bench_src");
    if (MariaDbServer::runProgram(QStringLiteral("mariadb-dump"), dumpArgs, {}, setup().file(QStringLiteral("theirs.sql")),
                                  setup().file(QStringLiteral("theirs.err"))) != 0) {
        state.SkipWithError("mariadb-dump failed");
        return;
    }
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

BENCHMARK(BM_VL_MYSQL_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_mariadb_dump)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VL_MYSQL_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_mariadb_restore)->Unit(benchmark::kMillisecond)->Iterations(3);
