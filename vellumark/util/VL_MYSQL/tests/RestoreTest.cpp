// Restore and ExecuteSqlByLine on scripts written by hand.
#include <memory>

#include <QTemporaryDir>

#include "MySqlTestSupport.h"

using namespace mysql_test;
using vellumark::VL_MYSQL;

// One script mixes the forms a splitter has to tell apart: bodies inside a DELIMITER block, a
// function body without one, and a statement spread over two lines.
TEST(VL_MYSQL_Restore, RunsDelimiterBlocksRoutineBodiesAndOlderScripts)
{
    auto db = freshDatabase(QStringLiteral("rs_blocks"));
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    // The semicolons inside the bodies must not end a statement, and the // delimiter is accepted
    // both after a space and directly after END. The last line mixes encodings: \xe3 alone is ã in
    // Windows-1252, while \xc3\xad is í in UTF-8. Both names must come out right, so the fallback
    // cannot turn the whole line into Windows-1252.
    writeFile(path,
              "-- a hand-written script\r\n"
              "CREATE TABLE itens (id INT, qtd INT, nome VARCHAR(40));\r\n"
              "DELIMITER //\r\n"
              "CREATE PROCEDURE soma(a INT, b INT, OUT c INT)\r\n"
              "BEGIN\r\n"
              "  SET c = a + b; -- ends here? no\r\n"
              "END //\r\n"
              "CREATE TRIGGER trg BEFORE INSERT ON itens FOR EACH ROW\r\n"
              "BEGIN\r\n"
              "  IF NEW.qtd < 0 THEN SET NEW.qtd = 0; END IF;\r\n"
              "END//\r\n"
              "DELIMITER ;\r\n"
              "CREATE FUNCTION dobro(x INT) RETURNS INT\r\n"
              "BEGIN\r\n"
              "  DECLARE y INT;\r\n"
              "  SET y = x * 2;\r\n"
              "  RETURN y;\r\n"
              "END;\r\n"
              "INSERT INTO itens VALUES \r\n"
              "(1, -5, 'S\xe3o Paulo'),(2, 3, 'Bras\xc3\xadlia');\r\n");
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ProgressRecorder progress;
    ASSERT_TRUE(mysql.Restore(path, *db, &progress)) << mysql.ErrDescription().toStdString();

    // The user variable @c lives in the session, so it has to be read over this same connection.
    run(*db, {QStringLiteral("CALL soma(2, 3, @c)")});
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT @c")), QStringLiteral("5"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT dobro(21)")), QStringLiteral("42"));
    // The script inserts -5 and the trigger turns it into 0, which shows that the trigger was
    // created before the INSERT ran.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT qtd FROM itens WHERE id = 1")), QStringLiteral("0"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT nome FROM itens WHERE id = 1")), QStringLiteral("São Paulo"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT nome FROM itens WHERE id = 2")), QStringLiteral("Brasília"));

    // The five are the table, the procedure, the trigger, the function and the INSERT. The
    // DELIMITER lines and the leading comment are not sent as commands.
    EXPECT_EQ(events.commands.size(), 5);
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Restaurando cópia de segurança..."),
                                          QStringLiteral("Cópia de segurança restaurada com sucesso.")}));
    ASSERT_GE(progress.values.size(), 2u);
    EXPECT_EQ(progress.values.back(), std::make_pair(100, 100));
    // The step before the closing 100 of 100 must still be below its maximum, so the bar does not
    // look finished while statements remain.
    const auto beforeEnd = progress.values[progress.values.size() - 2];
    EXPECT_LT(beforeEnd.second, beforeEnd.first);
}

// The same three-statement script, whose second statement fails, is run first strictly and then
// with failures ignored. After that come a missing file, a script without its last semicolon, and
// one with nothing to run.
TEST(VL_MYSQL_Restore, StopsAtTheFirstFailureUnlessToldToIgnoreIt)
{
    auto db = freshDatabase(QStringLiteral("rs_fail"));
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fail.sql"));
    writeFile(path, "CREATE TABLE a (x INT);\r\nINSERT INTO missing VALUES (1);\r\nCREATE TABLE b (x INT);\r\n");
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);

    EXPECT_FALSE(mysql.Restore(path, *db, nullptr));
    // 1146 is the server's error for a table that does not exist.
    EXPECT_EQ(events.status.last(), QStringLiteral("Erro: 1146"));
    const QStringList report = mysql.ErrDescription().split(QStringLiteral("\r\n"));
    // These are the five lines of a report without a statement, plus the statement that failed,
    // with its semicolon.
    ASSERT_EQ(report.size(), 6);
    EXPECT_EQ(report[3], QStringLiteral("Número: 1146"));
    EXPECT_EQ(report[5], QStringLiteral("Sql: INSERT INTO missing VALUES (1);"));
    // Only table a exists: the work before the failure stays, and the statement after it is not
    // reached.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'rs_fail'")),
              QStringLiteral("1"));

    // Without this, CREATE TABLE a would fail as well in the second run, and the ignored failure
    // would no longer be only the missing table.
    run(*db, {QStringLiteral("DROP TABLE a")});
    const QString before = mysql.ErrDescription();
    events.status.clear();
    EXPECT_TRUE(mysql.Restore(path, *db, nullptr, true));
    // An ignored failure leaves the description alone, so it still shows the text from the strict
    // run.
    EXPECT_EQ(mysql.ErrDescription(), before);
    // The list was not cleared: two commands from the strict run, including the one that failed,
    // and three from the run that went on.
    EXPECT_EQ(events.commands.size(), 2 + 3);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'rs_fail'")),
              QStringLiteral("2"));

    // A missing script, and a script cut short inside its last statement.
    EXPECT_FALSE(mysql.Restore(dir.filePath(QStringLiteral("none.sql")), *db, nullptr));
    EXPECT_EQ(events.status.last(), QStringLiteral("Erro: 53"));
    const QString cut = dir.filePath(QStringLiteral("cut.sql"));
    writeFile(cut, "CREATE TABLE c (x INT);\r\nCREATE TABLE d (x INT)\r\n");
    // The last argument ignores failing statements, but an unfinished one at the end of the file
    // is still an error.
    EXPECT_FALSE(mysql.Restore(cut, *db, nullptr, true));
    EXPECT_EQ(events.status.last(), QStringLiteral("Erro: 62"));
    // The report shows the pending text with its line end, where the CRLF of the file has become a
    // single \n.
    EXPECT_TRUE(mysql.ErrDescription().endsWith(QStringLiteral("Sql: CREATE TABLE d (x INT)\n")));
    // Table c was created before the end of the file was reached, so there are now a, b and c, but
    // not d.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'rs_fail'")),
              QStringLiteral("3"));

    // Comments and empty lines only: nothing runs.
    const QString empty = dir.filePath(QStringLiteral("empty.sql"));
    writeFile(empty, "-- nothing\r\n\r\n   \r\n");
    events.commands.clear();
    EXPECT_TRUE(mysql.Restore(empty, *db, nullptr));
    EXPECT_TRUE(events.commands.isEmpty());
}

