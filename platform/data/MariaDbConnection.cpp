/*
 * Connects to a server and runs statements whose replies are read in full before run() returns.
 * run() has bindParameters() write the parameters into the text, sends it, wraps the first row set
 * in a MariaDbRecordset and reads the remaining replies, so that the connection is free for the
 * next statement. The record set owns its reply and parses the server's text cells only when they
 * are asked for, by the column types that typeOf() chose.
 */
#include "platform/data/MariaDbConnection.h"

#include <errmsg.h>
#include <mysql.h>

#include <cmath>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/data/MemoryRecordset.h"

namespace plat::data {

namespace {

// The client library gives this number as the character set of columns that hold bytes. TEXT and
// BLOB share their type codes, so only the number tells them apart.
constexpr unsigned BinaryCharset = 63;

FieldType typeOf(const MYSQL_FIELD& field)
{
    const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
    const bool isBinary = field.charsetnr == BinaryCharset;
    switch (field.type) {
    case MYSQL_TYPE_TINY: return isUnsigned ? FieldType::UnsignedTinyInt : FieldType::TinyInt;
    case MYSQL_TYPE_SHORT: return isUnsigned ? FieldType::UnsignedSmallInt : FieldType::SmallInt;
    case MYSQL_TYPE_YEAR: return FieldType::SmallInt;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG: return isUnsigned ? FieldType::UnsignedInt : FieldType::Integer;
    case MYSQL_TYPE_LONGLONG: return isUnsigned ? FieldType::UnsignedBigInt : FieldType::BigInt;
    case MYSQL_TYPE_FLOAT: return FieldType::Single;
    case MYSQL_TYPE_DOUBLE: return FieldType::Double;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return FieldType::Numeric;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return FieldType::DBDate;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2: return FieldType::DBTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2: return FieldType::DBTimeStamp;
    case MYSQL_TYPE_BIT: return FieldType::Binary;
    case MYSQL_TYPE_NULL: return FieldType::Empty;
    case MYSQL_TYPE_STRING: return isBinary ? FieldType::Binary : FieldType::WChar;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING: return isBinary ? FieldType::VarBinary : FieldType::VarWChar;
    case MYSQL_TYPE_GEOMETRY: return FieldType::LongVarBinary;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return isBinary ? FieldType::LongVarBinary : FieldType::LongVarWChar;
    // Unknown types count as long text or long bytes, which value() hands on without parsing, so
    // their cells stay readable.
    default: return isBinary ? FieldType::LongVarBinary : FieldType::LongVarWChar;
    }
}

// The rows of a reply, kept by the client library; only the current row is
// looked at, so a big table is not copied a second time.
class MariaDbRecordset final : public Recordset {
public:
    explicit MariaDbRecordset(MYSQL_RES* result)
        : m_result(result)
    {
        const unsigned count = mysql_num_fields(result);
        const MYSQL_FIELD* fields = mysql_fetch_fields(result);
        m_names.reserve(count);
        m_types.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            m_names.push_back(QString::fromUtf8(fields[i].name, static_cast<qsizetype>(fields[i].name_length)));
            m_types.push_back(typeOf(fields[i]));
        }
        // Must be set before start(), which compares index 0 with recordCount(): with the count
        // still 0 the cursor would begin past the end.
        m_count = static_cast<qint64>(mysql_num_rows(result));
        start();
    }
    ~MariaDbRecordset() override { mysql_free_result(m_result); }

    int fieldCount() const override { return static_cast<int>(m_names.size()); }
    QString fieldName(int column) const override { return inRange(column) ? m_names[static_cast<size_t>(column)] : QString(); }
    FieldType fieldType(int column) const override { return inRange(column) ? m_types[static_cast<size_t>(column)] : FieldType::Empty; }
    qint64 recordCount() const override { return m_count; }

    // Also true for a column out of range or a cursor on no row, so the getters need only this
    // check before they touch m_row.
    bool isNull(int column) const override { return !hasCell(column) || m_row[column] == nullptr; }

