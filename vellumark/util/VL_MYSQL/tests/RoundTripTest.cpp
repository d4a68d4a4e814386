// A dump restored into an empty database gives back every object and value.
#include <QTemporaryDir>

#include "MySqlTestSupport.h"

using namespace mysql_test;
using plat::data::Connection;
using vellumark::VL_MYSQL;

namespace {

// Fills the source database with values and routine bodies that are easy to damage in a dump. It
// uses ASSERT, which only leaves this function, so the caller has to check HasFatalFailure before
// going on.
void createSource(Connection& db)
{
    QByteArray blob(10000, '\0');
    // The multiplier is odd, so any 256 bytes in a row contain every byte value once, among them
    // NUL, quotes, backslashes and line ends. For example, i = 0 gives 13 and i = 1 gives 7932 %
    // 256 = 252.
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>((i * 7919 + 13) % 256);
    // The order matters here: pedidos refers to clientes, and a_resumo reads v_clientes. The dump
    // cannot simply go by name, since a_resumo sorts before the view it needs. The rows of tipos
    // hold NULL in nearly every column, texts that look like keywords, and limits such as the
    // smallest INT and the largest unsigned BIGINT. The routine bodies contain an inner END; at
    // the start of a line, and semicolons and END; inside texts and comments.
    run(db, {
        QStringLiteral("CREATE TABLE clientes (id INT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(100) NOT NULL,"
                       " observacao TEXT NULL COMMENT 'CREATE TABLE in a comment') ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE pedidos (id INT PRIMARY KEY, cliente INT NOT NULL, valor DECIMAL(12,2),"
                       " FOREIGN KEY (cliente) REFERENCES clientes(id)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE tipos (id INT PRIMARY KEY, i INT, u BIGINT UNSIGNED, nm DECIMAL(30,10), dbl DOUBLE,"
                       " flt FLOAT, dt DATE, dtm DATETIME(6), tm TIME, yr YEAR, bt BIT(5), vc VARCHAR(200), tx TEXT,"
                       " ch CHAR(10), en ENUM('a','b c'), st SET('x','y'), vb VARBINARY(50), bl LONGBLOB, bn BINARY(4))"),
        QStringLiteral("CREATE TABLE `odd``name` (`a b` INT, `c``d` VARCHAR(10))"),
        QStringLiteral("CREATE TABLE vazia (id INT)"),
        QStringLiteral("INSERT INTO clientes (id, nome, observacao) VALUES (1, 'Ana', NULL), (2, 'José', 'linha 1\\nlinha 2'),"
                       " (3, 'O''Brien', 'NULL')"),
        QStringLiteral("INSERT INTO pedidos VALUES (10, 2, 12.50), (11, 3, NULL), (12, 2, -0.01)"),
        QStringLiteral("INSERT INTO tipos (id) VALUES (1)"),
        QStringLiteral("INSERT INTO tipos (id, vc, tx, ch) VALUES (2, 'NULL', 'True', '1,5'), (3, 'False', 'null', '')"),
        QStringLiteral("INSERT INTO tipos (id, vc, tx, vb, bl, bn) VALUES (4, 'O''Brien \"q\" C:\\\\dir', 'a\\r\\nb\\nc\\rd\\0e\\Zf',"
                       " 0x001a275c0a0dff, '', 0x00000001)"),
        QStringLiteral("INSERT INTO tipos VALUES (5, -2147483648, 18446744073709551615, '-12345678901234567890.0123456789',"
                       " 0.1, 3.14, '2013-06-07', '2013-06-07 13:50:32.123456', '-838:59:59', 2013, b'10101',"
                       " 'ção 日本語 \U0001F600 Ωμέγα', 'tab\\there', 'x', 'b c', 'x,y', '', NULL, 0x41424344)"),
        QStringLiteral("INSERT INTO tipos (id, dbl, tm, vc) VALUES (6, 1e-300, '100:00:00', '')"),
        QStringLiteral("INSERT INTO `odd``name` VALUES (1, 'a`b'), (2, NULL)"),
        QStringLiteral("CREATE VIEW v_clientes AS SELECT id, nome FROM clientes WHERE id > 1"),
        // Listed before the view it reads.
        QStringLiteral("CREATE VIEW a_resumo AS SELECT COUNT(*) AS n FROM v_clientes"),
        QStringLiteral("CREATE PROCEDURE conta_clientes(IN minimo INT, OUT total INT)\n"
                       "BEGIN\n"
                       "  -- counts; the rest of the body stays\n"
                       "  DECLARE x INT DEFAULT 0;\n"
                       "  IF minimo < 0 THEN\n"
                       "    SET minimo = 0;\n"
                       "  END IF;\n"
                       "BEGIN\n"
                       "  SELECT COUNT(*) INTO x FROM clientes WHERE id >= minimo AND nome <> 'END;';\n"
                       "END;\n"
                       "  CASE WHEN x > 100 THEN SET x = 100; ELSE SET x = x + 1000; END CASE;\n"
                       "  SET total = x;\n"
                       "END"),
        QStringLiteral("CREATE FUNCTION saudacao(nome VARCHAR(50)) RETURNS VARCHAR(100) DETERMINISTIC\n"
                       "RETURN CONCAT('Olá; ', nome, ' END;')"),
    });
    // Sent as a bound parameter, so the bytes reach the table without any escaping in the
    // statement text.
    auto blobInsert = db.execute(QStringLiteral("INSERT INTO tipos (id, bl) VALUES (7, ?)"), {blob});
    ASSERT_TRUE(blobInsert);
}

// Compares two results cell by cell. The argument is placed after FROM as it is, so it can be a
// quoted name or a subselect with an alias. Sorting by the first column makes the order the same
// on both sides, which needs distinct values there.
void expectSameRows(Connection& a, Connection& b, const QString& table)
{
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
    auto ra = a.execute(sql);
    auto rb = b.execute(sql);
    ASSERT_TRUE(ra) << table.toStdString();
    ASSERT_TRUE(rb) << table.toStdString() << ": " << rb.error().description.toStdString();
    plat::data::Recordset& x = *ra.value();
    plat::data::Recordset& y = *rb.value();
    ASSERT_EQ(x.fieldCount(), y.fieldCount()) << table.toStdString();
    // Equal row counts are required before the loop, because it tests only x for the end and moves
    // y along with it.
    ASSERT_EQ(x.recordCount(), y.recordCount()) << table.toStdString();
    for (; !x.eof(); x.moveNext(), y.moveNext()) {
        for (int c = 0; c < x.fieldCount(); ++c) {
            EXPECT_EQ(x.fieldType(c), y.fieldType(c));
            // The NULL flag is compared apart from the value, so a NULL that came back as an empty
            // value is noticed.
            EXPECT_EQ(x.isNull(c), y.isNull(c)) << table.toStdString() << " row " << x.absolutePosition() << " " << x.fieldName(c).toStdString();
            EXPECT_EQ(x.rawValue(c), y.rawValue(c)) << table.toStdString() << " row " << x.absolutePosition() << " " << x.fieldName(c).toStdString();
        }
    }
}

// Runs mariadb-dump as a second opinion that shares no code with Backup. Comments are skipped
// because they name the database and the time, which would differ between the two sides. Rows are
// sorted by primary key and written one per INSERT, so equal data gives equal bytes. Two calls for
// one database use the same output path, so the bytes are read before returning.
QByteArray mariadbDump(const QString& database, const QString& folder, const QStringList& extra)
{
    const QString out = folder + QStringLiteral("/") + database + QStringLiteral(".sql");
    QStringList args = testing_support::MariaDbTestEnvironment::server().clientArguments();
    // The extra options go before the database name, which comes last on the command line.
    args << QStringLiteral("--skip-comments") << QStringLiteral("--hex-blob") << QStringLiteral("--order-by-primary")
         << QStringLiteral("--skip-extended-insert") << extra << database;
    EXPECT_EQ(testing_support::MariaDbServer::runProgram(QStringLiteral("mariadb-dump"), args, {}, out, out + QStringLiteral(".err")), 0);
    return readFile(out);
}

} // namespace

