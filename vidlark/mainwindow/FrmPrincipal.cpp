/*
 * Builds the main window's logic over its controls and passes events between the two.
 * connectEvents makes the ports, the MainWindowCore, the ribbon commands and the grid, tray and
 * panel commands, so it must have run before Form_Load, which uses the core without testing it.
 * Form_Load then fills the window in a fixed order, from icons and plug-in to databases, presets,
 * status line and banners. Afterwards the handlers only forward: the ribbon to RibbonCommands, the
 * pending timer to the core, the rest to MainWindowCommands. Closing goes through
 * Form_QueryUnload, which may refuse and otherwise saves the list, and then soltar, which detaches
 * the logic from the controls.
 */
#include "vidlark/mainwindow/FrmPrincipal.h"

#include <QFileInfo>

#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/Timer.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Folders.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "vellumark/controls/systray/USSysTray.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramIcon.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/modIcon.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/MotorFFMPEG.h"
#include "vidlark/mainwindow/CommandTable.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/EngineAdapters.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmPrincipalHost.h"
#include "vidlark/mainwindow/FrmUnload.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/RibbonPictures.h"
#include "vidlark/mainwindow/ShutDown.h"
#include "vidlark/mainwindow/ToolWindows.h"
#include "vidlark/services/Banner.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

namespace {

// At 15 twips to a pixel (96 dpi), 480 / 15 = 32 and 300 / 15 = 20.
constexpr int kIconeRibbon = 32; // pixels: the 480-twip pictures
constexpr int kIconeDica = 20;   // pixels: the 300-twip tip pictures


} // namespace

// Only stores its arguments. The core, the ports and the commands stay null until the form loads
// and connectEvents runs, which is why many handlers below test them first.
FrmPrincipal::FrmPrincipal(QString respostaLoginServidor, MainWindowServices services)
    : Form(programFormFile(QStringLiteral("FrmPrincipal"))), m_resposta(std::move(respostaLoginServidor)), m_services(std::move(services))
{
}

FrmPrincipal::~FrmPrincipal()
{
    // A window that goes away unloads without asking (nor saving): the
    // logic lets go of its controls before they go.
    soltar();
    // The add dialogs and the countdown window hold callbacks that capture this window, so they
    // are destroyed here, while its members are still whole.
    m_dialogos.clear();
    m_unload.reset();
}

// ---- Controls ----

vellumark::USForm* FrmPrincipal::USForm1() const
{
    // The accessors look the control up by name at each call and keep nothing. The result can be
    // null, so test it before use.
    return control<vellumark::USForm>(QStringLiteral("USForm1"));
}

vellumark::USRibbon* FrmPrincipal::USRibbonEx() const
{
    return control<vellumark::USRibbon>(QStringLiteral("USRibbonEx"));
}

vellumark::USFlexGrid* FrmPrincipal::GridDownloads() const
{
    return control<vellumark::USFlexGrid>(QStringLiteral("GridDownloads"));
}

vellumark::USLabel* FrmPrincipal::lblStatus() const
{
    return control<vellumark::USLabel>(QStringLiteral("lblStatus"));
}

vellumark::USCheckBox* FrmPrincipal::chkMinimizar() const
{
    return control<vellumark::USCheckBox>(QStringLiteral("chkMinimizar"));
}

vellumark::USCheckBox* FrmPrincipal::txtDesligarPC() const
{
    return control<vellumark::USCheckBox>(QStringLiteral("txtDesligarPC"));
}

vellumark::USProgressBar* FrmPrincipal::ProgressConv() const
{
    return control<vellumark::USProgressBar>(QStringLiteral("ProgressConv"));
}

vellumark::USProgressBar* FrmPrincipal::ProgressCopyMove() const
{
    return control<vellumark::USProgressBar>(QStringLiteral("ProgressCopyMove"));
}

vellumark::USSysTray* FrmPrincipal::USSysTrayEx() const
{
    return control<vellumark::USSysTray>(QStringLiteral("USSysTrayEx"));
}

