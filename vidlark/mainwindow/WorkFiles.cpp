/*
 * Measures a work file through its open descriptor, so the size belongs to the file that was
 * opened even if the name changes meanwhile.
 */
#include "vidlark/mainwindow/WorkFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/Folders.h"

namespace vidlark {

WorkFileSize tamanhoArquivoTrabalho(const QString& caminho)
{
    WorkFileSize result;
    const plat::Result<int> fd = plat::openWorkFile(caminho, plat::WorkFileMode::Read);
    if (!fd) {
        // An absent file keeps erro at 0; otherwise 53 to 76 pass through and the rest become 75,
        // as 5 would.
        const int number = fd.error().number;
        // Not there (nor its folder): no download yet.
        if (number != static_cast<int>(plat::ErrorNumber::FileNotFound) && number != static_cast<int>(plat::ErrorNumber::PathNotFound))
            result.erro = number >= 53 && number <= 76 ? number : 75;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.value(), &st) == 0) {
        result.existe = true;
        result.tamanho = st.st_size;
    } else {
        result.erro = 75;
    }
    ::close(fd.value());
    return result;
}

} // namespace vidlark