// Backs up one database and restores it into another on the same server, then compares rows,
// routines, the object count and the output of an independent dump.
TEST(VL_MYSQL_RoundTrip, RestoresEveryObjectAndValueIntoAnEmptyDatabase)
{
    auto src = freshDatabase(QStringLiteral("rt_src"));
    auto dst = freshDatabase(QStringLiteral("rt_dst"));
    ASSERT_TRUE(src && dst);
    createSource(*src);
    if (HasFatalFailure())
        return;

    QTemporaryDir dir;
    const QString dump = dir.filePath(QStringLiteral("dump.sql"));
    VL_MYSQL mysql;
    EventRecorder events;
    events.attach(mysql);
    ASSERT_TRUE(mysql.Backup(dump, *src)) << mysql.ErrDescription().toStdString();
    // Runs over the connection to rt_dst. A USE line in the dump would send everything back into
    // rt_src, which is why the default options are kept here.
    ASSERT_TRUE(mysql.Restore(dump, *dst, nullptr)) << mysql.ErrDescription().toStdString();
    EXPECT_TRUE(mysql.ErrDescription().isEmpty());

    // The two views are compared by the rows they return, so they must work and not merely exist.
    for (const QString& table : {QStringLiteral("clientes"), QStringLiteral("pedidos"), QStringLiteral("tipos"),
                                 QStringLiteral("`odd``name`"), QStringLiteral("vazia"), QStringLiteral("v_clientes"),
                                 QStringLiteral("a_resumo")})
        expectSameRows(*src, *dst, table);

    // Routines come back with the same bodies and still work.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT saudacao('Ana')")), QStringLiteral("Olá; Ana END;"));
    run(*dst, {QStringLiteral("CALL conta_clientes(2, @total)")});
    // Two clients have an id of at least 2 and a name other than 'END;'. As 2 is not above 100,
    // the ELSE branch adds 1000 and gives 1002.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT @total")), QStringLiteral("1002"));
    for (const QString& show : {QStringLiteral("SHOW CREATE PROCEDURE conta_clientes"), QStringLiteral("SHOW CREATE FUNCTION saudacao")}) {
        auto a = src->execute(show);
        auto b = dst->execute(show);
        ASSERT_TRUE(a && b) << show.toStdString();
        // Column 2 of SHOW CREATE holds the CREATE text, after the name and the SQL mode.
        EXPECT_EQ(a.value()->text(2), b.value()->text(2));
    }
    // information_schema.TABLES lists views as well: five tables and two views make 7.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'rt_dst'")),
              QStringLiteral("7"));

    // The independent dump program sees the same data (and the same tables).
    const QByteArray dataA = mariadbDump(QStringLiteral("rt_src"), dir.path(), {QStringLiteral("--no-create-info")});
    const QByteArray dataB = mariadbDump(QStringLiteral("rt_dst"), dir.path(), {QStringLiteral("--no-create-info")});
    // Two empty outputs would also be equal, so the comparison means something only if there is
    // data.
    EXPECT_FALSE(dataA.isEmpty());
    EXPECT_EQ(dataA, dataB);
    // The structure is compared apart from the data, so a difference points to one or the other.
    EXPECT_EQ(mariadbDump(QStringLiteral("rt_src"), dir.path(), {QStringLiteral("--no-data")}),
              mariadbDump(QStringLiteral("rt_dst"), dir.path(), {QStringLiteral("--no-data")}));
}

