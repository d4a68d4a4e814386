#pragma once
// The registry of the programs: one SQLite database per user holding the
// hives HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS
// and HKEY_CURRENT_CONFIG. Keys and values keep their names as written and
// are found without regard to case. Sub-keys enumerate in name order, values
// in the order they were first set.
//
// Every change is one transaction (write-ahead log, busy timeout), so two
// processes working on the same keys never lose each other's writes. Only
// a busy database is waited for: any other failure fails at once.
//
// The user's store (userStore) opens through data::openDatabaseFile: one
// that is not a database, or a damaged one, is moved aside under a new
// name (kept, never deleted) and a fresh store on defaults takes its
// place; one that another process holds when it is first opened, or that
// cannot be used even so, is neither read nor written during the run (the
// settings are their defaults) and not tried again. Once opened it stays
// open for the run. Held by another process later in the run, it is
// waited for briefly once (data::kOpenWaitMs); then the run goes on with
// the settings in memory, as they were, and nothing is written to the file
// any more. Each case leaves one notice for the program to tell the user
// (takeUserStoreNotice; onUserStoreNotice says when one comes later).
//
// Key paths are the sub-key names below a hive joined by "\" ("Software\X");
// the empty path is the hive itself. A key name is 1 to 255 characters and
// holds no "\"; keys nest at most 512 deep; one trailing "\" on a path is
// ignored.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/data/DatabaseFileOpener.h"
#include "platform/shell/RegistryKey.h"
#include "platform/shell/RegistryValue.h"

struct sqlite3;

namespace plat {

enum class RegistryAccess {
    Read,
    ReadWrite,
};

struct RegistryStoreOptions {
    // The database file; ":memory:" for a private store that lives with
    // the object. Empty: RegistryStore::defaultPath().
    QString path;
    bool readOnly = false;
    // How long a change waits for another process's transaction.
    int busyTimeoutMs = 10000;
    // Opening waits for one at most data::kOpenWaitMs: a store held for
    // good must not hold the program with it.
    bool openBriefly = true;
};

// What happened to the user's store when it was opened.
using RegistryStoreNotice = data::DatabaseFileNotice;

class RegistryStore : public std::enable_shared_from_this<RegistryStore> {
public:
    // `$VIDLARK_HOME/registry.sqlite3`, else
    // `$XDG_CONFIG_HOME/vidlark/registry.sqlite3` (`~/.config/...`).
    static QString defaultPath();

    // nullptr when the database cannot be opened or set up.
    static std::shared_ptr<RegistryStore> open(const RegistryStoreOptions& options = {});
    // The user's store, shared by every caller in the process while any of
    // them holds it.
    static std::shared_ptr<RegistryStore> userStore();
    // The notice about the user's store, once: taking it clears it.
    static std::optional<RegistryStoreNotice> takeUserStoreNotice();
    // Called, on the thread of the access that found it, when a notice
    // about the user's store comes after it was opened (it went on in
    // memory). It must not wait: it hands the telling on.
    static void onUserStoreNotice(std::function<void()> handler);

    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    QString path() const { return m_path; }
    bool isWritable() const { return !m_readOnly; }
    // True once the store went on in memory (the file held by another process).
    bool inMemory() const;
    // False for HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA.
    static bool holdsHive(RegistryHive hive);

    // The key if it exists (and, for ReadWrite, the store is writable).
    std::optional<RegistryKey> openKey(RegistryHive hive, const QString& path,
                                       RegistryAccess access = RegistryAccess::Read);
    // Opens the key, creating it and every missing key above it.
    std::optional<RegistryKey> createKey(RegistryHive hive, const QString& path);
    // Deletes a key that has no sub-keys, with its values. Hives stay.
    bool deleteKey(RegistryHive hive, const QString& path);
    // Deletes a key with everything below it. Hives stay.
    bool deleteTree(RegistryHive hive, const QString& path);

private:
    friend class RegistryKey;
    RegistryStore() = default;

    // `sqliteResult`: SQLITE_OK when opened, else why it was not.
    static std::shared_ptr<RegistryStore> open(const RegistryStoreOptions& options, int& sqliteResult);

    bool setUp(int waitMs, int& sqliteResult);
    // Statements wait this long for another connection's lock.
    void waitForOthers(int milliseconds);
    static int onBusy(void* store, int count);
    // Runs `work` under the store's lock; when it failed for another
    // process's lock and the store may go on in memory, it does so and
    // `work` runs once more there.
    template <class Result, class Work>
    Result serve(Result failed, Work work);
    bool goOnInMemory();

    std::optional<qint64> findKey(RegistryHive hive, const QStringList& names);
    bool keyAlive(qint64 id);
    bool keyExists(qint64 id);
    bool deleteKeyImpl(RegistryHive hive, const QString& path, bool tree);

    std::optional<RegistryValue> queryValue(qint64 key, const QString& name);
    bool setValue(qint64 key, const RegistryValue& value);
    bool deleteValue(qint64 key, const QString& name);
    std::optional<QStringList> subkeyNames(qint64 key);
    std::optional<std::vector<RegistryValue>> values(qint64 key);
    std::optional<RegistryKeyInfo> info(qint64 key);

    QString m_path;
    bool m_readOnly = false;
    sqlite3* m_db = nullptr;
    mutable std::recursive_mutex m_mutex;
    int m_waitMs = 0;
    // Asked for so far in the current wait.
    int m_waitedMs = 0;
    // A statement gave up waiting for another connection.
    bool m_gaveUpWaiting = false;
    // The user's store: held later in the run, it goes on in memory.
    bool m_memoryWhenHeld = false;
    bool m_inMemory = false;
};

} // namespace plat
