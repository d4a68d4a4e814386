/*
 * Shows one converter window, shaped by a FamiliaConversor, and serves as the list and display
 * that its batch works on. A click on the convert button reads the controls into a PedidoConversao
 * and gives it to m_lote, which calls back here to read rows, mark them and ask questions. Engine
 * events travel the other way, through m_motor to m_lote and back to the status label and progress
 * bar. The grid holds the batch's data: source path in column 0, state in column 3, made file in
 * the row tag. The batch's stage decides what the window refuses, and m_carregado tells the batch
 * whether the window is still there.
 */
#include "vidlark/media/FrmConversor.h"

#include <exception>
#include <stdexcept>

#include "platform/forms/DataObject.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Shape.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WorkStack.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/LabelAdapter.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/controls/panelx/PanelX.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/Caixas.h"
#include "vidlark/media/ListaArquivos.h"
#include "vidlark/media/PastaPrograma.h"

namespace vidlark {

using namespace caixas;

namespace {

constexpr int16_t kTeclaDelete = 46;

const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia.");

// Falha leaves the switch for the last return, so a value outside the enum also reads as a
// failure. Without a default case, a compiler can still warn when a new state is not listed.
QString textoEstado(EstadoLinha estado)
{
    switch (estado) {
    case EstadoLinha::Aguardando:
        return QStringLiteral("Aguardando...");
    case EstadoLinha::Convertendo:
        return QStringLiteral("Convertendo...");
    case EstadoLinha::Aguarde:
        return QStringLiteral("Aguarde...");
    case EstadoLinha::Concluido:
        return QStringLiteral("Concluído");
    case EstadoLinha::Falha:
        break;
    }
    return QStringLiteral("Falha!");
}

} // namespace

// The base is initialised before the members, so familia.formulario is read before the move
// empties the parameter; after that only m_familia may be used. m_lote gets references to this
// window and to m_motor and merely stores them.
FrmConversor::FrmConversor(FamiliaConversor familia, IMediaHost* principal)
    : Form(ArquivoFormulario(familia.formulario)),
      m_familia(std::move(familia)),
      m_motor(*this, QStringLiteral("FFMPEGEx")),
      m_lote(*this, m_motor, PastaPrograma(), principal)
{
}

FrmConversor::~FrmConversor()
{
    // Unloading here, and not in the base destructor, means that this class's members and handlers
    // still exist while the form goes down.
    if (isLoaded())
        Unload(plat::forms::vbAppWindows);
}

// ---- controls ----

vellumark::USButton* FrmConversor::USBtn(int index) const
{
    return control<vellumark::USButton>(QStringLiteral("USBtn"), index);
}

vellumark::USCheckBox* FrmConversor::USCheck(int index) const
{
    // A negative index stands for an option that the family does not have. The null it gives makes
    // Marcada answer false and lets the setters pass over the box.
    return index < 0 ? nullptr : control<vellumark::USCheckBox>(QStringLiteral("USCheck"), index);
}

vellumark::USFlexGrid* FrmConversor::GridArquivos() const
{
    return control<vellumark::USFlexGrid>(QStringLiteral("GridArquivos"));
}

vellumark::USComboBox* FrmConversor::txtFormato() const
{
    return control<vellumark::USComboBox>(QStringLiteral("txtFormato"));
}

vellumark::USTextBox* FrmConversor::txtDestino() const
{
    return control<vellumark::USTextBox>(QStringLiteral("txtDestino"));
}

vellumark::USLabel* FrmConversor::lblLog() const
{
    return control<vellumark::USLabel>(QStringLiteral("lblLog"));
}

PanelX* FrmConversor::PanelX1() const
{
    return control<PanelX>(QStringLiteral("PanelX1"));
}

vellumark::USProgressBar* FrmConversor::prgTotalProgress() const
{
    return control<vellumark::USProgressBar>(QStringLiteral("prgTotalProgress"));
}

FFMPEG* FrmConversor::FFMPEGEx() const
{
    return m_motor.Controle();
}

bool FrmConversor::Ocupado() const
{
    return m_lote.EmAndamento();
}

void FrmConversor::MarcarDesligamento()
{
    // Works during a batch too: ModoConversao does not lock this box, and the batch reads it
    // through Desligar only as it ends.
    if (vellumark::USCheckBox* caixa = USCheck(m_familia.opcaoDesligar))
        caixa->setValue(1);
}

bool FrmConversor::Marcada(int index) const
{
    const vellumark::USCheckBox* caixa = USCheck(index);
    return caixa && caixa->Value() != 0;
}

int32_t FrmConversor::Caixa(const QString& texto, int32_t botoes, int32_t espera, bool semEspera, const std::function<bool()>& pertinente)
{
    // The one way to a message box in this class. The button set arrives as a plain number,
    // because the batch's interface and the list helpers pass it so, and semEspera chooses a box
    // that does not hold its caller.
    return showBox(texto, {.buttons = static_cast<caixas::Botoes>(botoes),
                           .title = kTituloAplicacao.toString(),
                           .waitMs = espera,
                           .modeless = semEspera,
                           .owner = hWnd(),
                           .relevant = pertinente});
}

void FrmConversor::AvisoOcupado(const QString& texto)
{
    // Shown while a run pumps the loop: a box of its own loop would hold
    // the batch until it closed.
    Caixa(texto, Aviso, kEsperaOcupado, true);
}

void FrmConversor::AvisoOcupado()
{
    // Replaces the interface's default, which goes through Mensagem and so would show a box that
    // the caller waits for.
    AvisoOcupado(kOcupado);
}

bool FrmConversor::ListaVazia()
{
    // A missing grid counts as an empty list. The test shows the refusal itself, so it belongs
    // only where a command is about to be turned down.
    const vellumark::USFlexGrid* grid = GridArquivos();
    if (grid && grid->ListCount() > 0)
        return false;
    Caixa(kListaVazia, Aviso);
    return true;
}

// ---- form events ----

void FrmConversor::connectEvents()
{
    // Every button of the form file's array, whatever its index.
    for (plat::forms::Control* c : Controls()) {
        if (auto* botao = dynamic_cast<vellumark::USButton*>(c); botao && botao->Name() == QLatin1String("USBtn")) {
            // Copied into the handler, since the loop's variables are gone by the time of the
            // click. An index that USBtn_Click has no branch for is reported there.
            const int i = botao->Index();
            botao->Click.connect([this, i] { USBtn_Click(i); });
        }
    }
    if (vellumark::USFlexGrid* grid = GridArquivos()) {
        grid->KeyDown.connect([this](int16_t& KeyCode, int16_t& Shift) { GridArquivos_KeyDown(KeyCode, Shift); });
        grid->OLEDragDrop.connect([this](plat::forms::DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&) {
            GridArquivos_OLEDragDrop(Data);
        });
    }
    // The controls are new on each load: the engine binds to this one, and
    // the batch hears it through the engine's interface.
    m_motor.LigarControle();
    // m_motor is a member and outlives a load, unlike the controls. Without the disconnects a
    // second load would leave two handlers, and each event would reach the batch twice.
    m_motor.ProgressoConversao.disconnectAll();
    m_motor.ErroConversao.disconnectAll();
    m_motor.ProgressoConversao.connect(
        [this](int16_t Porcentagem, const QString& Mensagem) { FFMPEGEx_ProgressoConversao(Porcentagem, Mensagem); });
    m_motor.ErroConversao.connect([this](int32_t Codigo, const QString& Mensagem) { FFMPEGEx_ErroConversao(Codigo, Mensagem); });
}

void FrmConversor::Form_Load()
{
    // Set outside the guarded part, so that Ativa does not depend on how the filling of the
    // controls goes.
    m_carregado = true;
    plat::guard(false, [&] {
        vellumark::USComboBox* formatos = txtFormato();
        FFMPEG* motor = FFMPEGEx();
        if (formatos && motor) {
            // Must be the presets file that ConversaoLote gives the engine: the label picked from
            // this list is what the engine later receives through setFormato.
            const QString presets = PastaPrograma() + QStringLiteral("/Config/mwrapper.xml");
            if (m_familia.somenteAudio)
                motor->PreencherFormatosAudio(*formatos, presets);
            else
                motor->PreencherFormatosAudioVideo(*formatos, presets);
            // Follows the filling of the list and brings back the format that ModoConversao saved
            // when the last batch began.
            formatos->setText(CarregarPropriedade(m_familia.ajusteFormato));
        }
        if (vellumark::USTextBox* destino = txtDestino())
            destino->setText(CarregarPropriedade(ajustes::PastaConvertidos));
        if (vellumark::USFlexGrid* grid = GridArquivos()) {
            grid->setRowCheckBoxes(true);
            grid->ColumnsForceFit();
        }
        if (vellumark::USButton* converter = USBtn(0))
            converter->LoadImage_FromFile(ArquivoMidia(QStringLiteral("Video.png")));
        if (vellumark::USForm* moldura = control<vellumark::USForm>(QStringLiteral("USForm1")))
            moldura->CenterOnScreenEx();
        return true;
    });
}

void FrmConversor::Form_Activate()
{
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void FrmConversor::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    plat::guard(false, [&] {
        NavegacaoTeclado(*this, KeyCode);
        return true;
    });
}

void FrmConversor::Form_QueryUnload(int16_t& Cancel, int16_t&)
{
    // A batch still needs its window, so the close is refused while one runs. The batch's own
    // Descarregar gets through, because Encerrar is called with the stage already back at Parado.
    if (!Ocupado())
        return;
    Cancel = 1;
    AvisoOcupado(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado. Por favor <u>cancele a conversão</u>."));
}

void FrmConversor::Form_Unload(int16_t&)
{
    // From here on Ativa answers false, and the batch stops at its next test of it.
    m_carregado = false;
}

// ---- commands ----

void FrmConversor::USBtn_Click(int Index)
{
    try {
        // Handled before the busy test, because during a batch this same button is the cancel
        // command and Comando has to see the click.
        if (Index == 0) {
            // On a stack of its own: its waits (the engine's runs, its
            // boxes) neither hold nor are held by another window's.
            plat::RunAsWork([this, pedido = Pedido()] {
                // The work catches for itself, as it runs on another stack than the one that holds
                // the outer try.
                try {
                    m_lote.Comando(pedido);
                } catch (const std::exception& e) {
                    TratarErro(Name(), QStringLiteral("USBtn_Click(0)"), e);
                }
            });
            return;
        }
        if (Ocupado()) {
            AvisoOcupado();
            return;
        }
        // Index 1 closes and 2 picks the folder; the others go to the shared list commands, where
        // false means that the index is not theirs either.
        if (Index == 1)
            Unload(plat::forms::vbFormCode);
        else if (Index == 2)
            EscolherDestino();
        else if (!CliqueBotaoLista(int16_t(Index), Lista(),
                                   {hWnd(), m_familia.ajustePastaAbrir,
                                    QStringLiteral("Arquivos suportados|*.3g2;*.3gp;*.avi;*.flv;*.flac;*.m4a;*.mkv;*.mov;*.mp3;*.mp4;*.mpeg;"
                                                   "*.mpg;*.rm;*.rmvb;*.swf;*.vob;*.wma;*.wmv;*.wav;*.ogg"),
                                    QStringLiteral("::. Abrir arquivo de áudio ou vídeo")}))
            // A button of the form file without its branch here is a fault
            // of the program: said as one, not a click that does nothing.
            TratarErro(Name(), QStringLiteral("USBtn_Click(%1)").arg(Index), std::logic_error("USBtn without a handler"));
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("USBtn_Click(%1)").arg(Index), e);
    }
}

void FrmConversor::EscolherDestino()
{
    const QVariant escolhida =
        vellumark::VL().VL_SelecionarPasta(hWnd(),
                                           QStringLiteral("Selecione o local de destino do arquivo. O arquivo convertido "
                                                          "será salvo neste local!"),
                                           CarregarPropriedade(ajustes::PastaConvertidos), true);
    QString pasta = escolhida.toString().trimmed();
    // An empty path means that no folder was chosen. The window may also have gone while the
    // picker was open, and then its controls must not be touched.
    if (pasta.isEmpty() || !isLoaded())
        return;
    // The converter would make another folder of that name.
    if (const QString aviso = AvisoNomeIlegivel(pasta, false); !aviso.isEmpty()) {
        Caixa(aviso, caixas::Aviso);
        return;
    }
    // NomeSaida joins folder and name without a separator: "/home/Videos" would give
    // "/home/Videosclip", while "/home/Videos/" gives "/home/Videos/clip".
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    if (vellumark::USTextBox* destino = txtDestino())
        destino->setText(pasta);
    // The same setting fills the text box at the next load and is what the batch passes to the
    // engine on each run.
    SalvarPropriedade(ajustes::PastaConvertidos, pasta);
}

ListaArquivos FrmConversor::Lista()
{
    // The callbacks share one set of rules among the buttons, a drop and the Delete key. The grid
    // is looked up at each call, not stored, so a window unloaded under a box gives null instead
    // of an old pointer. They hold this window's address and must not outlive it.
    return {[this]() -> vellumark::USFlexGrid* { return isLoaded() ? GridArquivos() : nullptr; },
            ExtensaoMidiaValida,
            caixas::ArquivoExiste,
            [this](bool precisaLinhas) {
                // True means refuse, with the reason already shown. Being busy is tested first, so
                // a running batch is named even when the list is empty; the empty list matters
                // only to commands that need rows.
                if (Ocupado()) {
                    AvisoOcupado();
                    return true;
                }
                return precisaLinhas && ListaVazia();
            },
            [this](const QString& texto, int32_t botoes) { return Caixa(texto, botoes); },
            {}};
}

void FrmConversor::GridArquivos_OLEDragDrop(plat::forms::DataObject& Data)
{
    try {
        IncluirSoltos(Lista(), Data);
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("GridArquivos_OLEDragDrop()"), e);
    }
}

