/*
 * Turns the fields of one window into one new download row. The confirming buttons take a snapshot
 * of the fields with campos() and pass it, with three callbacks, to ConfirmarInclusao; the form is
 * also the view that call talks to, so its tips and boxes come back through Dica, Mensagem and
 * MensagemSimples. m_ocupado is true while a confirmation or a title lookup runs, and clicks are
 * ignored meanwhile. m_carregado pairs JanelaAdicionarAberta with JanelaAdicionarFechada,
 * whichever way the window ends. The control getters are checked for null before use, so a control
 * that is absent is skipped.
 */
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"

#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/Screen.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Folders.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/PageFetch.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/mainwindow/Dialogo.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

namespace {

// The settings of the four option boxes, by index.
constexpr Ajuste<int32_t> kConfiguracaoOpcao[] = {ajustes::BaixarHD, ajustes::Baixar3D, ajustes::ManterCopiaOriginal,
                                                  ajustes::GravarHistorico};

} // namespace

// The tip is created here, before any handler exists, so m_tip is used without a null check
// throughout. m_addLink stays with the form because a refused confirmation can be followed by
// another.
FrmAdicionarArquivo::FrmAdicionarArquivo(AddLinkFunction addLink)
    : Form(programFormFile(QStringLiteral("FrmAdicionarArquivo"))), m_addLink(std::move(addLink)),
      m_tip(std::make_shared<vellumark::VL_TOOLTIP>())
{
}

FrmAdicionarArquivo::~FrmAdicionarArquivo()
{
    // Gone without unloading: it is not open any more all the same.
    if (m_carregado)
        JanelaAdicionarFechada();
    m_carregado = false;
}

vellumark::USTextBox* FrmAdicionarArquivo::txtUrl() const
{
    return control<vellumark::USTextBox>(QStringLiteral("txtUrl"));
}

vellumark::USTextBox* FrmAdicionarArquivo::txtTitulo() const
{
    return control<vellumark::USTextBox>(QStringLiteral("txtTitulo"));
}

vellumark::USTextBox* FrmAdicionarArquivo::txtLocal() const
{
    return control<vellumark::USTextBox>(QStringLiteral("txtLocal"));
}

vellumark::USComboBox* FrmAdicionarArquivo::txtFormato() const
{
    return control<vellumark::USComboBox>(QStringLiteral("txtFormato"));
}

vellumark::USCheckBox* FrmAdicionarArquivo::USCheck(int index) const
{
    return control<vellumark::USCheckBox>(QStringLiteral("USCheck"), index);
}

// Loads before writing, since Form_Load fills the other fields, and shows last so the window
// appears with its address in place. A window that is already loaded keeps its other fields and
// only gets the new address. When Load fails nothing is shown.
void FrmAdicionarArquivo::ExibirComUrl(const QString& url, plat::forms::Form* owner)
{
    if (!isLoaded() && !Load())
        return;
    if (vellumark::USTextBox* box = txtUrl())
        box->setText(url);
    Show(plat::forms::vbModeless, owner);
}

