/*
 * Runs the MariaDB connection against a live test server: column types and typed values, moves
 * over the rows, bound parameters, error numbers and the refusal of LOAD DATA LOCAL. Each test
 * opens its own connection, and those that need tables create a database of their own and drop it
 * as their last step. An ASSERT that fails earlier leaves the test before that DROP.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "platform/data/MariaDbConnection.h"
#include "testing/MariaDbTestEnvironment.h"

using namespace plat::data;
using testing_support::MariaDbTestEnvironment;

VIDLARK_MARIADB_TEST_ENVIRONMENT();

namespace {

// A failed open is recorded with EXPECT and gives null, since ASSERT cannot be used in a function
// that returns a value. Callers therefore assert the pointer before using it.
std::unique_ptr<MariaDbConnection> connect(const QString& database = {})
{
    auto c = MariaDbConnection::open(MariaDbTestEnvironment::server().options(database));
    EXPECT_TRUE(c.ok()) << (c ? std::string() : c.error().description.toStdString());
    return c ? std::move(c).value() : nullptr;
}

} // namespace

TEST(MariaDbConnection, ReportsColumnTypesAndTypedValues)
{
    auto db = connect();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE DATABASE conn_types CHARACTER SET utf8mb4")));
    ASSERT_TRUE(db->execute(QStringLiteral("USE conn_types")));
    EXPECT_EQ(db->defaultDatabase(), QStringLiteral("conn_types"));
    ASSERT_TRUE(db->execute(QStringLiteral(
        "CREATE TABLE t (i INT, u BIGINT UNSIGNED, d DOUBLE, n DECIMAL(30,10), dt DATE, ts DATETIME(3), tm TIME,"
        " v VARCHAR(20), tx TEXT, b VARBINARY(10), bl BLOB, bit3 BIT(3))")));
    // Values at the edges of their types: the unsigned number is 2^64 - 1, the decimal has more
    // digits than a double can hold, and -838:59:59 is no time of day, so QTime could not carry
    // it.
    ASSERT_TRUE(db->execute(QStringLiteral(
        "INSERT INTO t VALUES (-5, 18446744073709551615, 0.1, '12345678901234567890.0123456789', '2013-06-07',"
        " '2013-06-07 13:50:32.250', '-838:59:59', 'ção', 'x', 0x00ff, '', b'101')")));
    auto rows = db->execute(QStringLiteral("SELECT * FROM t"));
    ASSERT_TRUE(rows);
    Recordset& rs = *rows.value();
    // Listed in the column order of the CREATE TABLE, because the loop compares by index. VARCHAR
    // and TEXT, like VARBINARY and BLOB, have to stay distinct types.
    const FieldType expected[] = {FieldType::Integer, FieldType::UnsignedBigInt, FieldType::Double, FieldType::Numeric,
                                  FieldType::DBDate, FieldType::DBTimeStamp, FieldType::DBTime, FieldType::VarWChar,
                                  FieldType::LongVarWChar, FieldType::VarBinary, FieldType::LongVarBinary, FieldType::Binary};
    ASSERT_EQ(rs.fieldCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rs.fieldType(i), expected[i]) << i;
    EXPECT_EQ(rs.value(0).toLongLong(), -5);
    EXPECT_EQ(rs.value(1).toULongLong(), 18446744073709551615ULL);
    EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), 0.1);
    EXPECT_EQ(rs.value(3).toString(), QStringLiteral("12345678901234567890.0123456789"));
    EXPECT_EQ(rs.value(4).toDate(), QDate(2013, 6, 7));
    EXPECT_EQ(rs.value(5).toDateTime(), QDateTime(QDate(2013, 6, 7), QTime(13, 50, 32, 250)));
    EXPECT_EQ(rs.value(6).toString(), QStringLiteral("-838:59:59"));
    // The column is named `v`; asking for "V" checks that case does not matter.
    EXPECT_EQ(rs.value(QStringLiteral("V")).toString(), QStringLiteral("ção"));
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // it.
    EXPECT_EQ(rs.value(9).toByteArray(), QByteArray("\x00\xff", 2));
    // An empty blob and a null both have empty raw bytes; only `isNull` tells them apart.
    EXPECT_FALSE(rs.isNull(10));
    EXPECT_TRUE(rs.rawValue(10).isEmpty());
    // b'101' is 4 + 1 = 5, held in a single byte.
    EXPECT_EQ(rs.rawValue(11), QByteArray("\x05", 1));

    // Moving back and to any row seeks in the rows the client holds.
    auto many = db->execute(QStringLiteral("SELECT seq FROM seq_1_to_25"));
    // The sequence table yields 1 to 25, so each value equals its row's position and shows where a
    // move landed.
    ASSERT_TRUE(many);
    Recordset& seq = *many.value();
    EXPECT_EQ(seq.recordCount(), 25);
    ASSERT_TRUE(seq.moveTo(20));
    EXPECT_EQ(seq.text(0), QStringLiteral("20"));
    ASSERT_TRUE(seq.moveTo(3));
    EXPECT_EQ(seq.text(0), QStringLiteral("3"));
    ASSERT_TRUE(seq.movePrevious());
    EXPECT_EQ(seq.text(0), QStringLiteral("2"));
    ASSERT_TRUE(seq.moveLast());
    EXPECT_EQ(seq.text(0), QStringLiteral("25"));
    seq.setPageSize(10);
    // Page 2 with 10 rows a page starts at row (2 - 1) * 10 + 1 = 11.
    ASSERT_TRUE(seq.setAbsolutePage(2));
    EXPECT_EQ(seq.text(0), QStringLiteral("11"));
    // One past the last of 25 rows: the move fails, the set stands at EOF and values read as null.
    EXPECT_FALSE(seq.moveTo(26));
    EXPECT_TRUE(seq.eof());
    EXPECT_TRUE(seq.isNull(0));
    ASSERT_TRUE(db->execute(QStringLiteral("DROP DATABASE conn_types")));
}

TEST(MariaDbConnection, BindsParametersAsLiteralsThatCannotChangeTheStatement)
{
    auto db = connect();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE DATABASE conn_params CHARACTER SET utf8mb4")));
    ASSERT_TRUE(db->execute(QStringLiteral("USE conn_params")));
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE t (a VARCHAR(100), b BLOB, c INT)")));
    // Holds a closing quote, a comment mark, a backslash, a question mark and a four-byte
    // character, the last being why the database uses utf8mb4.
    const QString tricky = QStringLiteral("x'); DROP TABLE t; -- \\ ? \U0001F600");
    // Three values for three placeholders; the question mark in the comment must not be counted as
    // a fourth.
    auto insert = db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?) -- a comment with a ? in it"),
                              {tricky, QByteArray("\x00\x27\x5c", 3), QVariant()});
    ASSERT_TRUE(insert) << insert.error().description.toStdString();
    EXPECT_EQ(db->affectedRows(), 1);
    // The quoted '?' is plain text, so one parameter is enough and column 3 returns the mark
    // itself.
    auto rows = db->execute(QStringLiteral("SELECT a, b, c, '?' FROM t WHERE a = ?"), {tricky});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value()->recordCount(), 1);
    EXPECT_EQ(rows.value()->text(0), tricky);
    EXPECT_EQ(rows.value()->value(1).toByteArray(), QByteArray("\x00\x27\x5c", 3));
    EXPECT_TRUE(rows.value()->isNull(2));
    EXPECT_EQ(rows.value()->text(3), QStringLiteral("?"));
    // The count has to match exactly: one value too few and one too many both fail.
    EXPECT_FALSE(db->execute(QStringLiteral("SELECT ?, ?"), {1}));
    EXPECT_FALSE(db->execute(QStringLiteral("SELECT ?"), {1, 2}));
    ASSERT_TRUE(db->execute(QStringLiteral("DROP DATABASE conn_params")));
}

TEST(MariaDbConnection, ReportsServerErrorsAndRefusesSeveralStatements)
{
    auto db = connect();
    ASSERT_TRUE(db);
    auto bad = db->execute(QStringLiteral("SELEC 1"));
    ASSERT_FALSE(bad);
    // 1064 is the server's syntax error number.
    EXPECT_EQ(bad.error().number, 1064);
    EXPECT_FALSE(db->execute(QStringLiteral("SELECT 1; SELECT 2")));
    // The connection stays usable after a failure.
    auto ok = db->execute(QStringLiteral("SELECT 41 + 1"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.value()->value(0).toLongLong(), 42);
    // `connect()` was called without a database and no USE was run.
    EXPECT_TRUE(db->defaultDatabase().isEmpty());

    plat::data::MariaDbOptions wrong = MariaDbTestEnvironment::server().options();
    wrong.password = QStringLiteral("not the password");
    auto refused = MariaDbConnection::open(wrong);
    ASSERT_FALSE(refused);
    // 1045 is the server's "access denied", so the refusal came from the login itself.
    EXPECT_EQ(refused.error().number, 1045);
}

TEST(MariaDbConnection, RefusesLoadDataLocal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("rows.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n2\n");
    file.close();
    auto db = connect();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE DATABASE conn_local")));
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE conn_local.t (x INT)")));
    // The file exists and holds two rows, so the refusal cannot come from a missing file. The
    // count below then shows that no row got in.
    EXPECT_FALSE(db->execute(QStringLiteral("LOAD DATA LOCAL INFILE ? INTO TABLE conn_local.t"), {file.fileName()}));
    auto count = db->execute(QStringLiteral("SELECT COUNT(*) FROM conn_local.t"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count.value()->value(0).toLongLong(), 0);
    ASSERT_TRUE(db->execute(QStringLiteral("DROP DATABASE conn_local")));
}
