#pragma once
// The batch run behind the converter windows' convert button: every row of
// the window's list, in list order, through the window's engine into the
// chosen preset; with the join option each row first into an intermediate
// file, then the intermediates joined and converted once more into one
// result named after the first row. Then the final check (a row whose tag
// names no existing file has failed), the summary (a message box, or a
// balloon on the main window's tray icon while it is minimised there) and
// the opened destination folder, or, with the shut-down option, the main
// window's shut-down hand-off and the window's unload.
//
// The batch is busy from the moment it switches the window to its
// converting mode until it has switched it back, also between two engine
// runs: its stage (EtapaLote) is the one value the window's refusals, its
// close check and the main window read. In join mode a row that fails ends
// the pass: the rows converted before it keep "Aguarde..." and their
// intermediate files, and only the failed row and those after it count as
// failures; a failed join or final run counts every row. Every failed run
// that was not cancelled tells the engine's reason. It runs on the
// user-interface thread inside the button's click; the engine pumps the
// message loop during each run, so a second click (the cancel command),
// the engine's events and a close request arrive nested. The loop runs
// under every question too: a batch confirmed after another click took the
// request is refused, with the busy note while a batch runs, and a question
// to cancel acts only on the batch it was asked about. The window may go
// away meanwhile: the batch then stops at once.

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "vidlark/media/Caixas.h"

namespace vidlark {

class IMediaHost;
class IMotorConversao;

// How a row of the converter list stands: its status text and marks.
enum class EstadoLinha {
    Aguardando,  // "Aguardando..."
    Convertendo, // "Convertendo..."
    Aguarde,     // "Aguarde...", bold: its intermediate file waits for the join
    Concluido,   // "Concluído", bold
    Falha,       // "Falha!", red, the path struck through
};

// What a window's batch is doing.
enum class EtapaLote : uint8_t {
    Parado,          // no batch: every command of the window is free
    EntreConversoes, // a batch between two engine runs: its boxes, the final check
    Convertendo,     // an engine run of the batch: the convert button cancels it
};

// What the user asks of a batch, as the window's convert button reads it
// from its controls; they are locked while the batch runs.
struct PedidoConversao {
    // The destination folder (txtDestino), ending with "/".
    QString destino;
    // The chosen preset's label (txtFormato).
    QString formato;
    bool juntar = false;
    // "Remover o áudio dos arquivos"; none where the window has no such option.
    std::optional<bool> removerAudio;
};

// What the batch tells its window and reads of its rows.
class IJanelaConversor {
public:
    virtual ~IJanelaConversor() = default;

    // False once the window has gone: the batch touches nothing more.
    virtual bool Ativa() const = 0;
    virtual int32_t Linhas() const = 0;
    // The source path of a row (column 0).
    virtual QString Arquivo(int32_t linha) const = 0;
    // The row tag: the file the batch made for the row.
    virtual QString Marca(int32_t linha) const = 0;
    virtual void setMarca(int32_t linha, const QString& valor) = 0;
    virtual void setEstado(int32_t linha, EstadoLinha estado) = 0;
    virtual void setLinhaAtual(int32_t linha) = 0;
    // The shut-down option: ticked by the user or the main window while the
    // batch runs, it is read as the batch ends.
    virtual bool Desligar() const = 0;
    // Switches the window between idle (false) and converting (true).
    virtual void ModoConversao(bool convertendo) = 0;
    virtual void Status(const QString& texto) = 0;
    virtual void Progresso(int16_t porcentagem) = 0;
    // A house message box: the code of the button pressed (6 Yes, 7 No).
    // `pertinente` (when given) tells whether a question still stands: once
    // it returns false the box closes by itself with 0.
    virtual int32_t Mensagem(const QString& texto, int32_t botoes, int32_t espera, const std::function<bool()>& pertinente) = 0;
    // The busy note of a refused command: it closes by itself, and holds
    // nothing of the batch meanwhile where the window can show it so.
    virtual void AvisoOcupado() { Mensagem(caixas::kOcupado, caixas::Aviso, caixas::kEsperaOcupado, {}); }
    virtual void AbrirPasta(const QString& pasta) = 0;
    // Unloads the window (after the shut-down hand-off).
    virtual void Descarregar() = 0;
};

class ConversaoLote {
public:
    // `pastaPrograma`: where the converter's "Bin" and the presets file's
    // "Config" lie; `principal`: the main window (null: none).
    ConversaoLote(IJanelaConversor& janela, IMotorConversao& motor, QString pastaPrograma, IMediaHost* principal);

    // The convert button: cancels the running file (after asking), or asks
    // and runs a batch over the whole list as the request says.
    void Comando(const PedidoConversao& pedido);
    EtapaLote Etapa() const { return m_etapa; }
    // From the switch to the converting mode to the switch back.
    bool EmAndamento() const { return m_etapa != EtapaLote::Parado; }
    // The row being converted; the number of rows during the join runs.
    int32_t ArquivoAtual() const { return m_arquivoAtual; }
    // The failures the last final check counted.
    int32_t Falhas() const { return m_falhas; }

    // The engine's events.
    void ProgressoConversao(int16_t Porcentagem, const QString& Mensagem);
    void ErroConversao(int32_t Codigo, const QString& Mensagem);

    // `pasta` + the source's file name without its extension: where a
    // row's result goes, the engine adding the preset's extension.
    static QString NomeSaida(const QString& pasta, const QString& origem);

private:
    void ConfigurarFFMPEG();
    // One engine run of the batch (Convertendo while it lasts).
    bool Converter();
    // False when the pass ended early (the join runs then do not take place).
    bool PassagemPorArquivo(bool juntar);
    void JuntarArquivos();
    // The engine's reason for a failed run, unless it was cancelled.
    void AvisarErro();
    void EsvaziarMarcas(int32_t desde);
    int32_t VerificacaoFinal();
    void Encerrar(int32_t falhas, int32_t linhas);
    bool Perguntar(const QString& texto, const std::function<bool()>& pertinente = {});

    IJanelaConversor& m_janela;
    IMotorConversao& m_motor;
    QString m_pastaPrograma;
    IMediaHost* m_principal;
    // The request of the running batch.
    PedidoConversao m_pedido;
    EtapaLote m_etapa = EtapaLote::Parado;
    // Counts the requests taken (one per confirmation asked): an answer acts
    // only while the request it was asked about is still the last one.
    uint64_t m_numeroPedido = 0;
    int32_t m_arquivoAtual = 0;
    int32_t m_falhas = 0;
};

} // namespace vidlark
