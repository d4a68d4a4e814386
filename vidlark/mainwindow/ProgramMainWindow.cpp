#include "vidlark/mainwindow/ProgramMainWindow.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/shell/ChildProcess.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/ToolWindows.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"
#include "vidlark/media/IMediaHost.h"
#include "vidlark/media/JanelasConversor.h"
#include "vidlark/media/burner/FrmGravadorCDDVD.h"
#include "vidlark/media/modArquivosAdicionais.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"
#include "vidlark/mainwindow/MainWindowServices.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/FrmUrlCompactada.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

namespace {

// The shared add dialog, which adds to the program's main window.
class SharedAddDialog final : public IAddDownloadDialog {
public:
    explicit SharedAddDialog(std::function<FrmPrincipal*()> principal) : m_principal(std::move(principal)) {}

    bool Carregado() const override { return m_dialog && m_dialog->Carregado(); }

    void ExibirComUrl(const QString& Url, plat::forms::Form* owner) override
    {
        if (!m_dialog)
            m_dialog = std::make_unique<FrmAdicionarArquivo>(
                [principal = m_principal](const QString& u, const QString& t, const QString& f, const QString& l, const QString& c, const QString& k, bool i) {
                    if (FrmPrincipal* janela = principal())
                        janela->AddLink(u, t, f, l, c, k, i);
                });
        m_dialog->ExibirComUrl(Url, owner);
    }

private:
    std::function<FrmPrincipal*()> m_principal;
    std::unique_ptr<FrmAdicionarArquivo> m_dialog;
};

// The main window, made at its first Show, with the shared add dialog and
// the short-address window, which hands its address to that dialog.
class ProgramMainWindow final : public IMainWindow {
public:
    explicit ProgramMainWindow(QString linhaComando) : m_linhaComando(std::move(linhaComando)) {}

    void Show() override
    {
        // The session is ending: nothing opens any more.
        if (plat::sessionEnding())
            return;
        if (!m_form)
            m_form = std::make_unique<FrmPrincipal>(RespostaLoginServidor(), servicos());
        if (m_form->isLoaded())
            m_form->Show();
        else
            m_form->Abrir(m_linhaComando);
        // Up with its list read: the later copies' lists that waited for it.
        atenderEntregues();
    }

    bool SaveListFile() override
    {
        const std::shared_ptr<MainWindowCore> core = m_form ? m_form->core() : nullptr;
        return core && core->attached() && core->GravarAgora(core->CaminhoLista) == 0;
    }

    // A later copy's list: kept until the window is up with its list read;
    // then the window comes forward and takes the rows.
    void AtenderOutraCopia(const QString& lista, std::function<void(RespostaListaEntregue)> resposta)
    {
        if (plat::sessionEnding()) {
            resposta(RespostaListaEntregue::Deixada);
            return;
        }
        m_entregues.push_back({lista, std::move(resposta)});
        atenderEntregues();
    }

    // The session ends: the work stops and the list is written, then the
    // window closes, refusing nothing. The lists that waited for the window
    // are not in it: their copies hear so.
    void Encerrar()
    {
        for (const ListaEntregue& entregue : std::exchange(m_entregues, {}))
            entregue.resposta(RespostaListaEntregue::Deixada);
        FrmPrincipal* form = Carregada();
        if (!form)
            return;
        if (const std::shared_ptr<MainWindowCore> core = form->core())
            EncerrarSessao(*core);
        if (form->isLoaded())
            form->Unload();
    }

    // The window (null before its first Show).
    FrmPrincipal* Janela() const { return m_form.get(); }
    // The window while it is loaded, else null.
    FrmPrincipal* Carregada() const { return m_form && m_form->isLoaded() ? m_form.get() : nullptr; }

private:
    // A list a later copy handed over, and who hears whether it came in.
    struct ListaEntregue {
        QString lista;
        std::function<void(RespostaListaEntregue)> resposta;
    };

    // The lists handed over, once the window is up with its list read
    // (the loop runs while it comes up and while its list is read).
    void atenderEntregues()
    {
        const FrmPrincipal* form = Carregada();
        if (!form || !form->core() || form->core()->ListaPorLer)
            return;
        for (ListaEntregue& entregue : std::exchange(m_entregues, {}))
            plat::PostTask([this, entregue = std::move(entregue)] {
                FrmPrincipal* janela = Carregada();
                const std::shared_ptr<MainWindowCore> core = janela ? janela->core() : nullptr;
                if (plat::sessionEnding() || !core) {
                    entregue.resposta(RespostaListaEntregue::Deixada);
                    return;
                }
                if (MainWindowCommands* comandos = janela->comandos())
                    comandos->RestaurarJanela();
                plat::SetForegroundWindow(janela->hWnd());
                ImportarListaDeOutraCopia(*core, entregue.lista, entregue.resposta);
            });
    }

    MainWindowServices servicos()
    {
        MainWindowServices s;
        s.urlCompactadaCarregada = [this] { return urlCompactada().Carregado(); };
        s.exibirUrlCompactada = [this](const QString& url) { urlCompactada().ExibirComUrl(url); };
        return s;
    }

    FrmUrlCompactada& urlCompactada()
    {
        if (!m_urlCompactada)
            m_urlCompactada = std::make_unique<FrmUrlCompactada>(&m_adicionar);
        return *m_urlCompactada;
    }

