/*
 * Binds the burner form's controls to GravadorCDDVD, which holds the burning logic. connectEvents
 * creates that object only when the controls it needs are there, and LigarEventos then turns
 * control events into calls on it; without it the buttons, options and list do nothing. A burn
 * starts from a PedidoGravacao filled from the controls at the click. List commands pass through
 * ComandoLista, which reports the new rows to the logic afterwards. Since boxes and DoEvents let
 * other events run in between, m_gravador is tested again after them.
 */
#include "vidlark/media/burner/FrmGravadorCDDVD.h"

#include <QFile>

#include "platform/forms/Screen.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/FittedNames.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WorkStack.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/controls/panelx/PanelX.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/MotorFFMPEG.h"
#include "vidlark/media/PastaPrograma.h"
#include "vidlark/media/burner/BurnerProjects.h"
#include "vidlark/media/burner/GravadorCDDVD.h"

namespace vidlark::burner {

namespace {

constexpr int32_t kSaveFlags = 2625538;
constexpr int16_t kKeyDelete = 46;

QString folderOf(const BurnerServices& services)
{
    return services.programFolder.isEmpty() ? PastaPrograma() : services.programFolder;
}

} // namespace

QString FrmGravadorCDDVD::formFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Forms/FrmGravadorCDDVD.json");
}

// The base class is built first, so the form file's path is worked out before the services are
// moved into the member.
FrmGravadorCDDVD::FrmGravadorCDDVD(BurnerServices services) : Form(formFile(folderOf(services))), m_services(std::move(services))
{
    // Stores the resolved folder, so Form_Load can join onto it without asking again whether it
    // was left empty.
    m_services.programFolder = folderOf(m_services);
}

// Unloads while the logic still exists, because the unload handlers pass their events to it. The
// logic then goes before the form's base part, as it works on this window by reference.
FrmGravadorCDDVD::~FrmGravadorCDDVD()
{
    if (isLoaded())
        Unload();
    m_gravador.reset();
}

PanelX* FrmGravadorCDDVD::PanelX1() const
{
    return control<PanelX>(QStringLiteral("PanelX1"));
}

// Also false when connectEvents found controls missing and made no logic.
bool FrmGravadorCDDVD::Carregado() const
{
    return m_gravador && m_gravador->Carregado();
}

bool FrmGravadorCDDVD::Ocupado() const
{
    return m_gravador && m_gravador->Ocupado();
}

