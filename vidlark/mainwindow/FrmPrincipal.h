#pragma once
// FrmPrincipal: the main window (FrmPrincipal.json): the ribbon, the
// download list, the tips line, the file and media panel, the banner
// places, the status line, the tray icon and the two engines. A thin layer:
// its handlers hand over to the logic (MainWindowCore, RibbonCommands,
// MainWindowLifecycle), and it serves the logic's ports from its controls.
//
// The commands of the grid, the list's context menu, the tips line, the
// file panel, the tray icon and the caption bar are MainWindowCommands; the
// shut-down hand-off is ShutDown, with its countdown window FrmUnload.

#include <array>
#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Form.h"
#include "vidlark/mainwindow/MainWindowServices.h"
#include "vidlark/mainwindow/RibbonCommands.h"
#include "vidlark/media/IMediaHost.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vellumark {
class USFlexGrid;
class USForm;
class USLabel;
class USRibbon;
class USCheckBox;
class USProgressBar;
class USSysTray;
} // namespace vellumark

namespace vidlark {

class CopyFileCopier;
class DownloadCls;
class DownloadClsEngine;
class FFMPEG;
class MotorFFMPEG;
class FlexDownloadGrid;
class FrmAdicionarArquivo;
class FrmPrincipalHost;
class FrmUnload;
class IBanner;
class MainWindowCommands;
class MainWindowCore;

class FrmPrincipal : public plat::forms::Form, public IRibbonWindow, public IMediaHost {
public:
    // `respostaLoginServidor`: the reply of the start-up request to the
    // maker's web service (empty when there was none); `services` what the
    // window uses from outside (empty members: the program's own). The form
    // file is the program's "FrmPrincipal" (programFormFile).
    explicit FrmPrincipal(QString respostaLoginServidor = QString(), MainWindowServices services = {});
    ~FrmPrincipal() override;

    // Creation as the start shows the window: loads it, opens the list of
    // the command line (or the default list) and shows it.
    void Abrir(const QString& linhaComando);

    // The logic, for the commands of the window and of other windows.
    const std::shared_ptr<MainWindowCore>& core() const { return m_core; }
    RibbonCommands& ribbon() { return *m_ribbon; }
    // The commands of the grid, the menus and the panels (null before load).
    MainWindowCommands* comandos() const { return m_commands.get(); }
    // The shut-down countdown (null until the first one).
    FrmUnload* contagem() const { return m_unload.get(); }

    // ---- What other windows call ----
    void AddLink(const QString& Url, const QString& Titulo, const QString& Formato, const QString& Local, const QString& Copia,
                 const QString& Codigo, bool Iniciar);
    void RemoverUrl();
    void AtualizaEstatisticas();
    void CarregarNovo();

    // ---- IMediaHost ----
    // The shut-down hand-off: a busy part of the program gets its option
    // ticked; with nothing busy the window hides and the countdown starts.
    void VerificarDesligamento() override;
    bool NaBandeja() const override;
    void BalloonTipShow(const QString& Title, const QString& Message, int32_t Style, int32_t TimeOut) override;
    plat::forms::Form* Formulario() override { return this; }
    // The add dialogs this window opened that are still open.
    std::vector<FrmAdicionarArquivo*> dialogosAdicionar() const;

    // ---- IRibbonWindow ----
    bool TextoAreaTransferencia(QString& texto) override;
    void AbrirAdicionar(const QString& endereco, int32_t posicao) override;
    bool MenuDaLista() override;
    void MostrarJanela(const ToolWindow& janela) override;
    void DoEvents() override;

    // ---- Controls ----
    vellumark::USForm* USForm1() const;
    vellumark::USRibbon* USRibbonEx() const;
    vellumark::USFlexGrid* GridDownloads() const;
    vellumark::USLabel* lblStatus() const;
    vellumark::USCheckBox* chkMinimizar() const;
    vellumark::USCheckBox* txtDesligarPC() const;
    vellumark::USProgressBar* ProgressConv() const;
    vellumark::USProgressBar* ProgressCopyMove() const;
    vellumark::USSysTray* USSysTrayEx() const;
    DownloadCls* DownFile() const;
    FFMPEG* FFMPEGEx() const;
    // Banner1, Banner2 and Banner3.
    std::array<IBanner*, 3> banners() const;

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_Resize() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    friend class FrmPrincipalHost;

    void USRibbonEx_ButtonClick(int16_t Index);
    void TimerPendente_Timer();
    void TimerDicas_Timer();
    void connectCommands();
    void preencherRibbon();
    void alinharOpcoes();
    // The window keeps the size of its design (it has no layout for another).
    void manterTamanho();
    // The window is going: the logic and the ports let go of its controls.
    void soltar();
    // Add dialogs that closed are let go.
    void limparDialogos();

    QString m_resposta;
    MainWindowServices m_services;
    std::shared_ptr<MainWindowCore> m_core;
    std::shared_ptr<FlexDownloadGrid> m_grid;
    std::shared_ptr<FrmPrincipalHost> m_host;
    std::shared_ptr<DownloadClsEngine> m_download;
    std::shared_ptr<MotorFFMPEG> m_converter;
    std::shared_ptr<CopyFileCopier> m_copier;
    std::unique_ptr<RibbonCommands> m_ribbon;
    std::vector<std::unique_ptr<FrmAdicionarArquivo>> m_dialogos;
    std::unique_ptr<MainWindowCommands> m_commands;
    std::unique_ptr<FrmUnload> m_unload;
};

} // namespace vidlark
