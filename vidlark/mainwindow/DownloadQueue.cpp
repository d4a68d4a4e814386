// The download queue: one run handles the whole list, row after row; the
// pending timer starts a run after an address was added; the engines'
// events mark and show the row being downloaded.
#include "vidlark/mainwindow/MainWindowCore.h"

#include "linkwell/LinkwellPlugin.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/WorkStack.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/WebService.h"
#include "vidlark/mainwindow/AddDownload.h"
#include "vidlark/mainwindow/DownloadTrip.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/WorkFiles.h"

namespace vidlark {

QString MainWindowCore::ArquivoTemporario(const QString& Url) const
{
    vellumark::VL vl;
    return m_ports.downloadFolder + QLatin1Char('/') + vl.VL_MD5(Url) + QStringLiteral(".flv");
}

void MainWindowCore::mostrarErroArquivo(const QString& caminho, const QString& acao, int32_t numero)
{
    host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(caminho) + QStringLiteral("</b> não pôde ser ") + acao
                      + QStringLiteral(".<br><br>") + QString::number(numero) + TextoErroArquivo(numero),
                  caixas::Aviso, 15000);
}

void MainWindowCore::BaixarArquivos()
{
    const auto self = shared_from_this();
    IDownloadGrid& g = grid();
    // Refusals, in this order: a list read in part (the rest of it is
    // still coming in), the plug-in at work, an empty list, a download
    // being finished, a download or a run under way. A copy alone holds no
    // run back: what a run writes takes a free name beside it.
    const TrabalhoEmCurso trabalho = EmCurso().sem({Trabalho::Copia});
    const char16_t* refusal = nullptr;
    if (trabalho.algum({Trabalho::LeituraLista, Trabalho::Plugin}))
        refusal = trabalho.motivo();
    else if (g.ListCount() == 0)
        refusal = u"<b>Atenção</b>: A lista de arquivos está vazia. Por favor inclua os links clicando no botão <b>Adicionar</b> antes "
                  u"de iniciar o download.";
    else
        refusal = trabalho.motivo();
    if (!refusal) {
        double soma = 0;
        for (int32_t row = 0; row < g.ListCount(); ++row)
            soma += ValorStatus(g.CellText(row, coluna::Status));
        if (soma == 100.0 * g.ListCount())
            refusal = u"<b>Atenção</b>: Todos os downloads estão completos. Para Reiniciar o download do arquivo selecionado clique com "
                      u"o botão direito do mouse sobre a lista e selecione a opção <b>Reiniciar o download do arquivo selecionado</b>.";
    }
    if (refusal) {
        host().MsgBox(QString::fromUtf16(refusal), caixas::Aviso);
        return;
    }

    m_executando = true;
    // A cancel asked for during the run survives a restart of the scan.
    DownloadCancelado = false;
    // On a stack of its own: a dialog, menu or box opened while it waits
    // runs the loop without holding the transfer, and the run holds none
    // of them.
    plat::RunAsWork([this, self] {
        m_runWork = plat::CurrentWork();
        const bool stays = scanList();
        m_runWork = 0;
        m_executando = false;
        if (!stays)
            return;
        // A file error ends the run without the report.
        const bool relatar = !DownloadCancelado && !m_erroArquivo;
        m_erroArquivo = false;
        fimDaExecucao(relatar);
    });
}

namespace {

// What a trip changes of its row that the list file keeps: its status, its
// error mark, its file.
bool mesmoEstadoSalvo(const LinhaDeDownload& a, const LinhaDeDownload& b)
{
    return a.status == b.status && a.erro == b.erro && a.arquivo == b.arquivo;
}

} // namespace

