#pragma once
// The main window's logic, headless: the download list over the grid, the
// download queue, the finishing step of a download, the media panel and
// the list file. FrmPrincipal is a thin layer that owns one and serves its
// ports (MainWindowPorts.h); its commands call in here.
//
// Members are the window's procedures by their names, one concern per file:
// DownloadList.cpp (the list), DownloadQueue.cpp (the queue and the
// engines' events), DownloadTrip.cpp (one row's steps in a run of the
// queue), DownloadFinishing.cpp (converting or copying a finished
// download), MediaPanel.cpp (the file's media information),
// DownloadListFile.cpp (reading a ".Tb" file, in the phases of
// ListImport) and DownloadListSaves.cpp
// (the rows as the list file has them, for the saves SalvamentoDaLista
// makes).
//
// Everything runs on the user-interface thread, and the engines, the
// plug-in, the message boxes and the grid let the message loop run: any
// command may arrive in the middle of a run, and the window may go. A
// row's index is good only until the next such call, every grid write
// among them: rows are named by their key (RowsByKey.h) and found again
// at each read and write; once detached (the window unloaded) the core
// stops at its next check and touches nothing.
// Callers hold the core in a shared_ptr, so a run keeps it alive.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "vellumark/controls/flexgrid/GridRecords.h"
#include "vidlark/engines/IMotorConversao.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/MainWindowPorts.h"
#include "vidlark/mainwindow/RowsByKey.h"
#include "vidlark/mainwindow/SalvamentoDaLista.h"
#include "vidlark/mainwindow/TrabalhoEmCurso.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace vidlark {

struct ResultadoLeituraTb;

// The columns of a download row.
namespace coluna {
constexpr int32_t Titulo = 0;
constexpr int32_t Formato = 1;
constexpr int32_t Servidor = 2;
constexpr int32_t Status = 3;
constexpr int32_t Pasta = 4;
constexpr int32_t Arquivo = 5;
constexpr int32_t Erro = 6;
constexpr int32_t Copia = 7;
constexpr int32_t Codigo = 8;
constexpr int32_t Total = 9;
} // namespace coluna

// The alignment of the title and format cells: centred both ways.
constexpr int32_t kAlinhamentoCentro = vellumark::GRID_ALIGNMENT::AlignToCenterCenter;
inline const QString kCrLf = QStringLiteral("\r\n");

// The preset name that means "copy, do not convert" (compared in any case).
inline const QString kNaoConverter = QStringLiteral("Não Converter");
// The title of a row added without one.
inline const QString kTituloSemNome = QStringLiteral("Arquivo sem nome (clique aqui para editar)");
// The title a row keeps, which names its file: the text as a file name may
// hold it (RemoverCaracteresInvalidos), or kTituloSemNome, which the row then
// shows, when that leaves nothing ("", ".", "..", "-", blanks).
QString TituloDaLinha(const QString& titulo);

// The number a status text stands for: "%" removed, blanks trimmed, the
// leading decimal number (0 when there is none).
double ValorStatus(const QString& status);

struct MainWindowCorePorts {
    std::shared_ptr<IDownloadGrid> grid;
    std::shared_ptr<IMainWindowHost> host;
    std::shared_ptr<IDownloadEngine> download;
    std::shared_ptr<IMotorConversao> converter;
    std::shared_ptr<IFileCopier> copier;
    // The program folder (Config/mwrapper.xml, Bin).
    QString programFolder;
    // The default list file; the list open until the window opens another.
    QString defaultListPath;
    // The folder of the downloaded files (the engine work folder).
    QString downloadFolder;
};

// Row keys, sorted in one block: a read of a million rows keeps its keys
// in 4 MB, a few times less than a hash set takes, and keys handed out
// counting up go in at the end.
class ChavesDeLinhas {
public:
    void insert(int32_t chave)
    {
        m_chaves.insert(std::upper_bound(m_chaves.begin(), m_chaves.end(), chave), chave);
    }
    size_t count(int32_t chave) const { return std::binary_search(m_chaves.begin(), m_chaves.end(), chave) ? 1 : 0; }
    size_t size() const { return m_chaves.size(); }
    bool empty() const { return m_chaves.empty(); }
    void clear()
    {
        m_esvaziada += !m_chaves.empty();
        m_chaves = {};
    }
    // Times keys were let go of all at once.
    uint64_t esvaziada() const { return m_esvaziada; }

private:
    std::vector<int32_t> m_chaves;
    uint64_t m_esvaziada = 0;
};

