/*
 * Fills a grid with the site lists of a plug-in and opens the site of a double-clicked row.
 * Loading the form runs CarregarServicos, which stores in each row what the double click needs
 * later: the plain address in the row's tag and, for an adult site, a mark in its row data.
 * GridSites_DblClick works from the grid alone, so the plug-in isn't needed once the rows are in.
 * Controls are looked up by name at each use, and a missing one is passed over.
 */
#include "vidlark/mainwindow/FrmSitesSuportados.h"

#include <exception>

#include "linkwell/LinkwellPlugin.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"

namespace vidlark {

namespace {

constexpr int32_t kSiteAdulto = 1;      // RowData of an adult site's row
constexpr int32_t kCentralizado = 4;    // AlignToCenterCenter

} // namespace

FrmSitesSuportados::FrmSitesSuportados(CriarPlugin criarPlugin)
    : Dialogo(QStringLiteral("FrmSitesSuportados")), m_criarPlugin(std::move(criarPlugin))
{
    // An empty function is replaced here, so m_criarPlugin can be called without a check. The
    // library's path is worked out at the call, not at construction.
    if (!m_criarPlugin)
        m_criarPlugin = [] { return PluginLoader::CreatePlugin(caminhoPlugin()); };
}

FrmSitesSuportados::~FrmSitesSuportados() = default;

vellumark::USFlexGrid* FrmSitesSuportados::GridSites() const
{
    return control<vellumark::USFlexGrid>(QStringLiteral("GridSites"));
}

void FrmSitesSuportados::connectEvents()
{
    if (vellumark::USFlexGrid* grid = GridSites())
        grid->DblClick.connect([this] { GridSites_DblClick(); });
    if (auto* sair = control<vellumark::USButton>(QStringLiteral("btnSair")))
        sair->Click.connect([this] { Unload(); });
}

void FrmSitesSuportados::Form_Load()
{
    Dialogo::Form_Load();
    CarregarServicos();
}

void FrmSitesSuportados::CarregarServicos()
{
    vellumark::USFlexGrid* grid = GridSites();
    if (!grid)
        return;
    try {
        // Local to the block, so the form's hold on the plug-in ends when the block is left, also
        // by an exception.
        std::shared_ptr<linkwell::IPlugin> plugin = m_criarPlugin();
        if (!plugin) {
            TratarErro(Name(), QStringLiteral("CarregarServicos()"), 429, QStringLiteral("O componente Linkwell.Plugin não pôde ser criado."), 0);
            return;
        }
        QStringList sites, adultos;
        plugin->SuppertedServers(sites);
        plugin->PornoSuppertedServers(adultos);
        // Both lists are fetched before redrawing goes off, so a fetch that throws doesn't leave
        // the grid frozen.
        grid->setRedraw(false);
        for (const QString& dominio : sites) {
            const int32_t row = grid->AddItem(QStringLiteral("http://") + dominio);
            grid->setCellAlignment(row, 0, kCentralizado);
            grid->setRowTag(row, QStringLiteral("http://") + dominio);
        }
        for (const QString& dominio : adultos) {
            const int32_t row = grid->AddItem(QStringLiteral("http://") + dominio + QStringLiteral(" - (Site adulto)"));
            grid->setCellAlignment(row, 0, kCentralizado);
            grid->setCellForeColor(row, 0, colours::Red);
            // The cell's text ends in the adult mark, so the address to open is kept apart in the
            // tag, without it.
            grid->setRowTag(row, QStringLiteral("http://") + dominio);
            grid->setRowData(row, kSiteAdulto);
        }
        grid->setRow(0);
        grid->setRedraw(true);
        grid->ColumnsForceFit();
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("CarregarServicos()"), e);
    }
}

void FrmSitesSuportados::GridSites_DblClick()
{
    vellumark::USFlexGrid* grid = GridSites();
    // An empty list is covered too: row 0 is not below a count of 0, so nothing opens.
    if (!grid || grid->Row() < 0 || grid->Row() >= grid->ListCount())
        return;
    const int32_t row = grid->Row();
    // Row and address are taken before the question, so the site opened is the one asked about
    // even if the current row changes while the box is up.
    const QString endereco = grid->RowTag(row);
    vellumark::VL vl;
    if (grid->RowData(row) == kSiteAdulto) {
        const QString pergunta = QStringLiteral("<b>Atenção</b>: O site que você está tentando abrir possui conteúdo inadequado para <u>menores de 18 "
                                                "anos</u>. Para continuar, você deve confirmar que possui <u>mais de 18 anos</u>.<br><br>")
            + grid->CellText(row, 0) + QStringLiteral("<br><br>Você deseja continuar?");
        if (CaixaMensagem(pergunta, caixas::PerguntaNaoPadrao) != caixas::Sim)
            return;
    }
    vl.VL_AbrirUrl(endereco);
}

} // namespace vidlark
