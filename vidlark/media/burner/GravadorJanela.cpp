// The burner window itself: loading, the target and speed lists, the drive
// notices, the idle and busy looks, the work files, the shut-down hand-off
// and closing.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/disc/DeviceWatcher.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/media/Caixas.h"
#include "vidlark/media/PastaPrograma.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

using plat::disc::DiscDevice;
using vellumark::ENUM_TASKBAR;

namespace {

// Always item 0 of the target list. The rest of the logic tells image from recorder by that
// position, never by this text.
const QString kImagemIso = QStringLiteral("Arquivo de imagem (ISO)");

// A write speed as the list shows it: one decimal in the user's locale,
// no zero before the separator ("#.0"), then "x".
QString formatarVelocidade(double fator)
{
    // With a decimal point, 16 gives "16.0x" and 0.5 gives "0.5", then ".5x". The second character
    // is tested rather than a fixed separator, so "0,5" loses its zero too.
    QString text = QLocale().toString(fator, 'f', 1);
    if (text.startsWith(QLatin1Char('0')) && text.size() > 1 && !text.at(1).isDigit())
        text.remove(0, 1);
    return text + QLatin1Char('x');
}

} // namespace

// The window is held by reference and has to outlive this object; the converter is owned. Services
// left empty are filled in below, so a caller may pass just the ones it wants to replace.
GravadorCDDVD::GravadorCDDVD(IJanelaGravador& janela, std::unique_ptr<IMotorConversao> conversor, BurnerServices services)
    : m_janela(janela), m_services(std::move(services)), m_conversor(std::move(conversor))
{
    if (m_services.programFolder.isEmpty())
        m_services.programFolder = PastaPrograma();
    m_engine = m_services.engine ? m_services.engine() : plat::disc::createDiscEngine();
    if (!m_services.authoring)
        m_services.authoring = makeProgramAuthoring();
    // Connected before Form_Load initializes the engine, so the handlers are in place before it
    // can report.
    connectEngine();
}

GravadorCDDVD::~GravadorCDDVD()
{
    // The order matters. Expiring m_alive first tells code holding a weak_ptr to it that the
    // members are going. The watcher goes before the engine because its notices end in
    // VerificarMidia, which uses the engine, and m_dispositivo points at a device the engine
    // handed out.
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
    // The lambdas capture this without a guard; that holds because the engine is a member and is
    // dropped in the destructor.
    e.BurnProgress.connect([this](int16_t p, int16_t f, int32_t s) { DVDEngineX1_ProgressoGravacao(p, f, s); });
    e.BurnFailure.connect([this](const plat::disc::BurnError& erro) { DVDEngineX1_ErroGravacao(erro); });
    e.DeviceFailure.connect([this](const plat::disc::DeviceError& erro) { DVDEngineX1_ErroDispositivo(erro); });
    e.VerifyStart.connect([this](int32_t n) { DVDEngineX1_InicioVerificacao(n); });
    e.VerifyFile.connect([this](const plat::disc::VerifyEntry& v, int32_t r, int32_t i, int32_t n) { DVDEngineX1_ComparacaoVerificacao(v, r, i, n); });
    e.VerifyDone.connect([this](int32_t a, int32_t b) { DVDEngineX1_FimVerificacao(a, b); });
    e.EraseProgress.connect([this](int32_t s, int16_t p) { DVDEngineX1_ProgressoApagar(s, p); });
}

// ---- helpers ----

bool GravadorCDDVD::audioCd() const
{
    return isAudioCd(preset());
}

bool GravadorCDDVD::recorderSelected() const
{
    // Item 0 is the image file and a negative item is no selection, so recorders start at 1.
    return m_destino > 0;
}

int32_t GravadorCDDVD::Mensagem(const QString& Texto, int32_t Botoes, int32_t Espera, const std::function<bool()>& pertinente)
{
    // A messageBox service takes the place of the real box and gets text, buttons and wait, but
    // not pertinente.
    if (m_services.messageBox)
        return m_services.messageBox(Texto, Botoes, Espera);
    return showBox(Texto, {.buttons = static_cast<caixas::Botoes>(Botoes),
                           .title = kTituloAplicacao.toString(),
                           .waitMs = Espera,
                           .owner = m_janela.Janela(),
                           .relevant = pertinente});
}

void GravadorCDDVD::AvisoOcupado(const QString& Texto)
{
    constexpr int32_t espera = caixas::kEsperaOcupado;
    if (m_services.messageBox) {
        m_services.messageBox(Texto, caixas::Aviso, espera);
        return;
    }
    // Shown while the job runs below: a box of its own loop would hold it.
    showBox(Texto, {.buttons = caixas::Aviso, .title = kTituloAplicacao.toString(), .waitMs = espera, .modeless = true, .owner = m_janela.Janela()});
}

