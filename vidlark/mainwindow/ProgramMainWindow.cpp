#include "vidlark/mainwindow/ProgramMainWindow.h"

#include <memory>

#include "vellumark/controls/checkbox/USCheckBox.h"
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
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

namespace {

class ProgramMainWindow final : public IMainWindow {
public:
    explicit ProgramMainWindow(QString linhaComando) : m_linhaComando(std::move(linhaComando)) {}

    void Show() override
    {
        if (!m_form)
            m_form = std::make_unique<FrmPrincipal>(RespostaLoginServidor());
        if (m_form->isLoaded())
            m_form->Show();
        else
            m_form->Abrir(m_linhaComando);
    }

    bool SaveListFile() override
    {
        const std::shared_ptr<MainWindowCore> core = m_form ? m_form->core() : nullptr;
        return core && core->attached() && core->GravarLista(core->CaminhoLista) == 0;
    }

private:
    QString m_linhaComando;
    std::unique_ptr<FrmPrincipal> m_form;
};

class SharedAddDialog final : public IAddDownloadDialog {
public:
    bool Carregado() const override { return m_dialog && m_dialog->Carregado(); }

    void ExibirComUrl(const QString& Url, plat::forms::Form* owner) override
    {
        if (!m_dialog)
            m_dialog = std::make_unique<FrmAdicionarArquivo>(
                [](const QString& u, const QString& t, const QString& f, const QString& l, const QString& c, const QString& k, bool i) {
                    if (FrmPrincipal* main = FrmPrincipal::instancia())
                        main->AddLink(u, t, f, l, c, k, i);
                });
        m_dialog->ExibirComUrl(Url, owner);
    }

private:
    std::unique_ptr<FrmAdicionarArquivo> m_dialog;
};

// The main window as the burner reaches it: whichever is registered.
class ProgramBurnerHost final : public burner::BurnerHost {
public:
    void VerificarDesligamento() override
    {
        if (IMediaHost* principal = mediaHost())
            principal->VerificarDesligamento();
    }
    bool minimisedToTray() const override
    {
        const IMediaHost* principal = mediaHost();
        return principal && principal->NaBandeja();
    }
    void BalloonTipShow(const QString& title, const QString& message, int32_t style, int32_t timeoutMs) override
    {
        if (IMediaHost* principal = mediaHost())
            principal->BalloonTipShow(title, message, style, timeoutMs);
    }
};

// The program's one burner window, made on first use and, like the
// converter windows, never destroyed (it lives until the program ends, after
// the application object, so no destructor runs without it).
burner::FrmGravadorCDDVD& gravador()
{
    static auto* host = new ProgramBurnerHost();
    static auto* window = new burner::FrmGravadorCDDVD(burner::BurnerServices{{}, {}, {}, host, {}, {}, true});
    return *window;
}

} // namespace

void RegistrarJanelaPrincipal(const QString& linhaComando)
{
    setMainWindow(std::make_shared<ProgramMainWindow>(linhaComando));
    setAddDownloadDialog(std::make_shared<SharedAddDialog>());
    // The windows the ribbon opens and the closing check asks about.
    RegistrarDialogos();
    ToolWindows::registrar(janela::ConversorAudioVideo, {[] { return ConversorAudioVideo().Carregado(); },
                                                         [] { return ConversorAudioVideo().Ocupado(); },
                                                         [](plat::forms::Form* dono) { ExibirConversorAudioVideo(dono); }, {}, {}});
    ToolWindows::registrar(janela::ConversorAudio, {[] { return ConversorAudio().Carregado(); }, [] { return ConversorAudio().Ocupado(); },
                                                    [](plat::forms::Form* dono) { ExibirConversorAudio(dono); }, {}, {}});
    ToolWindows::registrar(janela::GravadorCDDVD, {[] { return gravador().Carregado(); }, [] { return gravador().Ocupado(); },
                                                   [](plat::forms::Form* dono) {
                                                       if (!gravador().Carregado())
                                                           gravador().Show(plat::forms::vbModeless, dono);
                                                   },
                                                   [] { return DVDAuthorInstalado(); }, [] { return InstalarDVDAuthor(); }});
    // Their shut-down options, which the main window's shut-down check ticks.
    ToolWindows::registrarDesligamento(janela::ConversorAudioVideo, [] { ConversorAudioVideo().MarcarDesligamento(); });
    ToolWindows::registrarDesligamento(janela::ConversorAudio, [] { ConversorAudio().MarcarDesligamento(); });
    ToolWindows::registrarDesligamento(janela::GravadorCDDVD, [] {
        if (auto* opcao = gravador().control<vellumark::USCheckBox>(QStringLiteral("USCheck"), 7))
            opcao->setValue(1);
    });
}

} // namespace vidlark
