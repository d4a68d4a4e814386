#include "vidlark/mainwindow/RowIdentity.h"

#include <utility>

#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

// The cell whose tag holds the row's identity: its file's.
constexpr int32_t kColunaIdentidade = coluna::Arquivo;

// The row as owner as it stands: no identity is drawn.
FileOwner donoAtual(const IDownloadGrid& g, int32_t linha)
{
    return {g.RowTag(linha), IdentidadeDaLinha(g, linha)};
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

FileOwner DonoDaLinha(IDownloadGrid& g, int32_t linha, bool criar)
{
    FileOwner dono = donoAtual(g, linha);
    if (dono.identity.isEmpty() && criar && linha >= 0 && linha < g.ListCount()) {
        dono.identity = FinishedFiles::newRowIdentity();
        g.setCellTag(linha, kColunaIdentidade, dono.identity);
    }
    return dono;
}

std::vector<FileOwner> DonosDasLinhas(const IDownloadGrid& g, const std::vector<int32_t>& linhas)
{
    std::vector<FileOwner> donos;
    for (const int32_t linha : linhas)
        if (FileOwner dono = donoAtual(g, linha); !dono.identity.isEmpty())
            donos.push_back(std::move(dono));
    return donos;
}

} // namespace vidlark
