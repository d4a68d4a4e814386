#include "platform/disc/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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
    // Hidden beside the target, in the shape of the process's partial files
    // (".<name>.<hex>.part"), made exclusively: never a file that was there.
    const QByteArray stem = QFile::encodeName(target.absolutePath() + QStringLiteral("/.")) + QFile::encodeName(target.fileName()).left(96) + '.';
    int fd = -1;
    int failure = EEXIST;
    QByteArray made;
    for (int attempt = 0; attempt < 16 && fd < 0 && failure == EEXIST; ++attempt) {
        made = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
        fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        failure = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        error = systemError(m_path, failure, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    m_partial = plat::PartialFile(made);
    m_temporary = QFile::decodeName(made);
    return fd;
}

bool OutputFile::commit(BurnError& error)
{
    if (m_temporary.isEmpty())
        return false;
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
        discard();
        return false;
    }
    m_partial.keep();
    m_temporary.clear();
    return true;
}

void OutputFile::discard()
{
    if (m_temporary.isEmpty())
        return;
    m_partial.remove();
    m_temporary.clear();
}

} // namespace plat::disc
