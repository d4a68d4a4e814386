#include "vidlark/services/XTelaAssistenteAtualizacoes.h"

#include <algorithm>
#include <iterator>

#include <QFileInfo>
#include <QUrl>

#include "platform/forms/Label.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/Folders.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/LabelAdapter.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/services/HouseMessage.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/modUpdates.h"

namespace vidlark {

namespace {

const QString kAssistantName = QStringLiteral("XTelaAssistenteAtualizacoes");

// A procedure of the window whose failure goes to the error handler.
template <typename F>
void reported(const QString& procedure, F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        TratarErro(kAssistantName, procedure, e);
    } catch (...) {
        TratarErro(kAssistantName, procedure, 5, QStringLiteral("Erro desconhecido"), 0);
    }
}


// The types an update may come as: the distributions' packages (their
// installers ask and check before anything is installed), the one
// self-contained program type (it runs only once the user marks it
// executable; downloads never are), and archives (an archive manager opens
// them and runs nothing). Launchers and scripts that a file manager runs on
// a double click (.desktop, .sh, .run) are never among them.
constexpr const char* kInstallerExtensions[] = {".deb", ".rpm", ".AppImage", ".tar.gz", ".tgz", ".tar.xz", ".zip"};
// The extension of an address of any other type: a file nothing opens as a
// program.
constexpr const char* kOtherExtension = ".bin";

QString extensionInstalador(const QString& UrlInstalador)
{
    const QString name = QFileInfo(QUrl(UrlInstalador.trimmed()).path()).fileName();
    for (const char* extension : kInstallerExtensions) {
        const QString known = QString::fromLatin1(extension);
        if (name.size() > known.size() && name.endsWith(known, Qt::CaseInsensitive))
            return known;
    }
    return QString::fromLatin1(kOtherExtension);
}

} // namespace

QString CaminhoInstalador(const QString& UrlInstalador)
{
    const QString extension = extensionInstalador(UrlInstalador);
    const QString folder = plat::downloadsFolder();
    vellumark::VL vl;
    QString path;
    // A name that is taken is drawn again: nothing of the user's is replaced.
    for (int attempt = 0; attempt < 16; ++attempt) {
        path = folder + QStringLiteral("/Vidlark_") + vl.VL_GerarNumeroAleatorio(QStringLiteral("."), 4, 99) + extension;
        if (!QFileInfo::exists(path))
            break;
    }
    return path;
}

XTelaAssistenteAtualizacoes::XTelaAssistenteAtualizacoes()
    : Form(programFormFile(QStringLiteral("XTelaAssistenteAtualizacoes")))
{
}

XTelaAssistenteAtualizacoes::~XTelaAssistenteAtualizacoes()
{
    if (isLoaded())
        Unload();
}

XTelaAssistenteAtualizacoes& XTelaAssistenteAtualizacoes::instance()
{
    return sharedWindow<XTelaAssistenteAtualizacoes>();
}

void XTelaAssistenteAtualizacoes::Exibir()
{
    m_principal.reset();
    Show();
}

void XTelaAssistenteAtualizacoes::ExibirNoInicio(std::shared_ptr<IMainWindow> principal)
{
    m_principal = std::move(principal);
    Show();
}

void XTelaAssistenteAtualizacoes::connectEvents()
{
    if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), 0))
        button->Click.connect([this] { USBtn_Click(0); });
    if (auto* engine = control<DownloadCls>(QStringLiteral("DownloadCls1"))) {
        engine->Progresso.connect([this](int16_t p, const QString& m) { DownloadCls1_Progresso(p, m); });
        engine->Erros.connect([this](const QString& m, int32_t c) { DownloadCls1_Erros(m, c); });
        engine->Concluido.connect([this] { DownloadCls1_Concluido(); });
    }
}

void XTelaAssistenteAtualizacoes::Form_Load()
{
    reported(QStringLiteral("Form_Load"), [&] {
        vellumark::USForm* frame = control<vellumark::USForm>(QStringLiteral("USForm1"));
        if (frame)
            frame->setCaption(QStringLiteral("Vidlark - Assistente de atualizações"));
        const QString values[] = {DataAtualizacao(), VersaoInstalada(), VersaoWeb()};
        for (int i = 0; i < 3; ++i)
            if (auto* label = control<plat::forms::Label>(QStringLiteral("lbl"), i))
                label->setCaption(values[i]);
        m_arquivoInstalador = CaminhoInstalador(UrlInstalador());
        if (auto* engine = control<DownloadCls>(QStringLiteral("DownloadCls1")))
            engine->setTamanhoMaximo(kMaiorInstalador);
        m_desfecho = Desfecho::Nenhum;
        m_progresso.clear();
        if (frame)
            frame->CenterOnScreenEx();
    });
}

void XTelaAssistenteAtualizacoes::Form_Activate()
{
    plat::guard(false, [&] {
        plat::forms::Screen().setMousePointer(pointers::Default);
        return true;
    });
    if (m_carregado)
        return;
    m_carregado = true;
    if (!perguntar()) {
        abrirPrincipal();
        Unload();
        return;
    }
    baixar();
}

