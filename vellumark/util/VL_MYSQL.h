#pragma once
// VL_MYSQL: dump of a MySQL database into an SQL script, restore of such a
// script, line-by-line execution of a script, and table maintenance, all on
// a connection that the caller has opened and passes to every member.
//
// No member throws. A failing member stores its failure report in
// ErrDescription(), raises Status with "Erro: " and the error number, and
// returns its failure value.
//
// Events are plain callbacks, raised synchronously; their arguments are
// references the host may change (changes have no effect on the member).
// The object may be destroyed by an event handler or by a message handled
// while a member pumps the loop: the member then stops and returns its
// failure value.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/data/Connection.h"
#include "vellumark/controls/progressbar/IProgressBar.h"

namespace vellumark {

enum class MYSQL_TABLE_ENGINE : int32_t { INNODB = 0, MYISAM = 1, HEAP = 2, BDB = 3, ISAM = 4 };

enum class MYSQL_FLUSH : int32_t {
    FLUSH_ALL = 0,
    FLUSH_HOSTS = 1,
    FLUSH_LOGS = 2,
    FLUSH_PRIVILEGES = 3,
    FLUSH_STATUS = 4,
    FLUSH_TABLES = 5,
    FLUSH_TABLES_WITH_READ_LOCK = 6,
    FLUSH_QUERY_CACHE = 7,
};

enum class MYSQL_TYPE_REPAIR : int32_t { QUICK = 0, EXTENDED = 1, USE_FRM = 2 };

// The optional arguments of VL_MYSQL::Backup, with their defaults.
struct VL_MYSQL_BackupOptions {
    bool DropDatabase = false;
    bool DropTableIfExists = true;
    bool OnlyTableStructure = false;
    // Rows per INSERT statement, 1 to 32767; a statement also holds no more
    // rows than fit the server's packet limit.
    int16_t RecordsInBlock = 250;
    QString ApplicationTitle = QStringLiteral("Vellumark 2013");
    QString AdditionalInformation = QStringLiteral("Vellumark 2013 - Interface gráfica de objetos");
};

class VL_MYSQL {
public:
    using Connection = plat::data::Connection;

    VL_MYSQL() = default;
    ~VL_MYSQL() { *m_alive = false; }
    VL_MYSQL(const VL_MYSQL&) = delete;
    VL_MYSQL& operator=(const VL_MYSQL&) = delete;

    bool AlterTablesEngine(Connection& CurrentDb, MYSQL_TABLE_ENGINE TableEngine, IProgressBar* Progress = nullptr);
    // Writes the dump of CurrentDb's default database to LocalDestino (UTF-8).
    bool Backup(const QString& LocalDestino, Connection& CurrentDb, IProgressBar* Progress = nullptr,
                const VL_MYSQL_BackupOptions& options = {});
    // The failure report of the last member that failed (empty at first).
    QString ErrDescription() const { return m_errDescription; }
    // Runs every statement line of LocalFile alone; returns the number that failed.
    int32_t ExecuteSqlByLine(const QString& LocalFile, Connection& CurrentDb, IProgressBar* Progress = nullptr);
    // FLUSH_ALL releases the global read lock it takes on its way;
    // FLUSH_TABLES_WITH_READ_LOCK alone keeps it for the caller to release.
    void Flush(Connection& CurrentDb, MYSQL_FLUSH FlushType);
    bool OptimizeTables(Connection& CurrentDb, IProgressBar* Progress = nullptr);
    bool RepairTables(Connection& CurrentDb, IProgressBar* Progress = nullptr,
                      MYSQL_TYPE_REPAIR CurrentType = MYSQL_TYPE_REPAIR::QUICK);
    // Runs the statements of the script LocalFile (a dump of Backup, or a
    // script with DELIMITER lines and BEGIN ... END blocks).
    bool Restore(const QString& LocalFile, Connection& CurrentDb, IProgressBar* Progress, bool IgnoreError = false);

    // Events (dispatch numbers 1, 2 and 3).
    std::function<void(QString& Mensagem)> Status;
    std::function<void(QString& ComandoSql)> ComandoSqlOnRestore;
    std::function<void(int32_t& Total, int32_t& Erros)> ErrorsOnExecuteSqlByLines;

private:
    enum class TableWalk { AlterEngine, Optimize, Repair };
    // Thrown when the object was destroyed during an event or a pump; the
    // public members catch it and touch nothing of the object.
    struct Destroyed {};
    template <typename T, typename F>
    T guarded(T failure, bool report, F&& body) noexcept;
    // Pumps the message loop; throws Destroyed when the object went away.
    void pump();

    bool backup(const QString& destination, Connection& db, IProgressBar* progress, const VL_MYSQL_BackupOptions& options);
    bool restore(const QString& file, Connection& db, IProgressBar* progress, bool ignoreError);
    int32_t executeSqlByLine(const QString& file, Connection& db, IProgressBar* progress);
    bool walkTables(Connection& db, TableWalk walk, IProgressBar* progress, int32_t option);

    void raiseStatus(const QString& text);
    void raiseComandoSql(const QString& sql);
    // Stores the failure report (with the "Sql: " line when `sql` is given)
    // and raises "Erro: " with the number.
    void fail(const plat::Error& error, const QString* sql = nullptr);
    static void updateProgress(IProgressBar* progress, int64_t max, int64_t value);

    QString m_errDescription;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vellumark
