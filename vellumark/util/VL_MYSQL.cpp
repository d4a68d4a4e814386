/*
 * Runs dumps, restores and table maintenance on the caller's connection and turns each failure
 * into a return value. The public members enter through guarded, which stops exceptions at the
 * class border. Server errors arrive as results and go to fail, which stores the report and then
 * raises Status. Events and pumping can destroy the object, so the helpers that raise or pump
 * throw Destroyed afterwards, which unwinds to guarded without touching a member.
 */
#include "vellumark/util/VL_MYSQL.h"

#include <limits>

#include "platform/win/MessageLoop.h"
#include "vellumark/util/MySqlText.h"

namespace vellumark {

using plat::data::Recordset;

namespace {

// Error numbers of the data-access layer the members report besides the
// server's own.
constexpr int FlushTypeOutOfRange = 50015;
constexpr int ItemNotFound = 3265;

} // namespace

// Runs body and maps whatever it throws to the failure value. Destroyed is caught first and kept
// apart because the object is gone then and fail would write to it. Other exceptions are reported
// as out of memory when report is true; otherwise ErrDescription stays as it was. The inner catch
// is needed because fail raises Status, whose handler may throw or destroy the object, and the
// function is noexcept.
template <typename T, typename F>
T VL_MYSQL::guarded(T failure, bool report, F&& body) noexcept
{
    try {
        return body();
    } catch (const Destroyed&) {
        return failure;
    } catch (...) {
        if (report) {
            try {
                fail(plat::Error(plat::ErrorNumber::OutOfMemory, QStringLiteral("Out of memory")));
            } catch (...) {
            }
        }
        return failure;
    }
}

void VL_MYSQL::pump()
{
    // The local copy keeps the flag itself alive after the destructor has set it to false, so it
    // can still be read when the member is gone.
    const std::shared_ptr<bool> alive = m_alive;
    plat::DoEvents();
    if (!*alive)
        throw Destroyed{};
}

void VL_MYSQL::raiseStatus(const QString& text)
{
    // The handler is called through a copy, since one that destroys the object would otherwise
    // destroy the function while it runs. The text is copied as well, so the host may change its
    // argument freely.
    if (Status) {
        const std::shared_ptr<bool> alive = m_alive;
        const auto handler = Status; // destroyed with the object
        QString mensagem = text;
        handler(mensagem);
        if (!*alive)
            throw Destroyed{};
    }
}

void VL_MYSQL::raiseComandoSql(const QString& sql)
{
    // Same pattern as raiseStatus: copy the flag, the handler and the text, call, then test the
    // flag before returning to code that uses the object.
    if (ComandoSqlOnRestore) {
        const std::shared_ptr<bool> alive = m_alive;
        const auto handler = ComandoSqlOnRestore;
        QString comando = sql;
        handler(comando);
        if (!*alive)
            throw Destroyed{};
    }
}

void VL_MYSQL::fail(const plat::Error& error, const QString* sql)
{
    // No line numbers are kept: the report's line is 0.
    QString report = QStringLiteral("Mensagem original de erro:\r\n-\r\nLinha: 0\r\nNúmero: %1\r\nDescrição: %2")
                         .arg(error.number)
                         .arg(error.description);
    if (sql != nullptr)
        report += QStringLiteral("\r\nSql: ") + *sql;
    // The report is stored before the event is raised, so a Status handler can already read
    // ErrDescription. Nothing may use the object after raiseStatus without passing its Destroyed
    // check.
    m_errDescription = report;
    raiseStatus(QStringLiteral("Erro: %1").arg(error.number));
}

void VL_MYSQL::updateProgress(IProgressBar* progress, int64_t max, int64_t value)
{
    if (progress == nullptr)
        return;
    // The bar counts in 32 bits: larger ranges are scaled down.
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    // Both numbers are divided by the same factor, which keeps their ratio. A max of 5000000000
    // gives factor 2 + 1 = 3, so max becomes 1666666666 and a value of 2500000000 becomes
    // 833333333. The added 1 makes up for the integer division, which rounds down.
    if (max > limit) {
        const int64_t factor = max / limit + 1;
        max /= factor;
        value /= factor;
    }
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), limit);
    try {
        progress->setMax(static_cast<int32_t>(max));
        progress->setValue(static_cast<int32_t>(value));
    } catch (...) {
        // A failing progress bar does not fail the member.
    }
}

