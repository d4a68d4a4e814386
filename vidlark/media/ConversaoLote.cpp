/*
 * Takes the rows of a converter window through one engine and judges success by the files found
 * afterwards. Comando asks, fixes the request, then runs the per-row pass, the join when wanted,
 * the final check and the closing summary. The steps share the row tags: a tag holds the path made
 * for its row, and an empty one ends as a failure. Engine runs and boxes let other events in, so
 * the stage, the request number and the window's Ativa are tested again after them.
 */
#include "vidlark/media/ConversaoLote.h"

#include <algorithm>

#include <QScopeGuard>

#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/engines/IMotorConversao.h"
#include "vidlark/media/Caixas.h"
#include "vidlark/media/IMediaHost.h"

namespace vidlark {

using namespace caixas;

namespace {

constexpr int32_t kEsperaResumo = 25000;
constexpr int32_t kBalaoInformacao = 1;
constexpr int32_t kBalaoErro = 3;

// The destination folder of setting 6, where the engine's folder picker starts.
QString pastaConvertidos()
{
    return CarregarPropriedade(ajustes::PastaConvertidos);
}

} // namespace

// Keeps references, so the window and the engine must outlive the batch. Neither is called here,
// which lets a window pass itself while still under construction.
ConversaoLote::ConversaoLote(IJanelaConversor& janela, IMotorConversao& motor, QString pastaPrograma, IMediaHost* principal)
    : m_janela(janela), m_motor(motor), m_pastaPrograma(std::move(pastaPrograma)), m_principal(principal)
{
}

QString ConversaoLote::NomeSaida(const QString& pasta, const QString& origem)
{
    // Only the file name loses its extension: a dot in a folder's name
    // stays where it is.
    QString nome = origem.mid(origem.lastIndexOf(QLatin1Char('/')) + 1);
    // With pasta "/out/" and origem "/a.b/clip.v1.mp4" the name is "clip.v1.mp4", its last dot is
    // at 7 and the result is "/out/clip.v1". A source without a slash is all name: lastIndexOf
    // gives -1 and the cut starts at 0. The folder must bring its own final slash.
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto >= 0)
        nome.truncate(ponto);
    return pasta + nome;
}

bool ConversaoLote::Perguntar(const QString& texto, const std::function<bool()>& pertinente)
{
    // Any answer other than Sim counts as no, including the 0 of a box that closed because
    // pertinente turned false.
    return m_janela.Mensagem(texto, Pergunta, 0, pertinente) == Sim;
}