DownloadCls* FrmPrincipal::DownFile() const
{
    // DownFile and FFMPEGEx are the engine controls that the download and conversion ports are
    // built on.
    return control<DownloadCls>(QStringLiteral("DownFile"));
}

FFMPEG* FrmPrincipal::FFMPEGEx() const
{
    return control<FFMPEG>(QStringLiteral("FFMPEGEx"));
}

// ---- Life ----

void FrmPrincipal::Abrir(const QString& linhaComando)
{
    // A window that is already loaded is not loaded twice; if loading fails, nothing is opened or
    // shown. After a successful load m_core exists, and the next call depends on that.
    if (!isLoaded() && !Load())
        return;
    AbrirListaInicial(*m_core, linhaComando);
    // Tested again because the window may have been unloaded while the list was being opened.
    if (isLoaded())
        Show();
}

// Creation order matters here: the ports come first, then the core that receives them, then the
// ribbon and window commands that work on the core.
void FrmPrincipal::connectEvents()
{
    // The logic and its ports, over the controls just made.
    m_grid = std::make_shared<FlexDownloadGrid>(GridDownloads());
    // The host gets a bare pointer to this window, which is why soltar has to detach it before the
    // window goes.
    m_host = std::make_shared<FrmPrincipalHost>(this);
    m_download = std::make_shared<DownloadClsEngine>(DownFile());
    // The conversion port takes the form and the control's name, where the download port takes the
    // control itself.
    m_converter = std::make_shared<MotorFFMPEG>(*this, QStringLiteral("FFMPEGEx"));
    m_copier = std::make_shared<CopyFileCopier>();
    const plat::Result<QString> downloads = plat::engineWorkFolder(QStringLiteral("download"));
    // The window keeps its own ports in the members, so that soltar can detach them, and hands the
    // core these interface copies. A service given to the constructor replaces the copy only: with
    // m_services.download set, the core uses that one while m_download still exists.
    std::shared_ptr<IDownloadEngine> download = m_download;
    std::shared_ptr<IMotorConversao> converter = m_converter;
    std::shared_ptr<IFileCopier> copier = m_copier;
    if (m_services.download)
        download = m_services.download;
    if (m_services.converter)
        converter = m_services.converter;
    if (m_services.copier)
        copier = m_services.copier;
    // When the download work folder can't be had, the core gets an empty path in its place and the
    // window still loads.
    m_core = MainWindowCore::create({m_grid, m_host, download, converter, copier, plat::programFolder(),
                                     plat::userDataFolder() + QStringLiteral("/ListaPessoal.Tb"), downloads.valueOr(QString())});
    // The list is read once the window has loaded: nothing writes its file before.
    m_core->ListaPorLer = true;
    // RibbonCommands shares the core and reaches this window through IRibbonWindow, for the
    // clipboard, the dialogs and the list menu.
    m_ribbon = std::make_unique<RibbonCommands>(m_core, *this);

    if (vellumark::USRibbon* ribbon = USRibbonEx())
        ribbon->ButtonClick.connect([this](int16_t index, int32_t, int32_t) { USRibbonEx_ButtonClick(index); });
    // FrmPrincipalHost::setTimerPendente switches this timer on and off; here only its tick is
    // connected.
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerPendente")))
        timer->Timer_.connect([this] { TimerPendente_Timer(); });
    if (auto* timer = control<plat::forms::Timer>(QStringLiteral("TimerDicas")))
        timer->Timer_.connect([this] { TimerDicas_Timer(); });
    // Has to be done before Form_Load shows the first tip, since TimerDicas_Timer does nothing
    // while m_commands is null.
    connectCommands();
}

std::array<IBanner*, 3> FrmPrincipal::banners() const
{
    return {control<Banner>(QStringLiteral("Banner1")), control<Banner>(QStringLiteral("Banner2")), control<Banner>(QStringLiteral("Banner3"))};
}

