/*
 * Keeps a row's identity in the tag of its file cell and joins it with the row's address and open
 * list to name the owner of the files it makes. Text read from the tag or handed in passes the
 * same isRowIdentity check, so anything else counts as no identity.
 */
#include "vidlark/mainwindow/RowIdentity.h"

#include <utility>

#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

// The cell whose tag holds the row's identity: its file's.
constexpr int32_t kColunaIdentidade = coluna::Arquivo;

// The row as owner as it stands: no identity is drawn.
FileOwner donoAtual(const MainWindowCore& core, int32_t linha)
{
    const IDownloadGrid& g = core.grid();
    return {g.RowTag(linha), IdentidadeDaLinha(g, linha), ListaDosArquivos(core)};
}

} // namespace

QString IdentidadeDaLinha(const IDownloadGrid& g, int32_t linha)
{
    const QString identidade = g.CellTag(linha, kColunaIdentidade);
    return FinishedFiles::isRowIdentity(identidade) ? identidade : QString();
}

void DefinirIdentidadeDaLinha(IDownloadGrid& g, int32_t linha, const QString& identidade)
{
    g.setCellTag(linha, kColunaIdentidade, FinishedFiles::isRowIdentity(identidade) ? identidade : QString());
}

QString ListaDosArquivos(const MainWindowCore& core)
{
    // With the default list open both keys are equal and the result is empty; another list gives
    // its own key.
    const QString aberta = ChaveListaTb(core.CaminhoLista);
    return aberta == ChaveListaTb(core.ports().defaultListPath) ? QString() : aberta;
}

FileOwner DonoDaLinha(MainWindowCore& core, int32_t linha, bool criar)
{
    IDownloadGrid& g = core.grid();
    FileOwner dono = donoAtual(core, linha);
    // The range check keeps an index such as -1 from being given an identity. The address was read
    // before this write, which may run the message loop, so the index is not needed afterwards.
    if (dono.identity.isEmpty() && criar && linha >= 0 && linha < g.ListCount()) {
        dono.identity = FinishedFiles::newRowIdentity();
        g.setCellTag(linha, kColunaIdentidade, dono.identity);
    }
    return dono;
}

std::vector<FileOwner> DonosDasLinhas(const MainWindowCore& core, const std::vector<int32_t>& linhas)
{
    std::vector<FileOwner> donos;
    for (const int32_t linha : linhas)
        if (FileOwner dono = donoAtual(core, linha); !dono.identity.isEmpty())
            donos.push_back(std::move(dono));
    return donos;
}

} // namespace vidlark
