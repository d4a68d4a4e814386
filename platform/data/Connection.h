#pragma once
// A database connection as the utility classes and the main program use it:
// statements run one at a time and give a record set (an empty one, without
// columns, for statements that return no rows); failures come back as an
// Error with the database's own number and message.
//
// Values from outside never go into the statement text: they are passed as
// `parameters`, one for each "?" placeholder, in order.

#include <memory>

#include <QString>
#include <QVariantList>

#include "platform/data/Recordset.h"
#include "platform/runtime/Errors.h"

namespace plat::data {

using RecordsetResult = plat::Result<std::unique_ptr<Recordset>>;

class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual bool isOpen() const = 0;
    // The database that unqualified names refer to (empty when none).
    virtual QString defaultDatabase() = 0;
    // Runs one statement. Never throws.
    RecordsetResult execute(const QString& sql, const QVariantList& parameters = {});
    // Rows changed by the last statement.
    virtual qint64 affectedRows() const = 0;

protected:
    Connection() = default;
    virtual RecordsetResult run(const QString& sql, const QVariantList& parameters) = 0;
};

} // namespace plat::data