void ConversaoLote::Comando(const PedidoConversao& pedido)
{
    if (m_etapa == EtapaLote::Convertendo) {
        // The batch goes on while the question is up; ended meanwhile, it
        // has nothing left to cancel and the question goes, and a batch
        // started since is not the one asked about.
        const uint64_t emCurso = m_numeroPedido;
        const auto pertinente = [this, emCurso] { return m_numeroPedido == emCurso && m_etapa != EtapaLote::Parado; };
        // The batch may have reached another file while the box was up; Cancelar then acts on the
        // one running now. Between two runs there is none, hence the second look at the stage.
        if (Perguntar(QStringLiteral("<b>Atenção</b>: Deseja realmente cancelar a conversão do(s) arquivo(s)?"), pertinente)
            && pertinente() && m_etapa == EtapaLote::Convertendo)
            m_motor.Cancelar();
        return;
    }
    // Between two runs of this window's batch: not a second batch.
    if (m_etapa != EtapaLote::Parado)
        return;
    if (m_janela.Linhas() <= 0) {
        m_janela.Mensagem(QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia."), Aviso, 0, {});
        return;
    }
    // Taken before the box opens, to tell nested confirmations apart. If one click takes 1 and
    // another takes 2 under its box, a Yes to the first finds 2 here and is dropped, or gets the
    // busy note if the second batch already runs.
    const uint64_t numero = ++m_numeroPedido;
    if (!Perguntar(QStringLiteral("<b>Atenção</b>: Deseja realmente converter o(s) arquivo(s) selecionados?")))
        return;
    if (!m_janela.Ativa())
        return;
    // The loop ran under the question. A batch confirmed meanwhile holds
    // the one engine; or another click took the request since, and its
    // answer is the one that counts.
    if (m_etapa != EtapaLote::Parado) {
        m_janela.AvisoOcupado();
        return;
    }
    if (m_numeroPedido != numero)
        return;

    // Busy until the batch ends, however it ends.
    const auto parado = qScopeGuard([this] { m_etapa = EtapaLote::Parado; });
    m_etapa = EtapaLote::EntreConversoes;
    // Stored only after the checks above: a refused confirmation must not replace the request that
    // a running batch reads.
    m_pedido = pedido;
    m_janela.ModoConversao(true);
    const int32_t linhas = m_janela.Linhas();
    const bool juntar = m_pedido.juntar;
    const bool completa = PassagemPorArquivo(juntar);
    if (!m_janela.Ativa())
        return;
    if (juntar && completa) {
        JuntarArquivos();
        if (!m_janela.Ativa())
            return;
    }
    const int32_t falhas = VerificacaoFinal();
    m_janela.ModoConversao(false);
    if (!m_janela.Ativa())
        return;
    // Idle again before the hand-off asks who is busy.
    m_etapa = EtapaLote::Parado;
    Encerrar(falhas, linhas);
}

void ConversaoLote::ConfigurarFFMPEG()
{
    // Comes before the inputs and options of each run. JuntarArquivos also relies on it: an input
    // still empty after its loop means there is nothing to join.
    m_motor.Limpar();
    m_motor.setDiretorioFFMPEG(m_pastaPrograma + QStringLiteral("/Bin"));
    m_motor.setArquivoConfiguracao(m_pastaPrograma + QStringLiteral("/Config/mwrapper.xml"));
    m_motor.setFormato(m_pedido.formato);
}

bool ConversaoLote::Converter()
{
    // Convertendo lasts as long as the engine call, during which a nested click means cancel. The
    // stage then returns to EntreConversoes, not Parado, so the window stays busy between runs.
    m_etapa = EtapaLote::Convertendo;
    const bool convertido = m_motor.Converter(pastaConvertidos());
    m_etapa = EtapaLote::EntreConversoes;
    return convertido;
}

void ConversaoLote::AvisarErro()
{
    const QString erro = m_motor.UltimaMensagemErro();
    if (!m_motor.Cancelado() && !erro.isEmpty())
        m_janela.Mensagem(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>") + erro, Aviso, 0, {});
}

void ConversaoLote::EsvaziarMarcas(int32_t desde)
{
    for (int32_t linha = std::max(desde, 0); linha < m_janela.Linhas(); ++linha)
        m_janela.setMarca(linha, QString());
}

bool ConversaoLote::PassagemPorArquivo(bool juntar)
{
    const int32_t linhas = m_janela.Linhas();
    QStringList arquivos;
    for (int32_t linha = 0; linha < linhas; ++linha)
        arquivos << m_janela.Arquivo(linha);
    // The counter is a member because ProgressoConversao reads it during the run. A pass that
    // reaches the end leaves it equal to linhas, which marks the join runs.
    for (m_arquivoAtual = 0; m_arquivoAtual < linhas; ++m_arquivoAtual) {
        const int32_t linha = m_arquivoAtual;
        m_janela.setEstado(linha, EstadoLinha::Convertendo);
        m_janela.setLinhaAtual(linha);
        const QString origem = m_janela.Arquivo(linha);
        ConfigurarFFMPEG();
        m_motor.setArquivoEntrada(origem);
        m_motor.setArquivoSaida(NomeSaida(m_pedido.destino, origem));
        if (m_pedido.removerAudio)
            m_motor.setDesabilitarAudio(*m_pedido.removerAudio);
        if (juntar) {
            m_motor.setCriarArquivoIntermediario(true);
            m_motor.setArquivosJuncao(arquivos);
        }
        const bool convertido = Converter();
        if (!m_janela.Ativa())
            return false;
        if (convertido) {
            m_janela.setEstado(linha, juntar ? EstadoLinha::Aguarde : EstadoLinha::Concluido);
            m_janela.setMarca(linha, m_motor.ArquivoConvertido());
            continue;
        }

        m_janela.setEstado(linha, EstadoLinha::Falha);
        m_janela.setMarca(linha, QString());
        AvisarErro();
        if (!m_janela.Ativa())
            return false;
        if (juntar) {
            // Nothing will be joined. The rows converted before keep their
            // intermediate files, so the final check counts only this row
            // and the ones after it.
            EsvaziarMarcas(linha + 1);
            return false;
        }
        // Not asked on the last row, where nothing is left to cancel. With 5 rows, a failure at
        // index 1 and a Yes, rows 1 to 4 have no file and count as 4 failures.
        if (linha < linhas - 1
            && Perguntar(QStringLiteral("<b>Atenção</b>: Deseja cancelar a conversão dos demais arquivos da lista?"))) {
            EsvaziarMarcas(linha + 1);
            return false;
        }
        if (!m_janela.Ativa())
            return false;
    }
    return true;
}

void ConversaoLote::JuntarArquivos()
{
    ConfigurarFFMPEG();
    // Hands the intermediates to the engine in list order and empties the tags on the way, so that
    // an intermediate cannot pass for the result later.
    for (int32_t linha = 0; linha < m_janela.Linhas(); ++linha) {
        const QString intermediario = m_janela.Marca(linha);
        if (ArquivoExiste(intermediario))
            m_motor.setArquivoEntrada(intermediario);
        m_janela.setMarca(linha, QString());
    }
    if (!m_motor.ArquivoEntrada().isEmpty()) {
        m_motor.setJuntarArquivos(true);
        if (!Converter()) {
            if (m_janela.Ativa())
                AvisarErro();
            if (m_janela.Ativa())
                EsvaziarMarcas(0);
            return;
        }
        if (!m_janela.Ativa())
            return;
        m_janela.setMarca(0, m_motor.ArquivoConvertido());

        ConfigurarFFMPEG();
        m_motor.setArquivoEntrada(m_janela.Marca(0));
        m_motor.setArquivoSaida(NomeSaida(m_pedido.destino, m_janela.Arquivo(0)));
        m_motor.setTranscrever(true);
        if (m_pedido.removerAudio)
            m_motor.setDesabilitarAudio(*m_pedido.removerAudio);
        const bool convertido = Converter();
        if (!m_janela.Ativa())
            return;
        if (!convertido) {
            AvisarErro();
            if (!m_janela.Ativa())
                return;
            EsvaziarMarcas(0);
        } else {
            const QString resultado = m_motor.ArquivoConvertido();
            // One result stands for the whole list: with 4 rows, 4 tags name the same file and the
            // final check finds 0 failures if it exists.
            for (int32_t linha = 0; linha < m_janela.Linhas(); ++linha) {
                m_janela.setEstado(linha, EstadoLinha::Concluido);
                m_janela.setMarca(linha, resultado);
            }
        }
    }
    // Covers a join without inputs and a run reported as done whose file is not there: row 0
    // speaks for the list.
    if (!ArquivoExiste(m_janela.Marca(0)))
        EsvaziarMarcas(0);
}

int32_t ConversaoLote::VerificacaoFinal()
{
    m_falhas = 0;
    for (int32_t linha = 0; linha < m_janela.Linhas(); ++linha) {
        // The disk decides, not the engine's answer: a row already shown as Concluido turns to
        // Falha when its tag names no file.
        if (ArquivoExiste(m_janela.Marca(linha)))
            continue;
        m_janela.setEstado(linha, EstadoLinha::Falha);
        ++m_falhas;
    }
    return m_falhas;
}

void ConversaoLote::Encerrar(int32_t falhas, int32_t linhas)
{
    IMediaHost* const principal = m_principal;
    // This way out shows no summary and opens no folder. Ativa is asked after the hand-off, which
    // may have closed the window already.
    if (m_janela.Desligar()) {
        if (principal)
            principal->VerificarDesligamento();
        if (m_janela.Ativa())
            m_janela.Descarregar();
        return;
    }
    const QString texto = falhas == 0 ? QStringLiteral("A conversão dos arquivos foi efetuada com sucesso.")
                                      : QStringLiteral("<b>Atenção</b>: <b>%1</b> erros foram encontrados durante o processo "
                                                       "de conversão dos arquivos.")
                                            .arg(falhas);
    if (principal && principal->NaBandeja()) {
        // The balloon gets its text without the bold tags that the message box shows.
        QString simples = texto;
        simples.remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
        principal->BalloonTipShow(kTituloAplicacao.toString(), simples, falhas > 0 ? kBalaoErro : kBalaoInformacao, kEsperaResumo);
    } else {
        m_janela.Mensagem(texto, falhas > 0 ? Aviso : Informacao, kEsperaResumo, {});
    }
    // The folder holds a result only when some row succeeded.
    if (m_janela.Ativa() && falhas < linhas)
        m_janela.AbrirPasta(m_pedido.destino);
}

void ConversaoLote::ProgressoConversao(int16_t Porcentagem, const QString& Mensagem)
{
    m_janela.Progresso(Porcentagem);
    const int32_t linhas = m_janela.Linhas();
    // The index counts from 0: 1 of 3 rows shows "2 de 3". In the join runs it is 3, and 3 + 1 > 3
    // leaves the engine's message alone.
    if (m_arquivoAtual + 1 > linhas)
        m_janela.Status(Mensagem);
    else
        m_janela.Status(QStringLiteral("Convertendo o arquivo <b>%1</b> de <b>%2</b>. ").arg(m_arquivoAtual + 1).arg(linhas)
                        + Mensagem);
}

void ConversaoLote::ErroConversao(int32_t, const QString& Mensagem)
{
    m_janela.Status(Mensagem);
}

} // namespace vidlark
