#include "vidlark/media/ListaArquivos.h"

#include "platform/forms/DataObject.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/UnreadableNames.h"

namespace vidlark {

namespace {

constexpr int32_t kAlignToLeftCenter = 4;
constexpr int32_t kOpenFileFlags = 2626048;

// Painting back on after a bulk change, the columns fitted; the media of
// the rows from `primeiraNova` on are read when rows were added.
void liberar(vellumark::USFlexGrid& grid, int32_t primeiraNova)
{
    if (grid.ListCount() > primeiraNova)
        AtualizarLista(grid, primeiraNova);
    grid.setRedraw(true);
    grid.ColumnsForceFit();
}

// The grid, painting off for new rows, the change told; null once the
// window has gone.
vellumark::USFlexGrid* abrirParaNovas(const ListaArquivos& lista)
{
    vellumark::USFlexGrid* grid = lista.grade();
    if (!grid)
        return nullptr;
    if (lista.alterada)
        lista.alterada();
    grid->setRedraw(false);
    return grid;
}

// The grid for a command on the rows there are; null when the command is
// refused (with its message) or the window has gone.
vellumark::USFlexGrid* gradeDasLinhas(const ListaArquivos& lista)
{
    return lista.recusada(true) ? nullptr : lista.grade();
}

// Says why a file is left out; the grid, looked up again after the box,
// null once the window has gone.
vellumark::USFlexGrid* avisar(const ListaArquivos& lista, const QString& aviso)
{
    lista.caixa(aviso, caixas::Aviso);
    return lista.grade();
}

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

void IncluirPorDialogo(const ListaArquivos& lista, const DialogoAbrir& dialogo)
{
    if (lista.recusada(false))
        return;
    auto escolha = std::make_unique<vellumark::VL_COMMONDIALOGS>();
    escolha->sethWnd(dialogo.dono);
    escolha->setPath(CarregarPropriedade(dialogo.pasta));
    escolha->setFileFlags(kOpenFileFlags);
    escolha->setFilter(dialogo.filtro);
    escolha->DialogFile(1, dialogo.titulo);
    if (!lista.grade() || escolha->Cancel() || escolha->FullPath().trimmed().isEmpty())
        return;
    SalvarPropriedade(dialogo.pasta, escolha->Path().trimmed());
    plat::DoEvents();
    vellumark::USFlexGrid* grid = abrirParaNovas(lista);
    if (!grid)
        return;
    const int32_t primeiraNova = grid->ListCount();
    // Each box may outlive the window: the grid is looked up again after it.
    // A name that cannot be read is no file under its text: said, where
    // one that is gone is passed over (`deveExistir`).
    const auto incluir = [&](const QString& caminho, const QString& nomeRepetido, bool deveExistir) {
        if (const QString aviso = AvisoNomeIlegivel(caminho, true); !aviso.isEmpty()) {
            grid = avisar(lista, aviso);
            return grid != nullptr;
        }
        if (deveExistir && !lista.existe(caminho))
            return true;
        if (grid->FindItem(caminho, 0) < 0) {
            IncluirArquivoNaLista(*grid, caminho);
            return true;
        }
        // A file name may hold markup of its own: it is shown as typed.
        grid = avisar(lista, QStringLiteral("<b>Atenção</b>: O arquivo <b>%1<b> já foi selecionado para conversão.").arg(vellumark::VL::MarkupLiteral(nomeRepetido)));
        return grid != nullptr;
    };
    if (escolha->MultipleFiles()) {
        // Each path as the dialog gave it: a blank at the end of a name is
        // part of it.
        for (const QString& caminho : escolha->FullPath().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (lista.aceita(caminho) && !incluir(caminho, caminho, true))
                return;
        }
    } else if (lista.aceita(escolha->FullPath()) && !incluir(escolha->FullPath(), escolha->FileName(), false)) {
        return;
    }
    liberar(*grid, primeiraNova);
    plat::DoEvents();
}

void IncluirSoltos(const ListaArquivos& lista, plat::forms::DataObject& Data)
{
    if (!Data.GetFormat(plat::forms::vbCFFiles))
        return;
    if (lista.recusada(false))
        return;
    vellumark::USFlexGrid* grid = abrirParaNovas(lista);
    if (!grid)
        return;
    const int32_t primeiraNova = grid->ListCount();
    for (int i = 1; i <= Data.Files().Count(); ++i) {
        const QString caminho = Data.Files().Item(i);
        if (!lista.aceita(caminho))
            continue;
        if (const QString aviso = AvisoNomeIlegivel(caminho, true); aviso.isEmpty())
            IncluirArquivoNaLista(*grid, caminho);
        else if (!(grid = avisar(lista, aviso)))
            return;
    }
    liberar(*grid, primeiraNova);
}

void RemoverMarcados(const ListaArquivos& lista)
{
    vellumark::USFlexGrid* grid = gradeDasLinhas(lista);
    if (!grid)
        return;
    if (grid->CheckedCount() == 0) {
        lista.caixa(QStringLiteral("<b>Atenção</b>: Nenhum item selecionado para exclusão."), caixas::Aviso);
        return;
    }
    if (lista.caixa(QStringLiteral("<b>Atençao</b>: Deseja remover os arquivos selecionados?"), caixas::Pergunta) != caixas::Sim)
        return;
    grid = lista.grade();
    if (!grid)
        return;
    grid->setRedraw(false);
    // From the bottom: the rows above keep their indexes.
    for (int32_t linha = grid->ListCount() - 1; linha >= 0; --linha) {
        if (grid->RowChecked(linha)) {
            grid->RemoveRow(linha);
            if (lista.alterada)
                lista.alterada();
        }
    }
    liberar(*grid, grid->ListCount());
}

void RemoverAtual(const ListaArquivos& lista)
{
    vellumark::USFlexGrid* grid = gradeDasLinhas(lista);
    if (!grid)
        return;
    const int32_t linha = grid->Row();
    if (linha < 0 || linha >= grid->ListCount()) {
        lista.caixa(QStringLiteral("<b>Atenção</b>: Selecione um item da lista para remoção."), caixas::Aviso);
        return;
    }
    // A file name may hold markup of its own: it is shown as typed.
    const QString caminho = grid->CellText(linha, 0);
    if (lista.caixa(QStringLiteral("<b>Atenção</b>: Deseja realmente remover o arquivo <b>%1</b> da lista de arquivos?").arg(vellumark::VL::MarkupLiteral(caminho)),
                    caixas::PerguntaNaoPadrao)
        != caixas::Sim)
        return;
    // The answer may come after the list changed: the row asked about goes,
    // wherever it now is.
    grid = lista.grade();
    if (!grid)
        return;
    int32_t alvo = linha < grid->ListCount() && grid->CellText(linha, 0) == caminho ? linha : -1;
    for (int32_t outra = 0; alvo < 0 && outra < grid->ListCount(); ++outra) {
        if (grid->CellText(outra, 0) == caminho)
            alvo = outra;
    }
    if (alvo < 0)
        return;
    grid->setRedraw(false);
    grid->RemoveRow(alvo);
    if (lista.alterada)
        lista.alterada();
    liberar(*grid, grid->ListCount());
}

void MarcarTodos(const ListaArquivos& lista, bool marcado)
{
    vellumark::USFlexGrid* grid = gradeDasLinhas(lista);
    if (!grid)
        return;
    grid->setRedraw(false);
    for (int32_t linha = 0; linha < grid->ListCount(); ++linha)
        grid->setRowChecked(linha, marcado);
    grid->setRedraw(true);
}

bool CliqueBotaoLista(int16_t Index, const ListaArquivos& lista, const DialogoAbrir& dialogo)
{
    switch (BotaoLista(Index)) {
    case BotaoLista::Incluir:
        IncluirPorDialogo(lista, dialogo);
        return true;
    case BotaoLista::Remover:
        RemoverMarcados(lista);
        return true;
    case BotaoLista::MarcarTodos:
    case BotaoLista::DesmarcarTodos:
        MarcarTodos(lista, BotaoLista(Index) == BotaoLista::MarcarTodos);
        return true;
    }
    return false;
}

} // namespace vidlark