void FrmConversor::GridArquivos_KeyDown(int16_t& KeyCode, int16_t&)
{
    try {
        if (KeyCode == kTeclaDelete)
            RemoverAtual(Lista());
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("GridArquivos_KeyDown(%1)").arg(KeyCode), e);
    }
}

// ---- engine events ----

void FrmConversor::FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem)
{
    plat::guard(false, [&] {
        // Arrives nested inside the engine run that Converter waits for. The batch adds the row
        // count and answers through Progresso and Status of this window.
        m_lote.ProgressoConversao(Porcentagem, Mensagem);
        return true;
    });
}

void FrmConversor::FFMPEGEx_ErroConversao(int32_t Codigo, const QString& Mensagem)
{
    plat::guard(false, [&] {
        m_lote.ErroConversao(Codigo, Mensagem);
        return true;
    });
}

// ---- the batch's window ----

bool FrmConversor::Ativa() const
{
    // Both are needed: the form must be loaded, and Form_Load must have begun without Form_Unload
    // having come since.
    return isLoaded() && m_carregado;
}

int32_t FrmConversor::Linhas() const
{
    const vellumark::USFlexGrid* grid = GridArquivos();
    // Without a grid the count is 0, so the batch's loops over the rows simply do not run.
    return grid ? grid->ListCount() : 0;
}

