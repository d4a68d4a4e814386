#pragma once
// Downloaded files in the private work folder, opened without following
// links: a name there that is a link, a folder or anything but a regular
// file is refused, so nothing planted in its place is taken as a download.

#include <cstdint>

#include <QString>

namespace vidlark {

struct WorkFileSize {
    bool existe = false;
    int64_t tamanho = 0;
    // The file-error number when the name is there but refused (70 for a
    // link or something not a regular file); 0 otherwise.
    int32_t erro = 0;
};

WorkFileSize tamanhoArquivoTrabalho(const QString& caminho);

} // namespace vidlark
