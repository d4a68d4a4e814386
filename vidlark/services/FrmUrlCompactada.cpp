/*
 * Turns an id into its address and an address into an id, both through the one request made by
 * pedir. USBtn_Click routes the five buttons and is where their exceptions are caught. verificar
 * and criar check the input, hold m_ocupado while pedir waits, then fill a result box and show a
 * tip. That flag keeps a second request from starting and the window from closing. The address
 * verificar leaves in txtUrlRetorno is what adicionar passes on.
 */
#include "vidlark/services/FrmUrlCompactada.h"

#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/Clipboard.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/BusyScope.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/WebService.h"
#include "vidlark/services/HouseMessage.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/ServiceReplies.h"

namespace vidlark {

namespace {

// Serves both as the form file's name and as the source given to TratarErro, so changing it also
// changes which form file is loaded.
const QString kShortName = QStringLiteral("FrmUrlCompactada");

FrmUrlCompactada::PluginFactory& pluginFactory()
{
    // One factory for all windows of the class. While it is empty, criar falls back to
    // PluginLoader.
    static FrmUrlCompactada::PluginFactory factory;
    return factory;
}

} // namespace

FrmUrlCompactada::FrmUrlCompactada(IAddDownloadDialog* adicionar) : Form(programFormFile(kShortName)), m_adicionar(adicionar) {}

FrmUrlCompactada::~FrmUrlCompactada()
{
    // vbAppWindows is the mode Form_QueryUnload does not refuse: the object is going away, even if
    // a request is still marked as running.
    if (isLoaded())
        Unload(plat::forms::vbAppWindows);
}

void FrmUrlCompactada::setPluginFactory(PluginFactory factory)
{
    pluginFactory() = std::move(factory);
}

void FrmUrlCompactada::ExibirComUrl(const QString& Url)
{
    plat::guard(false, [&] {
        // A window already open is only brought forward: behind another
        // window it is easily lost, and what the user has in it stays.
        if (!isLoaded()) {
            // The flag and the box must both be set before Show: the activation it brings presses
            // "Criar url", and criar reads the address from the box.
            m_criarAoAtivar = true;
            if (!Load())
                return false;
            if (auto* box = control<vellumark::USTextBox>(QStringLiteral("txtUrl")))
                box->setText(Url);
        }
        Show();
        return true;
    });
}

void FrmUrlCompactada::connectEvents()
{
    for (int i = 0; i <= 4; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->Click.connect([this, i] { USBtn_Click(i); });
    for (const char* name : {"txtId", "txtUrl"})
        if (auto* box = control<vellumark::USTextBox>(QString::fromLatin1(name))) {
            box->Change.connect([this] { apagarDica(); });
            box->MouseDown.connect([this](int16_t&, int16_t&, float&, float&) { apagarDica(); });
        }
}

void FrmUrlCompactada::Form_Load()
{
    m_carregado = true;
    plat::guard(false, [&] {
        if (auto* frame = control<vellumark::USForm>(QStringLiteral("USForm1")))
            frame->CenterOnScreenEx();
        return true;
    });
}

void FrmUrlCompactada::Form_Activate()
{
    plat::guard(false, [&] {
        // Ends a busy pointer that the opener may have set before showing the window, as adicionar
        // does for its own dialog.
        plat::forms::Screen().setMousePointer(pointers::Default);
        return true;
    });
    if (m_criarAoAtivar) {
        // Cleared before the request, so that an activation during its wait does not ask again.
        // The call goes through USBtn_Click, not straight to criar, to have its error handling.
        m_criarAoAtivar = false;
        USBtn_Click(1);
    }
}

void FrmUrlCompactada::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    plat::guard(false, [&] {
        NavegacaoTeclado(*this, KeyCode);
        return true;
    });
}

void FrmUrlCompactada::Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode)
{
    // The request's handler goes on once its wait ends: the window stays
    // until then (the program's own end is not refused).
    if (m_ocupado && UnloadMode != plat::forms::vbAppWindows)
        Cancel = 1;
}