QString FrmConversor::Arquivo(int32_t linha) const
{
    const vellumark::USFlexGrid* grid = GridArquivos();
    return grid ? grid->CellText(linha, 0) : QString();
}

QString FrmConversor::Marca(int32_t linha) const
{
    const vellumark::USFlexGrid* grid = GridArquivos();
    // An empty tag, also the answer without a grid, is what the final check takes as a failed row.
    return grid ? grid->RowTag(linha) : QString();
}

void FrmConversor::setMarca(int32_t linha, const QString& valor)
{
    if (vellumark::USFlexGrid* grid = GridArquivos())
        grid->setRowTag(linha, valor);
}

void FrmConversor::setEstado(int32_t linha, EstadoLinha estado)
{
    vellumark::USFlexGrid* grid = GridArquivos();
    if (!grid)
        return;
    // Bold, strikethrough and colour are written for both outcomes, not just switched on, so a row
    // that failed in an earlier batch loses its red and its line when it returns to Aguardando.
    const bool falha = estado == EstadoLinha::Falha;
    grid->setCellText(linha, 3, textoEstado(estado));
    grid->setCellFontBold(linha, 3, estado == EstadoLinha::Aguarde || estado == EstadoLinha::Concluido);
    grid->setCellFontStrikethrough(linha, 0, falha);
    grid->setRowForeColor(linha, falha ? colours::Red : colours::Black);
}

