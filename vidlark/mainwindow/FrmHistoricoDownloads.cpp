/*
 * Lists records of the download history in a grid and acts on the rows ticked there, either
 * handing them to the main window as new downloads or deleting them from the database. Pesquisar
 * writes the cells the other actions rely on: Url and Titulo are what criarPlaylist passes to
 * AddLink, and Codigo is the key excluirSelecionados deletes by. Both actions first go through
 * haSelecionados, which shows the notice itself when there is nothing to work on. After their
 * question boxes they check that the window is still loaded, because it may have been closed
 * meanwhile.
 */
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"

#include <vector>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/Folders.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/HistoricoDownloads.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

// Shared by the two places that refuse an empty grid, haSelecionados and marcarTodos.
const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia. Por efetue uma consulta válida.");

// The main database when it is open; null otherwise.
plat::data::SqliteConnection* bancoAberto()
{
    // Asked anew at each use instead of being stored, because the connection can close between two
    // uses; excluirSelecionados calls it both before and after its question for that reason.
    plat::data::SqliteConnection* db = ConexaoPrincipal();
    return db && db->isOpen() ? db : nullptr;
}

} // namespace

// Keeps a way to reach the main window, not a pointer to it: criarPlaylist calls the accessor when
// it needs the window and copes with null.
FrmHistoricoDownloads::FrmHistoricoDownloads(AcessoPrincipal principal)
    : Dialogo(QStringLiteral("FrmHistoricoDownloads")), m_principal(std::move(principal)), m_tip(std::make_shared<vellumark::VL_TOOLTIP>())
{
}

FrmHistoricoDownloads::~FrmHistoricoDownloads() = default;

vellumark::USFlexGrid* FrmHistoricoDownloads::GridHistorico() const
{
    return control<vellumark::USFlexGrid>(QStringLiteral("GridHistorico"));
}

vellumark::USTextBox* FrmHistoricoDownloads::campo(const QString& nome) const
{
    return control<vellumark::USTextBox>(nome);
}

vellumark::USComboBox* FrmHistoricoDownloads::txtFormato() const
{
    return control<vellumark::USComboBox>(QStringLiteral("txtFormato"));
}

vellumark::USCheckBox* FrmHistoricoDownloads::USCheck() const
{
    return control<vellumark::USCheckBox>(QStringLiteral("USCheck"));
}