bool VL_MYSQL::Backup(const QString& LocalDestino, Connection& CurrentDb, IProgressBar* Progress, const VL_MYSQL_BackupOptions& options)
{
    return guarded(false, true, [&] { return backup(LocalDestino, CurrentDb, Progress, options); });
}

bool VL_MYSQL::Restore(const QString& LocalFile, Connection& CurrentDb, IProgressBar* Progress, bool IgnoreError)
{
    return guarded(false, true, [&] { return restore(LocalFile, CurrentDb, Progress, IgnoreError); });
}

int32_t VL_MYSQL::ExecuteSqlByLine(const QString& LocalFile, Connection& CurrentDb, IProgressBar* Progress)
{
    return guarded<int32_t>(0, false, [&] { return executeSqlByLine(LocalFile, CurrentDb, Progress); });
}

bool VL_MYSQL::AlterTablesEngine(Connection& CurrentDb, MYSQL_TABLE_ENGINE TableEngine, IProgressBar* Progress)
{
    return guarded(false, false, [&] { return walkTables(CurrentDb, TableWalk::AlterEngine, Progress, static_cast<int32_t>(TableEngine)); });
}

bool VL_MYSQL::OptimizeTables(Connection& CurrentDb, IProgressBar* Progress)
{
    return guarded(false, false, [&] { return walkTables(CurrentDb, TableWalk::Optimize, Progress, 0); });
}

bool VL_MYSQL::RepairTables(Connection& CurrentDb, IProgressBar* Progress, MYSQL_TYPE_REPAIR CurrentType)
{
    return guarded(false, false, [&] { return walkTables(CurrentDb, TableWalk::Repair, Progress, static_cast<int32_t>(CurrentType)); });
}

