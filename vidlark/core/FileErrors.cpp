#include "vidlark/core/FileErrors.h"

#include <cerrno>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace vidlark {

QString TextoErroArquivo(int numero)
{
    switch (numero) {
    case 53:
        return QStringLiteral(" - Arquivo não encontrado.");
    case 55:
        return QStringLiteral(" - O arquivo já está aberto.");
    case 61:
        return QStringLiteral(" - Disco cheio.");
    case 68:
        return QStringLiteral(" - Dispositivo não disponível.");
    case 70:
        return QStringLiteral(" - Permissão negada ao acessar o diretório/arquivo especificado.");
    case 71:
        return QStringLiteral(" - O disco não está pronto.");
    case 75:
        return QStringLiteral(" - Erro ao acessar o diretório/arquivo especificado.");
    case 76:
        return QStringLiteral(" - Diretório não encontrado.");
    default:
        return QString();
    }
}

int NumeroErroArquivo(int systemError, const QString& path)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? 53 : 76;
    case EBUSY:
    case ETXTBSY:
        return 55;
    case ENOSPC:
    case EDQUOT:
        return 61;
    case ENXIO:
    case ENODEV:
        return 68;
    case EACCES:
    case EPERM:
    case EROFS:
        return 70;
    case EIO:
        return 71;
    default:
        return 75;
    }
}

std::optional<int> writeAll(int fd, const char* data, int64_t length)
{
    int64_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return std::nullopt;
}

} // namespace vidlark
