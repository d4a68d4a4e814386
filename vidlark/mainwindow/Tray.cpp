// The tray icon and the window's state: minimised with the tray option
// ticked, the window leaves the screen for an icon in the notification area
// (only when a tray takes the icon: without one it stays on the taskbar, so
// it is never hidden without a way back); the icon, its balloon and its menu
// bring it back, add addresses or close the program. The caption bar's
// right button offers minimising and closing.
#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/StdPicture.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/systray/USSysTray.h"
#include "vidlark/core/ProgramIcon.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/modMenu.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"

namespace vidlark {

namespace {

constexpr int kIconeBandeja = 16;
constexpr int16_t kNormal = 0;
constexpr int16_t kMinimizado = 1;
constexpr int16_t kBotaoEsquerdo = 1;
constexpr int16_t kBotaoDireito = 2;
constexpr int32_t kBalaoBandeja = 5000;

// The tray menu's and the caption bar menu's entries.
namespace bandeja {
constexpr int32_t Adicionar = 1;
constexpr int32_t Retornar = 3;
constexpr int32_t Encerrar = 4;
} // namespace bandeja
namespace sistema {
constexpr int32_t Minimizar = 1;
constexpr int32_t Fechar = 2;
} // namespace sistema

} // namespace

bool MainWindowCommands::ocupadoParaEncerrar() const
{
    const auto c = core();
    return c && c->EmCurso().algum(kTrabalhoQueImpedeFechar);
}

void MainWindowCommands::chkMinimizar_Click()
{
    if (const vellumark::USCheckBox* caixa = m_form.chkMinimizar())
        SalvarPropriedade(ajustes::MinimizarBandeja, caixa->Value());
}

void MainWindowCommands::Form_Resize()
{
    vellumark::USSysTray* tray = m_form.USSysTrayEx();
    if (!tray)
        return;
    switch (m_form.WindowState()) {
    case kMinimizado: {
        const vellumark::USCheckBox* caixa = m_form.chkMinimizar();
        if (!caixa || caixa->Value() == 0 || tray->IconShown())
            return;
        const QString titulo = TituloJanela(false);
        tray->setIconPicture(plat::forms::StdPicture::fromSurface(iconResourcePicture(QStringLiteral("EXEICON"), kIconeBandeja),
                                                                  plat::forms::PictureType::Icon));
        tray->setToolTip(titulo);
        if (!tray->SysTrayAddIcon()) {
            // No tray on this desktop: the window stays minimised on the taskbar.
            tray->SysTrayRemoveIcon();
            return;
        }
        m_form.Hide();
        tray->BalloonTipShow(titulo, QStringLiteral("Utilize o botão direito do mouse para acessar o menu ou dê duplo-clique no ícone para "
                                                    "retornar."),
                             vellumark::ENUM_BALLON_ICONS::ICON_INFO, kBalaoBandeja);
        break;
    }
    case kNormal:
        tray->BalloonTipClose();
        if (tray->IconShown())
            tray->SysTrayRemoveIcon();
        break;
    default:
        break;
    }
}

void MainWindowCommands::RestaurarJanela()
{
    if (!m_form.isLoaded())
        return;
    // Shown first: the state of a hidden window changes only when it shows.
    m_form.Show();
    m_form.setWindowState(kNormal);
}

void MainWindowCommands::USSysTrayEx_DblClick(int16_t Button)
{
    if (Button == kBotaoEsquerdo)
        RestaurarJanela();
}

void MainWindowCommands::USSysTrayEx_BalloonClicked()
{
    if (m_form.isLoaded() && m_form.WindowState() == kMinimizado)
        RestaurarJanela();
}

void MainWindowCommands::USSysTrayEx_MouseUp(int16_t Button)
{
    if (Button != kBotaoDireito || !presente())
        return;
    const QStringList itens{QStringLiteral("Adicionar download|TEXTO"), QStringLiteral("|SEPARADOR"), QStringLiteral("Retornar ao Vidlark|TEXTO"),
                            QStringLiteral("Encerrar o Vidlark|") + (ocupadoParaEncerrar() ? QStringLiteral("DESABILITADO") : QStringLiteral("TEXTO"))};
    const int32_t escolha = MostrarMenu(m_form.hWnd(), itens);
    if (!presente())
        return;
    core()->host().DoEvents();
    if (!presente())
        return;
    switch (escolha) {
    case bandeja::Adicionar:
        m_form.CarregarNovo();
        break;
    case bandeja::Retornar:
        RestaurarJanela();
        break;
    case bandeja::Encerrar:
        // The closing check decides, also with the window in the tray.
        m_form.Unload();
        break;
    default:
        break;
    }
}

void MainWindowCommands::USForm1_MouseUp(int16_t Button)
{
    if (Button != kBotaoDireito || !presente())
        return;
    const int32_t escolha = MostrarMenu(m_form.hWnd(), {QStringLiteral("Minimizar|TEXTO"), QStringLiteral("Fechar|TEXTO")});
    if (!presente())
        return;
    if (escolha == sistema::Minimizar)
        m_form.setWindowState(kMinimizado);
    else if (escolha == sistema::Fechar)
        m_form.Unload();
}

} // namespace vidlark