    // The bytes stay valid while this record set lives, even after the cursor moves, since the
    // whole reply is stored. A caller that needs them longer must make a deep copy.
    QByteArray rawValue(int column) const override
    {
        if (isNull(column))
            return {};
        // Points into the client library's copy of the row: no copy here.
        return QByteArray::fromRawData(m_row[column], static_cast<qsizetype>(m_lengths[column]));
    }

    QString text(int column) const override
    {
        if (isNull(column))
            return {};
        return QString::fromUtf8(m_row[column], static_cast<qsizetype>(m_lengths[column]));
    }

    // Cells arrive as text and are parsed by column type. Text that does not parse, such as the
    // date "0000-00-00", is returned as text.
    QVariant value(int column) const override
    {
        if (isNull(column))
            return {};
        const QByteArray raw(m_row[column], static_cast<qsizetype>(m_lengths[column]));
        bool ok = false;
        switch (m_types[static_cast<size_t>(column)]) {
        case FieldType::TinyInt:
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::UnsignedTinyInt:
        case FieldType::UnsignedSmallInt:
        case FieldType::UnsignedInt: {
            const qlonglong v = raw.toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(QString::fromUtf8(raw));
        }
        case FieldType::UnsignedBigInt: {
            const qulonglong v = raw.toULongLong(&ok);
            return ok ? QVariant(v) : QVariant(QString::fromUtf8(raw));
        }
        case FieldType::Single:
        case FieldType::Double: {
            const double v = raw.toDouble(&ok);
            return ok ? QVariant(v) : QVariant(QString::fromUtf8(raw));
        }
        case FieldType::DBDate: {
            const QDate d = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyy-MM-dd"));
            return d.isValid() ? QVariant(d) : QVariant(QString::fromUtf8(raw));
        }
        case FieldType::DBTimeStamp: {
            QString text = QString::fromLatin1(raw);
            // A text ending in ":30.250" has 23 characters: the first 19 reach to the seconds, and
            // mid(19) is ".250", which adds 250 milliseconds.
            QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (dt.isValid() && text.size() > 20)
                dt = dt.addMSecs(static_cast<qint64>(std::lround(text.mid(19).toDouble() * 1000)));
            return dt.isValid() ? QVariant(dt) : QVariant(text);
        }
        case FieldType::Binary:
        case FieldType::VarBinary:
        case FieldType::LongVarBinary:
            return QVariant(raw);
        default:
            // Exact decimals and TIME values (which may pass 24 hours) stay text.
            return QVariant(QString::fromUtf8(raw));
        }
    }

protected:
    void loadRow(qint64 index) override
    {
        if (index == m_loaded && m_row != nullptr)
            return;
        // Seeking walks the rows from the first: moving on by one does not.
        if (index != m_loaded + 1)
            mysql_data_seek(m_result, static_cast<unsigned long long>(index));
        // A fetch also moves the library's own position on by one, so m_loaded must follow it:
        // after row 4, row 5 needs no seek, but row 3 does.
        m_row = mysql_fetch_row(m_result);
        m_lengths = mysql_fetch_lengths(m_result);
        // After a failed fetch, -2 makes m_loaded + 1 equal -1, which is no row's index, so the
        // next load seeks again.
        m_loaded = m_row != nullptr ? index : -2;
    }

private:
    bool inRange(int column) const { return column >= 0 && column < fieldCount(); }
    bool hasCell(int column) const { return inRange(column) && !bof() && !eof() && m_row != nullptr && m_lengths != nullptr; }

    MYSQL_RES* m_result;
    std::vector<QString> m_names;
    std::vector<FieldType> m_types;
    qint64 m_count = 0;
    MYSQL_ROW m_row = nullptr;
    unsigned long* m_lengths = nullptr;
    qint64 m_loaded = -1;
};

// Hex digits need no escaping, so quotes and zero bytes can be written too. The bytes 01 AB become
// X'01ab', and an empty array X''.
QByteArray hexLiteral(const QByteArray& bytes)
{
    return "X'" + bytes.toHex() + "'";
}

} // namespace

