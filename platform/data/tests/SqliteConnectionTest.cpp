/*
 * Exercises the SQLite connection on database files in temporary folders: values sent as
 * parameters and read back, refusal of a second statement, moves and pages over a record set, and
 * the handling of links on the path. Each test has its own folder, so none sees another's data.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/data/SqliteConnection.h"

using namespace plat::data;

namespace {

// Opens test.db in the caller's folder, creating it if needed, and gives null after recording a
// failure. The folder has to outlive the connection.
std::unique_ptr<SqliteConnection> openTemp(QTemporaryDir& dir)
{
    auto db = SqliteConnection::open(dir.filePath(QStringLiteral("test.db")));
    EXPECT_TRUE(db.ok());
    return db ? std::move(db).value() : nullptr;
}

} // namespace

TEST(SqliteConnection, ParametersRoundTripEveryKindOfValue)
{
    // Declared before the connection, so the connection is destroyed first and the file is closed
    // when the folder is removed.
    QTemporaryDir dir;
    auto db = openTemp(dir);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price REAL, data BLOB, note TEXT)")));
    // The quote, semicolon and comment mark would break the statement if the value were pasted
    // into its text.
    const QString tricky = QStringLiteral("O'Brien; DROP TABLE t; -- \"ç\" \U0001F600");
    auto insert = db->execute(QStringLiteral("INSERT INTO t (name, price, data, note) VALUES (?, ?, ?, ?)"),
                              {tricky, 12.5, QByteArray("\x00\xff", 2), QVariant()});
    ASSERT_TRUE(insert) << insert.error().description.toStdString();
    EXPECT_EQ(db->affectedRows(), 1);
    // The first row of an empty table with an INTEGER PRIMARY KEY gets id 1.
    EXPECT_EQ(db->lastInsertId(), 1);

    auto rows = db->execute(QStringLiteral("SELECT id, name, price, data, note FROM t WHERE name = ?"), {tricky});
    ASSERT_TRUE(rows);
    Recordset& rs = *rows.value();
    ASSERT_EQ(rs.recordCount(), 1);
    // The types follow the declared names: INTEGER contains INT and becomes BigInt, TEXT becomes
    // VarWChar, REAL Double and BLOB LongVarBinary.
    EXPECT_EQ(rs.fieldType(0), FieldType::BigInt);
    EXPECT_EQ(rs.fieldType(1), FieldType::VarWChar);
    EXPECT_EQ(rs.fieldType(2), FieldType::Double);
    EXPECT_EQ(rs.fieldType(3), FieldType::LongVarBinary);
    EXPECT_EQ(rs.value(QStringLiteral("NAME")).toString(), tricky);
    EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), 12.5);
    EXPECT_EQ(rs.value(3).toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(rs.isNull(4));
    EXPECT_FALSE(rs.isNull(1));
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("missing")), -1);
    // The set has five columns; an index beyond them reads as null.
    EXPECT_TRUE(rs.isNull(17));
}

TEST(SqliteConnection, RefusesSecondStatementsAndReportsErrors)
{
    QTemporaryDir dir;
    auto db = openTemp(dir);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE t (a TEXT)")));
    // The refusal has to come before the first statement runs, or 'x' would be in the table.
    auto two = db->execute(QStringLiteral("INSERT INTO t VALUES ('x'); DROP TABLE t"));
    EXPECT_FALSE(two);
    // A trailing comment is not a second statement.
    EXPECT_TRUE(db->execute(QStringLiteral("INSERT INTO t VALUES ('y'); -- done")));
    auto bad = db->execute(QStringLiteral("SELEC 1"));
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().number, 0);
    EXPECT_FALSE(bad.error().description.isEmpty());
    EXPECT_FALSE(db->execute(QStringLiteral("SELECT ?"), {}));
    // Only 'y' was stored: 1 shows that neither the INSERT of 'x' nor the DROP took effect.
    auto count = db->execute(QStringLiteral("SELECT COUNT(*) FROM t"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count.value()->value(0).toLongLong(), 1);
}

TEST(SqliteConnection, WalksAndPagesLikeTheRecordsetCallersKnow)
{
    QTemporaryDir dir;
    auto db = openTemp(dir);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE n (v INTEGER)")));
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO n VALUES (?)"), {i}));
    auto rows = db->execute(QStringLiteral("SELECT v FROM n ORDER BY v"));
    ASSERT_TRUE(rows);
    Recordset& rs = *rows.value();
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    qint64 sum = 0;
    // A new set already stands on its first row, so the loop reads before it moves: 1 + 2 + ... +
    // 7 = 28.
    while (!rs.eof()) {
        sum += rs.value(0).toLongLong();
        rs.moveNext();
    }
    EXPECT_EQ(sum, 28);
    EXPECT_EQ(rs.absolutePosition(), Recordset::PositionEof);
    EXPECT_FALSE(rs.moveNext());
    rs.setPageSize(3);
    // Seven rows in pages of three make pages of 3, 3 and 1. Page 3 starts at row 7, and page 4
    // would start at row 10, past the end.
    EXPECT_EQ(rs.pageCount(), 3);
    ASSERT_TRUE(rs.setAbsolutePage(3));
    EXPECT_EQ(rs.value(0).toLongLong(), 7);
    EXPECT_FALSE(rs.setAbsolutePage(4));
    EXPECT_TRUE(rs.moveFirst());
    // Stepping back from the first row leaves no current row: the set is at BOF and values read as
    // null.
    EXPECT_FALSE(rs.movePrevious());
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.isNull(0));

    auto none = db->execute(QStringLiteral("SELECT v FROM n WHERE v > 100"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value()->bof());
    EXPECT_TRUE(none.value()->eof());
    // The columns come from the statement, so they are known even without rows.
    EXPECT_EQ(none.value()->fieldCount(), 1);
}

// A link at the database's own name is refused, whatever it leads to, and
// what it leads to stays as it was; a folder reached through a link is the
// user's arrangement and serves.
TEST(SqliteConnection, ALinkAtTheNameIsRefusedAndItsTargetLeftAlone)
{
    QTemporaryDir dir;
    const QString userDatabase = dir.filePath(QStringLiteral("meu.sqlite"));
    {
        // The inner block closes this connection before the file's bytes are read for comparison.
        auto own = SqliteConnection::open(userDatabase);
        ASSERT_TRUE(own);
        ASSERT_TRUE(own.value()->execute(QStringLiteral("CREATE TABLE minha (x)")));
    }
    // SQLite takes an empty file for a new database and would write into it, so it is tried as a
    // target besides a real database.
    const QString emptyFile = dir.filePath(QStringLiteral("vazio.txt"));
    ASSERT_TRUE(QFile(emptyFile).open(QIODevice::WriteOnly));
    for (const QString& target : {userDatabase, emptyFile}) {
        SCOPED_TRACE(target.toStdString());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        const QString link = dir.filePath(QStringLiteral("historico.sqlite"));
        // The second round needs the name free again, as a link cannot be made over an existing
        // one.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        auto opened = SqliteConnection::open(link);
        // Should the open succeed, this write makes the damage show in the byte comparison below.
        if (opened)
            opened.value()->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tblUrls (Url TEXT)"));
        EXPECT_FALSE(opened);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }

    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("real"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("atalho"))));
    auto through = SqliteConnection::open(dir.filePath(QStringLiteral("atalho/db.sqlite")));
    ASSERT_TRUE(through);
    EXPECT_TRUE(through.value()->execute(QStringLiteral("CREATE TABLE t (x)")));
    // The file must appear in the real folder that the linked one leads to.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("real/db.sqlite"))));
}