// Shared loop behind the three table members: lists the tables, builds the statements for each one
// and runs them in order. The meaning of option depends on walk: an engine number, a repair type,
// or unused for Optimize.
bool VL_MYSQL::walkTables(Connection& db, TableWalk walk, IProgressBar* progress, int32_t option)
{
    // Indexed by the value of MYSQL_TABLE_ENGINE, so the order must match that enum; 1 gives
    // MyISAM. The repair options below follow MYSQL_TYPE_REPAIR in the same way.
    static const char* const engines[] = {" ENGINE = InnoDB;", " ENGINE = MyISAM;", " ENGINE = HEAP;", " ENGINE = BDB;", " ENGINE = ISAM;"};
    static const char* const repairOptions[] = {"QUICK", "EXTENDED", "USE_FRM"};
    QString repairOption;
    // Outside 0 to 2 the option text stays empty and a plain REPAIR TABLE is sent.
    if (walk == TableWalk::Repair && option >= 0 && option <= 2)
        repairOption = QLatin1String(repairOptions[option]);

    auto failWalk = [&](const plat::Error& error) {
        fail(error);
        // A statement that fails between LOCK and UNLOCK leaves its table locked for this
        // connection, so the lock is released here. The result is ignored because the walk has
        // already failed.
        db.execute(QStringLiteral("UNLOCK TABLES;"));
        return false;
    };

    auto list = db.execute(QStringLiteral("SHOW TABLE STATUS;"));
    if (!list)
        return failWalk(list.error());
    Recordset& tables = *list.value();
    const int nameColumn = tables.fieldIndex(QStringLiteral("Name"));
    if (nameColumn < 0)
        return failWalk(plat::Error(ItemNotFound, QStringLiteral("Item cannot be found in the collection: Name")));
    const qint64 count = tables.recordCount();
    // With no tables the loop is skipped and the walk still ends as a success.
    while (!tables.bof() && !tables.eof()) {
        // Pumped before the next table is locked: if the object goes away here, the previous
        // table's UNLOCK has already run.
        pump();
        const qint64 position = tables.absolutePosition();
        updateProgress(progress, count, position);
        const QString name = tables.text(nameColumn);
        // Views have no engine to change, optimize or repair.
        if (!mysql::isViewRow(tables)) {
            const QString quoted = mysql::quoteName(name);
            QStringList statements;
            QString text;
            switch (walk) {
            case TableWalk::AlterEngine:
                statements << QStringLiteral("LOCK TABLES %1 WRITE;").arg(quoted);
                if (option >= 0 && option <= 4)
                    statements << QStringLiteral("ALTER TABLE ") + quoted + QLatin1String(engines[option]);
                statements << QStringLiteral("UNLOCK TABLES;");
                text = QStringLiteral("Alterando tabela (");
                break;
            case TableWalk::Optimize:
                statements << QStringLiteral("OPTIMIZE TABLE %1;").arg(quoted);
                text = QStringLiteral("Otimizando tabela (");
                break;
            case TableWalk::Repair:
                statements << QStringLiteral("LOCK TABLES %1 WRITE;").arg(quoted)
                           << QStringLiteral("REPAIR TABLE %1 %2;").arg(quoted, repairOption) << QStringLiteral("UNLOCK TABLES;");
                text = QStringLiteral("Reparando tabela (");
                break;
            }
            for (const QString& statement : statements) {
                // The first failing statement ends the whole walk; tables already handled keep
                // their change.
                auto done = db.execute(statement);
                if (!done)
                    return failWalk(done.error());
            }
            // The position counts from 0, so the first of 12 tables shows "(1 de 12)". The name is
            // appended after the arg calls, so a "%1" inside it is not replaced. Views count in
            // the total but raise no text.
            raiseStatus(text + QStringLiteral("%1 de %2): ").arg(position + 1).arg(count) + name);
        }
        tables.moveNext();
    }
    // The loop reports the position before each table is handled, so the bar is brought to its end
    // here.
    updateProgress(progress, 100, 100);
    if (walk == TableWalk::Repair) {
        auto unlocked = db.execute(QStringLiteral("UNLOCK TABLES;"));
        if (!unlocked)
            return failWalk(unlocked.error());
    }
    switch (walk) {
    case TableWalk::AlterEngine: raiseStatus(QStringLiteral("Engine das tabelas alterado com sucesso.")); break;
    case TableWalk::Optimize: raiseStatus(QStringLiteral("Tabelas otimizadas com sucesso.")); break;
    case TableWalk::Repair: raiseStatus(QStringLiteral("Tabelas reparadas com sucesso.")); break;
    }
    return true;
}

void VL_MYSQL::Flush(Connection& CurrentDb, MYSQL_FLUSH FlushType)
{
    // Indexed by the value of MYSQL_FLUSH. Entry 0 stands for "all" and is not read, because the
    // loop below then starts at 1.
    static const char* const kinds[] = {nullptr, "HOSTS", "LOGS", "PRIVILEGES", "STATUS", "TABLES", "TABLES WITH READ LOCK", "QUERY CACHE"};
    guarded(true, true, [&] {
        const auto type = static_cast<int32_t>(FlushType);
        if (type < 0 || type > 7) {
            // Reported through Status alone; ErrDescription keeps its earlier text and nothing is
            // sent to the server.
            raiseStatus(QStringLiteral("Erro: %1").arg(FlushTypeOutOfRange));
            return true;
        }
        // The server takes no list that joins TABLES with other kinds, so
        // "all" runs the kinds one by one, in the order of the list.
        QStringList statements;
        // Type 3 gives the single statement FLUSH PRIVILEGES. Type 0 runs kinds 1 to 7 with an
        // UNLOCK TABLES after the sixth, eight statements in all.
        for (int kind = type == 0 ? 1 : type; kind <= (type == 0 ? 7 : type); ++kind) {
            statements << QStringLiteral("FLUSH ") + QLatin1String(kinds[kind]);
            // "All" must not leave the whole server read-locked for everyone else.
            if (type == 0 && kind == 6)
                statements << QStringLiteral("UNLOCK TABLES");
        }
        for (const QString& statement : statements) {
            auto done = CurrentDb.execute(statement);
            // The first failure stops the list, so later kinds are not flushed.
            if (!done) {
                fail(done.error());
                return false;
            }
        }
        return true;
    });
}

} // namespace vellumark
