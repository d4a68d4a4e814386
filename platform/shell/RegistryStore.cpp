/*
 * Keeps a registry tree in an SQLite database: a key is a row that names its parent row, a value a
 * row that names its key. open creates and opens the file and lets setUp make the tables and hive
 * rows; userStore keeps one such store for the run. Operations on keys and values go through
 * serve, which holds the store's mutex while their statements run, and which can move the user's
 * store into memory and repeat the work when another process keeps the lock too long.
 */
#include "RegistryStore.h"

#include <algorithm>
#include <map>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/runtime/Errors.h"
#include "platform/shell/Folders.h"

namespace plat {

namespace {

constexpr int kMaxKeyNameLength = 255;
// Keys nest at most this deep, so walking a tree stays bounded.
constexpr int kMaxKeyDepth = 512;
// A wait for another process's lock sleeps in steps this long.
constexpr int kBusyStepMs = 10;

// Names compare as Windows compares them: without regard to case.
QString fold(const QString& name)
{
    // The result is stored in the fold columns and compared there, so a change of this rule could
    // leave rows already written unfindable.
    return name.toCaseFolded();
}

// Hive rows have fixed ids, so a path walk starts without a lookup: a hive value of 0x80000000 is
// row 1, 0x80000001 is row 2.
qint64 hiveRowId(RegistryHive hive)
{
    return static_cast<qint64>(static_cast<std::uint32_t>(hive) - 0x80000000u) + 1;
}

const RegistryHive kStoredHives[] = {
    RegistryHive::ClassesRoot, RegistryHive::CurrentUser, RegistryHive::LocalMachine,
    RegistryHive::Users, RegistryHive::CurrentConfig,
};

// The key names of a path; nullopt when the path is malformed.
std::optional<QStringList> splitPath(const QString& path)
{
    // One trailing separator is dropped: "A\B\" gives A and B. An empty path gives an empty list,
    // which stands for the hive itself, while "\A" and "A\\B" hold an empty name and are refused.
    QString p = path;
    if (p.endsWith(u'\\'))
        p.chop(1);
    if (p.isEmpty())
        return QStringList();
    const QStringList names = p.split(u'\\');
    if (names.size() > kMaxKeyDepth)
        return std::nullopt;
    for (const QString& n : names) {
        if (n.isEmpty() || n.size() > kMaxKeyNameLength)
            return std::nullopt;
    }
    return names;
}

// Owns one prepared statement. If preparing fails, m_stmt stays null, the binds have no effect and
// step gives SQLITE_MISUSE, so callers bind without a check and look at the result of step or run.
// Parameters count from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, const QString& text)
    {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int i, const QByteArray& bytes)
    {
        // The data column is NOT NULL and a null pointer would bind NULL, so empty data goes in as
        // a blob of length 0.
        if (bytes.isEmpty())
            sqlite3_bind_zeroblob(m_stmt, i, 0);
        else
            sqlite3_bind_blob(m_stmt, i, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }
    bool run() { return step() == SQLITE_DONE; }

    qint64 int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QString text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        const int n = sqlite3_column_bytes(m_stmt, col);
        return p ? QString::fromUtf8(p, n) : QString();
    }
    QByteArray blob(int col) const
    {
        const void* p = sqlite3_column_blob(m_stmt, col);
        const int n = sqlite3_column_bytes(m_stmt, col);
        return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction taken at once, so it waits (busy timeout) for another
// writer instead of failing later on a stale snapshot. Rolled back unless
// committed.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* db) : m_db(db), m_open(exec(db, "BEGIN IMMEDIATE")) {}
    ~WriteTransaction()
    {
        if (m_open)
            exec(m_db, "ROLLBACK");
    }
    bool ok() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        // Cleared first, so the destructor does not roll back a second time. A COMMIT that fails
        // can leave the transaction open, hence the ROLLBACK here.
        m_open = false;
        if (exec(m_db, "COMMIT"))
            return true;
        exec(m_db, "ROLLBACK");
        return false;
    }

private:
    sqlite3* m_db;
    bool m_open;
};

// One snapshot for several reads; ended however the reads end.
class ReadTransaction {
public:
    // Plain BEGIN takes no lock yet: the first SELECT fixes the snapshot, and later reads on the
    // connection share it until COMMIT.
    explicit ReadTransaction(sqlite3* db) : m_db(db), m_open(exec(db, "BEGIN")) {}
    ~ReadTransaction()
    {
        if (m_open)
            exec(m_db, "COMMIT");
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    bool ok() const { return m_open; }

private:
    sqlite3* m_db;
    bool m_open;
};

// The UNIQUE pairs turn names that differ just in case into one row ("Software" and "SOFTWARE"
// both fold to "software") and serve the lookups as an index. The name column keeps the spelling;
// hive rows have parent 0.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " id INTEGER PRIMARY KEY,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " id INTEGER PRIMARY KEY,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, fold));";

} // namespace

QString RegistryStore::defaultPath()
{
    return QDir(userConfigFolder()).filePath(QStringLiteral("registry.sqlite3"));
}

std::shared_ptr<RegistryStore> RegistryStore::open(const RegistryStoreOptions& options)
{
    int result = SQLITE_OK;
    return open(options, result);
}

std::shared_ptr<RegistryStore> RegistryStore::open(const RegistryStoreOptions& options, int& sqliteResult)
{
    // Stands for a failure before setUp: the folder, the file or sqlite3_open_v2. setUp then puts
    // in its own code.
    sqliteResult = SQLITE_CANTOPEN;
    return guard(std::shared_ptr<RegistryStore>(), [&]() -> std::shared_ptr<RegistryStore> {
        std::shared_ptr<RegistryStore> store(new RegistryStore());
        store->m_path = options.path.isEmpty() ? defaultPath() : options.path;
        store->m_readOnly = options.readOnly;
        const bool memory = store->m_path == u":memory:";

        if (!memory && !options.readOnly) {
            const QString dir = QFileInfo(store->m_path).absolutePath();
            if (!QDir().mkpath(dir))
                return nullptr;
            // The settings are the user's own: create the file private.
            const QByteArray local = QFile::encodeName(store->m_path);
            // An existing file keeps its contents and its mode, since O_TRUNC is not given and
            // 0600 counts just for a new file. O_NOFOLLOW makes the open fail when the path's last
            // part is a symbolic link.
            const int fd = ::open(local.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return nullptr;
            ::close(fd);
        }

        const QByteArray name = memory ? QByteArray(":memory:") : QFile::encodeName(store->m_path);
        const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
            | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(name.constData(), &store->m_db, flags, nullptr) != SQLITE_OK)
            return nullptr;
        const int openWaitMs = options.openBriefly ? std::min(options.busyTimeoutMs, data::kOpenWaitMs) : options.busyTimeoutMs;
        sqlite3_busy_handler(store->m_db, &RegistryStore::onBusy, store.get());
        store->waitForOthers(openWaitMs);
        if (!store->setUp(openWaitMs, sqliteResult)) {
            // A failed commit in setUp runs ROLLBACK, after which the error code can read
            // SQLITE_OK; the failure must not be reported as success.
            if (sqliteResult == SQLITE_OK)
                sqliteResult = SQLITE_ERROR;
            return nullptr;
        }
        store->waitForOthers(options.busyTimeoutMs);
        sqliteResult = SQLITE_OK;
        return store;
    });
}

namespace {

// Guards the notice, the handler and the kept store below. goOnInMemory takes it while the store's
// own mutex is held, so no code may take a store's mutex while holding this one.
std::mutex& userStoreMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<RegistryStoreNotice>& pendingNotice()
{
    static std::optional<RegistryStoreNotice> notice;
    return notice;
}

std::function<void()>& noticeHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The user's store, kept open for the run: opening it anew at each access
// would set it up, and wait for another process, each time.
std::shared_ptr<RegistryStore>& keptUserStore()
{
    static std::shared_ptr<RegistryStore> store;
    return store;
}

} // namespace

std::shared_ptr<RegistryStore> RegistryStore::userStore()
{
    const QString path = defaultPath();
    std::lock_guard lock(userStoreMutex());
    std::shared_ptr<RegistryStore>& kept = keptUserStore();
    // The path is worked out on each call, so a changed settings folder drops the kept store and
    // opens another; keys opened earlier hold the old store alive.
    if (kept && kept->m_path == path)
        return kept;
    kept.reset();
    std::shared_ptr<RegistryStore> store;
    // Opening it again, as every access later in the run, waits for another
    // process as briefly as the first opening.
    const data::DatabaseFileOpening opening = data::openDatabaseFile(path, [&](data::OpenWait) {
        const RegistryStoreOptions options{path, false, data::kOpenWaitMs};
        int result = SQLITE_OK;
        store = RegistryStore::open(options, result);
        return result;
    });
    if (opening.notice)
        pendingNotice() = opening.notice;
    if (!opening.opened)
        return nullptr;
    store->m_memoryWhenHeld = true;
    kept = store;
    return store;
}

std::optional<RegistryStoreNotice> RegistryStore::takeUserStoreNotice()
{
    std::lock_guard lock(userStoreMutex());
    return std::exchange(pendingNotice(), std::nullopt);
}

void RegistryStore::onUserStoreNotice(std::function<void()> handler)
{
    std::lock_guard lock(userStoreMutex());
    // goOnInMemory alone calls the handler; a notice from opening the store waits in pendingNotice
    // for takeUserStoreNotice.
    noticeHandler() = std::move(handler);
}

RegistryStore::~RegistryStore()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

bool RegistryStore::inMemory() const
{
    std::lock_guard lock(m_mutex);
    return m_inMemory;
}

void RegistryStore::waitForOthers(int milliseconds)
{
    m_waitMs = std::max(0, milliseconds);
}

int RegistryStore::onBusy(void* context, int count)
{
    // The wait counts the sleeps it asks for, as SQLite's own busy timeout
    // does: on a busy machine it still makes every retry, and the wait
    // chosen is the wait asked of the system.
    auto* store = static_cast<RegistryStore*>(context);
    // SQLite counts the earlier calls for the same lock, so 0 starts a new wait.
    if (count == 0)
        store->m_waitedMs = 0;
    if (store->m_waitedMs < store->m_waitMs) {
        // With m_waitMs 25 the sleeps are 10, 10 and 5; the fourth call gives up and SQLite
        // reports SQLITE_BUSY. With 0 the first call gives up.
        const int step = std::min(kBusyStepMs, store->m_waitMs - store->m_waitedMs);
        store->m_waitedMs += step;
        sqlite3_sleep(step);
        return 1;
    }
    store->m_gaveUpWaiting = true;
    return 0;
}

// Runs one operation under the store's mutex, held throughout because a transaction belongs to the
// connection and not to a thread. If onBusy gave up and the store may move, work runs a second
// time, on the memory database, so it must start afresh and keep nothing from the first run. If
// the move fails, the first result stands.
template <class Result, class Work>
Result RegistryStore::serve(Result failed, Work work)
{
    return guard(failed, [&]() -> Result {
        std::lock_guard lock(m_mutex);
        m_gaveUpWaiting = false;
        Result result = work();
        if (m_gaveUpWaiting && m_memoryWhenHeld && !m_inMemory && goOnInMemory())
            result = work();
        return result;
    });
}

bool RegistryStore::goOnInMemory()
{
    const auto openMemory = [] {
        sqlite3* memory = nullptr;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK)
            return memory;
        sqlite3_close(memory);
        return static_cast<sqlite3*>(nullptr);
    };
    sqlite3* memory = openMemory();
    if (!memory)
        return false;
    // The settings as the file holds them, read without waiting (the
    // write-ahead log lets a reader past a writer).
    waitForOthers(0);
    bool copied = false;
    if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", m_db, "main")) {
        // The -1 copies all pages in one step. sqlite3_backup_finish releases the copy and must
        // run whatever the step gave, so it stands to the left of the &&.
        copied = sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(copy) == SQLITE_OK && copied;
    }
    if (!copied) {
        // Not even readable: the run goes on from the defaults.
        sqlite3_close(memory);
        if (!(memory = openMemory()))
            return false;
    }
    sqlite3_close_v2(m_db);
    m_db = memory;
    m_inMemory = true;
    int result = SQLITE_OK;
    // A copy brings the tables, hive rows and row ids with it, so keys opened before go on
    // working; just a new, empty database needs setting up.
    if (!copied)
        setUp(0, result);
    std::function<void()> tell;
    {
        std::lock_guard lock(userStoreMutex());
        pendingNotice() = RegistryStoreNotice{RegistryStoreNotice::Kind::InUse, m_path, QString()};
        tell = noticeHandler();
    }
    // The handler runs after userStoreMutex is released, so it can call takeUserStoreNotice. The
    // store's own mutex is still held: the handler must not wait for another thread that uses this
    // store.
    if (tell)
        tell();
    return true;
}