void FrmUrlCompactada::Form_Unload(int16_t&)
{
    plat::guard(false, [&] {
        apagarDica();
        return true;
    });
    m_carregado = false;
    // A creation still pending must not carry over to the next load.
    m_criarAoAtivar = false;
}

void FrmUrlCompactada::apagarDica()
{
    m_tip.DestroyToolTip();
    m_ultimaDica = {};
}

void FrmUrlCompactada::dica(const QString& controle, int tipo, const QString& titulo, const QString& texto)
{
    // Recorded before the control is looked up, so ultimaDica() tells the tip even when the form
    // lacks that control. The callers here pass tipo 1 for success, 2 for missing or unsupported
    // input and 3 for an id that does not exist.
    m_ultimaDica = {controle, titulo, texto, tipo};
    if (auto* target = control(controle))
        m_tip.ShowToolTip(titulo, texto, *target, static_cast<vellumark::iIconType>(tipo), false, 14811135, 0);
}

void FrmUrlCompactada::mensagem(const QString& prompt)
{
    MensagemCasa(prompt, caixas::Aviso, TituloJanela(false));
}

void FrmUrlCompactada::USBtn_Click(int Index)
{
    // Exceptions from the button methods end here and go to TratarErro; criar relies on this when
    // it throws because no plug-in could be made.
    try {
        apagarDica();
        switch (Index) {
        case 0:
            verificar();
            break;
        case 1:
            criar();
            break;
        case 2:
            Unload();
            break;
        case 3:
            adicionar();
            break;
        case 4:
            colar();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        TratarErro(kShortName, QStringLiteral("USBtn_Click(%1)").arg(Index), e);
    } catch (...) {
        TratarErro(kShortName, QStringLiteral("USBtn_Click(%1)").arg(Index), 5, QStringLiteral("Erro desconhecido"), 0);
    }
}

bool FrmUrlCompactada::pedir(const QString& consulta, RespostaUrlCompactada& resposta)
{
    const QString base = enderecoServicoWeb();
    if (base.isEmpty())
        return false;
    // consulta goes in as it stands, so the caller must have encoded it: "id=123" gives
    // ".../url/url.asp?id=123&rnd=" and a number. The random number makes repeated requests
    // differ, so that a cached reply does not answer them.
    const QString address = base + QStringLiteral("/url/url.asp?") + consulta + QStringLiteral("&rnd=")
                            + QString::number(NumeroAleatorio());
    // An error page or a reply of another shape is a failed request.
    const std::optional<QString> reply = PedirServico(address, m_esperaSegundos, FormaRespostaUrlCompactada);
    if (!reply)
        return false;
    resposta = LerRespostaUrlCompactada(*reply);
    return true;
}

void FrmUrlCompactada::verificar()
{
    auto* id = control<vellumark::USTextBox>(QStringLiteral("txtId"));
    auto* found = control<vellumark::USTextBox>(QStringLiteral("txtUrlRetorno"));
    if (!id || !found || m_ocupado)
        return;
    const double number = id->TextCdbl();
    if (number == 0) {
        dica(QStringLiteral("txtId"), 2, QStringLiteral("Ops!!!"), QStringLiteral("Você ainda não informou a Id para verificar a Url."));
        return;
    }
    // Shared by the range check and the "N" reply. Emptying the result box matters: adicionar
    // would otherwise pass on the address found for an earlier id.
    auto inexistente = [&] {
        found->setText(QString());
        dica(QStringLiteral("txtId"), 3, QStringLiteral("Id inexistente"), QStringLiteral("A Id informada não existe."));
    };
    // An id no box of nine digits can hold exists nowhere: the service is
    // not asked.
    const std::optional<qint64> valid = IdUrlCompactada(number);
    if (!valid) {
        inexistente();
        return;
    }
    RespostaUrlCompactada reply;
    bool ok = false;
    {
        // The block ends the busy state as soon as pedir returns, so the window can be closed
        // again by the time a message or tip appears.
        BusyScope busy(m_ocupado);
        ok = pedir(QStringLiteral("id=") + QString::number(*valid), reply);
    }
    if (!ok) {
        mensagem(QStringLiteral("<b>Atenção</b>: Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente novamente."));
        return;
    }
    if (!reply.valor)
        return;
    // The reply's shape leaves "S" and "N" only.
    if (reply.situacao == u"S") {
        found->setText(*reply.valor);
        dica(QStringLiteral("txtUrlRetorno"), 1, QStringLiteral("Url compactada"),
             QStringLiteral("Sucesso ao verificar a Url. Clique no botão \"+\" para adicionar um novo download."));
    } else {
        inexistente();
    }
}

void FrmUrlCompactada::criar()
{
    auto* url = control<vellumark::USTextBox>(QStringLiteral("txtUrl"));
    auto* created = control<vellumark::USTextBox>(QStringLiteral("txtIdRetorno"));
    if (!url || !created || m_ocupado)
        return;
    if (url->TextLenEx() == 0) {
        dica(QStringLiteral("txtUrl"), 2, QStringLiteral("Ops!!!"),
             QStringLiteral("Você ainda não informou o link ou url que você deseja compactar."));
        return;
    }
    const QString address = url->TextTrim();
    {
        // The block lets go of this hold on the plug-in before the request begins its wait.
        std::shared_ptr<linkwell::IPlugin> plugin =
            pluginFactory() ? pluginFactory()() : PluginLoader::CreatePlugin(caminhoPlugin());
        if (!plugin)
            throw ErroPrograma(429, QStringLiteral("O componente Linkwell.Plugin não pôde ser criado."));
        // An address the resolver does not support is turned down here, without asking the
        // service.
        if (!plugin->IsServerSupported(address)) {
            dica(QStringLiteral("txtUrl"), 2, QStringLiteral("Ops!!!"),
                 QStringLiteral("Link inválido ou não suportado:\r\n") + address);
            return;
        }
    }
    RespostaUrlCompactada reply;
    bool ok = false;
    {
        BusyScope busy(m_ocupado);
        // Encoding keeps an "&" inside the address from being read as the start of another query
        // parameter, such as the rnd that pedir adds.
        ok = pedir(QStringLiteral("url=") + CodificarUrl(address), reply);
    }
    // A reply without a value does not count as a failure: it passes this test and ends at the
    // next one with no message. A value with a status other than "S" does bring the message.
    if (!ok || (reply.valor && reply.situacao != u"S")) {
        mensagem(QStringLiteral("<b>Atenção</b>: Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente outra vez."));
        return;
    }
    if (!reply.valor)
        return;
    created->setText(*reply.valor);
    dica(QStringLiteral("txtIdRetorno"), 1, QStringLiteral("Url compactada"), QStringLiteral("Sucesso ao criar a Url."));
}

void FrmUrlCompactada::adicionar()
{
    auto* found = control<vellumark::USTextBox>(QStringLiteral("txtUrlRetorno"));
    if (!found)
        return;
    if (found->TextLenEx() == 0) {
        // The tip points at txtId, not at the empty result box, because the id is what the user
        // has to supply.
        dica(QStringLiteral("txtId"), 2, QStringLiteral("Ops!!!"), QStringLiteral("Informe a ID da url compactada."));
        return;
    }
    // A dialog that is already open is left as it is, with whatever address it holds.
    if (!m_adicionar || m_adicionar->Carregado())
        return;
    plat::forms::Screen().setMousePointer(pointers::ArrowAndHourglass);
    // The address goes to the dialog as an argument: the clipboard is left alone.
    m_adicionar->ExibirComUrl(found->Text(), this);
}

void FrmUrlCompactada::colar()
{
    // Replaces what the box held. Trimming removes spaces and line breaks copied along with the
    // address; no request starts until "Criar url" is pressed.
    if (auto* url = control<vellumark::USTextBox>(QStringLiteral("txtUrl")))
        url->setText(plat::clipboardText().trimmed());
}

} // namespace vidlark