// A handler may delete the VL_MYSQL object while Restore is still running on it. Restore must then
// return false without running another statement.
TEST(VL_MYSQL_Restore, StopsWhenAHandlerDestroysTheObject)
{
    auto db = freshDatabase(QStringLiteral("rs_gone"));
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.sql"));
    writeFile(path, "CREATE TABLE a (x INT);\r\nCREATE TABLE b (x INT);\r\n");
    // The first turn destroys the object from the command event, the second from the status event.
    for (int where = 0; where < 2; ++where) {
        // Each turn starts without the tables, so a count of 0 afterwards can only mean that this
        // turn created none.
        run(*db, {QStringLiteral("DROP TABLE IF EXISTS a"), QStringLiteral("DROP TABLE IF EXISTS b")});
        auto mysql = std::make_unique<VL_MYSQL>();
        // The call below goes through this plain pointer because the handler empties the
        // unique_ptr during the call. It dangles afterwards and is not used again.
        VL_MYSQL* raw = mysql.get();
        if (where == 0)
            raw->ComandoSqlOnRestore = [&](QString&) { mysql.reset(); };
        else
            raw->Status = [&](QString&) { mysql.reset(); };
        EXPECT_FALSE(raw->Restore(path, *db, nullptr)) << where;
        // Shows that the handler really ran; otherwise the checks would pass or fail for another
        // reason.
        EXPECT_EQ(mysql, nullptr);
        // Nothing runs after the object is gone.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'rs_gone'")),
                  QStringLiteral("0"))
            << where;
    }
}

// Here a line is a whole statement, unlike in Restore, where a statement may span lines. A failing
// line is counted and the next one still runs.
TEST(VL_MYSQL_ExecuteSqlByLine, RunsEachLineAloneAndCountsFailures)
{
    auto db = freshDatabase(QStringLiteral("rs_lines"));
    ASSERT_TRUE(db);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.sql"));
    // Five lines, of which three run: the comment and the line starting with a parenthesis are
    // passed over, and the spaces around the second INSERT are trimmed.
    writeFile(path,
              "CREATE TABLE t (x INT);\r\n"
              "-- a comment\r\n"
              "INSERT INTO nowhere VALUES (1);\r\n"
              "   INSERT INTO t VALUES (1);   \r\n"
              "(2);\r\n");
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ProgressRecorder progress;
    // The result is the number of failed lines, not of executed ones.
    EXPECT_EQ(mysql.ExecuteSqlByLine(path, *db, &progress), 1);
    // The failed line carries its error number, so the event for a line is raised after it has
    // run.
    EXPECT_EQ(events.commands, QStringList({QStringLiteral("CREATE TABLE t (x INT);"),
                                            QStringLiteral("INSERT INTO nowhere VALUES (1); Erro:1146"),
                                            QStringLiteral("INSERT INTO t VALUES (1);")}));
    // The pair is lines run and lines failed: 3 and 1.
    EXPECT_EQ(events.totals, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}}));
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Atualizando base de dados...")}));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
    EXPECT_EQ(progress.values.back(), std::make_pair(100, 100));
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());

    // Empties the recorded lists in place, so the two calls below are judged on their own events.
    events = EventRecorder();
    events.attach(mysql);
    EXPECT_EQ(mysql.ExecuteSqlByLine(dir.filePath(QStringLiteral("none.sql")), *db), 0);
    EXPECT_EQ(mysql.ExecuteSqlByLine(QStringLiteral("   "), *db), 0);
    // A missing file and a blank path both return 0 and still send the totals, one pair of zeros
    // for each call.
    EXPECT_EQ(events.totals, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}}));
}
