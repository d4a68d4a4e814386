#pragma once
// A private MariaDB server for tests and benchmarks: `mariadb-install-db`
// into a fresh data folder, then `mariadbd` on a free loopback port and a
// socket in that folder. Account: root without a password (127.0.0.1 and the
// socket). Stopped by its process id, and the data folder removed, when the
// object goes.

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/data/MariaDbConnection.h"

namespace testing_support {

class MariaDbServer {
public:
    MariaDbServer() = default;
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer&) = delete;
    MariaDbServer& operator=(const MariaDbServer&) = delete;

    // Starts the server and waits until it answers. False (with the reason
    // in error()) when it cannot.
    bool start();
    void stop();
    bool running() const { return m_pid > 0; }
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    QString socketPath() const;
    // Options for a connection to `database` (empty: no default database).
    plat::data::MariaDbOptions options(const QString& database = {}) const;
    // Arguments that point the mariadb / mariadb-dump programs at the server.
    QStringList clientArguments() const;

    // Runs a program with `arguments`, standard input from `inputFile` (when
    // not empty) and standard output into `outputFile` (when not empty).
    // Returns its exit status (-1 when it could not run).
    static int runProgram(const QString& program, const QStringList& arguments, const QString& inputFile = {},
                          const QString& outputFile = {}, const QString& errorFile = {});

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/vidlark-mariadb-XXXXXX")};
    pid_t m_pid = -1;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace testing_support
