#pragma once
// The file lists of the converter and burner windows: a row per source file.

#include <cstdint>

#include <QString>

namespace vellumark {
class USFlexGrid;
} // namespace vellumark

namespace vidlark {

// Appends a row for the file: its path in column 0 exactly as given (a tab
// in a name is no column break here), aligned left. The row's index.
int32_t IncluirArquivoNaLista(vellumark::USFlexGrid& grid, const QString& caminho);

} // namespace vidlark