    QString m_linhaComando;
    SharedAddDialog m_adicionar{[this] { return Janela(); }};
    std::unique_ptr<FrmPrincipal> m_form;
    std::unique_ptr<FrmUrlCompactada> m_urlCompactada;
    std::vector<ListaEntregue> m_entregues;
};

// The main window as the media windows reach it: the program's one
// FrmPrincipal while it is loaded; nothing before it loads or once it has
// gone.
class MainWindowAsMediaHost final : public IMediaHost {
public:
    explicit MainWindowAsMediaHost(std::shared_ptr<const ProgramMainWindow> main) : m_main(std::move(main)) {}

    void VerificarDesligamento() override
    {
        if (FrmPrincipal* principal = m_main->Carregada())
            principal->VerificarDesligamento();
    }
    bool NaBandeja() const override
    {
        const FrmPrincipal* principal = m_main->Carregada();
        return principal && principal->NaBandeja();
    }
    void BalloonTipShow(const QString& Title, const QString& Message, int32_t Style, int32_t TimeOut) override
    {
        if (FrmPrincipal* principal = m_main->Carregada())
            principal->BalloonTipShow(Title, Message, Style, TimeOut);
    }
    plat::forms::Form* Formulario() override { return m_main->Carregada(); }

private:
    std::shared_ptr<const ProgramMainWindow> m_main;
};

// The windows of the media folder, each handed the main window when made.
// Made at start-up and, like every window of the program, never destroyed
// (a window may still be closing while the program ends, after the
// application object, so no destructor runs without it).
struct MediaWindows {
    explicit MediaWindows(std::shared_ptr<const ProgramMainWindow> main) : host(std::move(main)), conversores(&host) {}

    // The burner, made on first use.
    burner::FrmGravadorCDDVD& gravador()
    {
        if (!m_gravador)
            m_gravador = std::make_unique<burner::FrmGravadorCDDVD>(burner::BurnerServices{{}, {}, {}, &host, {}, {}, true});
        return *m_gravador;
    }

    MainWindowAsMediaHost host;
    JanelasConversor conversores;

private:
    std::unique_ptr<burner::FrmGravadorCDDVD> m_gravador;
};

// The windows the ribbon opens and the closing check asks about, and their
// shut-down options, which the main window's shut-down check ticks.
void RegistrarJanelasMidia(MediaWindows& m)
{
    JanelasConversor& c = m.conversores;
    ToolWindows::registrar(janela::ConversorAudioVideo, {[&c] { return c.ConversorAudioVideo().Carregado(); },
                                                         [&c] { return c.ConversorAudioVideo().Ocupado(); },
                                                         [&c](plat::forms::Form* dono) { c.ExibirConversorAudioVideo(dono); }, {}, {}});
    ToolWindows::registrar(janela::ConversorAudio, {[&c] { return c.ConversorAudio().Carregado(); }, [&c] { return c.ConversorAudio().Ocupado(); },
                                                    [&c](plat::forms::Form* dono) { c.ExibirConversorAudio(dono); }, {}, {}});
    ToolWindows::registrar(janela::GravadorCDDVD, {[&m] { return m.gravador().Carregado(); }, [&m] { return m.gravador().Ocupado(); },
                                                   [&m](plat::forms::Form* dono) {
                                                       if (!m.gravador().Carregado())
                                                           m.gravador().Show(plat::forms::vbModeless, dono);
                                                   },
                                                   [] { return DVDAuthorInstalado(); }, [] { return InstalarDVDAuthor(); }});
    ToolWindows::registrarDesligamento(janela::ConversorAudioVideo, [&c] { c.ConversorAudioVideo().MarcarDesligamento(); });
    ToolWindows::registrarDesligamento(janela::ConversorAudio, [&c] { c.ConversorAudio().MarcarDesligamento(); });
    ToolWindows::registrarDesligamento(janela::GravadorCDDVD, [&m] { m.gravador().MarcarDesligamento(); });
}

} // namespace

void AtenderOutraCopia(IMainWindow* principal, const QString& lista, std::function<void(RespostaListaEntregue)> resposta)
{
    if (!resposta)
        resposta = [](RespostaListaEntregue) {};
    if (auto* janela = dynamic_cast<ProgramMainWindow*>(principal))
        janela->AtenderOutraCopia(lista, std::move(resposta));
    else
        resposta(RespostaListaEntregue::Deixada);
}

void EncerrarPorSinal(IMainWindow* principal)
{
    if (auto* janela = dynamic_cast<ProgramMainWindow*>(principal))
        janela->Encerrar();
    // Whatever else runs a child (the converters' windows, the burner)
    // ends it now; then every window is unloaded, and the loop ends.
    plat::ChildProcess::endAll();
    DescarregarFormularios(nullptr);
}

std::shared_ptr<IMainWindow> RegistrarJanelaPrincipal(const QString& linhaComando)
{
    const auto principal = std::make_shared<ProgramMainWindow>(linhaComando);
    RegistrarDialogos([principal] { return principal->Janela(); });
    RegistrarJanelasMidia(*new MediaWindows(principal));
    return principal;
}

} // namespace vidlark
