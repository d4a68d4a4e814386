#pragma once
// What the main window's logic needs around it in a benchmark: a window
// that answers every question Yes and shows nothing, a download engine that
// is never busy, a converter that knows every preset and a copier that
// copies nothing. The window lets the message loop run when asked only
// where the benchmark says so (its loop is the one being measured). And
// the main window's list grid on a form of its own, with the window's
// logic over it.

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/engines/tests/MotorConversaoInerte.h"
#include "vidlark/mainwindow/MainWindowPorts.h"

namespace bench {

class QuietHost final : public vidlark::IMainWindowHost {
public:
    explicit QuietHost(bool runsLoop = false) : m_runsLoop(runsLoop) {}
    // Questions are answered Yes.
    int32_t MsgBox(const QString&, int32_t buttons, int32_t, const QString&) override { return buttons == 36 || buttons == 292 ? 6 : 1; }
    void Balloon(const QString&, int32_t, int32_t) override {}
    bool NaBandeja() const override { return false; }
    bool DesligarAoConcluir() const override { return false; }
    void VerificarDesligamento() override {}
    QString Status() const override { return m_status; }
    void MostrarStatus(const QString& text) override { m_status = text; }
    void TaskbarProgresso(int32_t) override {}
    void TaskbarEstado(int32_t) override {}
    void setPonteiro(int16_t) override {}
    vellumark::IProgressBar* Barra(vidlark::BarraProgresso) override { return nullptr; }
    void MostrarBarra(vidlark::BarraProgresso, bool) override {}
    QString SelecionarPasta(const QString&, const QString&) override { return {}; }
    void MostrarTotais(const QString&, const QString&, const QString&, const QString&) override {}
    void MostrarInformacoesArquivo(const QStringList&) override {}
    void setTimerPendente(bool) override {}
    void FinalizarEdicao() override {}
    void DoEvents() override
    {
        if (m_runsLoop)
            plat::DoEvents();
    }

private:
    bool m_runsLoop;
    QString m_status;
};

class IdleDownload final : public vidlark::IDownloadEngine {
public:
    bool Baixando() const override { return false; }
    int64_t Tamanho() const override { return 0; }
    void setTamanho(int64_t) override {}
    int64_t PegarTamanhoDownload(const QString&, bool) override { return 0; }
    bool Baixar(const QString&, const QString&) override { return false; }
    void Cancelar() override {}
};

// Every preset is known: the list's work, not the presets file's.
class KnownPresets final : public vidlark::testing_engines::MotorConversaoInerte {};

class NoCopies final : public vidlark::IFileCopier {
public:
    bool Copiar(const QString&, QString&, vellumark::IProgressBar*) override { return false; }
    double EspacoLivre(const QString&) override { return 0; }
    QString ExtensaoArquivo(const QString&) override { return QStringLiteral("flv"); }
    void Cancelar() override {}
};

// A form holding the list grid of the main window's form file alone, loaded.
inline std::unique_ptr<plat::forms::Form> listGridForm(const QString& mainFormFile)
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmLista");
    if (auto read = plat::forms::FormFile::read(mainFormFile))
        for (const plat::forms::ControlDefinition& c : read.value().controls)
            if (c.name == QLatin1String("GridDownloads"))
                d.controls.push_back(c);
    auto form = std::make_unique<plat::forms::Form>(d);
    form->Load();
    return form;
}

// The main window's list grid (the form file at `mainFormFile`) on the
// headless display, and the window's logic over it with the stand-ins
// above, the loop run where it asks; its list file is `listPath`, its other
// folders `folder`. An empty core when the grid could not be made.
struct ListGridCore {
    ListGridCore(const QString& mainFormFile, const QString& folder, const QString& listPath)
    {
        plat::installDisplay(plat::DisplayKind::Headless);
        form = listGridForm(mainFormFile);
        if (auto* flex = form->control<vellumark::USFlexGrid>(QStringLiteral("GridDownloads"))) {
            grid = std::make_shared<vidlark::FlexDownloadGrid>(flex);
            core = vidlark::MainWindowCore::create({grid, std::make_shared<QuietHost>(true), std::make_shared<IdleDownload>(),
                                                    std::make_shared<KnownPresets>(), std::make_shared<NoCopies>(), folder, listPath, folder});
        }
    }

    std::unique_ptr<plat::forms::Form> form;
    std::shared_ptr<vidlark::FlexDownloadGrid> grid;
    std::shared_ptr<vidlark::MainWindowCore> core;
};

} // namespace bench
