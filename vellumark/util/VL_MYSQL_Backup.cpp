// VL_MYSQL::Backup: the dump of the connection's default database.
#include "vellumark/util/VL_MYSQL.h"

#include <optional>
#include <vector>

#include <QDateTime>
#include <QSaveFile>

#include "vellumark/util/MySqlText.h"

namespace vellumark {

using plat::data::FieldType;
using plat::data::Recordset;

namespace {

constexpr int NoCurrentRecord = 3021;
constexpr int InvalidUseOfNull = 94;
constexpr int ItemNotFoundVLMYSQLBackup = 3265;
// Bytes gathered before a write, 1048576. It is a threshold and not a maximum, since a line is
// added whole before the size is tested.
constexpr qsizetype FlushSize = 1 << 20;
// Bytes of a binary value turned into hex between two calls of pump(). A value of 10000 bytes
// takes three steps: 4096, 4096 and 1808.
constexpr qsizetype BlobChunk = 4096;
// Room left in a packet besides the statement text.
constexpr qint64 PacketReserve = 1024;

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Must run before cancelWriting(), which puts an error of its own on the file. The calls in backup
// keep to this because the argument of failed() is evaluated before its body.
plat::Error fileError(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::PermissionsError: return plat::Error(plat::ErrorNumber::PermissionDenied, file.errorString());
    case QFileDevice::OpenError: return plat::Error(plat::ErrorNumber::PathNotFound, file.errorString());
    case QFileDevice::ResourceError: return plat::Error(plat::ErrorNumber::DiskFull, file.errorString());
    default: return plat::Error(plat::ErrorNumber::PathFileAccessError, file.errorString());
    }
}

plat::Error itemNotFound()
{
    return plat::Error(ItemNotFoundVLMYSQLBackup, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

// Buffered CR LF lines into the dump file; the first failure sticks.
class DumpWriter {
public:
    // Keeps a reference only, so the file must be open before the first flush and must outlive the
    // writer.
    explicit DumpWriter(QSaveFile& file) : m_file(file) {}

    // The temporary UTF-8 array lives until the inner call returns, and that call copies the
    // bytes, so the view does not dangle.
    void line(const QString& text) { line(QByteArrayView(text.toUtf8())); }
    void line(const QByteArray& bytes) { line(QByteArrayView(bytes)); }
    // The other overloads end here. An empty view gives a blank line.
    void line(QByteArrayView bytes)
    {
        m_buffer += bytes;
        m_buffer += "\r\n";
        if (m_buffer.size() >= FlushSize)
            flush();
    }
    void lines(std::initializer_list<QString> texts)
    {
        for (const QString& t : texts)
            line(t);
    }
    // Returns false once any write has failed, a short write included. After that the buffer is
    // still emptied but no longer written, so memory does not grow and no later text lands behind
    // a gap.
    bool flush()
    {
        if (!m_failed && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }
    // Knows only about flushed bytes. Text still in the buffer has not been tried yet, which is
    // why backup ends with a flush of its own.
    bool failed() const { return m_failed; }

private:
    QSaveFile& m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

// The column `column` of the reply's current row as text; fails when the
// reply has no row or the value is null.
plat::Result<QString> replyText(plat::data::RecordsetResult& reply, int column)
{
    // The checks go from the whole reply down to the single value, since each one relies on the
    // one before. An error of the query itself is passed on unchanged.
    if (!reply)
        return reply.error();
    Recordset& rs = *reply.value();
    if (rs.bof() || rs.eof())
        return plat::Error(NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (column >= rs.fieldCount())
        return itemNotFound();
    // The server answers SHOW CREATE for a routine with a null text when the user may not see its
    // body. Failing here keeps a dump without that body from passing as complete.
    if (rs.isNull(column))
        return plat::Error(InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return rs.text(column);
}

// The quoted names of the columns a restore can give values to, in table
// order: invisible columns included, generated columns left out.
plat::Result<QStringList> insertableColumns(plat::data::Connection& db, const QString& table)
{
    // The table name is bound as a value, so the caller passes it plain. A name in backquotes
    // would match no row.
    auto reply = db.execute(QStringLiteral("SELECT * FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"
                                           " ORDER BY ORDINAL_POSITION;"),
                            {table});
    if (!reply)
        return reply.error();
    Recordset& rs = *reply.value();
    const int nameColumn = rs.fieldIndex(QStringLiteral("COLUMN_NAME"));
    const int extraColumn = rs.fieldIndex(QStringLiteral("EXTRA"));
    // Not every server has this column.
    const int generatedColumn = rs.fieldIndex(QStringLiteral("IS_GENERATED"));
    // A negative index means the reply lacks the column. IS_GENERATED may be absent, but these two
    // are needed for every row.
    if (nameColumn < 0 || extraColumn < 0)
        return itemNotFound();
    QStringList names;
    for (; !rs.bof() && !rs.eof(); rs.moveNext()) {
        const QString extra = rs.text(extraColumn).toUpper();
        const bool generated = extra.contains(QLatin1String("GENERATED")) || extra.contains(QLatin1String("VIRTUAL"))
                               || extra.contains(QLatin1String("PERSISTENT"))
                               || (generatedColumn >= 0 && rs.text(generatedColumn).toUpper() == QLatin1String("ALWAYS"));
        if (!generated)
            names << mysql::quoteName(rs.text(nameColumn));
    }
    return names;
}

// The server's create statement made ready for the dump: ";" appended, and
// "CREATE <kind>" at its start turned into "CREATE <kind> IF NOT EXISTS".
QStringList createStatementLines(QString statement, const QString& kind)
{
    // The terminator goes on before the split, so it ends the last line.
    statement += QLatin1Char(';');
    const QString plain = QStringLiteral("CREATE ") + kind;
    // Only the exact start counts. "CREATE TABLE `t`" becomes "CREATE TABLE IF NOT EXISTS `t`",
    // while "CREATE DEFINER=... PROCEDURE" does not match and stays as it is. The test for a blank
    // keeps a longer word that begins with the kind from matching.
    if (statement.startsWith(plain) && (statement.size() == plain.size() || statement[plain.size()] == QLatin1Char(' ')))
        statement.insert(plain.size(), QStringLiteral(" IF NOT EXISTS"));
    // Split at LF so that DumpWriter can end each line with CR LF like the rest of the dump.
    return statement.split(QLatin1Char('\n'));
}

// The statement is the server's own text and serves only for the search for other views' names.
// The lines are what goes into the dump, with the DROP and the headings.
struct ViewBlock {
    QString quotedName;
    QString statement;
    QStringList lines;
};

// The views in listing order, except that a view comes after the views its
// statement reads (the server writes every name in backquotes), so that a
// view over a view later in the list can be restored.
std::vector<ViewBlock> inDependencyOrder(std::vector<ViewBlock> views)
{
    std::vector<ViewBlock> ordered;
    std::vector<bool> done(views.size(), false);
    // Each pass places one view or, when none is ready, all that remain, so the loop ends even if
    // views seem to read each other.
    while (ordered.size() < views.size()) {
        bool progressed = false;
        // The search starts again from the front after each placement, which keeps the listing
        // order wherever it can. With a reading b, then b and c, the passes place b, a and c.
        for (size_t i = 0; i < views.size() && !progressed; ++i) {
            if (done[i])
                continue;
            bool ready = true;
            for (size_t j = 0; j < views.size() && ready; ++j) {
                // A view's own name stands in its own statement, hence j != i. The done test comes
                // before the name is read because a placed view has been moved from. The
                // backquotes in the name keep `v` from matching `v1`.
                if (j != i && !done[j] && views[i].statement.contains(views[j].quotedName))
                    ready = false;
            }
            if (ready) {
                done[i] = true;
                ordered.push_back(std::move(views[i]));
                progressed = true;
            }
        }
        if (!progressed) {
            // Names that merely look alike in both statements: the rest in listing order.
            for (size_t i = 0; i < views.size(); ++i) {
                if (!done[i]) {
                    done[i] = true;
                    ordered.push_back(std::move(views[i]));
                }
            }
        }
    }
    return ordered;
}

} // namespace

bool VL_MYSQL::backup(const QString& destination, Connection& db, IProgressBar* progress, const VL_MYSQL_BackupOptions& options)
{
    QSaveFile file(destination);
    // A failed dump leaves any earlier file of that name as it was.
    auto failed = [&](const plat::Error& error) {
        fail(error);
        file.cancelWriting();
        return false;
    };
    // Tested before the file is opened, so a bad option does not touch the disk.
    if (options.RecordsInBlock < 1)
        return failed(plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("RecordsInBlock must be 1 to 32767")));
    if (!file.open(QIODevice::WriteOnly))
        return failed(fileError(file));
    DumpWriter out(file);

    out.line(QStringLiteral("--  Criado por: ") + options.ApplicationTitle);
    const QString database = db.defaultDatabase();
    out.line(QStringLiteral("--  Data/Hora: ") + now());
    // SHOW VARIABLES answers with name and value, so the version is in column 1.
    auto version = db.execute(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'VERSION';"));
    auto versionText = replyText(version, 1);
    if (!versionText)
        return failed(versionText.error());
    out.line(QStringLiteral("--  Versão do MySql: ") + versionText.value());
    out.line(QStringLiteral("--  Base de dados: ") + database);
    const QString information = options.AdditionalInformation.trimmed();
    if (!information.isEmpty())
        out.line(QStringLiteral("--  Informações adicionais: ") + information);
    // SET NAMES agrees with the UTF-8 that DumpWriter makes of its strings. With the foreign key
    // checks off, a table can be created and filled before the tables it refers to.
    out.lines({QString(), QStringLiteral("SET NAMES utf8mb4;"), QStringLiteral("SET FOREIGN_KEY_CHECKS=0;"), QString()});

    // Without this option the dump names no database and is restored into the default one of the
    // connection. With it, USE is needed because dropping a database leaves the connection without
    // a default.
    if (options.DropDatabase) {
        out.line(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(mysql::quoteName(database)));
        auto create = db.execute(QStringLiteral("SHOW CREATE DATABASE %1;").arg(mysql::quoteName(database)));
        auto createText = replyText(create, 1);
        if (!createText)
            return failed(createText.error());
        auto nameText = replyText(create, 0);
        if (!nameText)
            return failed(nameText.error());
        // Line breaks become blanks, so the statement takes one line of the dump.
        out.line(createText.value().replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char(';'));
        out.line(QStringLiteral("USE %1;").arg(mysql::quoteName(nameText.value())));
    }

    // Stored procedures and functions of this database only; triggers come
    // after every table's rows, so restoring the rows does not fire them.
    struct RoutineKind {
        // The reply must have a column called Name, which is why the trigger query gives
        // TRIGGER_NAME that alias.
        const char* list;
        const char* show;
        // The word createStatementLines looks for after CREATE.
        const char* kind;
        const char* status;
        const char* dropComment;
        const char* drop;
        const char* structure;
    };
    static const RoutineKind procedures = {"SHOW PROCEDURE STATUS WHERE Db = DATABASE();", "SHOW CREATE PROCEDURE ", "PROCEDURE",
                                           "Efetuando backup da procedure (", "--  Exclui a procedure: ", "DROP PROCEDURE IF EXISTS ",
                                           "--  Estrutura da procedure: "};
    static const RoutineKind functions = {"SHOW FUNCTION STATUS WHERE Db = DATABASE();", "SHOW CREATE FUNCTION ", "FUNCTION",
                                          "Efetuando backup da procedure (", "--  Exclui a function: ", "DROP FUNCTION IF EXISTS ",
                                          "--  Estrutura da function: "};
    // In the order the server runs them, so each is created after those it follows.
    static const RoutineKind triggers = {"SELECT TRIGGER_NAME AS Name FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"
                                         " ORDER BY EVENT_OBJECT_TABLE, EVENT_MANIPULATION, ACTION_TIMING, ACTION_ORDER;",
                                         "SHOW CREATE TRIGGER ", "TRIGGER", "Efetuando backup da trigger (", "--  Exclui a trigger: ",
                                         "DROP TRIGGER IF EXISTS ", "--  Estrutura da trigger: "};
    // Writes one block per routine: a DROP, then the server's create statement. Returns the first
    // error, or nullopt when the list is done or empty. It is called for procedures and functions
    // before the tables, and for triggers near the end.
    auto writeRoutines = [&](const RoutineKind& routine) -> std::optional<plat::Error> {
        auto list = db.execute(QLatin1String(routine.list));
        if (!list)
            return list.error();
        Recordset& rs = *list.value();
        const int nameColumn = rs.fieldIndex(QStringLiteral("Name"));
        const qint64 count = rs.recordCount();
        while (!rs.bof() && !rs.eof()) {
            const QString name = rs.text(nameColumn);
            const QString quoted = mysql::quoteName(name);
            // The name is added after both arg() calls, so a "%1" inside it is not taken for a
            // place to fill.
            raiseStatus(QLatin1String(routine.status) + QStringLiteral("%1 de %2): ").arg(rs.absolutePosition()).arg(count) + name);
            updateProgress(progress, count, 0);
            auto create = db.execute(QLatin1String(routine.show) + quoted + QLatin1Char(';'));
            // The reply holds the name, the SQL mode and then the create statement, so the text is
            // in column 2 and not 1 as for tables.
            auto createText = replyText(create, 2);
            if (!createText)
                return createText.error();
            out.lines({QStringLiteral("--"), QLatin1String(routine.dropComment) + quoted, QStringLiteral("--"), QString(),
                       QLatin1String(routine.drop) + quoted + QLatin1Char(';'), QString(), QStringLiteral("--"),
                       QLatin1String(routine.structure) + quoted, QStringLiteral("--"), QString()});
            // No DELIMITER lines are written. SqlStatementSplitter is expected to keep a body from
            // BEGIN to its END together without them.
            for (const QString& line : createStatementLines(createText.value(), QLatin1String(routine.kind))) {
                out.line(line);
                pump();
            }
            out.line(QByteArrayView());
            rs.moveNext();
            // A second blank line separates two routines but does not follow the last one.
            if (!rs.bof() && !rs.eof())
                out.line(QByteArrayView());
            pump();
        }
        return std::nullopt;
    };
    // Before the views, because CREATE VIEW fails if it calls a function that does not exist yet.
    // The routines themselves may name tables that are created later.
    for (const RoutineKind* routine : {&procedures, &functions}) {
        if (const auto error = writeRoutines(*routine))
            return failed(*error);
    }

    // A statement must fit the server's packet limit to be restored: blocks
    // of rows are cut by size as well as by count.
    auto packet = db.execute(QStringLiteral("SELECT @@max_allowed_packet;"));
    auto packetText = replyText(packet, 0);
    if (!packetText)
        return failed(packetText.error());
    // A text that is no number gives 0. The budget in writeRows is then negative, and each row
    // gets an INSERT of its own.
    const qint64 packetLimit = packetText.value().toLongLong();

    // The written form of one value of the current row.
    auto appendValue = [&](QByteArray& line, Recordset& rows, int c) {
        const FieldType type = rows.fieldType(c);
        // Null is tested before the type, so a null binary value is written as NULL and not as the
        // empty string used for a value of no bytes.
        if (rows.isNull(c)) {
            line += "NULL";
        } else if (plat::data::isBinaryType(type)) {
            raiseStatus(QStringLiteral("Preparando campo blob..."));
            const QByteArray bytes = rows.rawValue(c);
            if (bytes.isEmpty()) {
                // "0x" alone is no literal: an empty value is an empty string.
                line += "''";
                return;
            }
            // Each byte becomes two hex digits, so 00 ff 10 gives 0x00ff10. The literal needs
            // neither quotes nor escapes.
            line += "0x";
            for (qsizetype at = 0; at < bytes.size(); at += BlobChunk) {
                mysql::appendHex(line, QByteArrayView(bytes).sliced(at, std::min(BlobChunk, bytes.size() - at)));
                pump();
            }
        } else if (type == FieldType::Boolean) {
            line += rows.value(c).toBool() ? "True" : "False";
        } else {
            // Texts, numbers and dates as the server writes them, quoted.
            line += '\'';
            // Escaping turns CR and LF into \r and \n, so a row stays on one line of the dump and
            // the script reader cannot alter line breaks inside a value. The text O'Brien is
            // written as 'O\'Brien'.
            mysql::appendEscaped(line, rows.rawValue(c));
            line += '\'';
        }
    };

    // The data block of a table. Columns by name: "SELECT *" leaves invisible
    // columns out, and a generated column takes no value.
    auto writeRows = [&](const QString& quoted, const QString& columnList) -> std::optional<plat::Error> {
        // The same column list serves here and in the INSERT, so values and names agree in order.
        // Both are filled in by one arg() call, which leaves a "%2" inside a column name alone.
        auto data = db.execute(QStringLiteral("SELECT %1 FROM %2;").arg(columnList, quoted));
        if (!data)
            return data.error();
        Recordset& rows = *data.value();
        // An empty table gets no lock and no INSERT. From here on there is at least one row, which
        // the last writeBlock() relies on.
        if (rows.bof() || rows.eof())
            return std::nullopt;
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted, columnList).toUtf8();
        // The restored statement is the INSERT line, a line break and the row line.
        const qint64 budget = packetLimit - insert.size() - PacketReserve;
        out.lines({QStringLiteral("--"), QStringLiteral("--  Dados da tabela: ") + quoted, QStringLiteral("--"), QString(),
                   QStringLiteral("LOCK TABLES %1 WRITE;").arg(quoted)});
        const int columnCount = rows.fieldCount();
        const qint64 rowCount = rows.recordCount();
        QByteArray block;
        QByteArray row;
        int rowsInBlock = 0;
        // Ends the gathered rows with ";" and writes them below the INSERT line. That line has to
        // come first: the splitter skips a line that starts with a parenthesis when no statement
        // is open. The COMMIT keeps finished blocks of a transactional table if a later one fails
        // to restore.
        auto writeBlock = [&] {
            block += ';';
            out.line(insert);
            out.line(block);
            out.line(QByteArrayView("COMMIT;"));
            block.clear();
            rowsInBlock = 0;
        };
        while (!rows.bof() && !rows.eof()) {
            updateProgress(progress, rowCount, rows.absolutePosition());
            row.clear();
            row += '(';
            for (int c = 0; c < columnCount; ++c) {
                if (c > 0)
                    row += ", ";
                appendValue(row, rows, c);
            }
            row += ')';
            // A row too large for any block still goes alone in its own.
            if (rowsInBlock > 0 && (rowsInBlock >= options.RecordsInBlock || block.size() + 1 + row.size() + 1 > budget))
                writeBlock();
            // The comma goes in front of every row but the first, so a block never ends with one.
            if (rowsInBlock > 0)
                block += ',';
            block += row;
            ++rowsInBlock;
            rows.moveNext();
            pump();
        }
        // Each pass adds its row after any write, so the last block always holds at least one row
        // here.
        writeBlock();
        out.line(QByteArrayView("UNLOCK TABLES;"));
        return std::nullopt;
    };

    // The reply lists tables and views together. Tables are written as they come, while views are
    // gathered for later.
    auto tableList = db.execute(QStringLiteral("SHOW TABLE STATUS;"));
    if (!tableList)
        return failed(tableList.error());
    Recordset& tables = *tableList.value();
    const int nameColumn = tables.fieldIndex(QStringLiteral("Name"));
    // Counts views as well, and so does the number in the closing message.
    const qint64 tableCount = tables.recordCount();
    std::vector<ViewBlock> views;
    while (!tables.bof() && !tables.eof()) {
        const QString name = tables.text(nameColumn);
        const QString quoted = mysql::quoteName(name);
        const qint64 position = tables.absolutePosition();
        updateProgress(progress, tableCount, 0);
        if (mysql::isViewRow(tables)) {
            raiseStatus(QStringLiteral("Efetuando backup da view (%1 de %2): ").arg(position).arg(tableCount) + name);
            auto create = db.execute(QStringLiteral("SHOW CREATE VIEW %1;").arg(quoted));
            auto createText = replyText(create, 1);
            if (!createText)
                return failed(createText.error());
            // Views are written after every table, which they may read.
            QStringList block = {QStringLiteral("--"), QStringLiteral("--  Exclui a view: ") + quoted, QStringLiteral("--"), QString(),
                                 QStringLiteral("DROP VIEW IF EXISTS %1;").arg(quoted), QString(), QStringLiteral("--"),
                                 QStringLiteral("--  Estrutura da tabela: ") + quoted, QStringLiteral("--"), QString()};
            block += createStatementLines(createText.value(), QStringLiteral("VIEW"));
            // Keeps the text as the server gave it, next to the finished lines, for the search in
            // inDependencyOrder.
            views.push_back({quoted, createText.value(), std::move(block)});
            tables.moveNext();
            pump();
            continue;
        }
        raiseStatus(QStringLiteral("Efetuando backup da tabela (%1 de %2): ").arg(position).arg(tableCount) + name);
        auto create = db.execute(QStringLiteral("SHOW CREATE TABLE %1;").arg(quoted));
        auto createText = replyText(create, 1);
        if (!createText)
            return failed(createText.error());
        // Without the DROP, the IF NOT EXISTS in the create statement leaves an existing table as
        // it is, and the rows are added to those already there.
        if (options.DropTableIfExists)
            out.lines({QStringLiteral("--"), QStringLiteral("--  Exclui a tabela: ") + quoted, QStringLiteral("--"), QString(),
                       QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoted), QString()});
        out.lines({QStringLiteral("--"), QStringLiteral("--  Estrutura da tabela: ") + quoted, QStringLiteral("--"), QString()});
        for (const QString& line : createStatementLines(createText.value(), QStringLiteral("TABLE"))) {
            out.line(line);
            pump();
        }
        out.line(QByteArrayView());
        if (!options.OnlyTableStructure) {
            // Takes the plain name, not the quoted one, because it is compared as a value.
            auto columns = insertableColumns(db, name);
            if (!columns)
                return failed(columns.error());
            // With no column to fill there is nothing to select or insert, and the table gets its
            // structure only.
            if (!columns.value().isEmpty()) {
                if (const auto error = writeRows(quoted, columns.value().join(QStringLiteral(", "))))
                    return failed(*error);
            }
        }
        out.line(QByteArrayView());
        // Asked once per table, so a full disk ends the run before the remaining tables are read.
        if (out.failed())
            return failed(fileError(file));
        tables.moveNext();
        pump();
    }
    // Noted now because the next line moves the list away.
    const bool anyView = !views.empty();
    for (const ViewBlock& view : inDependencyOrder(std::move(views))) {
        for (const QString& line : view.lines) {
            out.line(line);
            pump();
        }
    }
    if (anyView)
        out.line(QByteArrayView());
    if (const auto error = writeRoutines(triggers))
        return failed(*error);
    out.line(QByteArrayView());
    out.line(QStringLiteral("--  Fim do arquivo: ") + now());
    // The flush must come first, as commit() closes the file and puts it in place of the
    // destination. If the flush fails, commit() is not reached and the earlier file stays.
    if (!out.flush() || !file.commit())
        return failed(fileError(file));
    updateProgress(progress, 100, 100);
    raiseStatus(QStringLiteral("O backup de %1 tabela(s) foi concluído.").arg(tableCount));
    return true;
}

} // namespace vellumark
