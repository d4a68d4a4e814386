#include "vidlark/media/ListaArquivos.h"

#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vidlark {

namespace {

constexpr int32_t kAlignToLeftCenter = 4;

} // namespace

int32_t IncluirArquivoNaLista(vellumark::USFlexGrid& grid, const QString& caminho)
{
    // AddItem splits its text at tabs into cells: the row comes empty and
    // the path goes into its cell whole.
    const int32_t linha = grid.AddItem();
    grid.setCellText(linha, 0, caminho);
    grid.setCellAlignment(linha, 0, kAlignToLeftCenter);
    return linha;
}

} // namespace vidlark
