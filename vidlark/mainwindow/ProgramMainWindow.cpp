#include "vidlark/mainwindow/ProgramMainWindow.h"

#include <memory>

#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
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

} // namespace

void RegistrarJanelaPrincipal(const QString& linhaComando)
{
    setMainWindow(std::make_shared<ProgramMainWindow>(linhaComando));
    setAddDownloadDialog(std::make_shared<SharedAddDialog>());
}

} // namespace vidlark