void GravadorCDDVD::AvisoOcupado()
{
    AvisoOcupado(caixas::kOcupado);
}

QString GravadorCDDVD::programa(const QString& relativo) const
{
    // The separator is added here, so relativo comes without a leading slash.
    return m_services.programFolder + QLatin1Char('/') + relativo;
}

// ---- loading ----

void GravadorCDDVD::Form_Load()
{
    // The window selects the first type as it lists them.
    const auto& tipos = ProjectTypes();
    // Set before the types are listed, so that type and preset agree with the first item even if
    // the listing raises no Change. If it does, txtProjeto_Change only stores them, as m_carregado
    // is still false.
    m_projeto = tipos.front().number;
    m_preset = QString::fromUtf8(tipos.front().preset);
    m_janela.ListarProjetos(tipos);

    m_janela.setOpcao(OpcaoGravador::Ejetar, CarregarPropriedade(ajustes::EjetarMidia) != 0);
    // Read through its leading number: a stored text that starts with none converts to 0 and
    // leaves the box unticked.
    m_janela.setOpcao(OpcaoGravador::Verificar, leadingNumberText(CarregarPropriedade(ajustes::VerificarDados)).toLongLong() != 0);

    if (m_engine && m_engine->Initialize(false))
        CarregarDispositivos();

    if (m_services.watchDevices) {
        m_watcher = std::make_unique<plat::disc::DeviceWatcher>();
        m_watcher->DeviceChanged.connect([this](const QString& node) { VerificarMidia(node); });
    }
    // Until this is set VerificarMidia drops the drive notices, so none of them reloads a list
    // that is still being filled.
    m_carregado = true;
    m_janela.Centralizar();
}

void GravadorCDDVD::CarregarDispositivos()
{
    // The flag keeps a reload from starting inside another. While it is set, a Change raised by
    // the listing only stores its item and loads no speeds.
    if (!m_engine || m_carregandoDispositivos)
        return;
    m_carregandoDispositivos = true;
    m_engine->RescanDevices();
    m_dispositivo = nullptr;
    m_itensDispositivo.clear();
    QStringList itens{kImagemIso};
    // Runs parallel to the list and maps each item to its engine index, with -1 for the image.
    // With a writer at 0, a reader at 1 and a writer at 2 it becomes {-1, 0, 2}: item 2 is device
    // 2.
    m_itensDispositivo.push_back(-1);
    for (int32_t i = 0; i < m_engine->DeviceCount(); ++i) {
        DiscDevice* device = m_engine->Device(i);
        if (device && (device->WriteCapableA() || device->WriteCapableB())) {
            itens << device->Description();
            m_itensDispositivo.push_back(i);
        }
    }
    m_janela.ListarDestinos(itens);
    // Cleared before the selection below: with the flag still set, txtDispositivo_Change would
    // return early and neither m_dispositivo nor the speeds would be loaded.
    m_carregandoDispositivos = false;
    // The selection raises the list's Change, which loads the speeds.
    m_destino = itens.size() > 1 ? 1 : 0;
    // The first recorder is selected whatever was selected before the reload; the image only when
    // there is no recorder.
    m_janela.setDestino(m_destino);
}

void GravadorCDDVD::txtDispositivo_Change(int32_t item)
{
    m_destino = item;
    if (m_carregandoDispositivos)
        return;
    if (item == 0)
        CarregarVelocidadeEscritaDispositivo(true);
    else if (item > 0)
        CarregarVelocidadeEscritaDispositivo(false);
}

void GravadorCDDVD::txtVelocidadeEscrita_Change(const QString& texto)
{
    // Kept as text, not as an index, because the same speed can stand at another position for
    // another drive or medium.
    m_velocidade = texto;
}

