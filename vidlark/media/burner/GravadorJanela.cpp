// The burner window itself: loading, the target and speed lists, the drive
// notices, the idle and busy looks, the work files, the shut-down hand-off
// and closing.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/disc/DeviceWatcher.h"
#include "platform/forms/Form.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/media/MotorFFMPEG.h"
#include "vidlark/media/PastaPrograma.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

using plat::disc::DiscDevice;
using vellumark::ENUM_TASKBAR;

namespace {

const QString kImagemIso = QStringLiteral("Arquivo de imagem (ISO)");

// A write speed as the list shows it: one decimal in the user's locale,
// no zero before the separator ("#.0"), then "x".
QString formatarVelocidade(double fator)
{
    QString text = QLocale().toString(fator, 'f', 1);
    if (text.startsWith(QLatin1Char('0')) && text.size() > 1 && !text.at(1).isDigit())
        text.remove(0, 1);
    return text + QLatin1Char('x');
}

} // namespace

bool BurnerControls::complete() const
{
    if (!USForm1 || !UTexto[0] || !UTexto[1] || !txtProjeto || !txtDispositivo || !txtVelocidadeEscrita || !GridArquivos || !lblLog
        || !Shapelbl || !prgTotalProgress || !TimerUnload)
        return false;
    for (auto* button : USBtn) {
        if (!button)
            return false;
    }
    for (size_t i = 1; i < USCheck.size(); ++i) {
        if (!USCheck[i])
            return false;
    }
    return true;
}

GravadorCDDVD::GravadorCDDVD(plat::forms::Form& form, BurnerControls controls, BurnerServices services)
    : m_form(form), m_c(controls), m_services(std::move(services))
{
    if (m_services.programFolder.isEmpty())
        m_services.programFolder = PastaPrograma();
    m_engine = m_services.engine ? m_services.engine() : plat::disc::createDiscEngine();
    m_conversor = m_services.converter ? m_services.converter(form) : std::make_unique<MotorFFMPEG>(form, QStringLiteral("FFMPEGEx"));
    if (!m_services.authoring)
        m_services.authoring = makeProgramAuthoring();
    connectEngine();
}

GravadorCDDVD::~GravadorCDDVD()
{
    m_alive.reset();
    m_watcher.reset();
    m_dispositivo = nullptr;
    m_engine.reset();
}

void GravadorCDDVD::connectEngine()
{
    if (!m_engine)
        return;
    plat::disc::DiscEngine& e = *m_engine;
    e.BurnProgress.connect([this](int16_t p, int16_t f, int32_t s) { DVDEngineX1_ProgressoGravacao(p, f, s); });
    e.BurnFailure.connect([this](const plat::disc::BurnError& erro) { DVDEngineX1_ErroGravacao(erro); });
    e.DeviceFailure.connect([this](const plat::disc::DeviceError& erro) { DVDEngineX1_ErroDispositivo(erro); });
    e.VerifyStart.connect([this](int32_t n) { DVDEngineX1_InicioVerificacao(n); });
    e.VerifyFile.connect([this](const plat::disc::VerifyEntry& v, int32_t r, int32_t i, int32_t n) { DVDEngineX1_ComparacaoVerificacao(v, r, i, n); });
    e.VerifyDone.connect([this](int32_t a, int32_t b) { DVDEngineX1_FimVerificacao(a, b); });
    e.EraseProgress.connect([this](int32_t s, int16_t p) { DVDEngineX1_ProgressoApagar(s, p); });
}

// ---- helpers ----

int32_t GravadorCDDVD::projeto() const
{
    return m_c.txtProjeto->CurrentItemData();
}

QString GravadorCDDVD::preset() const
{
    return m_c.txtProjeto->CurrentItemTag();
}

bool GravadorCDDVD::audioCd() const
{
    return isAudioCd(preset());
}

bool GravadorCDDVD::recorderSelected() const
{
    return m_c.txtDispositivo->ListIndex() > 0;
}

bool GravadorCDDVD::Ocupado() const
{
    return (m_conversor && m_conversor->Convertendo()) || m_convertendoLista || m_gravando;
}