bool MainWindowCore::scanList()
{
    const IDownloadGrid& g = grid();
    for (bool again = true; again;) {
        again = false;
        ChaveLinhaAtual = 0;
        download().setTamanho(0);
        ListaAlterada = false;
        const int32_t n = g.ListCount();
        // Up to the rows there were, while they are still there.
        for (int32_t i = 0; i < n && i < g.ListCount() && !again; ++i) {
            const LinhaDeDownload antes = LinhaDeDownload::daGrade(g, i);
            const DownloadTrip::Leg leg = DownloadTrip(*this, i).run();
            if (gone())
                return false;
            // A row finished, failed or cancelled outlives the session.
            if (const LinhaDeDownload depois = RowByKey(*this, antes.chave).value(); depois.chave != 0 && !mesmoEstadoSalvo(depois, antes)) {
                GravarEmBreve();
                if (gone())
                    return false;
            }
            if (leg == DownloadTrip::Leg::EndRun)
                return true;
            CarregarInformacoesArquivo();
            if (gone())
                return false;
            again = ListaAlterada;
        }
    }
    return true;
}

bool MainWindowCore::rowStillThere(int32_t key, RowNow& row) const
{
    if (gone())
        return false;
    row = LocalizarLinha(key);
    return row.exists();
}

void MainWindowCore::fimDaExecucao(bool relatar)
{
    if (relatar) {
        const int32_t erros = ErrosDownload();
        if (host().NaBandeja()) {
            if (erros > 0)
                host().Balloon(QString::number(erros)
                                   + QStringLiteral(" erro(s) encontrado(s) durante o processo de download da lista atual. Verifique os "
                                                    "arquivos que não contém erros."),
                               balloons::Error, 8000);
            else
                host().Balloon(QStringLiteral("Parabéns, todos os downloads foram concluídos com êxito. Dê duplo-clique no arquivo para "
                                              "executar, ou clique no local do arquivo baixado para abrir a pasta."),
                               balloons::Info, 8000);
        } else if (erros > 0) {
            host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + QString::number(erros)
                              + QStringLiteral(" erro(s) encontrado(s) durante o processo de download da lista atual. Verifique os "
                                               "arquivos que não contém erros."),
                          caixas::Aviso, 15000);
        } else {
            host().MsgBox(QStringLiteral("<b>Parabéns</b>, todos os downloads foram concluídos com êxito.<br><br>Dê duplo-clique no "
                                         "arquivo para executar, ou clique no local do arquivo baixado para abrir a pasta."),
                          caixas::Informacao, 15000);
        }
        if (gone())
            return;
    }
    LimparEstadoDownload();
    if (gone())
        return;
    if (host().DesligarAoConcluir())
        host().VerificarDesligamento();
}

QString MainWindowCore::LinkDownload(const QString& Url)
{
    const auto self = shared_from_this();
    const std::shared_ptr<linkwell::IPlugin> plugin = m_plugin;
    if (!plugin)
        return QString();
    QString link = plugin->GetDownloadLink(Url).trimmed();
    if (link.isEmpty() && !gone()) {
        // Once more, past any cache on the way.
        const QString rnd = QString::number(NumeroAleatorio());
        link = plugin->GetDownloadLink(Url + (Url.contains(QLatin1Char('?')) ? QStringLiteral("&rnd=") : QStringLiteral("?rnd=")) + rnd)
                   .trimmed();
    }
    return link;
}

bool MainWindowCore::ArquivoJaBaixado(const QString& Arquivo, const QString& Url)
{
    const WorkFileSize file = tamanhoArquivoTrabalho(Arquivo);
    if (!file.existe || file.erro)
        return false;
    return download().PegarTamanhoDownload(Url, false) == file.tamanho;
}

void MainWindowCore::TimerPendente_Timer()
{
    // A run asked for while a list is being read starts once it was.
    if (!DownloadPendente || JanelasAdicionarAbertas() != 0 || ImportandoLista())
        return;
    host().setTimerPendente(false);
    DownloadPendente = false;
    // While any work is under way, a copy too, the start is dropped: a run
    // under way meets the new row through ListaAlterada.
    if (EmCurso().nenhum())
        BaixarArquivos();
}

