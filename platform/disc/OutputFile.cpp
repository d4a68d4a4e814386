#include "platform/disc/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace plat::disc {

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
    // Hidden beside the target as the process's partial files are, made
    // exclusively: never a file that was there.
    plat::MadePartialFile made = plat::makePartialFile(QFile::encodeName(target.absoluteFilePath()), plat::PartialName::Hidden, true);
    if (made.fd < 0) {
        error = systemError(m_path, made.error, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    m_partial = std::move(made.file);
    return made.fd;
}

bool OutputFile::commit(BurnError& error)
{
    if (m_partial.path().isEmpty())
        return false;
    if (::rename(m_partial.path().constData(), QFile::encodeName(m_path).constData()) != 0) {
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
        discard();
        return false;
    }
    m_partial.keep();
    return true;
}

void OutputFile::discard()
{
    m_partial.remove();
}

} // namespace plat::disc