int32_t GravadorCDDVD::Mensagem(const QString& Texto, int32_t Botoes, int32_t Espera)
{
    if (m_services.messageBox)
        return m_services.messageBox(Texto, Botoes, Espera);
    vellumark::USMsgBoxOptions options;
    options.Buttons = Botoes;
    options.Title = kTituloAplicacao.toString();
    options.WaitTimes = Espera;
    return vellumark::VL().USMsgBoxEx(Texto, options);
}

void GravadorCDDVD::Status(const QString& Texto)
{
    const float largura = float(m_c.Shapelbl->Left() + m_c.Shapelbl->Width()) / 15.0f;
    CentralizarTexto(m_c.lblLog->asLabel(), largura, Texto);
}

void GravadorCDDVD::setTaskbar(int32_t estado)
{
    m_c.prgTotalProgress->TaskBar_SetProgressState(intptr_t(m_form.hWnd()), ENUM_TASKBAR(estado));
}

void GravadorCDDVD::pumpOnce()
{
    plat::DoEvents();
}

QString GravadorCDDVD::programa(const QString& relativo) const
{
    return m_services.programFolder + QLatin1Char('/') + relativo;
}

// ---- loading ----

void GravadorCDDVD::Form_Load()
{
    m_c.txtProjeto->Clear();
    for (const ProjectType& type : ProjectTypes()) {
        m_c.txtProjeto->AddItem(QVariant(QString::fromUtf8(type.text)), type.number, -1, -1, type.dvd ? DvdItemColour : OtherItemColour, true,
                                QString(), nullptr, false, false, QString::fromUtf8(type.preset));
    }
    m_c.txtProjeto->setListIndex(0);

    m_c.USCheck[3]->setValue(CarregarPropriedade(ajustes::EjetarMidia) != 0 ? 1 : 0);
    m_c.USCheck[6]->setValue(leadingNumberText(CarregarPropriedade(ajustes::VerificarDados)).toLongLong() != 0 ? 1 : 0);

    if (m_engine && m_engine->Initialize(false))
        CarregarDispositivos();

    if (m_services.watchDevices) {
        m_watcher = std::make_unique<plat::disc::DeviceWatcher>();
        m_watcher->DeviceChanged.connect([this](const QString& node) { VerificarMidia(node); });
    }
    m_carregado = true;
    m_c.USForm1->CenterOnScreenEx();
}

void GravadorCDDVD::CarregarDispositivos()
{
    if (!m_engine || m_carregandoDispositivos)
        return;
    m_carregandoDispositivos = true;
    m_engine->RescanDevices();
    m_dispositivo = nullptr;
    m_itensDispositivo.clear();
    m_c.txtDispositivo->Clear();
    m_c.txtDispositivo->AddItem(QVariant(kImagemIso));
    m_itensDispositivo.push_back(-1);
    for (int32_t i = 0; i < m_engine->DeviceCount(); ++i) {
        DiscDevice* device = m_engine->Device(i);
        if (device && (device->WriteCapableA() || device->WriteCapableB())) {
            m_c.txtDispositivo->AddItem(QVariant(device->Description()));
            m_itensDispositivo.push_back(i);
        }
    }
    m_carregandoDispositivos = false;
    // The selection raises the list's Change, which loads the speeds.
    m_c.txtDispositivo->setListIndex(m_c.txtDispositivo->ListCount() > 1 ? 1 : 0);
}

void GravadorCDDVD::txtDispositivo_Change()
{
    if (m_carregandoDispositivos)
        return;
    const int32_t item = m_c.txtDispositivo->ListIndex();
    if (item == 0)
        CarregarVelocidadeEscritaDispositivo(true);
    else if (item > 0)
        CarregarVelocidadeEscritaDispositivo(false);
}