// LigarEventos uses the controls it looks up without testing them, so this check is what keeps it
// from a null pointer. A control newly wired there belongs here too. The indexed ones are text
// boxes 0 and 1, buttons 0 to 6 and one check box per option.
bool FrmGravadorCDDVD::ControlesCompletos() const
{
    if (!control<vellumark::USForm>(QStringLiteral("USForm1")) || !ListaSuspensa(ControleGravador::Projeto) || !ListaSuspensa(ControleGravador::Destino)
        || !ListaSuspensa(ControleGravador::Velocidade) || !GridArquivos() || !control<vellumark::USLabel>(QStringLiteral("lblLog"))
        || !control<plat::forms::Shape>(QStringLiteral("Shapelbl")) || !prgTotalProgress() || !control<plat::forms::Timer>(QStringLiteral("TimerUnload")))
        return false;
    for (int i = 0; i < 2; ++i) {
        if (!UTexto(i))
            return false;
    }
    for (int i = 0; i < 7; ++i) {
        if (!control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            return false;
    }
    for (const OpcaoGravador opcao : TodasOpcoes) {
        if (!Opcao(opcao))
            return false;
    }
    return true;
}

void FrmGravadorCDDVD::connectEvents()
{
    // Dropped before the check, so a form with missing controls ends up without logic instead of
    // keeping an earlier one.
    m_gravador.reset();
    if (!ControlesCompletos())
        return;
    // A converter factory in the services takes precedence; otherwise the engine works through the
    // form's FFMPEGEx control.
    std::unique_ptr<IMotorConversao> conversor =
        m_services.converter ? m_services.converter(*this) : std::make_unique<MotorFFMPEG>(*this, QStringLiteral("FFMPEGEx"));
    IJanelaGravador& janela = *this;
    m_gravador = std::make_unique<GravadorCDDVD>(janela, std::move(conversor), m_services);
    LigarEventos(*m_gravador);
}

void FrmGravadorCDDVD::LigarEventos(GravadorCDDVD& gravador)
{
    GravadorCDDVD* g = &gravador;
    // The handlers read the controls when the event fires, not when it is connected, so the logic
    // gets the value just chosen.
    ListaSuspensa(ControleGravador::Projeto)->Change.connect([this, g] { g->txtProjeto_Change(Projeto(), Preset()); });
    ListaSuspensa(ControleGravador::Destino)->Change.connect([this, g] { g->txtDispositivo_Change(Destino()); });
    ListaSuspensa(ControleGravador::Velocidade)->Change.connect([this, g] { g->txtVelocidadeEscrita_Change(TextoVelocidade()); });
    // The burn runs on a stack of its own: its waits (conversions, the
    // authoring, its boxes) neither hold nor are held by another window's.
    control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->Click.connect([this] { plat::RunAsWork([this] { USBtn_Click(0); }); });
    // The remaining buttons run directly on the caller's stack. The index is captured by copy, as
    // the loop variable is gone by the time of a click.
    for (int i = 1; i < 7; ++i)
        control<vellumark::USButton>(QStringLiteral("USBtn"), i)->Click.connect([this, i] { USBtn_Click(int16_t(i)); });
    for (const OpcaoGravador opcao : TodasOpcoes)
        Opcao(opcao)->Click.connect([this, opcao] { USCheck_Click(int16_t(opcao)); });
    UTexto(0)->Change.connect([this] { UTexto_Change(0); });
    GridArquivos()->KeyDown.connect([this](int16_t& KeyCode, int16_t& Shift) { GridArquivos_KeyDown(KeyCode, Shift); });
    GridArquivos()->OLEDragDrop.connect(
        [this](plat::forms::DataObject& Data, int32_t&, int16_t&, int16_t&, float&, float&) { GridArquivos_OLEDragDrop(Data); });
    control<plat::forms::Timer>(QStringLiteral("TimerUnload"))->Timer_.connect([g] { g->TimerUnload_Timer(); });
    // The logic owns the engine by now, so its events are reached through it; without an engine
    // there is nothing to connect.
    if (IMotorConversao* conversor = g->FFMPEGEx()) {
        conversor->ProgressoConversao.connect([g](int16_t p, const QString& m) { g->FFMPEGEx_ProgressoConversao(p, m); });
        conversor->ErroConversao.connect([g](int32_t c, const QString& m) { g->FFMPEGEx_ErroConversao(c, m); });
    }
}

// ---- the buttons and options ----

void FrmGravadorCDDVD::USBtn_Click(int16_t Index)
{
    // While the burn builds its project every button is held off.
    if (!m_gravador || m_gravador->CriandoProjeto())
        return;
    // Indexes 0, 1 and 2 are burn, leave and image file; 3 to 6 are the list buttons of
    // BotaoLista. Filter and title are taken from the project selected at the click. An exception
    // is reported here and doesn't travel on into the event code that called.
    try {
        if (Index == 0)
            Gravar_Click();
        else if (Index == 1)
            m_gravador->ComandoSair();
        else if (Index == 2)
            Imagem_Click();
        else
            ComandoLista([&](const ListaArquivos& lista) {
                CliqueBotaoLista(Index, lista, {hWnd(), ajustes::UltimaPastaAudioVideo, openFilter(Projeto()), openTitle(Projeto())});
            });
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("USBtn_Click(%1)").arg(Index), e);
    }
}

// Gathers the whole request in one go, so the logic gets values and not controls. A control that
// isn't found leaves its field at the default.
PedidoGravacao FrmGravadorCDDVD::Pedido() const
{
    PedidoGravacao pedido;
    pedido.projeto = Projeto();
    pedido.preset = Preset();
    pedido.arquivos = Arquivos();
    pedido.destino = Destino();
    // The speed goes in as its position in the list, while the Change event hands on its text.
    if (const auto* velocidades = ListaSuspensa(ControleGravador::Velocidade))
        pedido.velocidade = velocidades->ListIndex();
    for (const OpcaoGravador opcao : TodasOpcoes) {
        if (const auto* caixa = Opcao(opcao))
            pedido.opcoes.set(opcao, caixa->Value());
    }
    if (const auto* nome = UTexto(0))
        pedido.nomeDisco = nome->TextTrim();
    if (const auto* imagem = UTexto(1))
        pedido.arquivoImagem = imagem->Text();
    // The agreement holds for the name it was given for.
    if (pedido.arquivoImagem == m_imagemAceita.first)
        pedido.substituirImagem = m_imagemAceita.second;
    return pedido;
}

