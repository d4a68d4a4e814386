#pragma once
// The local databases (history, tips, supported sites) on SQLite.
// One statement per execute(): a text holding a second statement is refused,
// so a statement built from outside text cannot smuggle in another.

#include <memory>

#include "platform/data/Connection.h"

struct sqlite3;

namespace plat::data {

struct SqliteOptions {
    bool readOnly = false;
    // Create the file when it does not exist (ignored when read-only).
    bool create = true;
    int busyTimeoutMilliseconds = 5000;
    // A link at the file's own name is refused (SQLITE_CANTOPEN), so that
    // no file of the user's becomes the database; the folders on the way
    // to it may be links.
    bool followLinks = false;
};

class SqliteConnection final : public Connection {
public:
    static plat::Result<std::unique_ptr<SqliteConnection>> open(const QString& path, const SqliteOptions& options = {});
    ~SqliteConnection() override;

    bool isOpen() const override { return m_db != nullptr; }
    QString defaultDatabase() override { return QStringLiteral("main"); }
    qint64 affectedRows() const override { return m_affected; }
    qint64 lastInsertId() const;
    void close();
    // For SQLite-only settings (an authorizer for statements from outside).
    sqlite3* handle() const { return m_db; }

protected:
    RecordsetResult run(const QString& sql, const QVariantList& parameters) override;

private:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}
    plat::Error lastError() const;

    sqlite3* m_db = nullptr;
    qint64 m_affected = 0;
};

} // namespace plat::data