void FrmConversor::setLinhaAtual(int32_t linha)
{
    if (vellumark::USFlexGrid* grid = GridArquivos())
        grid->setRow(linha);
}

PedidoConversao FrmConversor::Pedido() const
{
    PedidoConversao pedido;
    if (const vellumark::USTextBox* destino = txtDestino())
        pedido.destino = destino->Text();
    if (const vellumark::USComboBox* formatos = txtFormato())
        pedido.formato = formatos->Text();
    pedido.juntar = Marcada(m_familia.opcaoJuntar);
    // Left without a value when the family has no such option, and the batch then does not call
    // setDesabilitarAudio. That differs from an unticked box, which passes false on.
    if (m_familia.opcaoAudio >= 0)
        pedido.removerAudio = Marcada(m_familia.opcaoAudio);
    return pedido;
}

bool FrmConversor::Desligar() const
{
    return Marcada(m_familia.opcaoDesligar);
}

void FrmConversor::ModoConversao(bool convertendo)
{
    if (vellumark::USProgressBar* barra = prgTotalProgress()) {
        // Done on both switches, so neither the start nor the end of a batch shows the progress of
        // the one before.
        barra->TaskBar_SetProgressState(static_cast<intptr_t>(hWnd()), vellumark::ENUM_TASKBAR::TASKBAR_NOPROGRESS);
        barra->setValue(0);
    }
    Status(QStringLiteral("..."));
    if (!isLoaded())
        return;
    if (vellumark::USButton* botao = USBtn(0)) {
        botao->setCaption(convertendo ? QStringLiteral("&Cancelar") : QStringLiteral("&Converter"));
        botao->LoadImage_FromFile(ArquivoMidia(convertendo ? QStringLiteral("Cancel.png") : QStringLiteral("Video.png")));
        botao->setToolTipTitle(convertendo ? QStringLiteral("Cancelar") : QStringLiteral("Converter"));
        botao->setToolTipDescription(convertendo ? QStringLiteral("Clique neste botão para cancelar a conversão dos arquivos")
                                                 : QStringLiteral("Clique neste botão para converter os arquivos"));
    }
    // The options the batch reads stay as they were while it runs.
    for (const int travada : {m_familia.opcaoAudio, m_familia.opcaoJuntar})
        if (vellumark::USCheckBox* caixa = USCheck(travada))
            caixa->setEnabled(!convertendo);
    if (vellumark::USComboBox* formatos = txtFormato())
        formatos->setEnabled(!convertendo);
    // What follows prepares a new batch; on the way back to idle the rows must keep their states
    // and tags.
    if (!convertendo)
        return;
    if (vellumark::USFlexGrid* grid = GridArquivos()) {
        // Painting is held back while the rows change, and must be switched on again after the
        // loop.
        grid->setRedraw(false);
        for (int32_t linha = 0; linha < grid->ListCount(); ++linha) {
            setEstado(linha, EstadoLinha::Aguardando);
            // A tag left from an earlier batch would name an existing file, and the final check
            // would count a row that failed this time as done.
            grid->setRowTag(linha, QString());
        }
        grid->setRedraw(true);
    }
    SalvarPropriedade(m_familia.ajusteFormato, Pedido().formato);
}