void FrmGravadorCDDVD::Gravar_Click()
{
    m_gravador->ComandoGravar(Pedido());
}

void FrmGravadorCDDVD::Imagem_Click()
{
    // Passes false because choosing the image file needs no rows in the list; the other grounds
    // for refusal still hold.
    if (!m_gravador->ListaRecusada(false))
        EscolherArquivoImagem();
}

// Lets the user choose the image file and takes it over only after every check has passed: length
// of the name, the added ".iso", a name that can't be read, and the logic's consent. A refusal at
// any step leaves the text box and the earlier agreement untouched.
void FrmGravadorCDDVD::EscolherArquivoImagem()
{
    vellumark::VL_COMMONDIALOGS dialog;
    dialog.sethWnd(hWnd());
    dialog.setPath(CarregarPropriedade(ajustes::PastaGravados));
    // The dialog asks nothing itself: it would ask about the name as typed,
    // and ".iso" may still be added to it.
    dialog.setFileFlags(kSaveFlags & ~vellumark::OFNtype::OVERWRITEPROMPT);
    dialog.setFilter(QStringLiteral("Arquivos de imagem (ISO)|*.iso"));
    dialog.DialogFile(2, QStringLiteral("::. Salvar arquivo de imagem (ISO)"));
    const QString caminho = dialog.FullPath().trimmed();
    if (!dialog.Cancel() && !caminho.isEmpty()) {
        // Remembered before the name is checked, so after a refusal the next dialog still opens in
        // the folder just visited.
        SalvarPropriedade(ajustes::PastaGravados, dialog.Path().trimmed());
        // Handles waiting events, which may change the window's state; that is why m_gravador is
        // tested anew from here on.
        plat::DoEvents();
        // A name typed too long is refused as typed; the ".iso" added to one
        // that holds takes its room from the end of the name.
        if (m_gravador && m_gravador->NomeDaImagemRecusado(caminho))
            return;
        // "/v/disco" becomes "/v/disco.iso", while "/v/disco.ISO" stays as it is, since the ending
        // is compared in lower case.
        const QString imagem = caminho.toLower().endsWith(QLatin1String(".iso")) ? caminho : plat::fittedName(caminho + QStringLiteral(".iso"));
        // The image would be written under another name.
        if (const QString aviso = AvisoNomeIlegivel(imagem, true); !aviso.isEmpty()) {
            if (m_gravador)
                m_gravador->Mensagem(aviso, caixas::Aviso, 0);
            return;
        }
        // Filled in by ImagemAceita; left empty, no agreement to replace a file goes with the
        // name.
        std::optional<plat::FileMark> substituir;
        if (!m_gravador || !m_gravador->ImagemAceita(imagem, substituir))
            return;
        if (auto* caixa = UTexto(1)) {
            // Text and agreement are set together, because Pedido passes the agreement on only
            // while the box still shows exactly this name.
            caixa->setText(imagem);
            m_imagemAceita = {imagem, substituir};
        }
    }
    plat::DoEvents();
}

void FrmGravadorCDDVD::GridArquivos_OLEDragDrop(plat::forms::DataObject& Data)
{
    try {
        ComandoLista([&](const ListaArquivos& lista) { IncluirSoltos(lista, Data); });
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("GridArquivos_OLEDragDrop()"), e);
    }
}

// Other keys pass through untouched; Delete takes the current row, whatever rows are ticked.
void FrmGravadorCDDVD::GridArquivos_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode != kKeyDelete || !m_gravador)
        return;
    try {
        ComandoLista([](const ListaArquivos& lista) { RemoverAtual(lista); });
    } catch (const std::exception& e) {
        TratarErro(Name(), QStringLiteral("GridArquivos_KeyDown(%1)").arg(KeyCode), e);
    }
}

