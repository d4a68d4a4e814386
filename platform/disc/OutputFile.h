#pragma once
// The file a write goes to: written under a hidden temporary name in the
// same folder and renamed into place only when complete, so that a failed or
// cancelled write leaves no partial file and keeps an older one of that name.
// The temporary file is one of the process's partial files
// (platform/runtime/PartialFiles.h): it goes when a signal ends the process,
// and the program's record of them removes it at the next start after a
// kill.

#include <QFile>
#include <QString>

#include "platform/disc/DiscTypes.h"
#include "platform/runtime/PartialFiles.h"

namespace plat::disc {

class OutputFile {
public:
    explicit OutputFile(QString path) : m_path(std::move(path)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file (with the permissions a new file of the
    // user gets) and returns its descriptor; -1 with `error` set on failure.
    int create(BurnError& error);
    QString temporaryPath() const { return QFile::decodeName(m_partial.path()); }
    const QString& path() const { return m_path; }
    // Renames the temporary file into place; false with `error` set.
    bool commit(BurnError& error);
    // Removes the temporary file.
    void discard();

    // An output-file error of the last system call for `path`.
    static BurnError systemError(const QString& path, int errnoValue, const QString& what);

private:
    QString m_path;
    plat::PartialFile m_partial;
};

} // namespace plat::disc
