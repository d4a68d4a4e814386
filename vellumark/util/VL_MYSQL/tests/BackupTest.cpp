// The layout of the dump file and the written form of values.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "MySqlTestSupport.h"

using namespace mysql_test;
using vellumark::VL_MYSQL;
using vellumark::VL_MYSQL_BackupOptions;

namespace {

// Reads the dump back as UTF-8 and splits it at CRLF. The closing CRLF is cut off first, so the
// last element is the last written line and not an empty string; the tests count from the end and
// rely on that. An unreadable file fails the expectation but still returns a list with one empty
// string, which is why callers assert the size or an index before they read lines.
QStringList dumpLines(const QString& path)
{
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QString text = QString::fromUtf8(bytes);
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(VL_MYSQL_Backup, WritesHeaderBlocksOfRowsAndFooter)
{
    // The second database holds a procedure named elsewhere. The dump of bk_fmt must not mention
    // it, which shows that routines are picked by database and not from the whole server.
    auto other = freshDatabase(QStringLiteral("bk_other"));
    auto db = freshDatabase(QStringLiteral("bk_fmt"));
    ASSERT_TRUE(db && other);
    run(*other, {QStringLiteral("CREATE PROCEDURE elsewhere() SELECT 1")});
    // seq_1_to_600 is a virtual table of MariaDB's Sequence engine that yields the numbers 1 to
    // 600, so t gets 600 rows in one statement. Table u stays empty on purpose.
    run(*db, {QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(10))"),
              QStringLiteral("INSERT INTO t SELECT seq, CONCAT('r', seq) FROM seq_1_to_600"),
              QStringLiteral("CREATE TABLE u (id INT)")});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fmt.sql"));
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ProgressRecorder progress;
    VL_MYSQL_BackupOptions options;
    // DropDatabase accounts for the DROP DATABASE, CREATE DATABASE and USE lines expected at
    // indexes 8 to 10.
    options.DropDatabase = true;
    options.DropTableIfExists = false;
    options.ApplicationTitle = QStringLiteral("Meu App");
    // Information made only of spaces counts as none: the empty line at index 4 follows the
    // database line directly.
    options.AdditionalInformation = QStringLiteral("   ");
    ASSERT_TRUE(mysql.Backup(path, *db, &progress, options)) << mysql.ErrDescription().toStdString();

    const QStringList lines = dumpLines(path);
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("--  Criado por: Meu App"));
    // Only the shape of the date and time is checked, because the clock differs on each run.
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("^--  Data/Hora: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))));
    // The prefix ties this test to a server whose version number starts with 10.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("--  Versão do MySql: 10.")));
    EXPECT_EQ(lines[3], QStringLiteral("--  Base de dados: bk_fmt"));
    // Foreign key checks are switched off before any table is written, so a restore can create and
    // fill tables in an order that ignores references between them.
    EXPECT_EQ(lines.mid(4, 4), QStringList({QString(), QStringLiteral("SET NAMES utf8mb4;"), QStringLiteral("SET FOREIGN_KEY_CHECKS=0;"), QString()}));
    EXPECT_EQ(lines[8], QStringLiteral("DROP DATABASE IF EXISTS `bk_fmt`;"));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("CREATE DATABASE `bk_fmt`"))) << lines[9].toStdString();
    EXPECT_EQ(lines[10], QStringLiteral("USE `bk_fmt`;"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("--  Fim do arquivo: ")));
    EXPECT_EQ(lines.filter(QStringLiteral("DROP TABLE")).size(), 0);
    EXPECT_EQ(lines.filter(QStringLiteral("elsewhere")).size(), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("CREATE TABLE IF NOT EXISTS `t` (")));

    // 600 rows in blocks of 250: 250, 250 and 100, each its own INSERT and COMMIT.
    std::vector<int> blocks;
    // The rows of a block all stand on the line after the INSERT line, so a block has one row more
    // than it has "),(" separators: 249 separators mean 250 rows. The values r1 to r600 never
    // contain that text.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] == QStringLiteral("INSERT INTO `t` (`id`, `v`) VALUES ")) {
            ASSERT_LT(i + 2, lines.size());
            blocks.push_back(static_cast<int>(lines[i + 1].count(QStringLiteral("),(")) + 1));
            EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral(");")));
            EXPECT_EQ(lines[i + 2], QStringLiteral("COMMIT;"));
        }
    }
    EXPECT_EQ(blocks, (std::vector<int>{250, 250, 100}));
    EXPECT_EQ(lines.filter(QStringLiteral("LOCK TABLES `u`")).size(), 0); // no rows, no data block

    // The position and the total count tables only. The empty table u is still announced, although
    // no data is written for it.
    EXPECT_EQ(events.status, QStringList({QStringLiteral("Efetuando backup da tabela (1 de 2): t"),
                                          QStringLiteral("Efetuando backup da tabela (2 de 2): u"),
                                          QStringLiteral("O backup de 2 tabela(s) foi concluído.")}));
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.back(), std::make_pair(100, 100));
    // While rows are written the bar's maximum is the row count of the table, and it moves on
    // across blocks: 251 is the first row after the first block of 250. The closing pair 100 and
    // 100 is set separately.
    EXPECT_TRUE(std::any_of(progress.values.begin(), progress.values.end(), [](auto v) { return v.first == 600 && v.second == 251; }));
}