bool RegistryStore::setUp(int waitMs, int& sqliteResult)
{
    // Has to read the code while tx is still alive: the destructor's ROLLBACK would overwrite it.
    auto failed = [&] {
        sqliteResult = sqlite3_errcode(m_db);
        return false;
    };
    if (m_readOnly)
        return Statement(m_db, "SELECT 1 FROM reg_keys LIMIT 1").ok() || failed();

    // Switching to the write-ahead log needs the database to itself for a
    // moment; another process may be setting it up at the same time. Only
    // that is waited for: a file that is no database fails at once.
    for (int waited = 0;; waited += kBusyStepMs) {
        Statement wal(m_db, "PRAGMA journal_mode=WAL");
        if (wal.ok() && wal.step() == SQLITE_ROW)
            break;
        // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, gives 5, SQLITE_BUSY. With
        // waitMs 25 the loop sleeps at 0, 10 and 20 and fails on the fourth try.
        const int busy = sqlite3_errcode(m_db) & 0xFF;
        if ((busy != SQLITE_BUSY && busy != SQLITE_LOCKED) || waited >= waitMs)
            return failed();
        sqlite3_sleep(kBusyStepMs);
    }
    // Set before the transaction, since SQLite does not change it inside one. With the write-ahead
    // log a power cut can then cost the latest commits, but not the database's consistency.
    exec(m_db, "PRAGMA synchronous=NORMAL");

    // Tables and hive rows come in one transaction, so another process sees them all or none. On a
    // database already set up, the statements change nothing.
    WriteTransaction tx(m_db);
    if (!tx.ok() || !exec(m_db, kSchema))
        return failed();
    for (const RegistryHive hive : kStoredHives) {
        Statement add(m_db, "INSERT OR IGNORE INTO reg_keys(id, parent, name, fold) VALUES(?1, 0, ?2, ?3)");
        add.bind(1, hiveRowId(hive));
        add.bind(2, registryHiveName(hive));
        add.bind(3, fold(registryHiveName(hive)));
        if (!add.run())
            return failed();
    }
    return tx.commit() || failed();
}