void FrmConversor::Status(const QString& texto)
{
    vellumark::USLabel* rotulo = lblLog();
    const plat::forms::Shape* moldura = control<plat::forms::Shape>(QStringLiteral("Shapelbl"));
    if (!rotulo || !moldura)
        return;
    vellumark::LabelAdapter adaptador(
        *rotulo, [rotulo] { return rotulo->Caption(); }, [rotulo](const QString& t) { rotulo->setCaption(t); });
    // The width handed over is the shape's right edge: Left 100 and Width 400 give 500. The
    // adapter holds a bare pointer to the label and lives only for this call.
    CentralizarTexto(adaptador, static_cast<float>(moldura->Left() + moldura->Width()), texto);
}

void FrmConversor::Progresso(int16_t porcentagem)
{
    if (vellumark::USProgressBar* barra = prgTotalProgress()) {
        // Set with each report, because ModoConversao put the taskbar into its state without
        // progress.
        barra->TaskBar_SetProgressState(static_cast<intptr_t>(hWnd()), vellumark::ENUM_TASKBAR::TASKBAR_NORMAL);
        barra->setValue(porcentagem);
    }
}

int32_t FrmConversor::Mensagem(const QString& texto, int32_t botoes, int32_t espera, const std::function<bool()>& pertinente)
{
    // Waits for the answer, unlike AvisoOcupado: the batch goes on only by the button returned, or
    // by 0 once pertinente no longer holds.
    return Caixa(texto, botoes, espera, false, pertinente);
}

void FrmConversor::AbrirPasta(const QString& pasta)
{
    vellumark::VL().VL_AbrirPasta(pasta);
}

void FrmConversor::Descarregar()
{
    // Passes through Form_QueryUnload like a close by the user, so it works only once the batch no
    // longer counts as busy.
    Unload(plat::forms::vbFormCode);
}

} // namespace vidlark