void GravadorCDDVD::CarregarVelocidadeEscritaDispositivo(bool Imagem)
{
    vellumark::USComboBox& speeds = *m_c.txtVelocidadeEscrita;
    const QString lembrada = speeds.ListIndex() >= 0 ? speeds.Text() : QString();
    speeds.Clear();
    speeds.AddItem(QVariant(QStringLiteral("MAX")));
    const int32_t item = m_c.txtDispositivo->ListIndex();
    if (!Imagem && item > 0 && size_t(item) < m_itensDispositivo.size() && m_engine) {
        m_dispositivo = m_engine->Device(m_itensDispositivo[size_t(item)]);
        if (m_dispositivo) {
            m_dispositivo->RefreshMedia(false);
            for (int32_t i = 0; i < m_dispositivo->WriteSpeedCount(); ++i)
                speeds.AddItem(QVariant(formatarVelocidade(m_dispositivo->SpeedFactor(m_dispositivo->WriteSpeed(i)))));
        }
        int32_t escolhida = speeds.ListCount() - 1;
        for (int32_t i = 0; i < speeds.ListCount(); ++i) {
            if (!lembrada.isEmpty() && speeds.Item(i).toString() == lembrada) {
                escolhida = i;
                break;
            }
        }
        speeds.setListIndex(escolhida);
        const bool regravavel = m_dispositivo && m_dispositivo->Media().IsRewritable;
        m_c.USCheck[1]->setEnabled(regravavel);
        const bool protecao = m_dispositivo && m_dispositivo->SupportsFeature(plat::disc::Feature::BufferUnderrunProtection);
        m_c.USCheck[2]->setEnabled(protecao);
        m_c.USCheck[2]->setValue(protecao ? 1 : 0);
    } else {
        m_dispositivo = nullptr;
        speeds.setListIndex(0);
        m_c.USCheck[1]->setEnabled(false);
        m_c.USCheck[2]->setEnabled(false);
        m_c.USCheck[2]->setValue(0);
    }
    for (int i = 3; i <= 5; ++i)
        m_c.USCheck[size_t(i)]->setEnabled(!Imagem);
}

void GravadorCDDVD::VerificarMidia(const QString& dispositivo)
{
    if (!m_carregado || !m_engine)
        return;
    // While a job runs the list stays as it is: the notice waits.
    if (Ocupado() || m_criandoProjeto || m_apagando) {
        if (!m_avisosPendentes.contains(dispositivo))
            m_avisosPendentes << dispositivo;
        return;
    }
    // A drive the list does not know yet: the list follows the drives.
    DiscDevice* listado = nullptr;
    for (size_t item = 1; item < m_itensDispositivo.size(); ++item) {
        DiscDevice* device = m_engine->Device(m_itensDispositivo[item]);
        if (device && device->Address() == dispositivo)
            listado = device;
    }
    if (!listado) {
        if (dispositivo.startsWith(QLatin1String("/dev/"))) {
            CarregarDispositivos();
            CalculaEspaco();
        }
        return;
    }
    // Another recorder than the selected one: nothing.
    if (listado != m_dispositivo)
        return;
    // The selected one gone, or with a medium ready: everything read anew.
    if (!m_dispositivo->RefreshMedia(false) || m_dispositivo->Media().IsReady) {
        CarregarDispositivos();
        CalculaEspaco();
    }
}

void GravadorCDDVD::processarAvisosPendentes()
{
    const QStringList avisos = std::exchange(m_avisosPendentes, {});
    const std::weak_ptr<bool> alive = m_alive;
    for (const QString& aviso : avisos) {
        VerificarMidia(aviso);
        if (alive.expired())
            return;
    }
}

void GravadorCDDVD::txtProjeto_Change()
{
    if (!m_carregado)
        return;
    const bool cd = audioCd();
    m_c.USCheck[4]->setEnabled(!cd);
    m_c.UTexto[0]->setEnabled(!cd);
    LimparArquivosTemporarios();
    CalculaEspaco();
}

// ---- idle and busy ----