plat::Result<std::unique_ptr<MariaDbConnection>> MariaDbConnection::open(const MariaDbOptions& options)
{
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql == nullptr)
        return plat::Error(plat::ErrorNumber::OutOfMemory, QStringLiteral("Out of memory"));
    // Zero or less falls back to 10 seconds. The options count only when set between mysql_init()
    // and mysql_real_connect().
    const unsigned timeout = static_cast<unsigned>(options.connectTimeoutSeconds > 0 ? options.connectTimeoutSeconds : 10);
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // The client library reads this option as an unsigned int.
    const unsigned int noLocalInfile = 0;
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalInfile);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = options.host.toUtf8();
    const QByteArray user = options.user.toUtf8();
    const QByteArray password = options.password.toUtf8();
    const QByteArray database = options.database.toUtf8();
    // The library takes a Unix socket only for the host "localhost", so a socket path replaces the
    // configured host below.
    const QByteArray socket = options.socket.toUtf8();
    // CLIENT_MULTI_RESULTS lets CALL return its rows; several statements in
    // one text stay refused.
    if (mysql_real_connect(mysql,
                           socket.isEmpty() ? host.constData() : "localhost",
                           user.constData(),
                           password.constData(),
                           database.isEmpty() ? nullptr : database.constData(),
                           options.port,
                           socket.isEmpty() ? nullptr : socket.constData(),
                           CLIENT_MULTI_RESULTS) == nullptr) {
        plat::Error error(static_cast<int>(mysql_errno(mysql)), QString::fromUtf8(mysql_error(mysql)));
        mysql_close(mysql);
        return error;
    }
    return std::unique_ptr<MariaDbConnection>(new MariaDbConnection(mysql));
}

MariaDbConnection::~MariaDbConnection()
{
    close();
}

// May be called repeatedly: the null pointer turns later calls, the destructor's included, into
// no-ops and makes run() answer with an error.
void MariaDbConnection::close()
{
    if (m_mysql != nullptr) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

QString MariaDbConnection::serverVersion() const
{
    return m_mysql != nullptr ? QString::fromUtf8(mysql_get_server_info(m_mysql)) : QString();
}

// Asks the server, so a USE statement run since connecting is taken into account. NULL (no default
// database) and a failed query both give an empty string.
QString MariaDbConnection::defaultDatabase()
{
    auto reply = execute(QStringLiteral("SELECT DATABASE()"));
    if (!reply || reply.value()->eof())
        return {};
    return reply.value()->text(0);
}

// m_mysql must not be null. The handle keeps only its latest error, so call this before anything
// else uses the handle.
plat::Error MariaDbConnection::lastError() const
{
    return plat::Error(static_cast<int>(mysql_errno(m_mysql)), QString::fromUtf8(mysql_error(m_mysql)));
}

// Copies `sql` in one pass from left to right. The bytes of multi-byte UTF-8 characters are all
// 0x80 or above, so none is mistaken for a quote or a "?". Literals go straight to `out` and are
// not scanned again, so a "?" inside a parameter stays text.
plat::Result<QByteArray> MariaDbConnection::bindParameters(const QByteArray& sql, const QVariantList& parameters)
{
    QByteArray out;
    out.reserve(sql.size() + 16 * parameters.size());
    qsizetype next = 0;
    char quote = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = sql[i];
        if (quote != 0) {
            out += c;
            // A backslash takes the next byte with it, so the inner quote of 'it\'s' does not end
            // the string; within backticks it is an ordinary character. A doubled quote closes and
            // reopens at once.
            if (c == '\\' && quote != '`' && i + 1 < n) {
                out += sql[++i];
            } else if (c == quote) {
                quote = 0;
            }
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            out += c;
            continue;
        }
        // Two dashes start a comment only before a space or control character: in "5--?" the "?"
        // is still a placeholder.
        const bool lineComment = c == '#' || (c == '-' && i + 2 < n && sql[i + 1] == '-' && static_cast<unsigned char>(sql[i + 2]) <= ' ');
        if (lineComment || (c == '/' && i + 1 < n && sql[i + 1] == '*')) {
            // Searching from i + 2 keeps the opening star from serving as the closing one. An
            // unclosed comment runs to the end.
            const qsizetype end = lineComment ? sql.indexOf('\n', i) : sql.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + (lineComment ? 1 : 2);
            out += sql.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        if (next >= parameters.size())
            return plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("More placeholders than parameters"));
        const QVariant& v = parameters[next++];
        // Only an invalid QVariant is NULL: one that holds a null QString is still valid and is
        // written as an empty string.
        if (!v.isValid()) {
            out += "NULL";
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            out += v.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            out += QByteArray::number(v.toLongLong());
            break;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            out += QByteArray::number(v.toULongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Seventeen significant digits bring the same double back: 0.1 is written as
            // 0.10000000000000001. NaN and infinities have no SQL literal.
            out += std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArray("NULL");
            break;
        }
        case QMetaType::QByteArray:
            out += hexLiteral(v.toByteArray());
            break;
        default: {
            QString text;
            if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(Qt::ISODate);
            else if (v.typeId() == QMetaType::QTime)
                text = v.toTime().toString(QStringLiteral("HH:mm:ss"));
            else if (v.typeId() == QMetaType::QDateTime)
                text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                text = v.toString();
            const QByteArray bytes = text.toUtf8();
            // Escaping can double each byte and adds a final zero: O'K has 3 bytes, so 7 are
            // reserved, of which 4 are appended.
            QByteArray escaped(bytes.size() * 2 + 1, Qt::Uninitialized);
            const unsigned long length = mysql_real_escape_string(m_mysql, escaped.data(), bytes.constData(), static_cast<unsigned long>(bytes.size()));
            out += '\'';
            out += QByteArrayView(escaped.constData(), static_cast<qsizetype>(length));
            out += '\'';
            break;
        }
        }
    }
    if (next != parameters.size())
        return plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("More parameters than placeholders"));
    return out;
}