void FrmPrincipal::Form_Load()
{
    // A copy of the shared pointer, so that the logic lives until the end of this handler whatever
    // happens to the window meanwhile.
    const auto core = m_core;
    DescarregarSplash();
    // 1. Icons.
    DefinirIcone(hWnd(), QStringLiteral("EXEICON"), true);
    if (vellumark::USForm* frame = USForm1())
        frame->setIcon(plat::forms::StdPicture::fromSurface(iconResourcePicture(QStringLiteral("EXEICON"), 16)));
    // 2. The plug-in.
    std::shared_ptr<linkwell::IPlugin> plugin = m_services.plugin ? m_services.plugin : PluginLoader::CreatePlugin(caminhoPlugin());
    // There may be no plug-in at all; the core is then given null and the window loads without
    // one.
    if (plugin) {
        // The core owns the plug-in, so a handler holding the core by shared pointer would make a
        // cycle and neither would be freed. With the weak pointer, a loading report that comes
        // after the core has gone is dropped.
        const std::weak_ptr<MainWindowCore> weak = core;
        plugin->setHTTPLoadingHandler([weak](const QString& details) {
            if (const auto c = weak.lock())
                c->objHTTP_HTTPLoading(details);
        });
    }
    // The pointer is moved away here, so the loading handler has to be set before this line.
    core->setPlugin(std::move(plugin));
    // 3. The ribbon.
    preencherRibbon();
    // 4. The caption.
    if (vellumark::USForm* frame = USForm1())
        frame->setCaption(TituloJanela(false));
    // 5. The databases; 6. the supported-sites file.
    AbrirConexaoPrincipal();
    AbrirConexaoInfo();
    if (QFileInfo(caminhoSitesSuportados()).isFile())
        AtualizarSitesSuportados(caminhoSitesSuportados());
    // 7. The first tip.
    for (int i = 0; i < 4; ++i)
        if (auto* picture = control<vellumark::ZIDurirIdodi>(QStringLiteral("imgDicas"), i))
            picture->LoadImage_FromStdPicture(plat::forms::StdPicture::fromSurface(ImagemDica(i, kIconeDica)));
    // Called directly so that a tip is there at once, without waiting for the timer's first tick.
    // The tip pictures are loaded just above.
    TimerDicas_Timer();
    // 8. The presets, and copying the download as it came, so that a row
    // may be given it back.
    if (FFMPEG* engine = FFMPEGEx())
        if (auto* presets = control<vellumark::USComboBox>(QStringLiteral("txtFormato"))) {
            // The combo box filled here is the same txtFormato that step 10 binds to the grid as
            // the editor of column 1.
            engine->PreencherFormatosAudioVideo(*presets, plat::programFolder() + QStringLiteral("/Config/mwrapper.xml"));
            // Added before Order is called, so that the ordering takes in this entry as well.
            presets->AddItem(kNaoConverter);
            presets->Order();
        }
    // 9. The tray option (no click: nothing is saved).
    if (vellumark::USCheckBox* box = chkMinimizar())
        box->setValue(CarregarPropriedade(ajustes::MinimizarBandeja));
    // 10. The grid's editors.
    if (vellumark::USFlexGrid* grid = GridDownloads()) {
        // Column 0 is edited with the title box and column 1 with the preset list.
        grid->BindControl(0, control(QStringLiteral("txtTitulo")));
        grid->BindControl(1, control(QStringLiteral("txtFormato")));
    }
    // Placed at run time because each label's position depends on the widths of those before it.
    alinharOpcoes();
    // 11. The status line.
    m_host->MostrarStatus(TituloJanela(true).toUpper());
    core->AtualizaEstatisticas();
    // 12. Banners and the central server's notice.
    CarregarBanners(m_resposta, banners(), [] { return vellumark::VL().VL_InternetOnline(); }, *m_host);
    // 13. Centred on the screen.
    if (vellumark::USForm* frame = USForm1())
        frame->CenterOnScreenEx();
}

