// The steps of one row's trip through a run of the download queue.
#include "vidlark/mainwindow/DownloadTrip.h"

#include <QFileInfo>

#include "platform/shell/Folders.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/WebService.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/WorkFiles.h"

namespace vidlark {

namespace {

const QString kSemLink = QStringLiteral("O servidor não retornou um link válido para o download do arquivo: ");
const QString kOutraPasta = QStringLiteral("Por favor selecione outro local de destino para este arquivo. O Vidlark não conseguiu "
                                           "acessar o diretório que você selecionou anteriormente.");
const QString kCancelarTodos = QStringLiteral("<b>Atenção</b>: Deseja realmente cancelar todos os downloads?");

} // namespace

// The steps in the order a row takes them.
const DownloadTrip::Step DownloadTrip::kSteps[] = {
    &DownloadTrip::visit,
    &DownloadTrip::workFile,
    &DownloadTrip::skipDone,
    &DownloadTrip::cancelQuestion,
    &DownloadTrip::destinationFolder,
    &DownloadTrip::link,
    &DownloadTrip::showAtWork,
    &DownloadTrip::earlierFile,
    &DownloadTrip::transfer,
    &DownloadTrip::handOver,
};

DownloadTrip::Leg DownloadTrip::run()
{
    for (const Step step : kSteps)
        if (const Leg leg = (this->*step)(); leg != Leg::NextStep)
            return leg;
    return Leg::NextRow;
}

bool DownloadTrip::rowStillThere()
{
    return m_core.rowStillThere(m_row.key(), m_core.LinhaAtual);
}

DownloadTrip::Leg DownloadTrip::goOn()
{
    return rowStillThere() ? Leg::NextStep : Leg::NextRow;
}

DownloadTrip::Leg DownloadTrip::fileError(const QString& path, int32_t number)
{
    m_core.mostrarErroArquivo(path, QStringLiteral("baixado"), number);
    m_core.m_erroArquivo = true;
    return Leg::EndRun;
}

// The row the run works on from now: its key, and its index wherever it is.
DownloadTrip::Leg DownloadTrip::visit()
{
    m_row = RowByKey(m_core, m_core.grid().RowData(m_indice));
    m_core.ChaveLinhaAtual = m_row.key();
    if (!rowStillThere())
        return Leg::NextRow;
    m_url = m_row.address();
    return Leg::NextStep;
}

// The row's work file, in the engine work folder (made at the first row).
DownloadTrip::Leg DownloadTrip::workFile()
{
    QString& folder = m_core.m_ports.downloadFolder;
    if (folder.isEmpty()) {
        const plat::Result<QString> made = plat::engineWorkFolder(QStringLiteral("download"));
        if (!made)
            return fileError(plat::workFolder().valueOr(QString()), made.error().number ? made.error().number : 75);
        folder = made.value();
    }
    m_file = m_core.ArquivoTemporario(m_url);
    return Leg::NextStep;
}

// A finished row is done; a failed one waits for a restart from the list menu.
DownloadTrip::Leg DownloadTrip::skipDone()
{
    const bool failed = m_row.text(coluna::Erro) == QLatin1String("S");
    return failed || ValorStatus(m_row.text(coluna::Status)) == 100 ? Leg::NextRow : Leg::NextStep;
}

// A cancel ends the run once the user confirms it (or nothing is left to do).
DownloadTrip::Leg DownloadTrip::cancelQuestion()
{
    if (!m_core.DownloadCancelado)
        return Leg::NextStep;
    if (m_core.AllDownloadsFinished())
        return Leg::EndRun;
    // A window gone while it asks ends the run as well.
    if (m_core.host().MsgBox(kCancelarTodos, caixas::Pergunta) != caixas::Nao)
        return Leg::EndRun;
    m_core.DownloadCancelado = false;
    return goOn();
}

// The row's folder, made when missing, or another one the user picks (and
// the list file can keep). A row left without one is struck through but not
// failed: the next run asks again.
DownloadTrip::Leg DownloadTrip::destinationFolder()
{
    vellumark::VL vl;
    const QString pasta = m_row.text(coluna::Pasta);
    if (vl.VL_ArquivoExiste(pasta, true) || vl.VL_CriarDiretorio(pasta))
        return Leg::NextStep;
    QString escolhida = m_core.host().SelecionarPasta(kOutraPasta, CarregarPropriedade(ajustes::PastaDownloads));
    if (!rowStillThere())
        return Leg::NextRow;
    // One the list file cannot keep counts as no choice, once its refusal is said.
    if (!escolhida.isEmpty() && m_core.PastaRecusada(escolhida)) {
        if (!rowStillThere())
            return Leg::NextRow;
        escolhida.clear();
    }
    if (escolhida.isEmpty()) {
        m_row.strikeOut();
        return Leg::NextRow;
    }
    if (!escolhida.endsWith(QLatin1Char('/')))
        escolhida += QLatin1Char('/');
    m_row.setText(coluna::Pasta, escolhida);
    return goOn();
}

// The media link, under the hourglass; a row without one is failed.
DownloadTrip::Leg DownloadTrip::link()
{
    m_core.host().setPonteiro(pointers::ArrowAndHourglass);
    const bool there = findLink();
    if (m_core.attached())
        m_core.host().setPonteiro(pointers::Default);
    if (!there)
        return Leg::NextRow;
    if (!m_link.isEmpty())
        return Leg::NextStep;
    LimparRespostaServidor();
    m_core.DownFile_Erros(kSemLink + kCrLf + vellumark::VL::MarkupLiteral(m_url), 99);
    return Leg::NextRow;
}

bool DownloadTrip::findLink()
{
    m_link = m_row.link();
    if (!m_link.isEmpty()) {
        const bool answers = m_core.download().PegarTamanhoDownload(m_link, true) != 0;
        if (!rowStillThere())
            return false;
        if (answers)
            return true;
    }
    m_link = m_core.LinkDownload(m_url);
    return m_row.setLink(m_link) && rowStillThere();
}

// The row at work: plain black, no failed mark, the grid's current row with
// its media information shown.
DownloadTrip::Leg DownloadTrip::showAtWork()
{
    m_row.markAtWork();
    m_row.select();
    m_core.CarregarInformacoesArquivo();
    return goOn();
}

// A work file an earlier run left whole (the size the server gives) is not
// downloaded again: it is handed on, or only marked when the row's finished
// file is there already.
DownloadTrip::Leg DownloadTrip::earlierFile()
{
    const WorkFileSize earlier = tamanhoArquivoTrabalho(m_file);
    if (earlier.erro)
        return fileError(m_file, earlier.erro);
    m_whole = m_core.ArquivoJaBaixado(m_file, m_link);
    if (!rowStillThere())
        return Leg::NextRow;
    if (!m_whole)
        return Leg::NextStep;
    if (QFileInfo(m_row.text(coluna::Arquivo)).isFile()) {
        m_row.setText(coluna::Status, QStringLiteral("100%"));
        return Leg::NextRow;
    }
    m_core.download().setTamanho(earlier.tamanho);
    return Leg::NextStep;
}

// The download, unless the earlier file is whole; a row whose download
// fails is marked failed.
DownloadTrip::Leg DownloadTrip::transfer()
{
    if (m_whole)
        return Leg::NextStep;
    m_core.m_erroNaLinha = false;
    const bool done = m_core.download().Baixar(m_link, m_file);
    if (!rowStillThere())
        return Leg::NextRow;
    if (done)
        return Leg::NextStep;
    // The engine stopped without saying why: a failed row all the same.
    if (!m_core.m_erroNaLinha && !m_core.DownloadCancelado)
        m_core.DownFile_Erros(TextoSemTamanho(), 99);
    return Leg::NextRow;
}

// The file lies in the private work folder: it is handed on only as a
// regular file of its own, and the rows keep their order meanwhile.
DownloadTrip::Leg DownloadTrip::handOver()
{
    const WorkFileSize downloaded = tamanhoArquivoTrabalho(m_file);
    if (downloaded.erro)
        return fileError(m_file, downloaded.erro);
    IDownloadGrid& g = m_core.grid();
    g.setAllowColumnSort(false);
    if (rowStillThere())
        m_core.ProcessarDownloadConcluido(m_core.LinhaAtual.index(), m_file);
    if (m_core.attached())
        g.setAllowColumnSort(true);
    return Leg::NextRow;
}

} // namespace vidlark
