#pragma once
// A connection to a MySQL-compatible server through the MariaDB client
// library: the connection a host supplies to VL_MYSQL. Texts travel as UTF-8
// (utf8mb4); each execute() runs one statement (several statements in one
// text are refused by the server); LOAD DATA LOCAL is off.
//
// Parameters are bound on the client: each "?" outside quotes and comments
// becomes the value written as a literal, texts escaped by the client library
// for the connection's character set.

#include <memory>

#include "platform/data/Connection.h"

struct st_mysql;

namespace plat::data {

struct MariaDbOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 3306;
    // A Unix socket to use in place of host and port (when not empty).
    QString socket;
    QString user;
    QString password;
    QString database;
    int connectTimeoutSeconds = 10;
};

class MariaDbConnection final : public Connection {
public:
    static plat::Result<std::unique_ptr<MariaDbConnection>> open(const MariaDbOptions& options);
    ~MariaDbConnection() override;

    bool isOpen() const override { return m_mysql != nullptr; }
    QString defaultDatabase() override;
    qint64 affectedRows() const override { return m_affected; }
    QString serverVersion() const;
    void close();

protected:
    RecordsetResult run(const QString& sql, const QVariantList& parameters) override;

private:
    explicit MariaDbConnection(st_mysql* mysql) : m_mysql(mysql) {}
    plat::Error lastError() const;
    plat::Result<QByteArray> bindParameters(const QByteArray& sql, const QVariantList& parameters);

    st_mysql* m_mysql = nullptr;
    qint64 m_affected = 0;
};

} // namespace plat::data