void FrmPrincipal::alinharOpcoes()
{
    // "(Alterar local, Copiar para, Mover para)" after the caption, each
    // label as wide as its text.
    const plat::forms::Control* titulo = control(QStringLiteral("lblLocalTitulo"));
    if (!titulo)
        return;
    // x is the left edge of the next label, starting 60 units after the caption. With the caption
    // at 1200 and 900 wide, the first label goes to 1200 + 900 + 60 = 2160.
    int32_t x = titulo->Left() + titulo->Width() + 60;
    // Moves a label to x, keeping its top and size, and advances x by its width: a label 100 wide
    // at 2160 puts the next one at 2260. A missing label takes no room, so the rest close up.
    auto place = [&x](plat::forms::Control* label) {
        if (!label)
            return;
        label->Move(x, label->Top(), label->Width(), label->Height());
        x += label->Width();
    };
    // Four separators enclose three options. The order is lblParenteses 0, lblOpcao 0,
    // lblParenteses 1, lblOpcao 1, lblParenteses 2, lblOpcao 2, and the last separator after the
    // loop.
    for (int i = 0; i < 3; ++i) {
        place(control(QStringLiteral("lblParenteses"), i));
        place(control(QStringLiteral("lblOpcao"), i));
    }
    place(control(QStringLiteral("lblParenteses"), 3));
}

void FrmPrincipal::preencherRibbon()
{
    vellumark::USRibbon* ribbon = USRibbonEx();
    if (!ribbon)
        return;
    ribbon->AddTab(0, QStringLiteral("Principal"));
    // All categories go on tab 0 and are added before the buttons, which name their category by
    // number.
    for (int16_t i = 0; i < static_cast<int16_t>(std::size(kCategoriasRibbon)); ++i)
        ribbon->AddCat(i, 0, QString::fromUtf16(kCategoriasRibbon[i]), false);
    std::vector<plat::forms::Control*> pictures;
    // Counts the buttons across all categories, so the img array follows the order of
    // BotoesRibbon: img(0) gets the first button's picture, img(1) the second's.
    int k = 0;
    for (const Comando* b : BotoesRibbon()) {
        ribbon->AddButton(b->botao, b->categoria, QString::fromUtf16(b->legendaBotao));
        if (auto* picture = control<vellumark::ZIDurirIdodi>(QStringLiteral("img"), k++)) {
            picture->LoadImage_FromStdPicture(plat::forms::StdPicture::fromSurface(ImagemBotaoRibbon(b->figura, kIconeRibbon)));
            pictures.push_back(picture);
        }
    }
    // Bound once, after the loop, when the pictures have been loaded and the list is complete.
    ribbon->BindPictureArray(pictures);
}

void FrmPrincipal::Form_Activate()
{
    // Ends the hourglass that AbrirAdicionar and MostrarJanela set before opening another window.
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void FrmPrincipal::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    // The cell editor has first call on a key. One it uses is set to 0, so that it isn't handled a
    // second time, and skips the keyboard navigation.
    if (m_commands && m_commands->EditorTecla(KeyCode)) {
        KeyCode = 0;
        return;
    }
    NavegacaoTeclado(*this, KeyCode);
}

void FrmPrincipal::Form_Resize()
{
    // The size is put back first, so that the commands' own resize work sees the final one.
    manterTamanho();
    if (m_commands)
        m_commands->Form_Resize();
}

void FrmPrincipal::manterTamanho()
{
    // Only a window in the normal state (0) is put back to its size; a minimised or maximised one
    // is left as it is.
    if (WindowState() != 0)
        return;
    // The current size is the fallback, so a form file without Width or Height compares equal and
    // leaves that dimension alone.
    const int32_t largura = definition().properties.readLong(QStringLiteral("Width"), Width());
    const int32_t altura = definition().properties.readLong(QStringLiteral("Height"), Height());
    // Moves only on a difference. If the move raises another resize, that pass finds the design
    // size and stops.
    if (Width() != largura || Height() != altura)
        Move(Left(), Top(), largura, altura);
}