void FrmAdicionarArquivo::connectEvents()
{
    for (int16_t i = 0; i < 6; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->Click.connect([this, i] { USBtn_Click(i); });
    // The same index picks the box and its entry in kConfiguracaoOpcao, so the two orders must
    // match: a click on box 2 saves ManterCopiaOriginal. The box is looked up again at each click
    // instead of being captured.
    for (int i = 0; i < 4; ++i)
        if (vellumark::USCheckBox* box = USCheck(i))
            box->Click.connect([this, i] {
                if (vellumark::USCheckBox* b = USCheck(i))
                    SalvarPropriedade(kConfiguracaoOpcao[i], b->Value());
            });
    // The key arrives by reference, so writing 0 replaces the forbidden character before it
    // reaches the title.
    if (vellumark::USTextBox* titulo = txtTitulo())
        titulo->KeyPress.connect([](int16_t& key) {
            if (TeclaProibidaNoTitulo(key))
                key = 0;
        });
    // A tip goes with the user's next action in its field.
    for (vellumark::USTextBox* box : {txtUrl(), txtTitulo(), txtLocal()})
        if (box)
            DicaSegueCampo(*box, m_tip);
    if (vellumark::USComboBox* presets = txtFormato())
        presets->ListIndexChange.connect([this] { fecharDica(); });
}

void FrmAdicionarArquivo::Form_Load()
{
    // The flag is set together with the count. Form_Unload and the destructor both look at it to
    // decide whether a closing is still owed.
    m_carregado = true;
    JanelaAdicionarAberta();
    vellumark::USComboBox* presets = txtFormato();
    if (presets) {
        FFMPEG engine;
        engine.PreencherFormatosAudioVideo(*presets, plat::programFolder() + QStringLiteral("/Config/mwrapper.xml"));
        // Copying the download as it came is a choice of its own (first in the list).
        presets->AddItem(QStringLiteral("Não Converter"));
        // Sorting has to come after the last AddItem and before the lookup below: it can move
        // entries, so an index found earlier could point at another preset.
        presets->Order();
        // The default preset when the list has it; none otherwise.
        presets->setListIndex(presets->FindFirst(CarregarPropriedade(ajustes::FormatoAudioVideo), 0, true));
    }
    if (vellumark::USTextBox* local = txtLocal())
        local->setText(CarregarPropriedade(ajustes::PastaDownloads));
    if (vellumark::USCheckBox* hd = USCheck(0))
        hd->setValue(CarregarPropriedade(ajustes::BaixarHD));
    if (vellumark::USCheckBox* historico = USCheck(3))
        historico->setValue(CarregarPropriedade(ajustes::GravarHistorico));
    if (auto* frame = control<vellumark::USForm>(QStringLiteral("USForm1"))) {
        frame->setCaption(QStringLiteral("Adicionar arquivo"));
        frame->CenterOnScreenEx();
    }
}

void FrmAdicionarArquivo::Form_Activate()
{
    // The screen's pointer belongs to the whole program, so one that was changed while the window
    // was opening is put back here.
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void FrmAdicionarArquivo::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

// Clearing the flag keeps the count right: after an unload the destructor finds m_carregado false
// and does not report a second closing. The tip is taken down here as well, so it does not outlive
// the window it points into.
void FrmAdicionarArquivo::Form_Unload(int16_t&)
{
    m_tip->DestroyToolTip();
    if (m_carregado)
        JanelaAdicionarFechada();
    m_carregado = false;
}

// Copies the fields by value, so the checks work on what was entered at the moment of the click
// even if the controls change later. A control that is not found leaves its member as
// CamposAdicionar initialises it.
CamposAdicionar FrmAdicionarArquivo::campos() const
{
    CamposAdicionar c;
    if (const vellumark::USTextBox* b = txtUrl())
        c.url = b->Text();
    if (const vellumark::USTextBox* b = txtTitulo())
        c.titulo = b->Text();
    if (const vellumark::USTextBox* b = txtLocal())
        c.local = b->Text();
    if (const vellumark::USComboBox* b = txtFormato()) {
        c.indiceFormato = b->ListIndex();
        // With no preset selected the index is negative; Item is then not called and the preset
        // name stays empty.
        c.formato = c.indiceFormato >= 0 ? b->Item(c.indiceFormato).toString() : QString();
    }
    auto ticked = [this](int i) {
        const vellumark::USCheckBox* b = USCheck(i);
        // Only the value 1 counts as ticked; a missing box counts as unticked.
        return b && b->Value() == 1;
    };
    c.hd = ticked(0);
    c.tresD = ticked(1);
    c.manterOriginal = ticked(2);
    c.historico = ticked(3);
    return c;
}

void FrmAdicionarArquivo::USBtn_Click(int16_t Index)
{
    // Covers every button, closing included, so a click that arrives during a running confirmation
    // or title lookup can neither start a second one nor unload the window under it.
    if (m_ocupado)
        return;
    switch (Index) {
    case 0:
    case 1:
        // Both confirming buttons take the same path; the index goes along so that
        // ConfirmarInclusao can tell 0 from 1.
        confirmar(Index);
        break;
    case 2:
        Unload();
        break;
    case 3:
        // Trimming drops the blanks or line break that are easily copied along with an address.
        if (vellumark::USTextBox* box = txtUrl())
            box->setText(plat::clipboardText().trimmed());
        break;
    case 4:
        tituloDaPagina();
        break;
    case 5:
        escolherPasta();
        break;
    default:
        break;
    }
}

// Builds the callbacks, runs the confirmation and then handles three outcomes: no plug-in (error
// box, window stays), refused (window stays with its fields) and added (window closes).
void FrmAdicionarArquivo::confirmar(int16_t botao)
{
    AddDialogPorts ports;
    bool semPlugin = false;
    // semPlugin is a local captured by reference, so this callback must not be kept or called
    // after confirmar returns.
    ports.servidorSuportado = [&semPlugin](const QString& url) {
        // A plug-in of its own for the question, let go right after.
        const std::shared_ptr<linkwell::IPlugin> plugin = PluginLoader::CreatePlugin(caminhoPlugin());
        if (!plugin) {
            // The false returned here reads like an unsupported server to the caller; the flag is
            // what lets confirmar tell the two cases apart afterwards.
            semPlugin = true;
            return false;
        }
        return plugin->IsServerSupported(url);
    };
    ports.obterPagina = [](const QString& url) { return ObterPagina(url); };
    ports.addLink = m_addLink;
    m_ocupado = true;
    const bool added = ConfirmarInclusao(campos(), botao, *this, ports);
    m_ocupado = false;
    // Looked at before the result: a tip shown because of that false answer would mislead, so it
    // is closed and the real cause is reported instead.
    if (semPlugin) {
        fecharDica();
        TratarErro(QStringLiteral("FrmAdicionarArquivo"), QStringLiteral("USBtn_Click(%1)").arg(botao), 429,
                   QStringLiteral("O componente Linkwell.Plugin não pôde ser criado."), 0);
        return;
    }
    // The window may have been unloaded while the confirmation ran, and must not be unloaded
    // twice.
    if (added && isLoaded())
        Unload();
}

void FrmAdicionarArquivo::tituloDaPagina()
{
    vellumark::USTextBox* url = txtUrl();
    if (!url || url->TextLenEx() == 0) {
        Dica(Campo::Url, QStringLiteral("Você ainda não informou o link ou url do seu arquivo."), 2, QStringLiteral("Ops!!!"));
        return;
    }
    // Set only around the lookup, so that further clicks are ignored until the page's answer is
    // in.
    m_ocupado = true;
    const QString titulo = ObterTituloVideo(url->Text()).trimmed();
    m_ocupado = false;
    // The window can go while the title is being fetched; its fields and tip are then left alone.
    if (!isLoaded())
        return;
    // A title that was found replaces whatever the field held; an empty one leaves the field as it
    // is and only shows the tip.
    if (!titulo.isEmpty()) {
        if (vellumark::USTextBox* box = txtTitulo())
            box->setText(titulo);
    } else {
        Dica(Campo::Titulo, QStringLiteral("O Vidlark não conseguiu verificar o nome deste arquivo no servidor."), 2, QStringLiteral("Ops!!!"));
    }
}

void FrmAdicionarArquivo::escolherPasta()
{
    EscolherPastaDestino(*this, QStringLiteral("Selecione o local de destino do arquivo. O arquivo convertido será salvo neste local."),
                         QStringLiteral("txtLocal"));
}

void FrmAdicionarArquivo::fecharDica()
{
    m_tip->DestroyToolTip();
}

// Translates the logical field named by the checks into this window's control, so they need not
// know any control. If the control is not found, no tip is shown.
void FrmAdicionarArquivo::Dica(Campo campo, const QString& texto, int32_t icone, const QString& titulo)
{
    plat::forms::Control* alvo = nullptr;
    switch (campo) {
    case Campo::Url:
        alvo = txtUrl();
        break;
    case Campo::Titulo:
        alvo = txtTitulo();
        break;
    case Campo::Local:
        alvo = txtLocal();
        break;
    case Campo::Formato:
        alvo = txtFormato();
        break;
    }
    if (alvo)
        m_tip->ShowToolTip(titulo, texto, *alvo, static_cast<vellumark::iIconType>(icone), false, 0xE1FFFF, 0);
}

// The answer goes back unchanged to the checks, which decide how to go on.
int32_t FrmAdicionarArquivo::Mensagem(const QString& prompt, int32_t buttons, int32_t waitMs)
{
    return CaixaMensagem(prompt, buttons, waitMs);
}

// Markup is switched off, so characters in the prompt that look like formatting are shown as text.
void FrmAdicionarArquivo::MensagemSimples(const QString& prompt, int32_t buttons)
{
    showBox(prompt, {.buttons = static_cast<caixas::Botoes>(buttons), .markup = false});
}

} // namespace vidlark
