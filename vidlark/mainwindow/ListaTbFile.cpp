#include "vidlark/mainwindow/ListaTbFile.h"

#include <algorithm>
#include <cerrno>

#include <QSaveFile>

#include "vidlark/engines/FileErrors.h"

namespace vidlark {

namespace {

constexpr int64_t kBloco = 64 * 1024;

} // namespace

int32_t GravarListaTb(const QString& caminho, const QByteArray& bytes, const std::function<void(int64_t)>& aCadaBloco)
{
    if (caminho.isEmpty())
        return 75;
    QSaveFile file(caminho);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return NumeroErroArquivo(errno ? errno : EACCES, caminho);
    int64_t escritos = 0;
    while (escritos < bytes.size()) {
        const int64_t n = std::min<int64_t>(kBloco, bytes.size() - escritos);
        errno = 0;
        if (file.write(bytes.constData() + escritos, n) != n) {
            const int error = errno ? errno : ENOSPC;
            file.cancelWriting();
            return NumeroErroArquivo(error, caminho);
        }
        escritos += n;
        if (aCadaBloco) {
            file.flush();
            aCadaBloco(escritos);
        }
    }
    errno = 0;
    if (!file.commit())
        return NumeroErroArquivo(errno ? errno : EIO, caminho);
    return 0;
}

} // namespace vidlark
