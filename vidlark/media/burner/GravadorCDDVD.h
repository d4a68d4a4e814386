#pragma once
// The burner window's logic (FrmGravadorCDDVD): its job state, the
// procedures its commands share, its conversion engine, its disc engine and
// the drive notices. It holds no control and reads none back: the window's
// handlers hand it what the user chose (the project type, the target, the
// speed, the list's files when rows come or go), the burn button hands it a
// request (PedidoGravacao) whose values the job works on, and the file each
// row was converted to is its own. It tells the window what changes (the
// look of a job, status and progress, a row's failure and converted file)
// through the window's interface (IJanelaGravador). The window keeps its
// dialogs and the file list's commands.
//
// Its code is spread over one file per concern: the window (loading,
// targets, speeds, idle and busy looks, work files), the list's rules and
// small commands, the disc check and erase, building and starting the
// write, the engine's events, and the burn command.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/disc/DiscEngine.h"
#include "vidlark/media/burner/BurnerServices.h"
#include "vidlark/media/burner/BurnerWorkFolders.h"
#include "vidlark/media/burner/IJanelaGravador.h"
#include "vidlark/media/burner/PedidoGravacao.h"

namespace plat::disc {
class DeviceWatcher;
} // namespace plat::disc

namespace plat::forms {
class DataObject;
} // namespace plat::forms

namespace vidlark::burner {

// Where a burn stands: the one value that every refusal, the busy looks
// (ModoGravacao, HabilitarOpcoes) and the close check read. A burn holds
// the window from its confirmation until it is Parada again.
enum class EtapaGravacao : uint8_t {
    Parada,           // no burn: every command of the window is free
    Confirmada,       // confirmed: the window turning busy
    ConvertendoLista, // the list converting, between two files too
    CancelandoLista,  // the same once its cancel was asked for: no file more starts
    CriandoProjeto,   // the project built, the disc checked, their boxes: every button held off
    Apagando,         // the disc erased before the write, a step of the build
    IniciandoEscrita, // the write handed to the engine
    Escrevendo,       // the engine's write, from its start to its end event
    FimDaEscrita,     // the write over: its last boxes
    Interrompida,     // the burn stopped before any write: its last box
};

class GravadorCDDVD {
public:
    // `conversor`: the window's conversion engine.
    GravadorCDDVD(IJanelaGravador& janela, std::unique_ptr<IMotorConversao> conversor, BurnerServices services);
    ~GravadorCDDVD();
    GravadorCDDVD(const GravadorCDDVD&) = delete;
    GravadorCDDVD& operator=(const GravadorCDDVD&) = delete;

    // ---- public members (read by the main window) ----
    bool Carregado() const { return m_carregado; }
    // A burn holds the window: from its confirmation until the window is
    // idle again, its conversion, its write and its last boxes included.
    bool Ocupado() const { return m_etapa != EtapaGravacao::Parada; }

    // ---- the window ----
    void Form_Load();
    void Form_QueryUnload(int16_t& Cancel);
    void Form_Unload();
    // The target list's selected item (0 the image file, from 1 the
    // recorders, -1 none).
    void txtDispositivo_Change(int32_t item);
    // The speed list's selected text (empty: none): kept when the speeds
    // are listed anew.
    void txtVelocidadeEscrita_Change(const QString& texto);
    // The project list's selected type: its number and preset.
    void txtProjeto_Change(int32_t tipo, const QString& preset);
    void TimerUnload_Timer();
    // A drive notice (its device file): the list and the medium read anew
    // when they concern the window, once it is idle.
    void VerificarMidia(const QString& dispositivo);
    void FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem);
    void FFMPEGEx_ErroConversao(int32_t Codigo, const QString& Mensagem);