void GravadorCDDVD::CarregarVelocidadeEscritaDispositivo(bool Imagem)
{
    // Copied first, since m_velocidade is overwritten below and by any Change the new list raises.
    const QString lembrada = m_velocidade;
    QStringList speeds{QStringLiteral("MAX")};
    const int32_t item = m_destino;
    if (!Imagem && item > 0 && size_t(item) < m_itensDispositivo.size() && m_engine) {
        m_dispositivo = m_engine->Device(m_itensDispositivo[size_t(item)]);
        if (m_dispositivo) {
            // The medium is read again before its speeds are listed and IsRewritable is asked, so
            // both speak of the disc now in the drive.
            m_dispositivo->RefreshMedia(false);
            for (int32_t i = 0; i < m_dispositivo->WriteSpeedCount(); ++i)
                speeds << formatarVelocidade(m_dispositivo->SpeedFactor(m_dispositivo->WriteSpeed(i)));
        }
        m_janela.ListarVelocidades(speeds);
        // With MAX, 16.0x and 8.0x listed, a remembered 8.0x gives item 2. A remembered 4.0x is
        // not found, so the last item is taken, here 2 again. The list holds at least MAX, so the
        // index is valid.
        const qsizetype igual = lembrada.isEmpty() ? -1 : speeds.indexOf(lembrada);
        const qsizetype escolhida = igual >= 0 ? igual : speeds.size() - 1;
        m_velocidade = speeds.at(escolhida);
        m_janela.setVelocidade(int32_t(escolhida));
        // Without a device both erase and buffer protection are switched off, though the target is
        // a recorder item.
        const bool regravavel = m_dispositivo && m_dispositivo->Media().IsRewritable;
        m_janela.setOpcaoHabilitada(OpcaoGravador::Apagar, regravavel);
        const bool protecao = m_dispositivo && m_dispositivo->SupportsFeature(plat::disc::Feature::BufferUnderrunProtection);
        m_janela.setOpcaoHabilitada(OpcaoGravador::ProtecaoBuffer, protecao);
        m_janela.setOpcao(OpcaoGravador::ProtecaoBuffer, protecao);
    } else {
        m_dispositivo = nullptr;
        m_janela.ListarVelocidades(speeds);
        // This replaces the remembered speed, so going back to a recorder afterwards finds MAX and
        // selects it.
        m_velocidade = speeds.front();
        m_janela.setVelocidade(0);
        m_janela.setOpcaoHabilitada(OpcaoGravador::Apagar, false);
        m_janela.setOpcaoHabilitada(OpcaoGravador::ProtecaoBuffer, false);
        m_janela.setOpcao(OpcaoGravador::ProtecaoBuffer, false);
    }
    for (const OpcaoGravador opcao : {OpcaoGravador::Ejetar, OpcaoGravador::Finalizar, OpcaoGravador::DiscoDeUmaVez})
        m_janela.setOpcaoHabilitada(opcao, !Imagem);
}

void GravadorCDDVD::VerificarMidia(const QString& dispositivo)
{
    if (!m_carregado || !m_engine)
        return;
    // While a job runs the list stays as it is: the notice waits.
    if (Ocupado()) {
        // Each drive is queued once, however often it reports. ModoGravacao works the queue off
        // when the job is over.
        if (!m_avisosPendentes.contains(dispositivo))
            m_avisosPendentes << dispositivo;
        return;
    }
    // A drive the list does not know yet: the list follows the drives.
    DiscDevice* listado = nullptr;
    // Starts at 1 because item 0 is the image, whose engine index is -1.
    for (size_t item = 1; item < m_itensDispositivo.size(); ++item) {
        DiscDevice* device = m_engine->Device(m_itensDispositivo[item]);
        if (device && device->Address() == dispositivo)
            listado = device;
    }
    if (!listado) {
        // Only a device node can stand for a new drive; a notice with another name causes no
        // reload.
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
    // The queue is emptied before the walk, so a notice put back by VerificarMidia lands in the
    // new list and does not alter the one being walked.
    const QStringList avisos = std::exchange(m_avisosPendentes, {});
    const std::weak_ptr<bool> alive = m_alive;
    for (const QString& aviso : avisos) {
        VerificarMidia(aviso);
        if (alive.expired())
            return;
    }
}

void GravadorCDDVD::txtProjeto_Change(int32_t tipo, const QString& preset)
{
    m_projeto = tipo;
    m_preset = preset;
    if (!m_carregado)
        return;
    const bool cd = audioCd();
    m_janela.setOpcaoHabilitada(OpcaoGravador::Finalizar, !cd);
    m_janela.setHabilitado(ControleGravador::NomeDisco, !cd);
    // Clears the row marks and m_projetoCriado, so what was converted for the former type is not
    // burned as the new one. The space is worked out after that.
    LimparArquivosTemporarios();
    CalculaEspaco();
}

// ---- idle and busy ----

void GravadorCDDVD::ModoGravacao()
{
    // The look follows Ocupado(), so callers change m_etapa before they call this, as
    // terminarEscrita does.
    const bool ocupado = Ocupado();
    m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NOPROGRESS));
    m_janela.setProgresso(0);
    m_janela.Status(QStringLiteral("..."));
    m_janela.BotaoGravar(ocupado);
    if (ocupado) {
        m_janela.setHabilitado(ControleGravador::Projeto, false);
        m_janela.setHabilitado(ControleGravador::Destino, false);
        m_janela.setHabilitado(ControleGravador::Velocidade, false);
        // Painting is held while the failure marks of the last run are cleared row by row.
        m_janela.CongelarLista();
        for (int32_t row = 0; row < linhas(); ++row)
            m_janela.setFalha(row, false);
        m_janela.LiberarLista();
    } else {
        m_janela.setHabilitado(ControleGravador::Projeto, true);
        m_janela.setHabilitado(ControleGravador::Destino, true);
        m_janela.setHabilitado(ControleGravador::Velocidade, true);
        // Stays last: handling a notice may end with this object gone, and nothing after it may
        // touch a member. Callers that go on check m_alive themselves.
        processarAvisosPendentes();
    }
}