void FrmPrincipal::Form_QueryUnload(int16_t& Cancel, int16_t&)
{
    // Held locally so that the logic outlasts the box and the unloading of other forms below.
    // Without a core there is nothing to ask or save, and the close goes ahead.
    const auto core = m_core;
    if (!core)
        return;
    // An empty reason means that the window may close.
    const QString motivo = MotivoParaNaoFechar(*core);
    if (!motivo.isEmpty()) {
        // A note of this window that holds nothing: the work that keeps it
        // open goes on under it (its wait is below this handler).
        showBox(motivo, {.buttons = caixas::Aviso, .title = TituloJanela(false), .modeless = true, .owner = hWnd()});
        // A nonzero Cancel keeps the window open; the return skips the saving and closing below,
        // so the running work keeps its list and databases.
        Cancel = 1;
        return;
    }
    // The other forms go first, then the list is written, and the database connections close last.
    // Saving belongs here and not in soltar, which also runs when the window is destroyed without
    // being asked.
    DescarregarFormularios(this);
    core->ExportarTb(core->CaminhoLista);
    FecharConexoes();
}

void FrmPrincipal::Form_Unload(int16_t&)
{
    soltar();
}

// Runs from Form_Unload and again from the destructor, and the pointers aren't cleared in between,
// so each detach must bear being called twice. Each port is tested because a window that never
// loaded has none. m_copier isn't here: it was built without any control.
void FrmPrincipal::soltar()
{
    if (m_core) {
        // The plug-in is taken away while the core is still attached to its ports.
        m_core->setPlugin(nullptr);
        m_core->detach();
    }
    if (m_grid)
        m_grid->detach();
    if (m_host)
        m_host->detach();
    if (m_download)
        m_download->detach();
    if (m_converter)
        m_converter->detach();
}

// ---- Handlers ----

void FrmPrincipal::USRibbonEx_ButtonClick(int16_t Index)
{
    if (m_ribbon)
        m_ribbon->ButtonClick(Index);
}

void FrmPrincipal::TimerPendente_Timer()
{
    // The local copy keeps the logic alive until the call returns, even if the window is destroyed
    // during it.
    if (const auto core = m_core)
        core->TimerPendente_Timer();
}

void FrmPrincipal::TimerDicas_Timer()
{
    if (m_commands)
        m_commands->TimerDicas_Timer();
}

// ---- What other windows call ----

void FrmPrincipal::AddLink(const QString& Url, const QString& Titulo, const QString& Formato, const QString& Local, const QString& Copia,
                           const QString& Codigo, bool Iniciar)
{
    // Another window may call after this one has unloaded: the core can still exist then, but
    // detached from its controls. Such a call is ignored without a message, here and in the
    // methods that follow.
    if (const auto core = m_core; core && core->attached())
        core->AddLink(Url, Titulo, Formato, Local, Copia, Codigo, Iniciar);
}

void FrmPrincipal::RemoverUrl()
{
    if (const auto core = m_core; core && core->attached())
        core->RemoverUrl();
}

void FrmPrincipal::AtualizaEstatisticas()
{
    if (const auto core = m_core; core && core->attached())
        core->AtualizaEstatisticas();
}

void FrmPrincipal::CarregarNovo()
{
    if (m_ribbon && m_core && m_core->attached())
        m_ribbon->CarregarNovo();
}