// One row for each way a value could be misread on restore: quotes, backslashes, line ends, a
// decimal comma, and texts that look like NULL or a boolean.
TEST(VL_MYSQL_Backup, WritesValuesByColumnType)
{
    auto db = freshDatabase(QStringLiteral("bk_values"));
    ASSERT_TRUE(db);
    // The C++ escapes are undone before the server sees the text, so row 2 is sent with two
    // backslashes and stored with one, and row 3 holds a real CR and LF.
    run(*db, {QStringLiteral("CREATE TABLE v (id INT PRIMARY KEY, s VARCHAR(20), b VARBINARY(4), n DECIMAL(5,1), d DATE)"),
              QStringLiteral("INSERT INTO v VALUES (1, 'O''Brien', 0xff, 12.5, '2013-06-07'), (2, 'C:\\\\dir', '', NULL, NULL),"
                             " (3, 'a\\r\\nb', NULL, NULL, NULL), (4, 'a\\nb', NULL, NULL, NULL), (5, '1,5', NULL, NULL, NULL),"
                             " (6, 'NULL', NULL, NULL, NULL), (7, 'True', NULL, NULL, NULL), (8, '', NULL, NULL, NULL)")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.sql"));
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ASSERT_TRUE(mysql.Backup(path, *db));
    const QStringList lines = dumpLines(path);
    const qsizetype insert = lines.indexOf(QStringLiteral("INSERT INTO `v` (`id`, `s`, `b`, `n`, `d`) VALUES "));
    ASSERT_GE(insert, 0);
    // Numbers and dates are quoted, while binary data is written as a bare hex literal, except
    // that an empty binary value becomes ''. The text 'NULL' keeps its quotes and so stays apart
    // from a real NULL. Line ends inside values are escaped, which keeps the whole block on one
    // line; a raw CRLF in row 3 would split it.
    EXPECT_EQ(lines[insert + 1],
              QStringLiteral("('1', 'O\\'Brien', 0xff, '12.5', '2013-06-07'),('2', 'C:\\\\dir', '', NULL, NULL),"
                             "('3', 'a\\r\\nb', NULL, NULL, NULL),('4', 'a\\nb', NULL, NULL, NULL),('5', '1,5', NULL, NULL, NULL),"
                             "('6', 'NULL', NULL, NULL, NULL),('7', 'True', NULL, NULL, NULL),('8', '', NULL, NULL, NULL);"));
    // The message is sent once for each binary value that is not NULL, so the other six rows add
    // nothing.
    EXPECT_EQ(events.status.count(QStringLiteral("Preparando campo blob...")), 2); // 0xff and the empty value
}

TEST(VL_MYSQL_Backup, ViewBlocksEndWithAnEmptyLineBeforeTheFooter)
{
    auto db = freshDatabase(QStringLiteral("bk_views"));
    ASSERT_TRUE(db);
    run(*db, {QStringLiteral("CREATE TABLE t (id INT)"), QStringLiteral("CREATE VIEW w AS SELECT id FROM t")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("views.sql"));
    VL_MYSQL mysql;
    ASSERT_TRUE(mysql.Backup(path, *db)) << mysql.ErrDescription().toStdString();
    const QStringList lines = dumpLines(path);
    ASSERT_GT(lines.size(), 4);
    // Counted from the end, the dump closes with the CREATE VIEW statement, the empty line of the
    // view block, the empty line of the footer and the footer itself. The statement is therefore
    // the fourth line from the end.
    const QString create = lines[lines.size() - 4];
    EXPECT_TRUE(create.contains(QStringLiteral("VIEW `w`")) && create.endsWith(QLatin1Char(';'))) << create.toStdString();
    EXPECT_EQ(lines.mid(lines.size() - 3, 2), QStringList({QString(), QString()})); // after the views, the footer's
}

// Covers a dump without rows and then three ways to fail: a path that cannot be written, a server
// error during the work, and an option that is refused. One object is used for all of them, so the
// last status message is the one to look at.
TEST(VL_MYSQL_Backup, StructureOnlyAndFailures)
{
    auto db = freshDatabase(QStringLiteral("bk_struct"));
    ASSERT_TRUE(db);
    run(*db, {QStringLiteral("CREATE TABLE t (id INT)"), QStringLiteral("INSERT INTO t VALUES (1)")});
    QTemporaryDir dir;
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);

    VL_MYSQL_BackupOptions structure;
    // Table t has a row, so the missing LOCK TABLES line comes from this option and not from an
    // empty table.
    structure.OnlyTableStructure = true;
    const QString path = dir.filePath(QStringLiteral("structure.sql"));
    ASSERT_TRUE(mysql.Backup(path, *db, nullptr, structure));
    const QStringList lines = dumpLines(path);
    EXPECT_EQ(lines.filter(QStringLiteral("LOCK TABLES")).size(), 0);
    // The table options come from the defaults of the scratch database, which freshDatabase
    // creates with utf8mb4 and utf8mb4_bin. A change there changes this line too.
    const qsizetype end = lines.indexOf(QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;"));
    ASSERT_GE(end, 0);
    EXPECT_EQ(lines.mid(end + 1, 3), QStringList({QString(), QString(), QString()})); // block end, footer's empty line
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());

    // A folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.sql"));
    EXPECT_FALSE(mysql.Backup(missing, *db));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(events.status.last().startsWith(QStringLiteral("Erro: ")));
    const QStringList report = mysql.ErrDescription().split(QStringLiteral("\r\n"));
    // The report has five lines: title, dash, line number, error number and description. Restore
    // adds a sixth with the statement.
    ASSERT_EQ(report.size(), 5);
    EXPECT_EQ(report.mid(0, 3), QStringList({QStringLiteral("Mensagem original de erro:"), QStringLiteral("-"), QStringLiteral("Linha: 0")}));
    // mid(6) drops the six characters of "Erro: ", so the status message and the report must carry
    // the same number, whatever it is.
    EXPECT_EQ(report[3], QStringLiteral("Número: ") + events.status.last().mid(6));
    EXPECT_TRUE(report[4].startsWith(QStringLiteral("Descrição: ")));

    // A failure half-way (no database selected) keeps an earlier file as it was.
    auto noDatabase = connect();
    ASSERT_TRUE(noDatabase);
    writeFile(path, "old dump");
    EXPECT_FALSE(mysql.Backup(path, *noDatabase));
    // 1046 is the server's error for a statement that needs a database when none is selected.
    EXPECT_EQ(events.status.last(), QStringLiteral("Erro: 1046"));
    EXPECT_TRUE(mysql.ErrDescription().contains(QStringLiteral("Número: 1046")));
    EXPECT_EQ(readFile(path), QByteArray("old dump"));
    // The folder lists only the old file, so the failed backup left no half-written file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("structure.sql")}));

    VL_MYSQL_BackupOptions noRows;
    // A block must hold at least one row. Zero is refused with error 5 and no dump is reported as
    // made.
    noRows.RecordsInBlock = 0;
    EXPECT_FALSE(mysql.Backup(dir.filePath(QStringLiteral("zero.sql")), *db, nullptr, noRows));
    EXPECT_EQ(events.status.last(), QStringLiteral("Erro: 5"));
}