class MainWindowCore : public std::enable_shared_from_this<MainWindowCore> {
public:
    static std::shared_ptr<MainWindowCore> create(MainWindowCorePorts ports);
    ~MainWindowCore();
    MainWindowCore(const MainWindowCore&) = delete;
    MainWindowCore& operator=(const MainWindowCore&) = delete;

    // The window's plug-in object (objHTTP); null when it could not be made.
    void setPlugin(std::shared_ptr<linkwell::IPlugin> plugin);
    const std::shared_ptr<linkwell::IPlugin>& plugin() const { return m_plugin; }
    // The window is going: runs in progress end at their next check.
    void detach();
    bool attached() const { return *m_attached; }

    IDownloadGrid& grid() const { return *m_ports.grid; }
    IMainWindowHost& host() const { return *m_ports.host; }
    IDownloadEngine& download() const { return *m_ports.download; }
    IMotorConversao& converter() const { return *m_ports.converter; }
    IFileCopier& copier() const { return *m_ports.copier; }
    const MainWindowCorePorts& ports() const { return m_ports; }

    // ---- Queue state ----
    int32_t ChaveLinhaAtual = 0;
    // The queue's row as last found (by ChaveLinhaAtual): good until the
    // loop next runs.
    RowNow LinhaAtual;
    bool DownloadPendente = false;
    bool DownloadCancelado = false;
    bool ListaAlterada = false;
    bool ArrastoEmProcesso = false;
    // The copies or moves of finished downloads' files under way: a count,
    // as one may run inside another's loop (CopiarContando).
    int32_t Copiando = 0;
    // The list file open (written at closing and after every change).
    QString CaminhoLista;
    // The list open has not been read yet (the window's start, until
    // AbrirListaInicial ends): its file is not written, whoever asks.
    bool ListaPorLer = false;
    // A list's read runs the loop between slices of this length (ms); 0
    // runs it after every row (tests act there).
    int64_t FatiaLeituraMs = 25;

    // The work under way, every kind of it (TrabalhoEmCurso.h).
    TrabalhoEmCurso EmCurso() const;
    // The plug-in resolving a link.
    bool PluginOcupado() const;
    // A run of the queue is under way, whatever it waits for (an engine, a
    // message box, the folder picker): the list is not done yet.
    bool Executando() const { return m_executando; }
    // The work (platform/win/WorkStack.h) the run waits on; 0 when none
    // does.
    uint64_t runWork() const { return m_runWork; }

    // ---- Download list ----
    void AddLink(const QString& Url, const QString& Titulo, const QString& Formato, const QString& Local, const QString& Copia,
                 const QString& Codigo, bool Iniciar);
    // Rows added one after another (a playlist from the history): painted
    // and counted once, when the last such scope ends.
    class LinhasEmLote {
    public:
        explicit LinhasEmLote(MainWindowCore& core);
        ~LinhasEmLote();
        LinhasEmLote(const LinhasEmLote&) = delete;
        LinhasEmLote& operator=(const LinhasEmLote&) = delete;