void GravadorCDDVD::ModoGravacao(bool Ocupado)
{
    setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NOPROGRESS));
    m_c.prgTotalProgress->setValue(0);
    Status(QStringLiteral("..."));
    vellumark::USButton& botao = *m_c.USBtn[0];
    if (Ocupado) {
        botao.setCaption(QStringLiteral("&Cancelar"));
        botao.LoadImage_FromFile(programa(QStringLiteral("Media/Cancel.png")));
        botao.setToolTipTitle(QStringLiteral("Cancelar"));
        botao.setToolTipDescription(QStringLiteral("Clique neste botão para cancelar a conversão dos arquivos"));
        m_c.txtProjeto->setEnabled(false);
        m_c.txtDispositivo->setEnabled(false);
        m_c.txtVelocidadeEscrita->setEnabled(false);
        vellumark::USFlexGrid& grid = *m_c.GridArquivos;
        grid.setRedraw(false);
        for (int32_t row = 0; row < grid.ListCount(); ++row) {
            grid.setCellFontStrikethrough(row, 0, false);
            grid.setRowForeColor(row, 0);
        }
        grid.setRedraw(true);
    } else {
        botao.setCaption(QStringLiteral("&Gravar"));
        botao.LoadImage_FromFile(programa(QStringLiteral("Media/Burn.png")));
        botao.setToolTipTitle(QStringLiteral("Gravar"));
        botao.setToolTipDescription(QStringLiteral("Clique neste botão para iniciar a gravação"));
        m_c.txtProjeto->setEnabled(true);
        m_c.txtDispositivo->setEnabled(true);
        m_c.txtVelocidadeEscrita->setEnabled(true);
        processarAvisosPendentes();
    }
}

void GravadorCDDVD::HabilitarOpcoes(bool Ocupado)
{
    if (Ocupado) {
        m_gravando = true;
        m_c.UTexto[0]->setEnabled(false);
        for (int i = 1; i <= 6; ++i)
            m_c.USCheck[size_t(i)]->setEnabled(false);
        m_c.txtDispositivo->setEnabled(false);
        m_c.txtVelocidadeEscrita->setEnabled(false);
        return;
    }
    m_gravando = false;
    const std::weak_ptr<bool> alive = m_alive;
    ModoGravacao(false);
    if (alive.expired())
        return;
    const bool gravador = recorderSelected();
    m_c.USCheck[1]->setEnabled(gravador && m_dispositivo && m_dispositivo->Media().IsRewritable);
    for (int i = 2; i <= 5; ++i)
        m_c.USCheck[size_t(i)]->setEnabled(gravador);
    m_c.USCheck[6]->setEnabled(true);
    m_c.UTexto[0]->setEnabled(!audioCd());
    m_c.txtDispositivo->setEnabled(true);
    m_c.txtVelocidadeEscrita->setEnabled(true);
    // After a failure the user has seen why; the computer is not shut down.
    if (m_c.USCheck[7]->Value() != 0 && !m_falhou)
        m_c.TimerUnload->setEnabled(true);
}

void GravadorCDDVD::TimerUnload_Timer()
{
    m_c.TimerUnload->setEnabled(false);
    LimparArquivosTemporarios();
    if (m_services.host)
        m_services.host->VerificarDesligamento();
}

void GravadorCDDVD::LimparArquivosTemporarios()
{
    const int32_t type = projeto();
    if (!m_pastas.existing(type).isEmpty())
        m_pastas.remove(type);
    vellumark::USFlexGrid& grid = *m_c.GridArquivos;
    for (int32_t row = 0; row < grid.ListCount(); ++row) {
        const QString tag = grid.RowTag(row);
        // Only files the burner made itself, never a path by pattern.
        if (m_pastas.owns(tag))
            QFile::remove(tag);
        grid.setRowTag(row, QString());
    }
    m_projetoCriado = false;
}

// ---- closing ----

void GravadorCDDVD::Form_QueryUnload(int16_t& Cancel)
{
    // Converting, writing, building the project or erasing: the job runs
    // inside this window's handlers and cannot be left without it.
    if (Ocupado() || m_criandoProjeto || m_apagando) {
        Mensagem(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado. Por favor aguarde..."), caixas::Aviso, 10000);
        Cancel = 1;
    }
}

void GravadorCDDVD::Form_Unload()
{
    m_watcher.reset();
    m_dispositivo = nullptr;
    // The work files of every project type go with the window.
    m_pastas.removeAll();
    m_carregado = false;
}

} // namespace vidlark::burner