bool RegistryStore::holdsHive(RegistryHive hive)
{
    for (const RegistryHive h : kStoredHives) {
        if (h == hive)
            return true;
    }
    return false;
}

std::optional<qint64> RegistryStore::findKey(RegistryHive hive, const QStringList& names)
{
    if (!holdsHive(hive))
        return std::nullopt;
    // An empty list gives the hive's own row. Each name takes one lookup below the row found
    // before. A lock held too long looks like a missing key here; serve tells the two apart by
    // m_gaveUpWaiting.
    qint64 id = hiveRowId(hive);
    for (const QString& n : names) {
        Statement find(m_db, "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
        find.bind(1, id);
        find.bind(2, fold(n));
        if (find.step() != SQLITE_ROW)
            return std::nullopt;
        id = find.int64(0);
    }
    return id;
}

bool RegistryStore::keyExists(qint64 id)
{
    return serve(false, [&] { return keyAlive(id); });
}

// For work that serve is already running; keyExists is the same test from outside.
bool RegistryStore::keyAlive(qint64 id)
{
    Statement find(m_db, "SELECT 1 FROM reg_keys WHERE id = ?1");
    find.bind(1, id);
    return find.step() == SQLITE_ROW;
}

std::optional<RegistryKey> RegistryStore::openKey(RegistryHive hive, const QString& path, RegistryAccess access)
{
    return serve(std::optional<RegistryKey>(), [&]() -> std::optional<RegistryKey> {
        if (access == RegistryAccess::ReadWrite && m_readOnly)
            return std::nullopt;
        const auto names = splitPath(path);
        if (!names)
            return std::nullopt;
        const auto id = findKey(hive, *names);
        if (!id)
            return std::nullopt;
        return RegistryKey(shared_from_this(), hive, path, *id, access == RegistryAccess::ReadWrite);
    });
}

std::optional<RegistryKey> RegistryStore::createKey(RegistryHive hive, const QString& path)
{
    return serve(std::optional<RegistryKey>(), [&]() -> std::optional<RegistryKey> {
        if (m_readOnly || !holdsHive(hive))
            return std::nullopt;
        const auto names = splitPath(path);
        if (!names)
            return std::nullopt;
        WriteTransaction tx(m_db);
        if (!tx.ok())
            return std::nullopt;
        // An empty path skips the loop and gives the hive itself, writable.
        qint64 id = hiveRowId(hive);
        for (const QString& n : *names) {
            // An insert that meets an existing key does nothing and yields no id, so the id is
            // read back in both cases, and the existing spelling stays. An early return rolls back
            // the whole path, including keys added for earlier names.
            Statement add(m_db, "INSERT INTO reg_keys(parent, name, fold) VALUES(?1, ?2, ?3)"
                                " ON CONFLICT(parent, fold) DO NOTHING");
            add.bind(1, id);
            add.bind(2, n);
            add.bind(3, fold(n));
            if (!add.run())
                return std::nullopt;
            Statement find(m_db, "SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
            find.bind(1, id);
            find.bind(2, fold(n));
            if (find.step() != SQLITE_ROW)
                return std::nullopt;
            id = find.int64(0);
        }
        if (!tx.commit())
            return std::nullopt;
        return RegistryKey(shared_from_this(), hive, path, id, true);
    });
}

bool RegistryStore::deleteKey(RegistryHive hive, const QString& path)
{
    return deleteKeyImpl(hive, path, false);
}

bool RegistryStore::deleteTree(RegistryHive hive, const QString& path)
{
    return deleteKeyImpl(hive, path, true);
}

bool RegistryStore::deleteKeyImpl(RegistryHive hive, const QString& path, bool tree)
{
    return serve(false, [&] {
        if (m_readOnly)
            return false;
        const auto names = splitPath(path);
        // An empty path means the hive, whose row must stay.
        if (!names || names->isEmpty())
            return false;
        WriteTransaction tx(m_db);
        if (!tx.ok())
            return false;
        const auto id = findKey(hive, *names);
        if (!id)
            return false;
        if (!tree) {
            Statement child(m_db, "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1");
            child.bind(1, *id);
            // Just SQLITE_DONE proves that there are no subkeys; a row and an error both refuse.
            // The write transaction keeps other processes from adding one before the delete.
            if (child.step() != SQLITE_DONE)
                return false;
        }
        // Values first, then the keys, of the key and everything below it.
        static const char* const steps[] = {
            "DELETE FROM reg_values WHERE key IN (WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL"
            " SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id) SELECT id FROM t)",
            "DELETE FROM reg_keys WHERE id IN (WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL"
            " SELECT k.id FROM reg_keys k JOIN t ON k.parent = t.id) SELECT id FROM t)",
        };
        // The values have to go first: both statements find the subtree through reg_keys, and once
        // those rows are gone the values could not be traced to it. The walk starts with the key
        // itself, so a key without subkeys is covered too.
        for (const char* sql : steps) {
            Statement del(m_db, sql);
            del.bind(1, *id);
            if (!del.run())
                return false;
        }
        return tx.commit();
    });
}

std::optional<RegistryValue> RegistryStore::queryValue(qint64 key, const QString& name)
{
    return serve(std::optional<RegistryValue>(), [&]() -> std::optional<RegistryValue> {
        // The key's existence needs no test: deleting a key deletes its values, so no row is
        // found. The name returned is the stored spelling, not the one asked for.
        Statement q(m_db, "SELECT name, type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
        q.bind(1, key);
        q.bind(2, fold(name));
        if (q.step() != SQLITE_ROW)
            return std::nullopt;
        return RegistryValue{q.text(0), static_cast<RegistryValueType>(static_cast<std::uint32_t>(q.int64(1))),
                             q.blob(2)};
    });
}

bool RegistryStore::setValue(qint64 key, const RegistryValue& value)
{
    return serve(false, [&] {
        if (m_readOnly)
            return false;
        WriteTransaction tx(m_db);
        // The tables declare no foreign key, so this test is what keeps a value from being stored
        // under a deleted key. Inside the transaction the key cannot vanish before the insert.
        if (!tx.ok() || !keyAlive(key))
            return false;
        // On a conflict just type and data change; the row keeps its id and so its place in
        // values, which sorts by id.
        Statement set(m_db, "INSERT INTO reg_values(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                            " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
        set.bind(1, key);
        set.bind(2, value.name);
        set.bind(3, fold(value.name));
        set.bind(4, static_cast<qint64>(static_cast<std::uint32_t>(value.type)));
        set.bindBlob(5, value.data);
        return set.run() && tx.commit();
    });
}

bool RegistryStore::deleteValue(qint64 key, const QString& name)
{
    return serve(false, [&] {
        if (m_readOnly)
            return false;
        WriteTransaction tx(m_db);
        if (!tx.ok())
            return false;
        Statement del(m_db, "DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
        del.bind(1, key);
        del.bind(2, fold(name));
        // No row changed means there was no such value; UNIQUE(key, fold) rules out more than one.
        if (!del.run() || sqlite3_changes(m_db) != 1)
            return false;
        return tx.commit();
    });
}

std::optional<QStringList> RegistryStore::subkeyNames(qint64 key)
{
    return serve(std::optional<QStringList>(), [&]() -> std::optional<QStringList> {
        // One snapshot for the existence test and the list.
        ReadTransaction snapshot(m_db);
        // Tells a missing key (nullopt) from a key without subkeys (an empty list).
        if (!snapshot.ok() || !keyAlive(key))
            return std::nullopt;
        Statement q(m_db, "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY fold, name");
        q.bind(1, key);
        QStringList names;
        while (q.step() == SQLITE_ROW)
            names.append(q.text(0));
        return names;
    });
}

std::optional<std::vector<RegistryValue>> RegistryStore::values(qint64 key)
{
    using List = std::vector<RegistryValue>;
    return serve(std::optional<List>(), [&]() -> std::optional<List> {
        ReadTransaction snapshot(m_db);
        if (!snapshot.ok() || !keyAlive(key))
            return std::nullopt;
        Statement q(m_db, "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY id");
        q.bind(1, key);
        List list;
        while (q.step() == SQLITE_ROW)
            list.push_back({q.text(0), static_cast<RegistryValueType>(static_cast<std::uint32_t>(q.int64(1))),
                            q.blob(2)});
        return list;
    });
}

std::optional<RegistryKeyInfo> RegistryStore::info(qint64 key)
{
    // Two reads with a snapshot each; a key deleted between them gives nullopt. A default value of
    // 4 bytes and a value "Path" of 10 bytes give valueCount 2, maxValueNameLength 4 and
    // maxValueDataSize 10.
    const auto names = subkeyNames(key);
    const auto vals = values(key);
    if (!names || !vals)
        return std::nullopt;
    RegistryKeyInfo info;
    info.subkeyCount = static_cast<int>(names->size());
    info.valueCount = static_cast<int>(vals->size());
    for (const QString& n : *names)
        info.maxSubkeyNameLength = std::max(info.maxSubkeyNameLength, static_cast<int>(n.size()));
    for (const RegistryValue& v : *vals) {
        info.maxValueNameLength = std::max(info.maxValueNameLength, static_cast<int>(v.name.size()));
        info.maxValueDataSize = std::max(info.maxValueDataSize, static_cast<int>(v.data.size()));
    }
    return info;
}

} // namespace plat
