// Finishing a download: the downloaded file is converted to the row's
// preset or copied as it came into the row's folder, and only then is the
// row marked finished (and the file recorded as the program's); a failure
// marks it failed.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <QDir>
#include <QFileInfo>

#include "platform/win/EndSignals.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/CopyMove.h"
#include "vidlark/mainwindow/RowIdentity.h"
#include "vidlark/mainwindow/WorkFiles.h"

namespace vidlark {

namespace {

// The program's application title, as the conversion error box shows it.

// The row's folder and a name in it; empty when the name would lead out of
// the folder (the folder must be absolute, the name a plain file name).
QString caminhoNaPasta(const QString& pasta, const QString& nome)
{
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || !QDir::isAbsolutePath(pasta))
        return QString();
    const QString folder = QDir::cleanPath(pasta);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + nome);
    if (QFileInfo(path).absolutePath() != folder)
        return QString();
    return path;
}

// Records the file as the row's own. Its bytes are read first, and the
// loop runs meanwhile: a row that left the list by then (or whose identity
// changed) leaves the file to the user.
void registrarParaLinha(const RowByKey& linha, const QString& arquivo)
{
    const FileOwner dono = linha.owner(true);
    FinishedFiles::record(arquivo, dono, [&] { return linha.owner() == dono; });
}

// Ends the finishing step's hold on its row whatever way it leaves.
class Finalizando {
public:
    Finalizando(int32_t& key, int32_t row) : m_key(key) { m_key = row; }
    ~Finalizando() { m_key = 0; }
    Finalizando(const Finalizando&) = delete;
    Finalizando& operator=(const Finalizando&) = delete;

private:
    int32_t& m_key;
};

} // namespace

void MainWindowCore::ProcessarDownloadConcluido(int32_t Linha, const QString& Arquivo)
{
    const auto self = shared_from_this();
    IDownloadGrid& g = grid();
    if (Linha < 0 || Linha >= g.ListCount())
        return;
    // From here the row is named by its key: every box, copy, conversion
    // and grid write lets the loop run, and rows may leave or move.
    const RowByKey linha(*this, g.RowData(Linha));
    // True when the window or the row went (the step then stops quietly,
    // the queue's state cleared when only the row went).
    auto linhaPerdida = [&]() {
        if (!gone() && linha.there())
            return false;
        if (!gone())
            LimparEstadoDownload();
        return true;
    };
    {
        Finalizando hold(m_finishingKey, linha.key());
        host().FinalizarEdicao();
        if (linhaPerdida())
            return;
        const WorkFileSize baixado = tamanhoArquivoTrabalho(Arquivo);
        if (!baixado.existe || baixado.erro || baixado.tamanho == 0) {
            const QString titulo = vellumark::VL::MarkupLiteral(linha.text(coluna::Titulo));
            QString balao, caixa;
            if (download().Tamanho() == 0) {
                balao = QStringLiteral("O servidor não retornou um link válido para o download do arquivo: ") + titulo + kCrLf + kCrLf
                        + QStringLiteral("1. Verifique se o site está na relação de serviços suportados pelo Vidlark, ou se o link "
                                         "informado está correto;")
                        + kCrLf + QStringLiteral("2. Verifique o status da sua conexão com à Internet.");
                caixa = QStringLiteral("<b>Atenção</b>: O servidor não retornou um link válido para o download do arquivo:<br>") + titulo
                        + QStringLiteral("<br><br><b>1</b>. Verifique se o site está na relação de serviços suportados pelo Vidlark, ou "
                                         "se o link informado está correto;<br><b>2</b>. Verifique o status da sua conexão com à "
                                         "Internet.");
            } else {
                balao = QStringLiteral("Erro ao efetuar o download. Por favor tente novamente.");
                caixa = QStringLiteral("<b>Atenção</b>: Erro ao efetuar o download. Por favor tente novamente.");
            }
            if (host().NaBandeja())
                host().Balloon(balao, balloons::Error, 8000);
            else
                host().MsgBox(caixa, caixas::Erro, 15000);
            if (linhaPerdida())
                return;
            linha.markFailed();
        } else if (const QString pasta = linha.text(coluna::Pasta); const int erro = ErroPastaDestino(pasta)) {
            // The folder's own cause, before a copy or a conversion would
            // give another (no room, the work file's name).
            host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + TextoPastaDestino(pasta, erro), caixas::Erro);
            if (linhaPerdida())
                return;
            linha.markFailed();
            linha.setText(coluna::Status, QStringLiteral("0%"));
        } else {
            // The file is named after the title; one no file can be named
            // after gives way to the program's own, which the row shows.
            const QString titulo = TituloDaLinha(linha.text(coluna::Titulo));
            if (titulo != linha.text(coluna::Titulo)) {
                linha.setText(coluna::Titulo, titulo);
                if (linhaPerdida())
                    return;
            }
            const QString formato = linha.text(coluna::Formato);
            if (formato.toUpper() == kNaoConverter.toUpper()) {
                bool falhou = false;
                const QString destino = copiarParaPasta(linha, Arquivo, falhou);
                if (gone())
                    return;
                // A copy the session's end stopped leaves its row as it was,
                // to be finished at the next start.
                if (!(falhou && plat::sessionEnding())) {
                    if (falhou) {
                        linha.markFailed();
                        linha.setText(coluna::Status, QStringLiteral("0%"));
                    } else {
                        linha.markFinished();
                        linha.setText(coluna::Arquivo, destino);
                    }
                }
            } else {
                host().MostrarBarra(BarraProgresso::Conversao, true);
                IMotorConversao& conv = converter();
                // Cleared first: a conversion that never starts has no text
                // of its own, and shows none of the row before.
                conv.Limpar();
                const QString saida = caminhoNaPasta(pasta, titulo);
                bool convertido = false;
                if (!saida.isEmpty()) {
                    conv.setDiretorioFFMPEG(m_ports.programFolder + QStringLiteral("/Bin"));
                    conv.setArquivoConfiguracao(m_ports.programFolder + QStringLiteral("/Config/mwrapper.xml"));
                    conv.setFormato(formato);
                    conv.setArquivoEntrada(Arquivo);
                    conv.setArquivoSaida(saida);
                    ++m_conversoes;
                    convertido = conv.Converter(CarregarPropriedade(ajustes::PastaConvertidos));
                    if (gone())
                        return;
                }
                if (linha.there()) {
                    if (!convertido) {
                        linha.markFailed();
                        linha.setText(coluna::Status, QStringLiteral("0%"));
                        const QString erro = conv.UltimaMensagemErro();
                        if (!erro.isEmpty())
                            host().MsgBox(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>") + erro, caixas::Aviso, 0, kTituloAplicacao.toString());
                        if (gone())
                            return;
                    } else {
                        // The file is the row's before the row shows it;
                        // a row that leaves meanwhile leaves it to the user.
                        const QString feito = conv.ArquivoConvertido();
                        registrarParaLinha(linha, feito);
                        if (gone())
                            return;
                        linha.markFinished();
                        linha.setText(coluna::Arquivo, feito);
                        // "Keep a copy of the original": the download goes beside the converted file too.
                        if (linha.text(coluna::Copia) == QLatin1String("S")) {
                            bool falhou = false;
                            copiarParaPasta(linha, Arquivo, falhou);
                            if (gone())
                                return;
                        }
                    }
                }
                host().MostrarBarra(BarraProgresso::Conversao, false);
            }
        }
    }
    if (!gone())
        LimparEstadoDownload();
}