// Generated columns take no value and invisible ones are not in "SELECT *":
// both must still come back, and a trigger must come back without firing on
// the restored rows.
TEST(VL_MYSQL_RoundTrip, GeneratedAndInvisibleColumnsAndTriggers)
{
    auto src = freshDatabase(QStringLiteral("rt_cols_src"));
    auto dst = freshDatabase(QStringLiteral("rt_cols_dst"));
    ASSERT_TRUE(src && dst);
    // The rows of g go in before its triggers exist, so the source audit table holds only 'antes'.
    // If the dump created the triggers ahead of the rows, the restore would fire them and audit
    // would get extra entries.
    run(*src, {
        QStringLiteral("CREATE TABLE g (id INT PRIMARY KEY, a INT, b INT AS (a * 2) VIRTUAL, c VARCHAR(20) AS (CONCAT('x', a)) PERSISTENT,"
                       " h VARCHAR(10) INVISIBLE DEFAULT 'dflt', n VARCHAR(10))"),
        QStringLiteral("INSERT INTO g (id, a, h, n) VALUES (1, 5, 'oculto', 'um'), (2, NULL, NULL, NULL), (3, -7, 'x''y', 'três')"),
        QStringLiteral("CREATE TABLE audit (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(40))"),
        QStringLiteral("INSERT INTO audit (what) VALUES ('antes')"),
        QStringLiteral("CREATE TRIGGER g_ins AFTER INSERT ON g FOR EACH ROW BEGIN\n"
                       "  INSERT INTO audit (what) VALUES (CONCAT('g ', NEW.id, ';'));\n"
                       "END"),
        QStringLiteral("CREATE TRIGGER g_ins2 AFTER INSERT ON g FOR EACH ROW FOLLOWS g_ins INSERT INTO audit (what) VALUES ('segundo')"),
    });
    if (HasFatalFailure())
        return;

    QTemporaryDir dir;
    const QString dump = dir.filePath(QStringLiteral("cols.sql"));
    VL_MYSQL mysql;
    ASSERT_TRUE(mysql.Backup(dump, *src)) << mysql.ErrDescription().toStdString();
    ASSERT_TRUE(mysql.Restore(dump, *dst, nullptr)) << mysql.ErrDescription().toStdString();

    // SELECT * leaves out the invisible column h, so the subselect names each column. The alias is
    // required for a subselect after FROM and lets the text fit into expectSameRows.
    const QString every = QStringLiteral("(SELECT id, a, b, c, h, n FROM g ORDER BY id) AS every_column");
    expectSameRows(*src, *dst, every);
    expectSameRows(*src, *dst, QStringLiteral("audit"));
    // A dump that left h out would give the default 'dflt' here instead.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT h FROM g WHERE id = 1")), QStringLiteral("oculto"));
    // The value is computed again from the restored a: -7 * 2 = -14.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT b FROM g WHERE id = 3")), QStringLiteral("-14"));

    // The triggers are back, in their order, and work.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT GROUP_CONCAT(TRIGGER_NAME ORDER BY ACTION_ORDER) FROM information_schema.TRIGGERS"
                                          " WHERE TRIGGER_SCHEMA = 'rt_cols_dst'")),
              QStringLiteral("g_ins,g_ins2"));
    run(*dst, {QStringLiteral("INSERT INTO g (id, a) VALUES (4, 1)")});
    // The new row fires both triggers, g_ins first and g_ins2 after it, so 'g 4;' stands before
    // 'segundo'. The semicolon inside the text shows that the body was not cut there.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT GROUP_CONCAT(what ORDER BY id SEPARATOR '|') FROM audit")),
              QStringLiteral("antes|g 4;|segundo"));
}

