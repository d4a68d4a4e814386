/*
 * Runs a statement through the derived class's run(); an exception thrown there comes back as an
 * OutOfMemory error.
 */
#include "platform/data/Connection.h"

namespace plat::data {

RecordsetResult Connection::execute(const QString& sql, const QVariantList& parameters)
{
    try {
        return run(sql, parameters);
    } catch (...) {
        return plat::Error(plat::ErrorNumber::OutOfMemory, QStringLiteral("Out of memory"));
    }
}

} // namespace plat::data
