#pragma once
// The lines of the options file, read once and kept while the file stays as
// it was. Options are looked up often (every outside host, every switch), so
// a lookup only asks the file system what is at the path now: its device,
// inode, type, size and change times. The file is read again when any of
// those differ, when the path itself changes (VIDLARK_HOME set to another
// folder), or after its writer called forgetOptionsFile(); a write that
// keeps the size within one tick of the file system's clock shows in none
// of those, hence the call.

#include <memory>
#include <vector>

#include <QString>

namespace plat {

struct OptionLine {
    QString name;
    QString value;
};

// The `NAME=value` lines of the file at `path`, trimmed, in file order;
// no lines when it is missing or no regular file of at most `maxBytes`.
std::shared_ptr<const std::vector<OptionLine>> optionsFileLines(const QString& path, qint64 maxBytes);

// Whoever writes the options file calls this after writing it.
void forgetOptionsFile();

} // namespace plat