    // ---- the commands ----
    // The burn button: it cancels the running conversion or write, or
    // converts the list and writes it as the request asks.
    void ComandoGravar(const PedidoGravacao& pedido);
    // "Sair": the window closes unless a job runs.
    void ComandoSair();
    // An option the user set (0 unticked, 1 ticked, 2 grey): the remembered
    // ones are saved.
    void OpcaoAlterada(OpcaoGravador opcao, int32_t valor);
    // The disc name as the user typed it, trimmed.
    void NomeDiscoAlterado(const QString& nome);
    // An image name longer than a name may be is refused with its message:
    // true. Asked where the name is chosen, and again before a burn
    // converts anything.
    bool NomeDaImagemRecusado(const QString& imagem);
    // Whether the image may go to `imagem` (the name with its ".iso"): true
    // when nothing is there (`substituir` then holds nothing), when the
    // file there is still the one `substituir` marks, or when the user
    // agrees to replace the file there, whose mark `substituir` then gets.
    // Asked where the name is chosen, and again by a burn: the file at the
    // name may have changed since (a burn before wrote it).
    bool ImagemAceita(const QString& imagem, std::optional<plat::FileMark>& substituir);
    // The list's commands are refused (busy, or no rows when they need
    // some), with the message: true.
    bool ListaRecusada(bool precisaLinhas);
    // Rows were added or removed: the list's files as they now stand, in
    // order. The project is built anew.
    void ListaAlterada(const QStringList& arquivos);
    // A house box of the window. `pertinente` (when given) tells whether a
    // question still stands: once it returns false the box closes by itself
    // with 0.
    int32_t Mensagem(const QString& Texto, int32_t Botoes, int32_t Espera, const std::function<bool()>& pertinente = {});

    // ---- the engine's events ----
    void DVDEngineX1_ProgressoGravacao(int16_t Porcentagem, int16_t Faixa, int32_t Estagio);
    void DVDEngineX1_ErroGravacao(const plat::disc::BurnError& Erro);
    void DVDEngineX1_ErroDispositivo(const plat::disc::DeviceError& Erro);
    void DVDEngineX1_InicioVerificacao(int32_t Arquivos);
    void DVDEngineX1_ComparacaoVerificacao(const plat::disc::VerifyEntry& Entrada, int32_t Resultado, int32_t Indice, int32_t Total);
    void DVDEngineX1_FimVerificacao(int32_t Conferidos, int32_t Verificados);
    void DVDEngineX1_ProgressoApagar(int32_t Estagio, int16_t Porcentagem);
    // The text of a write error; empty when it cannot be built.
    static QString DescricaoErroGravacao(const plat::disc::BurnError& Erro);
    // Why the last name of `caminho` is too long, for a message.
    static QString CausaNomeLongo(const QString& caminho);

    // ---- shared procedures ----
    void CarregarDispositivos();
    void CarregarVelocidadeEscritaDispositivo(bool Imagem);
    // The window's look as the burn's stage asks: busy (the lists held, the
    // button "Cancelar") or idle, when the drive notices held meanwhile run.
    void ModoGravacao();
    // The options as the write's stage asks: while it writes only those the
    // user may tick then are open, otherwise all that the target allows.
    void HabilitarOpcoes();
    void LimparArquivosTemporarios();
    bool VerificarDisco();
    // True when nothing had to be erased or the erase succeeded.
    bool ApagarDisco();
    void CalculaEspaco();
    void Gravar();

