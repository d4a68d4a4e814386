#pragma once
// Reads a small file whose path comes from outside (configuration files):
// only a regular file (a link to one is followed) and only up to a size cap,
// so a FIFO, a device or a huge file at that path neither blocks nor
// exhausts memory.

#include <optional>

#include <QByteArray>
#include <QString>

namespace plat {

// The whole file, or nothing when it is missing, unreadable, not a regular
// file or larger than `maxBytes`.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

} // namespace plat
