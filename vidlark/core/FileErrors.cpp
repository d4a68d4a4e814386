/*
 * Turns failed file calls into the program's file-error numbers, and those numbers into the
 * Portuguese text of a warning. NumeroErroArquivo folds several errno values into one number;
 * ErroPastaDestino probes a folder without creating anything in it and uses the same folding, and
 * TextoPastaDestino builds the warning's markup from such a number. writeAll hands back the raw
 * errno, which NumeroErroArquivo takes as it stands. Nothing is kept between calls.
 */
#include "vidlark/core/FileErrors.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/Errors.h"
#include "vellumark/util/VL.h"

namespace vidlark {

namespace {

// The kernel's own file systems: their folders take no files of the user's,
// and report no free space.
constexpr unsigned long kKernelFileSystems[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC, DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,
    TRACEFS_MAGIC, SECURITYFS_MAGIC, BPF_FS_MAGIC, PSTOREFS_MAGIC, EFIVARFS_MAGIC,
};

} // namespace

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
        // ENOENT can mean a missing file or a missing folder on the way, so the parent is looked
        // up: /a/b.mp4 gives 53 when /a is a folder and 76 when it is not.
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

int ErroPastaDestino(const QString& pasta)
{
    const QByteArray path = QFile::encodeName(pasta);
    struct statfs disk {};
    // An empty path skips statfs, so errno would hold a leftover; ENOENT stands in for it.
    if (path.isEmpty() || ::statfs(path.constData(), &disk) != 0)
        return NumeroErroArquivo(path.isEmpty() ? ENOENT : errno, pasta);
    // Comes before the rights check, which a privileged process can pass on these file systems
    // too.
    for (const unsigned long kind : kKernelFileSystems)
        if (static_cast<unsigned long>(disk.f_type) == kind)
            return NumeroErroArquivo(EACCES, pasta);
    // With the rights the process writes with: its effective ones.
    if (::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return NumeroErroArquivo(errno, pasta);
    return 0;
}

QString TextoPastaDestino(const QString& pasta, int numero)
{
    const QString nome = QStringLiteral("<b>") + vellumark::VL::MarkupLiteral(pasta) + QStringLiteral("</b>");
    const QString causa = QStringLiteral("<br><br>") + QString::number(numero) + TextoErroArquivo(numero);
    if (numero == static_cast<int>(plat::ErrorNumber::DiskFull))
        return QStringLiteral("Não há espaço suficiente em ") + nome + QStringLiteral(" para gravar o arquivo.") + causa;
    return QStringLiteral("O arquivo não pôde ser gravado em ") + nome + QLatin1Char('.') + causa;
}

std::optional<int> writeAll(int fd, const char* data, int64_t length)
{
    int64_t done = 0;
    while (done < length) {
        // Resumes behind what is already written: with 4 of 10 bytes taken, the next call asks for
        // 6 from offset 4.
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Without this exit a write that takes nothing would be repeated forever, as done would
        // not move.
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return std::nullopt;
}

} // namespace vidlark