void FrmGravadorCDDVD::USCheck_Click(int16_t Index)
{
    // The check box index doubles as the option's number, so the range is tested before the cast
    // to OpcaoGravador.
    if (m_gravador && Index >= int(PrimeiraOpcao) && Index <= int(UltimaOpcao))
        if (const auto* caixa = USCheck(Index))
            m_gravador->OpcaoAlterada(OpcaoGravador(Index), caixa->Value());
}

void FrmGravadorCDDVD::UTexto_Change(int16_t Index)
{
    // Only the disc name is reported as it changes; the image file's name in box 1 is read when
    // Pedido is built.
    if (Index != 0 || !m_gravador)
        return;
    if (const auto* nome = UTexto(0))
        m_gravador->NomeDiscoAlterado(nome->TextTrim());
}

// Tells the logic about the option itself, so the result doesn't depend on whether setting the
// value by code raises Click.
void FrmGravadorCDDVD::MarcarDesligamento()
{
    if (auto* desligar = Opcao(OpcaoGravador::Desligar)) {
        desligar->setValue(1);
        if (m_gravador)
            m_gravador->OpcaoAlterada(OpcaoGravador::Desligar, 1);
    }
}

ListaArquivos FrmGravadorCDDVD::Lista()
{
    // Grid and project are looked up at each call, so a command that waits in a box goes on with
    // the present state. The last member stays empty because ComandoLista puts its own there.
    return {[this]() -> vellumark::USFlexGrid* { return m_gravador ? GridArquivos() : nullptr; },
            [this](const QString& caminho) { return TipoArquivoSuportado(caminho, Projeto()); },
            [](const QString& caminho) { return vellumark::VL().VL_ArquivoExiste(caminho, false); },
            [this](bool precisaLinhas) { return m_gravador->ListaRecusada(precisaLinhas); },
            [this](const QString& texto, int32_t botoes) { return m_gravador->Mensagem(texto, botoes, 0); },
            {}};
}

// Runs one list command and reports at most once, however many rows it touched: five dropped files
// lead to a single ListaAlterada with the full list.
void FrmGravadorCDDVD::ComandoLista(const std::function<void(const ListaArquivos&)>& comando)
{
    // The command says so before it adds its rows: the logic hears of them
    // once they are in.
    bool alterada = false;
    ListaArquivos lista = Lista();
    // Refers to the local flag, so the command must finish with the list before it returns and not
    // keep a copy for later.
    lista.alterada = [&alterada] { alterada = true; };
    comando(lista);
    // Tested again because the command may have shown a dialog or box, and the logic may be gone
    // by its end.
    if (alterada && m_gravador)
        m_gravador->ListaAlterada(Arquivos());
}

void FrmGravadorCDDVD::Form_Load()
{
    if (!m_gravador)
        return;
    // The pictures of the buttons are the program's own files.
    const QString media = m_services.programFolder + QStringLiteral("/Media/");
    // Pairs of button index and picture; buttons 1, 5 and 6 get none here. A missing button is
    // passed over.
    const std::pair<int, const char*> pictures[] = {{0, "Burn.png"}, {2, "Folder.png"}, {3, "Add.png"}, {4, "Remove.png"}};
    for (const auto& [index, file] : pictures) {
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), index))
            button->LoadImage_FromFile(media + QLatin1String(file));
    }
    m_gravador->Form_Load();
}

void FrmGravadorCDDVD::Form_Activate()
{
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void FrmGravadorCDDVD::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

void FrmGravadorCDDVD::Form_QueryUnload(int16_t& Cancel, int16_t&)
{
    // Cancel is handed on by reference, so the logic can keep the window open by setting it.
    if (m_gravador)
        m_gravador->Form_QueryUnload(Cancel);
}

void FrmGravadorCDDVD::Form_Unload(int16_t&)
{
    // Only tells the logic; the object itself lives on until the destructor or the next
    // connectEvents, so code still running in it keeps its footing.
    if (m_gravador)
        m_gravador->Form_Unload();
}

} // namespace vidlark::burner