    // ---- form state ----
    plat::disc::DiscEngine* engine() const { return m_engine.get(); }
    plat::disc::DiscDevice* DispositivoGravacao() const { return m_dispositivo; }
    IMotorConversao* FFMPEGEx() const { return m_conversor.get(); }
    EtapaGravacao Etapa() const { return m_etapa; }
    bool Apagando() const { return m_etapa == EtapaGravacao::Apagando; }
    // The write was handed to the engine and the burn has not ended.
    bool Gravando() const { return m_etapa == EtapaGravacao::Escrevendo || m_etapa == EtapaGravacao::FimDaEscrita; }
    // The project being built (the erase included): every button is held off.
    bool CriandoProjeto() const { return m_etapa == EtapaGravacao::CriandoProjeto || m_etapa == EtapaGravacao::Apagando; }
    // The list converting: the burn button asks to cancel it.
    bool ConvertendoLista() const { return m_etapa == EtapaGravacao::ConvertendoLista || m_etapa == EtapaGravacao::CancelandoLista; }
    // The longest wait for an erase to end.
    static constexpr int64_t EraseWaitLimitMs = 4LL * 60 * 60 * 1000 + 5 * 60 * 1000;

private:
    // How long the warning boxes of a burn stay before they close by themselves.
    static constexpr int32_t EsperaMensagem = 25000;
    // The project type and its preset: the selected one while idle, the
    // request's during a job.
    int32_t projeto() const { return m_projeto; }
    QString preset() const { return m_preset; }
    bool audioCd() const;
    // The number of rows: the list's while idle, the request's during a job.
    int32_t linhas() const { return int32_t(m_arquivos.size()); }
    // The file converted for a row (empty: none).
    QString marca(int32_t row) const { return m_marcas.value(row); }
    void setMarca(int32_t row, const QString& arquivo);
    // The request's kind and files become the logic's own for the job.
    void assumirPedido(const PedidoGravacao& pedido);
    bool recorderSelected() const;
    // The busy note: it closes by itself after ten seconds and holds
    // nothing of the job meanwhile. Without a text: the plain busy text.
    void AvisoOcupado(const QString& Texto);
    void AvisoOcupado();
    QString programa(const QString& relativo) const;
    void processarAvisosPendentes();
    void connectEngine();
    bool confirmarNovamente(const QString& Pergunta);
    // An audio CD has no image: refused with its message while no recorder
    // is the target.
    bool imagemDeCdRecusada();
    // The request's disc name as it now stands, when the image tool would
    // refuse it, with its message.
    bool nomeDoDiscoRecusado();
    // Whether the option's box is open to clicks at the burn's stage.
    bool opcaoDisponivel(OpcaoGravador opcao) const;
    // The engine's write ended (its end event): its last boxes follow.
    void escritaTerminou();
    // The end of a burn whose write ran: idle, the options open again, and
    // the shut-down hand-off when it was asked for and nothing failed.
    void terminarEscrita();
    ResultadoAutoria autorarDvd();
    void falhaGravar(const QString& status, const QString& mensagem);
    void terminarSemGravar();
    int32_t ConverterLista();
    void marcarFalha(int32_t row);
    void relatarFalhas(int32_t n);

    IJanelaGravador& m_janela;
    BurnerServices m_services;
    std::unique_ptr<IMotorConversao> m_conversor;
    std::unique_ptr<plat::disc::DiscEngine> m_engine;
    std::unique_ptr<plat::disc::DeviceWatcher> m_watcher;
    BurnerWorkFolders m_pastas;
    plat::disc::DiscDevice* m_dispositivo = nullptr;
    // For each item of the target list, the engine's device index (-1: the image).
    std::vector<int32_t> m_itensDispositivo;
    QStringList m_avisosPendentes;
    // The request of the running job (the last one once it has ended).
    PedidoGravacao m_pedido;
    // Counts the requests taken: a question's answer acts only while the
    // request it was asked about is still the one in hand.
    uint64_t m_numeroPedido = 0;
    // The disc name the job's check took: asked once per name, as the check
    // runs the image tool.
    std::optional<QString> m_nomeAceito;
    // The project type, its preset and the list's files: as the window last
    // told them, or as the request of the job brought them.
    int32_t m_projeto = 0;
    QString m_preset;
    QStringList m_arquivos;
    // The file converted for each row of the last conversion (empty: none);
    // only files in the work folders are ever removed.
    QStringList m_marcas;
    // The selected target's item and speed's text, as the window told them.
    int32_t m_destino = -1;
    QString m_velocidade;
    // "Desligar o computador após a gravação": the user may tick it while
    // the job runs.
    bool m_desligar = false;

    bool m_carregado = false;
    EtapaGravacao m_etapa = EtapaGravacao::Parada;
    // How the erase ended, as its event told.
    bool m_apagouBem = false;
    // The project was built for the list and the type as they stand.
    bool m_projetoCriado = false;
    // The targets are being listed: their list's Change waits.
    bool m_carregandoDispositivos = false;
    bool m_falhou = false;
    // The write closes the disc although "Finalizar o disco" was left
    // unticked: the medium or the mode cannot leave it open.
    bool m_fechadoPelaMidia = false;
    int32_t m_arquivoAtual = 0;
    // Verification of the running write.
    int32_t m_falhasVerificacao = 0;
    bool m_verificacaoConcluida = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidlark::burner