    private:
        std::shared_ptr<MainWindowCore> m_core;
    };
    // A folder the list file could not keep, or whose name cannot be read
    // (UnreadableNames.h), is refused with its message: true then. Every
    // folder a row is given passes here first.
    bool PastaRecusada(const QString& Pasta);
    // A file chosen (a list file) whose name cannot be read is refused with
    // its message: true then.
    bool ArquivoRecusado(const QString& Arquivo);
    void RemoverUrl();
    // The rows the totals count: finished, and not (a struck-out row is neither).
    struct ContagemDownloads {
        int32_t completos = 0, incompletos = 0;
        void contar(const IDownloadGrid& g, int32_t row);
    };
    // `contados`: the rows counted already (a long list counts them in slices).
    void AtualizaEstatisticas(const std::optional<ContagemDownloads>& contados = std::nullopt);
    int32_t ErrosDownload() const;
    bool AllDownloadsFinished() const;
    bool ExistemUrlsInvalidas() const;
    // The row is the one the queue works on and it is downloading,
    // resolving, converting or being copied.
    bool LinhaEmProcesso(int32_t Linha);
    // The row with that key as it stands now (none when no row has it):
    // its index is good until the loop next runs.
    RowNow LocalizarLinha(int32_t Chave, const char* arquivo = __builtin_FILE(), int linha = __builtin_LINE()) const;

    // ---- Queue ----
    void BaixarArquivos();
    void TimerPendente_Timer();
    QString LinkDownload(const QString& Url);
    // The work file an earlier run left is whole: there, with the size the
    // server gives for the link.
    bool ArquivoJaBaixado(const QString& Arquivo, const QString& Url);
    void LimparEstadoDownload();
    void AtualizarProgressoGeral();
    void DownFile_Erros(const QString& Mensagem, int32_t Codigo);
    void DownFile_Progresso(int16_t Porcentagem, const QString& Mensagem);
    void objHTTP_HTTPLoading(const QString& Details);
    // The downloaded file of a page address: the download folder, the MD5
    // of the address and ".flv".
    QString ArquivoTemporario(const QString& Url) const;

    // ---- Finishing a download ----
    void ProcessarDownloadConcluido(int32_t Linha, const QString& Arquivo);
    void FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem);
    void FFMPEGEx_ErroConversao(int32_t Codigo, const QString& Mensagem);
    // A row is being converted or copied by the finishing step (its key; 0 none).
    int32_t ChaveLinhaFinalizando() const { return m_finishingKey; }
    // The conversions the finishing step started: a question about the one
    // under way holds the count, and another count means another conversion.
    uint64_t ConversoesIniciadas() const { return m_conversoes; }

    // ---- Media panel ----
    void CarregarInformacoesArquivo(const std::optional<ContagemDownloads>& contados = std::nullopt);

    // ---- List file ----
    // Appends the file's rows; true when the list holds rows afterwards.
    // The message loop runs while they come in. Once the list open was read,
    // a file whose rows would take the list as written past the largest
    // list file read (kMaiorListaTb) adds none: its rows are taken out again
    // and the user is told. `resultado`, when given, hears what the read did.
    bool ImportarTb(const QString& Caminho, ResultadoLeituraTb* resultado = nullptr);
    // A list file is being read into the list: the queue and the list-wide
    // commands wait for it, and the list is not saved meanwhile.
    bool ImportandoLista() const { return m_listaLendo.has_value(); }
    // Runs the task now, or once the read under way has ended (on the
    // loop's next pass after it): what must not start inside a read (a
    // second copy's list) waits for it.
    void AposLeitura(std::function<void()> tarefa);
    // Writes the list here and now; an empty path means the list open
    // (CaminhoLista). A failure is told in a box.
    void ExportarTb(const QString& Caminho);
    // The saves (SalvamentoDaLista). Now: the list written to `Caminho`
    // without a word (0, kListaNaoGravada when the file may not be written
    // now, else the file-error number); what was asked for and is not on
    // disk yet (the session is ending); a list file the user deleted the
    // list of removed. Soon, off the interface thread: the list
    // open as it changes, at most once a second; the list menu's export.
    int32_t GravarAgora(const QString& Caminho) { return m_salvamento->gravarAgora(Caminho); }
    static constexpr int32_t kListaNaoGravada = SalvamentoDaLista::kNaoGravada;
    void GravarPendentesAgora() { m_salvamento->gravarPendentesAgora(); }
    void ApagarListaAgora(const QString& Caminho) { m_salvamento->apagarAgora(Caminho); }
    void GravarEmBreve() { m_salvamento->gravarEmBreve(); }
    static constexpr int kIntervaloGravacaoMs = SalvamentoDaLista::kIntervaloMs;
    void ExportarEmBreve(const QString& Caminho) { m_salvamento->exportarEmBreve(Caminho); }
    // Something asked to be written is not on disk yet.
    bool GravacaoPendente() const { return m_salvamento->pendente(); }