void MainWindowCore::DownFile_Erros(const QString& Mensagem, int32_t Codigo)
{
    if (Codigo <= 0)
        return;
    const auto self = shared_from_this();
    m_erroNaLinha = true;
    const RowByKey linha(*this, ChaveLinhaAtual);
    // The row's address before the mark, whose repaint lets the loop run.
    const QString endereco = linha.address();
    linha.markFailed();
    if (gone())
        return;
    QString texto;
    vellumark::VL vl;
    if (!vl.VL_ValidarURL(endereco)) {
        texto = Mensagem + kCrLf + QStringLiteral("A url que você informou não parece ser uma url válida.");
    } else {
        texto = QStringLiteral("<b>Atenção</b>: Se você não estiver conseguindo baixar vídeos de nenhum dos sites suportados pelo Vidlark, "
                               "por favor desinstale o Vidlark, reinicie o seu computador e em seguida reinstale o Vidlark.")
                + kCrLf + kCrLf + Mensagem + kCrLf + kCrLf + QStringLiteral("<b>Causas possíveis</b>: ") + kCrLf + kCrLf
                + QStringLiteral("<b>1</b>. Sua conexão com a internet está inativa ou ociosa;") + kCrLf
                + QStringLiteral("<b>2</b>. O servidor alterou os parâmetros de retorno da url;") + kCrLf
                + QStringLiteral("<b>3</b>. O site está passando por uma manutenção e em virtude disso o arquivo não está disponível;")
                + kCrLf + QStringLiteral("<b>4</b>. É possível que este arquivo tenha sido removido.") + kCrLf + kCrLf
                + QStringLiteral("Para forçar o download destes arquivos, clique sobre cada um deles e selecione a opção <b>Reiniciar o "
                                 "download do arquivo selecionado</b>, em seguida clique no botão <b>Baixar</b>.");
    }
    if (host().NaBandeja()) {
        texto.remove(QStringLiteral("<b>"));
        texto.remove(QStringLiteral("</b>"));
        host().Balloon(texto, balloons::Error, 25000);
    } else {
        texto.replace(kCrLf, QStringLiteral("<br>"));
        host().MsgBox(texto, caixas::Aviso, 25000);
    }
    if (gone())
        return;
    LimparRespostaServidor();
}

void MainWindowCore::DownFile_Progresso(int16_t Porcentagem, const QString& Mensagem)
{
    const auto self = shared_from_this();
    host().DoEvents();
    if (gone())
        return;
    if (host().NaBandeja()) {
        AtualizarProgressoGeral();
        return;
    }
    host().setPonteiro(pointers::Default);
    const RowByKey linha(*this, ChaveLinhaAtual);
    if (linha.there() && ValorStatus(linha.text(coluna::Status)) != Porcentagem)
        linha.setText(coluna::Status, QString::number(Porcentagem) + QLatin1Char('%'));
    if (gone())
        return;
    if (!ArrastoEmProcesso) {
        const QString texto = Mensagem + QStringLiteral(" - ") + TituloJanela(true).toUpper();
        if (host().Status() != texto)
            host().MostrarStatus(texto);
        if (gone())
            return;
    }
    AtualizarProgressoGeral();
}

void MainWindowCore::AtualizarProgressoGeral()
{
    if (host().NaBandeja())
        return;
    const IDownloadGrid& g = grid();
    double soma = 0;
    double total = 0;
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        if (g.CellFontStrikethrough(row, coluna::Titulo))
            continue;
        soma = plat::roundHalfEven(soma + ValorStatus(g.CellText(row, coluna::Status)));
        total += 100;
    }
    if (total <= 0)
        return;
    host().TaskbarProgresso(static_cast<int32_t>(plat::roundHalfEven(soma / total * 100)));
}

void MainWindowCore::objHTTP_HTTPLoading(const QString& Details)
{
    host().MostrarStatus(Details);
}

void MainWindowCore::LimparEstadoDownload()
{
    const auto self = shared_from_this();
    ChaveLinhaAtual = 0;
    LinhaAtual = RowNow();
    DownloadPendente = false;
    download().Cancelar();
    download().setTamanho(0);
    host().setPonteiro(pointers::Default);
    DownloadCancelado = false;
    grid().Refresh();
    if (gone())
        return;
    if (vellumark::IProgressBar* bar = host().Barra(BarraProgresso::Conversao)) {
        bar->setMax(100);
        bar->setValue(0);
    }
    host().MostrarBarra(BarraProgresso::Conversao, false);
    host().TaskbarEstado(0);
    host().MostrarStatus(TituloJanela(true).toUpper());
    if (gone())
        return;
    CarregarInformacoesArquivo();
}

} // namespace vidlark