void FrmHistoricoDownloads::connectEvents()
{
    for (int16_t i = 0; i <= 6; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->Click.connect([this, i] { USBtn_Click(i); });
    if (vellumark::USCheckBox* copia = USCheck())
        copia->Click.connect([this] {
            // The box is looked up at the time of the click, so the handler holds no pointer to
            // it.
            if (vellumark::USCheckBox* box = USCheck())
                SalvarPropriedade(ajustes::ManterCopiaOriginal, box->Value());
        });
    if (vellumark::USFlexGrid* grid = GridHistorico())
        grid->CellButtonClick.connect([this](int32_t row, int32_t) {
            // The row's address in the browser (only a web address is handed on).
            if (vellumark::USFlexGrid* g = GridHistorico(); g && row >= 0 && row < g->ListCount())
                vellumark::VL().VL_AbrirUrl(g->CellText(row, Url));
        });
    // The folder and preset fields are the ones dica points at, so these two handlers are what
    // takes a tip down while the window stays open.
    if (vellumark::USTextBox* local = campo(QStringLiteral("txtLocal")))
        DicaSegueCampo(*local, m_tip);
    if (vellumark::USComboBox* presets = txtFormato())
        presets->ListIndexChange.connect([this] { m_tip->DestroyToolTip(); });
}

void FrmHistoricoDownloads::Form_Load()
{
    // The base class loads first, outside the guard; the fields filled below are this dialog's
    // own.
    Dialogo::Form_Load();
    plat::guard(false, [&] {
        if (vellumark::USComboBox* presets = txtFormato()) {
            // Fills the list and selects the default preset (setting 9).
            FFMPEG engine;
            engine.PreencherFormatosAudioVideo(*presets, plat::programFolder() + QStringLiteral("/Config/mwrapper.xml"));
        }
        if (vellumark::USTextBox* local = campo(QStringLiteral("txtLocal")))
            local->setText(CarregarPropriedade(ajustes::PastaDownloads));
        if (vellumark::USCheckBox* copia = USCheck())
            copia->setValue(CarregarPropriedade(ajustes::ManterCopiaOriginal));
        return true;
    });
}

void FrmHistoricoDownloads::Form_Unload(int16_t& Cancel)
{
    Dialogo::Form_Unload(Cancel);
    // Takes down a tip that may still be showing, since it points at a control of the window that
    // is closing.
    m_tip->DestroyToolTip();
}

void FrmHistoricoDownloads::USBtn_Click(int16_t Index)
{
    switch (Index) {
    case 0:
        criarPlaylist();
        break;
    case 1:
        Unload();
        break;
    case 2:
    case 3:
        // One method serves both buttons: index 2 passes true and ticks, index 3 passes false and
        // unticks.
        marcarTodos(Index == 2);
        break;
    case 4:
        excluirSelecionados();
        break;
    case 5:
        escolherPasta();
        break;
    case 6:
        Pesquisar();
        break;
    default:
        break;
    }
}

// Reads the filter, runs the query and only then touches the grid, so a failed search leaves the
// earlier results on screen. A successful one replaces all rows, and with them any ticks the user
// had set.
void FrmHistoricoDownloads::Pesquisar()
{
    vellumark::USFlexGrid* grid = GridHistorico();
    plat::data::SqliteConnection* db = bancoAberto();
    if (!grid || !db)
        return; // no database: the grid keeps what it shows
    FiltroHistorico filtro;
    auto texto = [this](const char* nome) {
        const vellumark::USTextBox* box = campo(QString::fromLatin1(nome));
        // A field that is not found gives an empty text, the same as one left blank.
        return box ? box->TextTrim() : QString();
    };
    filtro.titulo = texto("txtTitulo");
    filtro.url = texto("txtUrl");
    const vellumark::USTextBox* inicio = campo(QStringLiteral("txtDataIni"));
    const vellumark::USTextBox* fim = campo(QStringLiteral("txtDataFim"));
    // A period needs both days (an untouched mask holds no digit).
    if (inicio && fim && !inicio->TextNoMask().isEmpty() && !fim->TextNoMask().isEmpty()) {
        // Both dates are set together or not at all: with only the first day filled in, neither is
        // passed to the filter.
        filtro.dataInicial = inicio->TextDate();
        filtro.dataFinal = fim->TextDate();
    }
    const auto achados = PesquisarHistorico(*db, filtro);
    if (!achados) {
        // Returns before Clear, so the rows already listed remain usable.
        TratarErro(Name(), QStringLiteral("Pesquisar()"), achados.error().number, achados.error().description, 0);
        return;
    }
    // Drawing is off while rows are written, so the grid is not repainted for each cell; it must
    // be turned on again before leaving.
    grid->setRedraw(false);
    grid->Clear();
    for (const RegistroHistorico& r : achados.value()) {
        // Cell by cell: a tab in a title or an address stays in its cell.
        const int32_t row = grid->AddItem();
        grid->setCellText(row, Url, r.url);
        grid->setCellText(row, Titulo, r.nomeArquivo);
        grid->setCellText(row, Data, r.data);
        grid->setCellText(row, Hora, r.hora);
        grid->setCellText(row, Botao, QStringLiteral("..."));
        // Kept with the row because deletion needs it: excluirSelecionados reads the record's key
        // back from this cell.
        grid->setCellText(row, Codigo, r.codigo);
        // Addresses and titles can be longer than their columns, so these two wrap.
        for (int32_t col : {Url, Titulo}) {
            grid->setCellAlignment(row, col, 4);
            grid->setCellWordWrap(row, col, true);
        }
    }
    grid->setRedraw(true);
    grid->ColumnsForceFit();
    // Nothing found is not an error: the grid has been emptied by now and the box says why.
    if (grid->ListCount() == 0)
        CaixaMensagem(QStringLiteral("<b>Atenção</b>: Nenhum registro encontrado."), caixas::Aviso);
}

bool FrmHistoricoDownloads::haSelecionados()
{
    vellumark::USFlexGrid* grid = GridHistorico();
    // An empty grid is tested first, so the user is told to search before being told to tick
    // something.
    if (!grid || grid->ListCount() == 0) {
        CaixaMensagem(kListaVazia, caixas::Aviso);
        return false;
    }
    if (grid->CheckedCount() == 0) {
        CaixaMensagem(QStringLiteral("<b>Atenção</b>: Nenhum item foi selecionado."), caixas::Aviso);
        return false;
    }
    return true;
}

// Checks in order the ticked rows, the folder, the preset and the main window, and returns at the
// first that fails. The grid is not changed until all have passed, so the ticks survive a refusal
// and the user can correct the field and click again.
void FrmHistoricoDownloads::criarPlaylist()
{
    if (!haSelecionados())
        return;
    vellumark::USTextBox* local = campo(QStringLiteral("txtLocal"));
    if (!local)
        return;
    if (local->TextLenEx() == 0) {
        dica(local, QStringLiteral("Ops!!!"), QStringLiteral("Onde você deseja salvar os arquivos?"), vellumark::TTIconWarning);
        return;
    }
    // The rows take the folder as it was typed.
    if (!PastaCabeNaListaTb(local->Text())) {
        dica(local, QStringLiteral("Ops!!!"), MotivoPastaForaDaListaTb(), vellumark::TTIconError);
        return;
    }
    // Else the question below would make another folder.
    if (const QString aviso = AvisoNomeIlegivel(local->TextTrim(), false, FormaAviso::Dica); !aviso.isEmpty()) {
        dica(local, QStringLiteral("Ops!!!"), aviso, vellumark::TTIconError);
        return;
    }
    vellumark::VL vl;
    const QString pasta = local->TextTrim();
    // The folder is tested again after the question instead of relying on the creation call. That
    // one test covers both a declined question and a failed creation: either way the folder is
    // still absent, the tip appears and no row is added.
    if (!vl.VL_ArquivoExiste(pasta, true)) {
        if (CaixaMensagem(QStringLiteral("<b>Atenção</b>: O local informado não existe. Deseja que o Vidlark tente criar a pasta para você?"), caixas::Pergunta) == caixas::Sim)
            vl.VL_CriarDiretorio(pasta + QLatin1Char('/'));
        if (!isLoaded())
            return;
        if (!vl.VL_ArquivoExiste(pasta, true)) {
            // Looked up again, because the question box stood between the first lookup and this
            // use.
            if (vellumark::USTextBox* l = campo(QStringLiteral("txtLocal")))
                dica(l, QStringLiteral("Que pena :("), QStringLiteral("O local informado não existe. Por favor selecione outro local."),
                     vellumark::TTIconError);
            return;
        }
    }
    vellumark::USComboBox* presets = txtFormato();
    // A row without a preset could only fail at its conversion.
    if (!presets || presets->ListIndex() < 0) {
        if (presets)
            dica(presets, QStringLiteral("Ops!!!"), QStringLiteral("Escolha um formato para os arquivos."), vellumark::TTIconWarning);
        return;
    }
    FrmPrincipal* principal = m_principal ? m_principal() : nullptr;
    vellumark::USFlexGrid* grid = GridHistorico();
    // Without a main window whose core is attached there is no list to add to, so nothing is
    // unticked or coloured either.
    if (!grid || !principal || !principal->core() || !principal->core()->attached())
        return;
    const QString formato = presets->TextTrim();
    const QString destino = local->Text();
    const vellumark::USCheckBox* copia = USCheck();
    // AddLink takes this option as a letter: S when the box's value is 1, N for any other value or
    // a missing box.
    const QString manterCopia = copia && copia->Value() == 1 ? QStringLiteral("S") : QStringLiteral("N");
    // The rows checked now, read before any is added: each add writes to
    // the main window's grid, which lets the loop run, and this grid may
    // change there.
    struct Marcada {
        QString url, titulo;
    };
    // Copies the texts so that the adding loop no longer depends on the grid. With rows 0 and 2
    // ticked out of four, the vector gets two entries in grid order.
    std::vector<Marcada> marcadas;
    grid->setRedraw(false);
    for (int32_t i = 0; i < grid->ListCount(); ++i) {
        if (!grid->RowChecked(i))
            continue;
        marcadas.push_back({grid->CellText(i, Url), grid->CellText(i, Titulo)});
        // Unticking keeps a second click from sending the same row again, and the colour shows
        // which rows have already been handed over.
        grid->setRowChecked(i, false);
        grid->setRowBackColor(i, kCorReenviada);
    }
    grid->setRedraw(true);
    {
        // The list painted, counted and saved once for all the rows.
        const MainWindowCore::LinhasEmLote lote(*principal->core());
        for (const Marcada& m : marcadas)
            principal->AddLink(m.url, m.titulo, formato, destino, manterCopia, QString(), false);
    }
    CaixaMensagem(QStringLiteral("A playlist foi criada com sucesso."), caixas::Informacao, 5000);
}

// Has its own check for an empty grid because haSelecionados would also refuse a grid with no
// ticks, which is the usual state before ticking all.
void FrmHistoricoDownloads::marcarTodos(bool marcado)
{
    vellumark::USFlexGrid* grid = GridHistorico();
    if (!grid || grid->ListCount() == 0) {
        CaixaMensagem(kListaVazia, caixas::Aviso);
        return;
    }
    grid->setRedraw(false);
    for (int32_t i = 0; i < grid->ListCount(); ++i)
        grid->setRowChecked(i, marcado);
    grid->setRedraw(true);
}

void FrmHistoricoDownloads::excluirSelecionados()
{
    if (!haSelecionados() || !bancoAberto())
        return;
    // Any answer other than Sim leaves the history untouched.
    if (CaixaMensagem(QStringLiteral("<b>Atenção</b>: Deseja remover permanentemente os itens selecionados do histórico?"), caixas::PerguntaNaoPadrao) != caixas::Sim)
        return;
    // Grid and database are fetched only now, after the box, and tested again, since either may
    // have gone while it was open.
    vellumark::USFlexGrid* grid = GridHistorico();
    plat::data::SqliteConnection* db = bancoAberto();
    if (!isLoaded() || !grid || !db)
        return;
    grid->setRedraw(false);
    // From the top: each deletion removes its row and the rows below move up.
    for (int32_t i = 0; i < grid->ListCount();) {
        if (!grid->RowChecked(i)) {
            ++i;
            continue;
        }
        // The record is deleted before its grid row, so a row that vanishes from the list is one
        // the database call reported as deleted.
        const auto feito = ExcluirHistorico(*db, grid->CellText(i, Codigo));
        if (!feito) {
            // Drawing comes back on before the error is reported. The loop stops at the first
            // failure: earlier rows are already gone, while the failed one and those below it stay
            // listed with their ticks.
            grid->setRedraw(true);
            TratarErro(Name(), QStringLiteral("USBtn_Click(4)"), feito.error().number, feito.error().description, 0);
            return;
        }
        grid->RemoveRow(i);
    }
    grid->setRedraw(true);
}

void FrmHistoricoDownloads::escolherPasta()
{
    EscolherPastaDestino(*this, QStringLiteral("Selecione o local de destino dos arquivos. O download será descarregado neste local!"),
                         QStringLiteral("txtLocal"));
}

// Callers may pass null for a control that was not found; no tip is shown then.
void FrmHistoricoDownloads::dica(plat::forms::Control* alvo, const QString& titulo, const QString& texto, int32_t icone)
{
    if (alvo)
        m_tip->ShowToolTip(titulo, texto, *alvo, static_cast<vellumark::iIconType>(icone), false, 0xE1FFFF, 0);
}

} // namespace vidlark