void FrmPrincipal::VerificarDesligamento()
{
    // The vidlark:: prefix below is needed, because the bare name would find this method and not
    // the free function. That function gets three actions: ask whether work is running, tick the
    // option, start the countdown.
    const auto core = m_core;
    if (!core || !core->attached())
        return;
    // The queue's work: a copy or move the user started is not, and the
    // close at the countdown's end waits for it.
    vidlark::VerificarDesligamento({[core] {
                                        // Engine work, a run and its finishing stage count as
                                        // busy.
                                        return core->EmCurso().algum(
                                            kMotores.com(Trabalho::Execucao).com(Trabalho::Finalizacao));
                                    },
                                    [this] {
                                        // Ticks the box that FrmPrincipalHost::DesligarAoConcluir
                                        // reads, so the request is remembered while the work goes
                                        // on.
                                        if (vellumark::USCheckBox* box = txtDesligarPC())
                                            box->setValue(1);
                                    },
                                    [this] {
                                        // The countdown window is made at the first request and
                                        // used again after that. Its two actions bring this window
                                        // back or complete the shut-down.
                                        if (!m_unload)
                                            m_unload = std::make_unique<FrmUnload>(FrmUnload::Acoes{[this] { Show(); },
                                                                                                    [this] { ConcluirDesligamento(*this); }});
                                        // This window is hidden, not unloaded, so that the first
                                        // action can show it again.
                                        Hide();
                                        m_unload->Show();
                                    }});
}

bool FrmPrincipal::NaBandeja() const
{
    // State 1 is minimised. That alone isn't enough: the option must be ticked and the icon really
    // shown, so a window minimised to the taskbar gives false.
    if (!isLoaded() || WindowState() != 1)
        return false;
    const vellumark::USCheckBox* box = chkMinimizar();
    const vellumark::USSysTray* tray = USSysTrayEx();
    return box && box->Value() != 0 && tray && tray->IconShown();
}

void FrmPrincipal::BalloonTipShow(const QString& Title, const QString& Message, int32_t Style, int32_t TimeOut)
{
    if (vellumark::USSysTray* tray = USSysTrayEx())
        tray->BalloonTipShow(Title, Message, static_cast<vellumark::ENUM_BALLON_ICONS>(Style), TimeOut);
}

// ---- IRibbonWindow ----

bool FrmPrincipal::TextoAreaTransferencia(QString& texto)
{
    // Returns true whatever the clipboard gave, so the caller has to judge the text itself.
    texto = plat::clipboardText();
    return true;
}

void FrmPrincipal::AbrirAdicionar(const QString& endereco, int32_t posicao)
{
    // Closed dialogs are freed here, when the next one opens, and not from their own closing, so
    // no dialog is destroyed inside one of its handlers.
    limparDialogos();
    auto dialogo = std::make_unique<FrmAdicionarArquivo>(
        [this](const QString& u, const QString& t, const QString& f, const QString& l, const QString& c, const QString& k, bool i) {
            AddLink(u, t, f, l, c, k, i);
        });
    // Taken before the move, which leaves dialogo empty.
    FrmAdicionarArquivo* shown = dialogo.get();
    m_dialogos.push_back(std::move(dialogo));
    plat::forms::Screen().setMousePointer(pointers::Hourglass);
    shown->ExibirComUrl(endereco, this);
    // Cascades dialogs opened together: position 0 stays put, position 3 moves 300 units right and
    // down. The dialog may already have closed, hence the isLoaded test.
    if (posicao > 0 && shown->isLoaded())
        shown->Move(shown->Left() + posicao * 100, shown->Top() + posicao * 100);
}

bool FrmPrincipal::MenuDaLista()
{
    // False tells the caller that no menu was shown, as the commands don't exist before load.
    if (!m_commands)
        return false;
    m_commands->ShowMenuPop();
    return true;
}

void FrmPrincipal::MostrarJanela(const ToolWindow& janela)
{
    plat::forms::Screen().setMousePointer(pointers::Hourglass);
    janela.Mostrar(this);
}

void FrmPrincipal::DoEvents()
{
    // Without the plat:: prefix this would call itself without end.
    plat::DoEvents();
}

std::vector<FrmAdicionarArquivo*> FrmPrincipal::dialogosAdicionar() const
{
    // Dialogs that have closed stay in m_dialogos until limparDialogos runs, so they are filtered
    // out. The pointers are borrowed: don't keep them past the next AbrirAdicionar.
    std::vector<FrmAdicionarArquivo*> open;
    for (const auto& d : m_dialogos)
        if (d->isLoaded())
            open.push_back(d.get());
    return open;
}

