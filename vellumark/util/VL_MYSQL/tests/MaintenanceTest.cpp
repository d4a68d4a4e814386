// AlterTablesEngine, OptimizeTables, RepairTables and Flush on the server.
#include "MySqlTestSupport.h"

using namespace mysql_test;
using vellumark::MYSQL_FLUSH;
using vellumark::MYSQL_TABLE_ENGINE;
using vellumark::MYSQL_TYPE_REPAIR;
using vellumark::VL_MYSQL;

namespace {

QString engineOf(plat::data::Connection& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'").arg(table));
}

} // namespace

// Runs all three table operations over two tables and a view. The second table has a backtick in
// its name, so the statements work only if that name is quoted with the backtick doubled.
TEST(VL_MYSQL_Maintenance, WalksEveryTableAndPassesOverViews)
{
    auto db = freshDatabase(QStringLiteral("mt_walk"));
    ASSERT_TRUE(db);
    run(*db, {QStringLiteral("CREATE TABLE a (x INT) ENGINE=InnoDB"), QStringLiteral("CREATE TABLE `b``c` (x INT) ENGINE=InnoDB"),
              QStringLiteral("INSERT INTO a VALUES (1), (2)"), QStringLiteral("CREATE VIEW v AS SELECT x FROM a")});
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ProgressRecorder progress;

    ASSERT_TRUE(mysql.AlterTablesEngine(*db, MYSQL_TABLE_ENGINE::MYISAM, &progress)) << mysql.ErrDescription().toStdString();
    EXPECT_EQ(engineOf(*db, QStringLiteral("a")), QStringLiteral("MyISAM"));
    EXPECT_EQ(engineOf(*db, QStringLiteral("b`c")), QStringLiteral("MyISAM"));
    // The total of 3 includes the view, but no message is sent for it. The view takes up number 1,
    // which leaves 2 and 3 for the tables.
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Alterando tabela (2 de 3): a"), QStringLiteral("Alterando tabela (3 de 3): b`c"),
                                          QStringLiteral("Engine das tabelas alterado com sucesso.")}));
    EXPECT_EQ(progress.values.back(), std::make_pair(100, 100));
    // Max is the number of entries, 3, and the first assigned value is 1.
    EXPECT_EQ(progress.values.front(), std::make_pair(3, 1));

    // An engine value outside the list locks and unlocks only.
    ASSERT_TRUE(mysql.AlterTablesEngine(*db, static_cast<MYSQL_TABLE_ENGINE>(7)));
    EXPECT_EQ(engineOf(*db, QStringLiteral("a")), QStringLiteral("MyISAM"));

    // Cleared so that the messages counted below come only from the optimize and repair runs.
    events.status.clear();
    ASSERT_TRUE(mysql.OptimizeTables(*db));
    EXPECT_EQ(events.status.last(), QStringLiteral("Tabelas otimizadas com sucesso."));
    ASSERT_TRUE(mysql.RepairTables(*db, nullptr, MYSQL_TYPE_REPAIR::EXTENDED));
    ASSERT_TRUE(mysql.RepairTables(*db, nullptr, static_cast<MYSQL_TYPE_REPAIR>(5)));
    EXPECT_EQ(events.status.last(), QStringLiteral("Tabelas reparadas com sucesso."));
    // Two matches, one from each repair run: a repair type outside the list still walks the tables
    // and reports success.
    EXPECT_EQ(events.status.filter(QStringLiteral("Reparando tabela (2 de 3): a")).size(), 2);
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());
    // Nothing stays locked: other tables can be written.
    run(*db, {QStringLiteral("CREATE TABLE later (x INT)"), QStringLiteral("INSERT INTO later VALUES (1)")});
}

// A failing statement must be reported and must not leave the session inside LOCK TABLES. An empty
// database, in contrast, is a success with nothing to do.
TEST(VL_MYSQL_Maintenance, ReportsAFailingStatementAndUnlocks)
{
    auto db = freshDatabase(QStringLiteral("mt_fail"));
    ASSERT_TRUE(db);
    run(*db, {QStringLiteral("CREATE TABLE a (x INT)"), QStringLiteral("CREATE TABLE other (x INT)")});
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    // The server knows no BDB engine.
    EXPECT_FALSE(mysql.AlterTablesEngine(*db, MYSQL_TABLE_ENGINE::BDB));
    EXPECT_TRUE(events.status.last().startsWith(QStringLiteral("Erro: ")));
    EXPECT_TRUE(mysql.ErrDescription().contains(QStringLiteral("Número: ") + events.status.last().mid(6)));
    // Uses the same session as the failed call. While a session holds LOCK TABLES, the server
    // refuses it any table it has not locked, so this insert works only if the locks were released
    // after the error.
    run(*db, {QStringLiteral("INSERT INTO other VALUES (1)")});

    auto empty = freshDatabase(QStringLiteral("mt_empty"));
    ASSERT_TRUE(empty);
    ProgressRecorder progress;
    events.status.clear();
    EXPECT_TRUE(mysql.OptimizeTables(*empty, &progress));
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Tabelas otimizadas com sucesso.")}));
    // With no tables there are no steps in between: the only assignment is the closing 100 of 100.
    EXPECT_EQ(progress.values, (std::vector<std::pair<int32_t, int32_t>>{{100, 100}}));
}

// Walks the kinds 0 to 7 and then tries one value on each side of that range.
TEST(VL_MYSQL_Maintenance, FlushRunsEachKindAndRefusesOthers)
{
    auto db = freshDatabase(QStringLiteral("mt_flush"));
    auto other = connect(QStringLiteral("mt_flush"));
    ASSERT_TRUE(db && other);
    run(*db, {QStringLiteral("CREATE TABLE t (x INT)")});
    // Another session writes after each flush; a lock left behind makes it
    // give up after a second instead of waiting.
    run(*other, {QStringLiteral("SET SESSION lock_wait_timeout = 1")});
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    for (int kind = 0; kind <= 7; ++kind) {
        mysql.Flush(*db, static_cast<MYSQL_FLUSH>(kind));
        // The write must come from the second connection, because a lock held by the first would
        // not show there in the same way. It fails for kind 6 alone, when the wait ends after one
        // second.
        const bool written = other->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {kind}).ok();
        // Only the read lock asked for by name stays, until its caller releases it.
        EXPECT_EQ(written, kind != 6) << "kind " << kind;
        // Releases the lock that kind 6 leaves, so that the insert for kind 7 is not blocked by
        // it. For the other kinds there is nothing to release.
        run(*db, {QStringLiteral("UNLOCK TABLES")});
    }
    EXPECT_TRUE(events.status.isEmpty()) << events.status.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());
    mysql.Flush(*db, static_cast<MYSQL_FLUSH>(8));
    mysql.Flush(*db, static_cast<MYSQL_FLUSH>(-1));
    // Both bad values give error 50015 through the status event only; the error description stays
    // empty, unlike after a failed statement.
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Erro: 50015"), QStringLiteral("Erro: 50015")}));
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());
}