private:
    friend class DownloadTrip;
    friend class ListImport;
    explicit MainWindowCore(MainWindowCorePorts ports);
    // The engines' events, heard from their ports for as long as the core lives.
    void listenToEngines();
    // The saver, reading the list through the grid (DownloadListSaves.cpp).
    void prepararSalvamento();

    // The file-error box of the queue and the finishing step.
    void mostrarErroArquivo(const QString& caminho, const QString& acao, int32_t numero);
    void fimDaExecucao(bool relatar);
    // The scan of a run, row after row (each row's trip in DownloadTrip),
    // from the top again while the list changes; false when the window went.
    bool scanList();
    // The window went during the last call that let the loop run.
    bool gone() const { return !*m_attached; }
    // After a call that let the loop run: false when the window went or no
    // row has that key any more; else `row` is the row's index again.
    bool rowStillThere(int32_t key, RowNow& row) const;
    // The index of the row with that key now; -1 when none has it.
    int32_t indiceDaChave(int32_t Chave) const;
    // Takes out again the rows an import added (their keys).
    void removerLinhasImportadas(const ChavesDeLinhas& chaves);
    // A read ended: what waited for it (AposLeitura) is posted to the loop.
    void leituraTerminou();
    // A key for a new row, one no row of the list holds.
    int32_t novaChave();
    // Copies the downloaded file next to the row's files; its path or empty.
    QString copiarParaPasta(const RowByKey& linha, const QString& arquivo, bool& falhou);
    // The box of a list file that could not be written, or was kept under
    // `guardada` first; while the session ends, a line on standard error.
    void avisarGravacao(const QString& caminho, int32_t erro, const QString& guardada);
    // The row's line of the list file appended to `saida` (`campos` is
    // memory the calls share).
    void linhaListaTb(int32_t row, QString& campos, QByteArray& saida) const;

    MainWindowCorePorts m_ports;
    // The handlers this core put on its engines' events (0: none).
    int m_errosId = 0, m_progressoId = 0, m_progressoConversaoId = 0, m_erroConversaoId = 0;
    std::shared_ptr<linkwell::IPlugin> m_plugin;
    std::shared_ptr<bool> m_attached = std::make_shared<bool>(true);
    int32_t m_finishingKey = 0;
    // The finishing step copies the download into the row's folder.
    bool m_copiandoParaPasta = false;
    uint64_t m_conversoes = 0;
    // A run of the queue is under way (a second one is refused).
    bool m_executando = false;
    uint64_t m_runWork = 0;
    // The run met a file error and ends without its report.
    bool m_erroArquivo = false;
    // The engine reported an error for the row being downloaded.
    bool m_erroNaLinha = false;
    // The list file being read (its key, ChaveListaTb): one at a time, a
    // second is refused (or waits, m_aposLeitura), and the file is not
    // written over while it is read.
    std::optional<QString> m_listaLendo;
    std::vector<std::function<void()>> m_aposLeitura;
    // The keys of the rows the read under way added so far: no save
    // writes them before they are all in.
    ChavesDeLinhas m_chavesEmLeitura;
    // The last key handed out, and whether the keys went round once.
    int32_t m_ultimaChave = 0;
    bool m_chavesVoltaram = false;
    // LinhasEmLote scopes open.
    int m_lote = 0;
    // Times the totals were shown: they are shown after every change of the rows.
    uint64_t m_totaisMostrados = 0;
    std::unique_ptr<SalvamentoDaLista> m_salvamento;
    // Download row keys to rows, read from the grid when a search misses or
    // the rows moved (their count, and the grid's count of order changes,
    // when read).
    mutable std::unordered_map<int32_t, int32_t> m_rowsByKey;
    mutable int32_t m_rowsByKeyCount = -1;
    mutable uint64_t m_rowsByKeyOrder = 0;
};

} // namespace vidlark