void FrmPrincipal::limparDialogos()
{
    std::erase_if(m_dialogos, [](const std::unique_ptr<FrmAdicionarArquivo>& d) { return !d->isLoaded(); });
}

} // namespace vidlark

namespace vidlark {

void FrmPrincipal::connectCommands()
{
    m_commands = std::make_unique<MainWindowCommands>(*this, m_services);
    // The handlers below capture this bare pointer, so the commands object must not be replaced or
    // freed while the controls can still raise events.
    MainWindowCommands* c = m_commands.get();
    if (vellumark::USFlexGrid* grid = GridDownloads()) {
        // cancel is passed by reference, so the command can refuse the edit; AfterEdit passes the
        // value the same way, which lets it be changed too.
        grid->BeforeEdit.connect([c](int32_t row, int32_t col, bool& cancel) { c->GridDownloads_BeforeEdit(row, col, cancel); });
        grid->AfterEdit.connect([c](int32_t row, int32_t col, QString& value, bool& cancel) { c->GridDownloads_AfterEdit(row, col, value, cancel); });
        grid->Click.connect([c] { c->GridDownloads_Click(); });
        grid->KeyDown.connect([c](int16_t& key, int16_t& shift) { c->GridDownloads_KeyDown(key, shift); });
        grid->MouseDown.connect([c](int16_t& button, int16_t&, float&, float&) { c->GridDownloads_MouseDown(button); });
        grid->OLEDragDrop.connect(
            [c](plat::forms::DataObject& data, int32_t&, int16_t&, int16_t&, float&, float&) { c->GridDownloads_OLEDragDrop(data); });
        grid->SelectionChanged.connect([c] { c->GridDownloads_SelectionChanged(); });
        grid->SortComplete.connect([c] { c->GridDownloads_SortComplete(); });
    }
    if (auto* titulo = control<vellumark::USTextBox>(QStringLiteral("txtTitulo"))) {
        titulo->ButtonClick.connect([c] { c->txtTitulo_ButtonClick(); });
        titulo->KeyPress.connect([c](int16_t& key) { c->txtTitulo_KeyPress(key); });
    }
    if (auto* dicas = control<vellumark::USLabel>(QStringLiteral("lblDicas")))
        dicas->Click.connect([c] { c->lblDicas_Click(); });
    if (auto* local = control<vellumark::USLabel>(QStringLiteral("lblLocal"))) {
        local->Click.connect([c] { c->lblLocal_Click(); });
        local->MouseEnter.connect([c] { c->lblLocal_MouseEnter(); });
        local->MouseExit.connect([c] { c->lblLocal_MouseExit(); });
    }
    // The index is captured by value, so each label reports its own number, 0 to 2, through the
    // same three commands.
    for (int16_t i = 0; i < 3; ++i) {
        if (auto* opcao = control<vellumark::USLabel>(QStringLiteral("lblOpcao"), i)) {
            opcao->Click.connect([c, i] { c->lblOpcao_Click(i); });
            opcao->MouseEnter.connect([c, i] { c->lblOpcao_MouseEnter(i); });
            opcao->MouseExit.connect([c, i] { c->lblOpcao_MouseExit(i); });
        }
    }
    if (vellumark::USCheckBox* box = chkMinimizar())
        box->Click.connect([c] { c->chkMinimizar_Click(); });
    // These events matter most while the window is in the tray, when the icon is what the user has
    // to click.
    if (vellumark::USSysTray* tray = USSysTrayEx()) {
        tray->DblClick.connect([c](int16_t button) { c->USSysTrayEx_DblClick(button); });
        tray->BalloonClicked.connect([c] { c->USSysTrayEx_BalloonClicked(); });
        tray->MouseUp.connect([c](int16_t button) { c->USSysTrayEx_MouseUp(button); });
    }
    if (vellumark::USForm* frame = USForm1())
        frame->MouseUp.connect([c](int16_t& button, int16_t&, float&, float&) { c->USForm1_MouseUp(button); });
}

} // namespace vidlark
