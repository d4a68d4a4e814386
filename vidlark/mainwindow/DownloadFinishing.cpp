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
    const int32_t chave = g.RowData(Linha);
    if (Linha < 0 || Linha >= g.ListCount())
        return;
    // False when the window or the row went (the step then stops quietly).
    auto reencontrar = [&]() { return rowStillThere(chave, Linha); };
    // The same, the queue's state cleared when only the row went.
    auto linhaPerdida = [&]() {
        if (reencontrar())
            return false;
        if (!gone())
            LimparEstadoDownload();
        return true;
    };
    {
        Finalizando hold(m_finishingKey, chave);
        host().FinalizarEdicao();
        if (linhaPerdida())
            return;
        const WorkFileSize baixado = tamanhoArquivoTrabalho(Arquivo);
        if (!baixado.existe || baixado.erro || baixado.tamanho == 0) {
            const QString titulo = vellumark::VL::MarkupLiteral(g.CellText(Linha, coluna::Titulo));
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
            MarcarFalha(Linha);
        } else if (const QString pasta = g.CellText(Linha, coluna::Pasta); const int erro = ErroPastaDestino(pasta)) {
            // The folder's own cause, before a copy or a conversion would
            // give another (no room, the work file's name).
            host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + TextoPastaDestino(pasta, erro), caixas::Erro);
            if (linhaPerdida())
                return;
            MarcarFalha(Linha);
            g.setCellText(Linha, coluna::Status, QStringLiteral("0%"));
        } else {
            // The file is named after the title; one no file can be named
            // after gives way to the program's own, which the row shows.
            const QString titulo = TituloDaLinha(g.CellText(Linha, coluna::Titulo));
            if (titulo != g.CellText(Linha, coluna::Titulo))
                g.setCellText(Linha, coluna::Titulo, titulo);
            const bool copiar = g.CellText(Linha, coluna::Formato).toUpper() == kNaoConverter.toUpper();
            if (copiar) {
                bool falhou = false;
                const QString destino = copiarParaPasta(Linha, chave, Arquivo, falhou);
                if (gone())
                    return;
                // A copy the session's end stopped leaves its row as it was,
                // to be finished at the next start.
                if (Linha >= 0 && !(falhou && plat::sessionEnding())) {
                    if (falhou) {
                        MarcarFalha(Linha);
                        g.setCellText(Linha, coluna::Status, QStringLiteral("0%"));
                    } else {
                        MarcarConcluida(Linha);
                        g.setCellText(Linha, coluna::Arquivo, destino);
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
                    conv.setFormato(g.CellText(Linha, coluna::Formato));
                    conv.setArquivoEntrada(Arquivo);
                    conv.setArquivoSaida(saida);
                    ++m_conversoes;
                    convertido = conv.Converter(CarregarPropriedade(ajustes::PastaConvertidos));
                    if (gone())
                        return;
                }
                if (reencontrar()) {
                    if (!convertido) {
                        MarcarFalha(Linha);
                        g.setCellText(Linha, coluna::Status, QStringLiteral("0%"));
                        const QString erro = conv.UltimaMensagemErro();
                        if (!erro.isEmpty())
                            host().MsgBox(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>") + erro, caixas::Aviso, 0, kTituloAplicacao.toString());
                        if (gone())
                            return;
                    } else {
                        MarcarConcluida(Linha);
                        g.setCellText(Linha, coluna::Arquivo, conv.ArquivoConvertido());
                        FinishedFiles::record(conv.ArquivoConvertido(), DonoDaLinha(*this, Linha, true));
                        // "Keep a copy of the original": the download goes beside the converted file too.
                        if (g.CellText(Linha, coluna::Copia) == QLatin1String("S")) {
                            bool falhou = false;
                            copiarParaPasta(Linha, chave, Arquivo, falhou);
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

QString MainWindowCore::copiarParaPasta(int32_t& linha, int32_t chave, const QString& arquivo, bool& falhou)
{
    IDownloadGrid& g = grid();
    falhou = true;
    const QString pasta = g.CellText(linha, coluna::Pasta);
    const WorkFileSize baixado = tamanhoArquivoTrabalho(arquivo);
    if (copier().EspacoLivre(pasta) < static_cast<double>(baixado.tamanho)) {
        host().MsgBox(QStringLiteral("<b>Atenção</b>: Não há espaço suficiente em <b>") + vellumark::VL::MarkupLiteral(pasta)
                          + QStringLiteral("</b> para copiar o arquivo."),
                      caixas::Erro);
        if (!gone())
            linha = LocalizarLinha(chave);
        return QString();
    }
    vellumark::IProgressBar* barra = host().Barra(BarraProgresso::CopiaMovida);
    host().MostrarBarra(BarraProgresso::CopiaMovida, true);
    host().TaskbarEstado(8);
    QString destino = caminhoNaPasta(pasta, g.CellText(linha, coluna::Titulo) + QLatin1Char('.') + copier().ExtensaoArquivo(arquivo));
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
    // The copy let the loop run: the row is found again by its key. Its file
    // is recorded as its own (the user's when the row left the list meanwhile).
    linha = LocalizarLinha(chave);
    if (copiou && linha >= 0)
        FinishedFiles::record(destino, DonoDaLinha(*this, linha, true));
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
