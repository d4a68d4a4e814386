#pragma once
// What the media windows share for their message boxes and their files:
// the names of the boxes' button sets and answers, and the exact test for a
// file that a row names.

#include <QFileInfo>
#include <QString>

#include "vidlark/core/MessageBoxValues.h"

namespace vidlark::caixas {

// The path names an existing file: the exact name, never a pattern.
inline bool ArquivoExiste(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

} // namespace vidlark::caixas
