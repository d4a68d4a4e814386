#pragma once
// What the media windows share for their message boxes and their files:
// the names of the boxes' button sets and answers, the busy note, and the
// exact test for a file that a row names.

#include <QFileInfo>
#include <QString>

#include "vidlark/core/MessageBoxValues.h"

namespace vidlark::caixas {

// The busy note of a command refused while the window's work runs, and how
// long it stays before it closes by itself.
inline const QString kOcupado = QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado.");
constexpr int32_t kEsperaOcupado = 10000;

// The path names an existing file: the exact name, never a pattern.
inline bool ArquivoExiste(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

} // namespace vidlark::caixas