QString MainWindowCore::copiarParaPasta(const RowByKey& linha, const QString& arquivo, bool& falhou)
{
    falhou = true;
    const QString pasta = linha.text(coluna::Pasta);
    const WorkFileSize baixado = tamanhoArquivoTrabalho(arquivo);
    if (copier().EspacoLivre(pasta) < static_cast<double>(baixado.tamanho)) {
        host().MsgBox(QStringLiteral("<b>Atenção</b>: Não há espaço suficiente em <b>") + vellumark::VL::MarkupLiteral(pasta)
                          + QStringLiteral("</b> para copiar o arquivo."),
                      caixas::Erro);
        return QString();
    }
    vellumark::IProgressBar* barra = host().Barra(BarraProgresso::CopiaMovida);
    host().MostrarBarra(BarraProgresso::CopiaMovida, true);
    host().TaskbarEstado(8);
    QString destino = caminhoNaPasta(pasta, linha.text(coluna::Titulo) + QLatin1Char('.') + copier().ExtensaoArquivo(arquivo));
    if (!destino.isEmpty())
        destino = NomeArquivoUnico(destino);
    bool copiou = false;
    if (!destino.isEmpty()) {
        // The refusals while it runs name the copy.
        m_copiandoParaPasta = true;
        copiou = CopiarContando(*this, arquivo, destino, barra);
        m_copiandoParaPasta = false;
        if (gone())
            return QString();
    }
    if (vellumark::IProgressBar* bar = host().Barra(BarraProgresso::CopiaMovida))
        bar->setValue(0);
    host().MostrarBarra(BarraProgresso::CopiaMovida, false);
    // The copy let the loop run: its file is recorded as the row's own while
    // the row is still there (the user's when it left the list meanwhile).
    if (copiou) {
        registrarParaLinha(linha, destino);
        if (gone())
            return QString();
    }
    falhou = !copiou;
    return copiou ? destino : QString();
}

void MainWindowCore::FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem)
{
    host().TaskbarEstado(8);
    host().TaskbarProgresso(Porcentagem);
    if (vellumark::IProgressBar* bar = host().Barra(BarraProgresso::Conversao))
        bar->setValue(Porcentagem);
    host().MostrarStatus(Mensagem);
}

void MainWindowCore::FFMPEGEx_ErroConversao(int32_t, const QString& Mensagem)
{
    host().MostrarStatus(Mensagem);
}

} // namespace vidlark