RecordsetResult MariaDbConnection::run(const QString& sql, const QVariantList& parameters)
{
    if (m_mysql == nullptr)
        return plat::Error(CR_SERVER_GONE_ERROR, QStringLiteral("The connection is closed"));
    QByteArray text = sql.toUtf8();
    // Without parameters the text goes out unscanned, and a "?" in it is left to the server.
    if (!parameters.isEmpty()) {
        auto bound = bindParameters(text, parameters);
        if (!bound)
            return bound.error();
        text = std::move(bound).value();
    }
    if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        return lastError();

    std::unique_ptr<Recordset> first;
    // Each reply has to be taken in before the next statement, or the client library refuses that
    // one as out of sync.
    for (;;) {
        MYSQL_RES* result = mysql_store_result(m_mysql);
        // A missing result is a failure only when the reply has columns; a statement such as
        // UPDATE has none.
        if (result == nullptr && mysql_field_count(m_mysql) != 0)
            return lastError();
        if (first == nullptr) {
            // Set until a row set turns up: an UPDATE that changes 3 rows gives 3, a SELECT gives
            // 0, and the status reply that follows the rows of a CALL does not overwrite it.
            m_affected = result == nullptr ? static_cast<qint64>(mysql_affected_rows(m_mysql)) : 0;
            if (result != nullptr)
                first = std::make_unique<MariaDbRecordset>(result);
        } else if (result != nullptr) {
            // Later replies (a procedure's extra row sets) are not kept.
            mysql_free_result(result);
        }
        // Zero means another reply is ready, -1 that none is left; above zero is an error, which
        // fails the call even after rows were read.
        const int more = mysql_next_result(m_mysql);
        if (more > 0)
            return lastError();
        if (more < 0)
            break;
    }
    if (first == nullptr)
        first = std::make_unique<MemoryRecordset>();
    return first;
}

} // namespace plat::data