// Ten rows of 2 MB blobs are 40 MB of statement text in one block: the dump
// cuts blocks under the server's packet limit, so the restore can run them.
TEST(VL_MYSQL_RoundTrip, LargeRowsAreCutIntoStatementsThatFitThePacketLimit)
{
    auto src = freshDatabase(QStringLiteral("rt_big_src"));
    auto dst = freshDatabase(QStringLiteral("rt_big_dst"));
    ASSERT_TRUE(src && dst);
    run(*src, {QStringLiteral("CREATE TABLE big (id INT PRIMARY KEY, data LONGBLOB)")});
    for (int i = 0; i < 10; ++i) {
        QByteArray blob(2 * 1024 * 1024, '\0');
        // The offset i runs from 0 to 9 and stays below 251, so each blob differs from the others
        // at every position. Rows that were swapped or repeated would change the checksums.
        for (qsizetype b = 0; b < blob.size(); ++b)
            blob[b] = static_cast<char>((b * 31 + i) % 251);
        // Each blob is bound as its own insert, so only one row at a time has to fit into a
        // packet.
        ASSERT_TRUE(src->execute(QStringLiteral("INSERT INTO big VALUES (?, ?)"), {i, blob}));
    }
    QTemporaryDir dir;
    const QString dump = dir.filePath(QStringLiteral("big.sql"));
    VL_MYSQL mysql;
    ASSERT_TRUE(mysql.Backup(dump, *src)) << mysql.ErrDescription().toStdString();

    // The limit is read from the server and not assumed, so the check follows its settings.
    const qint64 limit = scalar(*src, QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    ASSERT_GT(limit, 0);
    const QList<QByteArray> lines = readFile(dump).split('\n');
    int statements = 0;
    // A statement covers two lines, the INSERT line and the line with its rows, so their sizes are
    // added. The bound i + 1 keeps the second line inside the list.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith("INSERT INTO `big`")) {
            ++statements;
            EXPECT_LT(lines[i].size() + lines[i + 1].size(), limit);
        }
    }
    // With a single statement the blocks would not have been cut, and the test would prove nothing
    // about the limit.
    EXPECT_GT(statements, 1);

    ASSERT_TRUE(mysql.Restore(dump, *dst, nullptr)) << mysql.ErrDescription().toStdString();
    // Comparing checksums inside the server avoids fetching the blobs again. The result stays
    // short: ten entries of 34 characters and nine commas, 349 in all.
    const QString sums = QStringLiteral("SELECT GROUP_CONCAT(id, ':', MD5(data) ORDER BY id) FROM big");
    EXPECT_EQ(scalar(*dst, sums), scalar(*src, sums));
    // Two empty tables would also give equal sums, so the number of rows is checked as well.
    EXPECT_EQ(scalar(*dst, QStringLiteral("SELECT COUNT(*) FROM big")), QStringLiteral("10"));
}
