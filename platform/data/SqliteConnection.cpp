/*
 * Keeps one SQLite handle and runs statements on it, copying every result row into memory so that
 * a record set no longer needs its statement. `run` prepares the text, checks what follows the
 * first statement, binds the parameters, steps to the end and only then names and types the
 * columns. Failures come back as a `plat::Error`, and a guard finalizes the statement on each way
 * out. After `close()` the handle is null and `run` answers SQLITE_MISUSE.
 */
#include "platform/data/SqliteConnection.h"

#include <sqlite3.h>

#include <limits>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include "platform/data/MemoryRecordset.h"

namespace plat::data {

namespace {

// The column type a declared SQLite type stands for; `storage` (the storage
// class of the column's first non-null value) decides for undeclared ones.
FieldType typeOf_SqliteConnection(const char* declared, int storage)
{
    // The first match wins, so the order counts: DATETIME contains both DATE and TIME and has to
    // be tested before them. SQLite gives a null declaration for an expression such as COUNT(*),
    // which then falls through to `storage`.
    const QByteArray decl = QByteArray(declared != nullptr ? declared : "").toUpper();
    if (decl.contains("BOOL"))
        return FieldType::Boolean;
    if (decl.contains("INT"))
        return FieldType::BigInt;
    if (decl.contains("TIMESTAMP") || decl.contains("DATETIME"))
        return FieldType::DBTimeStamp;
    if (decl.contains("DATE"))
        return FieldType::DBDate;
    if (decl.contains("TIME"))
        return FieldType::DBTime;
    if (decl.contains("CHAR") || decl.contains("CLOB") || decl.contains("TEXT"))
        return FieldType::VarWChar;
    if (decl.contains("REAL") || decl.contains("FLOA") || decl.contains("DOUB"))
        return FieldType::Double;
    if (decl.contains("BLOB"))
        return FieldType::LongVarBinary;
    // A declared name that matched nothing above, such as DECIMAL(10,2), ends here; `storage` is
    // not looked at.
    if (!decl.isEmpty())
        return FieldType::Numeric;
    switch (storage) {
    case SQLITE_INTEGER: return FieldType::BigInt;
    case SQLITE_FLOAT: return FieldType::Double;
    case SQLITE_BLOB: return FieldType::LongVarBinary;
    case SQLITE_TEXT: return FieldType::VarWChar;
    // Reached when an undeclared column had no rows or only nulls.
    default: return FieldType::Empty;
    }
}

// Binds by the variant's own type and returns SQLite's result code. SQLITE_TRANSIENT makes SQLite
// copy the bytes during the call, which is needed because the buffers here are temporaries.
int bind(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite integers are signed 64-bit, so anything above 9223372036854775807 goes in as a
        // double and loses its low digits.
        if (v.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return sqlite3_bind_double(stmt, index, v.toDouble());
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    // `constData()` is not null even for an empty array, so that is stored as a zero-length blob
    // and not as NULL.
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        return sqlite3_bind_text(stmt, index, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return sqlite3_bind_text(stmt, index, v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    case QMetaType::QDateTime:
        return sqlite3_bind_text(stmt, index, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// Goes by the storage class of this one value, not by the column's declared type, so rows of one
// column can yield different variant types.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a zero-length blob; the empty array keeps it apart
        // from a null value. The size is asked after the pointer so that it describes the same
        // form of the value.
        const void* data = sqlite3_column_blob(stmt, column);
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(data != nullptr ? QByteArray(static_cast<const char*>(data), size) : QByteArray(""));
    }
    case SQLITE_TEXT: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(QString::fromUtf8(data, size));
    }
    default: return QVariant();
    }
}

// The name SQLite opens. Refusing links (SQLITE_OPEN_NOFOLLOW) it refuses
// a link anywhere on the path: the folder is named as it really is, so
// that only the file's own name is held to that.
QByteArray fileName(const QString& path, bool followLinks)
{
    // These names are not plain paths, and resolving a folder would change what they mean.
    if (followLinks || path.isEmpty() || path == u":memory:" || path.startsWith(u"file:"))
        return path.toUtf8();
    const QFileInfo file(path);
    // With /a a link to /b, /a/x.db becomes /b/x.db, while a link at x.db itself stays in the
    // name. The canonical path is empty when the folder does not exist; the path then goes on as
    // given.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? path : QDir(folder).filePath(file.fileName())).toUtf8();
}

struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

} // namespace

plat::Result<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString& path, const SqliteOptions& options)
{
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one
    // connection at the same time.
    int flags = SQLITE_OPEN_NOMUTEX | (options.followLinks ? 0 : SQLITE_OPEN_NOFOLLOW);
    if (options.readOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName(path, options.followLinks).constData(), &db, flags, nullptr);
    // A failed open usually still yields a handle, which holds the message and has to be closed;
    // the text is copied first.
    if (rc != SQLITE_OK) {
        plat::Error error(rc, db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open database"));
        sqlite3_close(db);
        return error;
    }
    // Errors carry primary codes: a broken UNIQUE rule reports 19, not 2067.
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, options.busyTimeoutMilliseconds);
    // Schema and file tricks stay out of reach of statements from outside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::close()
{
    if (m_db != nullptr) {
        // Clearing the pointer lets the destructor follow an explicit `close()` without closing
        // twice.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

qint64 SqliteConnection::lastInsertId() const
{
    return m_db != nullptr ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Must run before another call on the handle replaces its error state. In `run` the returned error
// is built before the guard finalizes the statement.
plat::Error SqliteConnection::lastError() const
{
    return plat::Error(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

RecordsetResult SqliteConnection::run(const QString& sql, const QVariantList& parameters)
{
    if (m_db == nullptr)
        return plat::Error(SQLITE_MISUSE, QStringLiteral("The connection is closed"));
    const QByteArray text = sql.toUtf8();
    if (text.size() > std::numeric_limits<int>::max())
        return plat::Error(SQLITE_TOOBIG, QStringLiteral("The statement is too long"));
    StatementGuard guard;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &guard.stmt, &tail) != SQLITE_OK)
        return lastError();
    // Empty text or a lone comment prepares without error but yields no statement.
    if (guard.stmt == nullptr)
        return plat::Error(SQLITE_ERROR, QStringLiteral("The text holds no statement"));
    // Compiles the rest without running it: blanks and comments give no statement, while a second
    // statement or a syntax error is refused. This comes before the first step, so in "INSERT ...;
    // DROP ..." neither part runs.
    if (tail != nullptr && tail < text.constData() + text.size()) {
        StatementGuard second;
        const int rc = sqlite3_prepare_v2(m_db, tail, static_cast<int>(text.constData() + text.size() - tail), &second.stmt, nullptr);
        if (rc != SQLITE_OK || second.stmt != nullptr)
            return plat::Error(SQLITE_ERROR, QStringLiteral("Only one statement may be run at a time"));
    }
    // SQLite would read an unbound parameter as NULL, so a wrong count is stopped here.
    if (parameters.size() != sqlite3_bind_parameter_count(guard.stmt))
        return plat::Error(SQLITE_RANGE, QStringLiteral("The statement takes %1 parameters, %2 given")
                                             .arg(sqlite3_bind_parameter_count(guard.stmt))
                                             .arg(parameters.size()));
    for (int i = 0; i < parameters.size(); ++i) {
        if (bind(guard.stmt, i + 1, parameters[i]) != SQLITE_OK)
            return lastError();
    }

    const int columns = sqlite3_column_count(guard.stmt);
    std::vector<std::vector<QVariant>> rows;
    std::vector<int> storage(static_cast<size_t>(columns), SQLITE_NULL);
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // Keeps the first non-null class: values null, 5, 'x' leave SQLITE_INTEGER. It is read
            // before `columnValue` fetches the value.
            if (storage[static_cast<size_t>(c)] == SQLITE_NULL)
                storage[static_cast<size_t>(c)] = sqlite3_column_type(guard.stmt, c);
            row.push_back(columnValue(guard.stmt, c));
        }
        rows.push_back(std::move(row));
    }
    // An error midway discards the rows gathered so far, and `m_affected` keeps its former value.
    if (rc != SQLITE_DONE)
        return lastError();
    // After a SELECT, SQLite would still report the count of an earlier insert or update, hence 0
    // when there are columns.
    m_affected = columns == 0 ? sqlite3_changes64(m_db) : 0;

    // Names and declared types belong to the statement, so they are copied while the guard still
    // holds it.
    std::vector<MemoryRecordset::Column> heads;
    heads.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        heads.push_back({QString::fromUtf8(sqlite3_column_name(guard.stmt, c)),
                         typeOf_SqliteConnection(sqlite3_column_decltype(guard.stmt, c), storage[static_cast<size_t>(c)])});
    }
    return std::unique_ptr<Recordset>(new MemoryRecordset(std::move(heads), std::move(rows)));
}

} // namespace plat::data
