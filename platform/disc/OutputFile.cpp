#include "platform/disc/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace plat::disc {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

} // namespace

OutputFile::~OutputFile()
{
    discard();
}

BurnError OutputFile::systemError(const QString& path, int errnoValue, const QString& what)
{
    BurnError error;
    error.Kind = ErrorKind::OutputFile;
    error.SystemCode = errnoValue;
    error.FileError.Code = errnoValue;
    error.FileError.Text = QString::fromLocal8Bit(std::strerror(errnoValue));
    error.FileError.FileName = path;
    error.Message = what;
    return error;
}

int OutputFile::create(BurnError& error)
{
    const QFileInfo target(m_path);
    if (m_path.isEmpty() || target.fileName().isEmpty()) {
        error = systemError(m_path, EINVAL, QStringLiteral("O nome do arquivo de imagem não é válido."));
        return -1;
    }
    if (target.isDir()) {
        error = systemError(m_path, EISDIR, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    QByteArray pattern = (target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX")).toUtf8();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    ::fchmod(fd, 0666 & ~currentUmask());
    m_temporary = QString::fromUtf8(pattern);
    return fd;
}

bool OutputFile::commit(BurnError& error)
{
    if (m_temporary.isEmpty())
        return false;
    if (::rename(m_temporary.toUtf8().constData(), m_path.toUtf8().constData()) != 0) {
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::discard()
{
    if (m_temporary.isEmpty())
        return;
    ::unlink(m_temporary.toUtf8().constData());
    m_temporary.clear();
}

} // namespace plat::disc