bool GravadorCDDVD::opcaoDisponivel(OpcaoGravador opcao) const
{
    // Every option has its case: one added without its own fails the build
    // (-Wswitch is an error; the test vidlark_burner_option_switch plants one).
    const bool ocupado = Gravando();
    const bool gravador = recorderSelected();
    switch (opcao) {
    case OpcaoGravador::Apagar:
        return !ocupado && gravador && m_dispositivo && m_dispositivo->Media().IsRewritable;
    case OpcaoGravador::ProtecaoBuffer:
    case OpcaoGravador::Ejetar:
    case OpcaoGravador::Finalizar:
    case OpcaoGravador::DiscoDeUmaVez:
        return !ocupado && gravador;
    case OpcaoGravador::Verificar:
        return !ocupado;
    case OpcaoGravador::Desligar:
        // The user may tick it while the write runs.
        return true;
    }
    // Reached only by a value outside the enum, which counts as not available.
    return false;
}

void GravadorCDDVD::HabilitarOpcoes()
{
    const bool ocupado = Gravando();
    for (const OpcaoGravador opcao : TodasOpcoes)
        m_janela.setOpcaoHabilitada(opcao, opcaoDisponivel(opcao));
    m_janela.setHabilitado(ControleGravador::NomeDisco, !ocupado && !audioCd());
    m_janela.setHabilitado(ControleGravador::Destino, !ocupado);
    m_janela.setHabilitado(ControleGravador::Velocidade, !ocupado);
}

void GravadorCDDVD::escritaTerminou()
{
    // Only a running write moves on to its end; any other step is left as it stands.
    if (m_etapa == EtapaGravacao::Escrevendo)
        m_etapa = EtapaGravacao::FimDaEscrita;
}

void GravadorCDDVD::terminarEscrita()
{
    // Set first so that ModoGravacao finds the window idle, unlocks the lists and handles the
    // waiting notices.
    m_etapa = EtapaGravacao::Parada;
    const std::weak_ptr<bool> alive = m_alive;
    ModoGravacao();
    if (alive.expired())
        return;
    HabilitarOpcoes();
    // After a failure the user has seen why; the computer is not shut down.
    if (m_desligar && !m_falhou)
        m_janela.setTimerDescarregar(true);
}

void GravadorCDDVD::TimerUnload_Timer()
{
    // Switched off first, which makes the timer fire once for each finished burn.
    m_janela.setTimerDescarregar(false);
    LimparArquivosTemporarios();
    if (m_services.host)
        m_services.host->VerificarDesligamento();
}

void GravadorCDDVD::LimparArquivosTemporarios()
{
    const int32_t type = projeto();
    if (!m_pastas.existing(type).isEmpty())
        m_pastas.remove(type);
    // Only files the burner made itself, never a path by pattern.
    for (const QString& tag : std::exchange(m_marcas, {})) {
        // A mark outside the burner's own folders is forgotten but its file stays on disk.
        if (m_pastas.owns(tag))
            QFile::remove(tag);
    }
    for (int32_t row = 0; row < linhas(); ++row)
        m_janela.setMarca(row, QString());
    // The authored folders may be gone now; with this still true, Gravar would skip the authoring
    // and look for them.
    m_projetoCriado = false;
}

// ---- closing ----

void GravadorCDDVD::Form_QueryUnload(int16_t& Cancel)
{
    // Converting, writing, building the project or erasing: the job runs
    // inside this window's handlers and cannot be left without it.
    if (Ocupado()) {
        // Cancel is written only to refuse; otherwise it keeps the value it came with.
        AvisoOcupado(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado. Por favor aguarde..."));
        Cancel = 1;
    }
}

void GravadorCDDVD::Form_Unload()
{
    // The watcher stops first, so no drive notice arrives while the rest is taken down. The engine
    // itself stays until the destructor.
    m_watcher.reset();
    m_dispositivo = nullptr;
    // The work files of every project type go with the window.
    m_pastas.removeAll();
    m_carregado = false;
}

} // namespace vidlark::burner