bool XTelaAssistenteAtualizacoes::perguntar()
{
    return plat::guard(false, [&] {
        return MensagemCasa(QStringLiteral("A versão <b>") + TextoLiteral(VersaoWeb())
                                + QStringLiteral("</b> do Vidlark está disponível.<br><br>Deseja baixar o instalador agora?"),
                            caixas::Pergunta)
               == caixas::Sim;
    });
}

void XTelaAssistenteAtualizacoes::USBtn_Click(int Index)
{
    if (Index != 0)
        return;
    plat::guard(false, [&] {
        if (auto* engine = control<DownloadCls>(QStringLiteral("DownloadCls1")))
            engine->Cancelar();
        return true;
    });
}

void XTelaAssistenteAtualizacoes::Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode)
{
    // Closed by the user while downloading: the download is cancelled and
    // the window goes once it has stopped.
    if (m_baixando && UnloadMode == plat::forms::vbFormControlMenu) {
        Cancel = 1;
        USBtn_Click(0);
    }
}

void XTelaAssistenteAtualizacoes::baixar()
{
    m_baixando = true;
    plat::guard(false, [&] {
        if (auto* engine = control<DownloadCls>(QStringLiteral("DownloadCls1")))
            engine->Baixar(UrlInstalador(), m_arquivoInstalador);
        return true;
    });
    m_baixando = false;
    // The outcome is taken once the engine has returned: the window may
    // unload itself then without pulling the engine from under its own
    // clean-up.
    if (!isLoaded())
        return;
    switch (m_desfecho) {
    case Desfecho::Concluido:
        concluido();
        break;
    case Desfecho::Erro:
        falhou(m_mensagemErro, m_codigoErro);
        break;
    case Desfecho::Nenhum:
        // No answer to the size request: the failure road all the same.
        falhou(QStringLiteral("<b>Atenção</b>: O download da atualização não foi concluído."), 0);
        break;
    }
}

void XTelaAssistenteAtualizacoes::DownloadCls1_Progresso(int16_t Porcentagem, const QString& Mensagem)
{
    reported(QStringLiteral("DownloadCls1_Progresso(%1,%2)").arg(Porcentagem).arg(Mensagem), [&] {
        if (auto* bar = control<vellumark::USProgressBar>(QStringLiteral("XPProgress"))) {
            bar->setValue(Porcentagem);
            m_progresso.push_back(int16_t(bar->Percent()));
        }
        if (auto* log = control<vellumark::USLabel>(QStringLiteral("lblLog"))) {
            vellumark::LabelAdapter adapter(*log, [log] { return log->Caption(); },
                                            [log](const QString& text) { log->setCaption(text); });
            CentralizarTexto(adapter, static_cast<float>(Width()), Mensagem);
        }
    });
}

void XTelaAssistenteAtualizacoes::DownloadCls1_Erros(const QString& Mensagem, int32_t Codigo)
{
    reported(QStringLiteral("DownloadCls1_Erros(%1)").arg(Mensagem), [&] {
        m_desfecho = Desfecho::Erro;
        m_mensagemErro = Mensagem;
        m_codigoErro = Codigo;
    });
}

void XTelaAssistenteAtualizacoes::DownloadCls1_Concluido()
{
    reported(QStringLiteral("DownloadCls1_Concluido"), [&] { m_desfecho = Desfecho::Concluido; });
}

void XTelaAssistenteAtualizacoes::concluido()
{
    reported(QStringLiteral("DownloadCls1_Concluido"), [&] {
        const QString folder = QFileInfo(m_arquivoInstalador).absolutePath();
        MensagemCasa(QStringLiteral("<b>Parabéns</b>, o instalador da versão <b>") + TextoLiteral(VersaoWeb())
                         + QStringLiteral("</b> foi baixado.<br><br>O arquivo está em: <u>") + TextoLiteral(m_arquivoInstalador)
                         + QStringLiteral("</u><br><br>Instale a nova versão quando quiser: o instalador não é "
                                          "executado pelo Vidlark."),
                     caixas::Informacao);
        vellumark::VL().VL_AbrirPasta(folder);
    });
    abrirPrincipal();
    Unload();
}

void XTelaAssistenteAtualizacoes::falhou(const QString& Mensagem, int32_t Codigo)
{
    reported(QStringLiteral("DownloadCls1_Erros(%1)").arg(Mensagem), [&] {
        Hide();
        // The user's own cancel needs no word; a file the server does not
        // have, one too large to take or for the disk, or an address that is
        // no server's, no browser.
        if (Codigo == DownloadCls::CodigoCancelado)
            return;
        MensagemCasa(Mensagem, caixas::Aviso);
        const int32_t semNavegador[] = {204, 404, 500, DownloadCls::CodigoGrandeDemais, DownloadCls::CodigoSemEspaco,
                                        DownloadCls::CodigoEnderecoInvalido};
        if (std::find(std::begin(semNavegador), std::end(semNavegador), Codigo) == std::end(semNavegador))
            vellumark::VL().VL_AbrirUrl(UrlInstalador());
    });
    abrirPrincipal();
    Unload();
}

void XTelaAssistenteAtualizacoes::abrirPrincipal()
{
    if (!m_principal)
        return;
    plat::guard(false, [&] {
        m_principal->Show();
        return true;
    });
}

void XTelaAssistenteAtualizacoes::Form_Unload(int16_t&)
{
    m_carregado = false;
}

} // namespace vidlark
