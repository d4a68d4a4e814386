/*
 * Gives the tests scratch databases on the shared server and records what the tested object
 * reports. A test usually calls freshDatabase, fills the database with run, attaches an
 * EventRecorder to its VL_MYSQL object and reads results back with scalar or readFile. The
 * connection helpers return null after a failed connection, so callers must assert the pointer
 * before using it. The recorders only collect; comparing is left to the tests.
 */
#pragma once
// Helpers of the VL_MYSQL tests: connections to the shared test server,
// scratch databases, and recorders for the progress bar and the events.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/data/MariaDbConnection.h"
#include "testing/MariaDbTestEnvironment.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL_MYSQL.h"

namespace mysql_test {

// Opens a new session each time, so session state such as locks and user variables is not shared
// between two results.
inline std::unique_ptr<plat::data::MariaDbConnection> connect(const QString& database = {})
{
    auto c = plat::data::MariaDbConnection::open(testing_support::MariaDbTestEnvironment::server().options(database));
    EXPECT_TRUE(c.ok()) << (c ? std::string() : c.error().description.toStdString());
    return c ? std::move(c).value() : nullptr;
}

// A fresh, empty utf8mb4 database of that name and a connection to it.
inline std::unique_ptr<plat::data::MariaDbConnection> freshDatabase(const QString& name)
{
    // Connects without a database, because the one asked for may not exist yet; the returned
    // connection is opened only after it has been created.
    auto admin = connect();
    if (!admin)
        return nullptr;
    EXPECT_TRUE(admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)));
    EXPECT_TRUE(admin->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_bin").arg(name)));
    return connect(name);
}

// Runs each statement; fails the test on the first error.
inline void run(plat::data::Connection& db, const QStringList& statements)
{
    for (const QString& s : statements) {
        auto r = db.execute(s);
        ASSERT_TRUE(r) << s.toStdString() << ": " << r.error().description.toStdString();
    }
}

inline QString scalar(plat::data::Connection& db, const QString& sql)
{
    auto r = db.execute(sql);
    EXPECT_TRUE(r) << sql.toStdString();
    if (!r || r.value()->eof())
        return QStringLiteral("<none>");
    return r.value()->isNull(0) ? QStringLiteral("<null>") : r.value()->text(0);
}

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ProgressRecorder final : public vellumark::IProgressBar {
public:
    int32_t Min() const override { return m_min; }
    void setMin(int32_t v) override { m_min = v; }
    int32_t Max() const override { return m_max; }
    void setMax(int32_t v) override { m_max = v; }
    int32_t Value() const override { return m_value; }
    void setValue(int32_t v) override
    {
        m_value = v;
        // The maximum is stored with the value because it changes during a run; later changes do
        // not touch recorded pairs.
        values.push_back({m_max, v});
    }
    std::vector<std::pair<int32_t, int32_t>> values; // (Max, Value) at each assignment

private:
    int32_t m_min = 0;
    int32_t m_max = 100;
    int32_t m_value = 0;
};

struct EventRecorder {
    QStringList status;
    QStringList commands;
    std::vector<std::pair<int32_t, int32_t>> totals;

    // The handlers keep the address of this recorder, so it must outlive every event that m
    // raises. They copy the arguments and leave them unchanged, although the references would let
    // a handler alter them.
    void attach(vellumark::VL_MYSQL& m)
    {
        m.Status = [this](QString& s) { status << s; };
        m.ComandoSqlOnRestore = [this](QString& s) { commands << s; };
        m.ErrorsOnExecuteSqlByLines = [this](int32_t& t, int32_t& e) { totals.push_back({t, e}); };
    }
};

} // namespace mysql_test
