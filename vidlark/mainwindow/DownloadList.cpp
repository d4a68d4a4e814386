// The download list: rows added and removed, counted and found by key.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <cmath>

#include "linkwell/LinkwellPlugin.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

// Widths in twips: the column gives up 250 of them (4380 - 4130) while the vertical scroll bar is
// shown.
constexpr int32_t kLarguraFormato = 4380;
constexpr int32_t kLarguraFormatoComBarra = 4130;

const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia. Por favor inclua os links clicando no "
                                           "botão <b>Adicionar</b> antes de iniciar o download.");
const QString kLinhaLonga = QStringLiteral("<b>Atenção</b>: O download não foi adicionado: o endereço ou a pasta de destino tem caracteres "
                                           "demais para a lista de downloads.");

} // namespace

// Reads a status text as a number, 0 when it doesn't start with one. " 12.5 %" gives 12.5, "-3"
// gives -3, and "1%2" gives 12, since a "%" between digits is skipped too. Reading stops at the
// first other character, so "45 de 90" gives 45.
double ValorStatus(const QString& status)
{
    // "%" anywhere is dropped, blanks around the rest trimmed; then the
    // leading decimal number. Read in place: a list's every row is read so.
    qsizetype start = 0, end = status.size();
    auto ignorable = [&status](qsizetype i) { return status[i] == QLatin1Char('%') || status[i].isSpace(); };
    while (start < end && ignorable(start))
        ++start;
    while (end > start && ignorable(end - 1))
        --end;
    qsizetype i = start;
    // The next character but "%", U+0000 past the end.
    auto next = [&] {
        while (i < end && status[i] == QLatin1Char('%'))
            ++i;
        // U+0000 is no digit, sign or point, so the loops below end on it without a bounds test of
        // their own.
        return i < end ? status[i++] : QChar();
    };
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QChar c = next();
    const bool negative = c == QLatin1Char('-');
    if (c == QLatin1Char('-') || c == QLatin1Char('+'))
        c = next();
    double whole = 0;
    qsizetype digits = 0;
    for (; digit(c); c = next(), ++digits)
        whole = whole * 10 + (c.unicode() - '0');
    double fraction = 0, scale = 1;
    if (c == QLatin1Char('.')) {
        for (c = next(); digit(c); c = next(), ++digits) {
            // Each digit weighs a tenth of the one before: for ".25", 2 * 0.1 and then 5 * 0.01.
            scale /= 10;
            fraction += (c.unicode() - '0') * scale;
        }
    }
    // No digit at all ("", "-", ".") reads as 0, and so does a run of digits too long for a
    // double, which would otherwise come out as infinity.
    if (digits == 0 || !std::isfinite(whole))
        return 0;
    return negative ? -(whole + fraction) : whole + fraction;
}

QString TituloDaLinha(const QString& titulo)
{
    const QString nome = RemoverCaracteresInvalidos(titulo);
    return nome.isEmpty() ? kTituloSemNome : nome;
}

bool MainWindowCore::PluginOcupado() const
{
    return m_plugin && m_plugin->IsBusy();
}

// A snapshot built from the present state on each call. Take it again after anything that lets the
// loop run, as work may have started or ended meanwhile.
TrabalhoEmCurso MainWindowCore::EmCurso() const
{
    return TrabalhoEmCurso()
        .com(Trabalho::LeituraLista, ImportandoLista())
        .com(Trabalho::Plugin, PluginOcupado())
        .com(Trabalho::Conversao, converter().Convertendo())
        .com(Trabalho::Finalizacao, m_finishingKey != 0)
        .com(Trabalho::CopiaParaPasta, m_finishingKey != 0 && m_copiandoParaPasta)
        .com(Trabalho::Download, download().Baixando())
        .com(Trabalho::Execucao, m_executando)
        .com(Trabalho::Copia, Copiando != 0);
}

// Adds one row at the end of the list, or none if the folder, the row's length or the grid refuses
// it. Iniciar counts only while no engine is at work; otherwise the row just waits in the list.
void MainWindowCore::AddLink(const QString& Url, const QString& Titulo, const QString& Formato, const QString& Local,
                             const QString& Copia, const QString& Codigo, bool Iniciar)
{
    if (PastaRecusada(Local))
        return;
    LinhaDeDownload nova;
    nova.endereco = Url;
    nova.titulo = TituloDaLinha(Titulo);
    nova.formato = Formato;
    nova.servidor = ServidorUrl(Url, true);
    nova.pasta = Local;
    nova.copia = Copia;
    nova.codigo = Codigo;
    // A row the list file could not take back once written is not added.
    if (!nova.cabeNaListaTb()) {
        host().MsgBox(kLinhaLonga, caixas::Aviso);
        return;
    }
    IDownloadGrid& g = grid();
    // The row is followed by its key, not by the index the grid gives: adding and repainting may
    // let the loop run, and the index could then name another row.
    const RowByKey linha(*this, novaChave());
    {
        // This scope must close before painting is forced on below: a guard ending later would put
        // back the state it found, which may be off.
        PinturaSuspensa pintura(g);
        nova.chave = linha.key();
        if (!nova.acrescentarNaLista(*this))
            return;
    }
    // Within a batch, painting and totals wait for the end of the outermost LinhasEmLote, so that
    // adding many rows doesn't recount the list for each.
    if (m_lote == 0) {
        g.setRedraw(true);
        g.Refresh();
    }
    // The repaint may have let the loop run and the window close.
    if (gone())
        return;
    // The selection moves to the new row only when no engine runs. A running one also cancels a
    // start still pending from an earlier row.
    if (!EmCurso().algum(kMotores)) {
        linha.select();
        DownloadPendente = Iniciar;
    } else {
        DownloadPendente = false;
    }
    host().setTimerPendente(DownloadPendente);
    GravarEmBreve();
    if (m_lote == 0)
        AtualizaEstatisticas();
    ListaAlterada = true;
}

// Batches nest by count: with two open, closing the inner one takes m_lote from 2 to 1 and shows
// nothing, and closing the outer one repaints and recounts. The shared pointer keeps the core
// alive until then.
MainWindowCore::LinhasEmLote::LinhasEmLote(MainWindowCore& core) : m_core(core.shared_from_this())
{
    ++m_core->m_lote;
}

MainWindowCore::LinhasEmLote::~LinhasEmLote()
{
    if (--m_core->m_lote != 0 || m_core->gone())
        return;
    IDownloadGrid& g = m_core->grid();
    g.setRedraw(true);
    g.Refresh();
    // Asked again, since the repaint itself may let the loop run.
    if (!m_core->gone())
        m_core->AtualizaEstatisticas();
}

// True means refused, with the user already told why; the caller only has to stop. An unreadable
// name is tested before the length, so one box at most is shown.
bool MainWindowCore::PastaRecusada(const QString& Pasta)
{
    if (const QString aviso = AvisoNomeIlegivel(Pasta, false); !aviso.isEmpty()) {
        host().MsgBox(aviso, caixas::Aviso);
        return true;
    }
    if (PastaCabeNaListaTb(Pasta))
        return false;
    host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + MotivoPastaForaDaListaTb(), caixas::Aviso);
    return true;
}

bool MainWindowCore::ArquivoRecusado(const QString& Arquivo)
{
    const QString aviso = AvisoNomeIlegivel(Arquivo, true);
    if (!aviso.isEmpty())
        host().MsgBox(aviso, caixas::Aviso);
    return !aviso.isEmpty();
}

void MainWindowCore::RemoverUrl()
{
    // Keeps the core alive through the boxes below, where the loop runs and the window may close.
    const auto self = shared_from_this();
    IDownloadGrid& g = grid();
    if (g.ListCount() == 0) {
        host().MsgBox(kListaVazia, caixas::Aviso);
        return;
    }
    int32_t row = g.Row();
    if (row < 0) {
        host().MsgBox(QStringLiteral("<b>Atenção</b>: Selecione um item da lista para remoção."), caixas::Aviso);
        return;
    }
    const QString refused = QStringLiteral("<b>Atenção</b>: Você não pôde excluir esta url agora. Por favor aguarde o término do processo.");
    if (LinhaEmProcesso(row)) {
        host().MsgBox(refused, caixas::Aviso);
        return;
    }
    // The key is taken before the question, as the index may no longer be this row's once it is
    // answered.
    const int32_t chave = g.RowData(row);
    const int32_t answer = host().MsgBox(QStringLiteral("<b>Atenção</b>: Deseja realmente remover o arquivo <b>")
                                             + vellumark::VL::MarkupLiteral(g.CellText(row, coluna::Titulo))
                                             + QStringLiteral("</b> da lista de arquivos?"),
                                         caixas::PerguntaNaoPadrao);
    if (gone() || answer != caixas::Sim)
        return;
    // The question let the loop run: the row may have moved, gone or started.
    const RowNow agora = LocalizarLinha(chave);
    if (!agora.exists())
        return;
    if (LinhaEmProcesso(agora.index())) {
        host().MsgBox(refused, caixas::Aviso);
        return;
    }
    // The files the row made stay, the user's from now on.
    FinishedFiles::forgetRows(DonosDasLinhas(*this, {agora.index()}));
    // Removed only after its owners were looked up: from here on the index names the row below, if
    // there is one.
    g.RemoveRow(agora.index());
    ListaAlterada = true;
    GravarEmBreve();
    CarregarInformacoesArquivo();
    if (gone())
        return;
    // The rows below moved up by one: a current row at 5 is at 4 once row 2 is gone. Its key finds
    // it again.
    LinhaAtual = LocalizarLinha(ChaveLinhaAtual);
}

// A struck-through row enters neither count, so the total shown leaves it out as well. A status of
// 99 is still incomplete, 100 complete.
void MainWindowCore::ContagemDownloads::contar(const IDownloadGrid& g, int32_t row)
{
    if (g.CellFontStrikethrough(row, coluna::Titulo))
        return;
    if (ValorStatus(g.CellText(row, coluna::Status)) > 99)
        ++completos;
    else
        ++incompletos;
}

// Shows the totals and the current row's folder. A caller that has already counted the rows passes
// contados and spares a second walk through the list.
void MainWindowCore::AtualizaEstatisticas(const std::optional<ContagemDownloads>& contados)
{
    IDownloadGrid& g = grid();
    const int32_t rows = g.ListCount();
    ++m_totaisMostrados;
    ContagemDownloads contagem;
    QString local = QStringLiteral("-");
    if (rows > 0) {
        if (contados)
            contagem = *contados;
        else
            for (int32_t row = 0; row < rows; ++row)
                contagem.contar(g, row);
        {
            PinturaSuspensa pintura(g);
            g.setColWidth(coluna::Formato, g.VerticalScrollBarVisible() ? kLarguraFormatoComBarra : kLarguraFormato);
        }
        // With rows but no current one, Row is -1 and the text comes back empty; the "-" is for an
        // empty list.
        local = g.CellText(g.Row(), coluna::Pasta);
    }
    host().MostrarTotais(QStringLiteral("Total de downloads: ") + QString::number(contagem.completos + contagem.incompletos),
                         QString::number(contagem.completos), QString::number(contagem.incompletos), local);
}

// Counts the rows below 100, struck-through ones included, which AllDownloadsFinished passes over.
// A status without a number reads as 0 and so counts.
int32_t MainWindowCore::ErrosDownload() const
{
    const IDownloadGrid& g = grid();
    int32_t erros = 0;
    for (int32_t row = 0; row < g.ListCount(); ++row)
        if (ValorStatus(g.CellText(row, coluna::Status)) < 100)
            ++erros;
    return erros;
}

// An empty list, or one with only struck-through rows, is finished: nothing in it is left to wait
// for.
bool MainWindowCore::AllDownloadsFinished() const
{
    const IDownloadGrid& g = grid();
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        if (g.CellFontStrikethrough(row, coluna::Titulo))
            continue;
        if (ValorStatus(g.CellText(row, coluna::Status)) < 100)
            return false;
    }
    return true;
}

bool MainWindowCore::ExistemUrlsInvalidas() const
{
    const IDownloadGrid& g = grid();
    for (int32_t row = 0; row < g.ListCount(); ++row)
        if (g.CellFontStrikethrough(row, coluna::Titulo))
            return true;
    return false;
}

// Also brings LinhaAtual up to date from its key, even when the answer is False. A row is in
// process while it is being finished, or while it is the current row and the queue's work is under
// way.
bool MainWindowCore::LinhaEmProcesso(int32_t Linha)
{
    LinhaAtual = LocalizarLinha(ChaveLinhaAtual);
    // A key with no row is looked up as -1, so without this test an index of -1 could match a row
    // that is gone.
    if (Linha < 0)
        return false;
    if (m_finishingKey != 0 && Linha == LocalizarLinha(m_finishingKey).index())
        return true;
    return Linha == LinhaAtual.index() && EmCurso().algum(kLinhaDaFilaEmProcesso);
}

// The result holds only until rows move. Keep the key and look it up again after a box, a repaint
// or a removal.
RowNow MainWindowCore::LocalizarLinha(int32_t Chave, const char* arquivo, int linha) const
{
    return RowNow::found(indiceDaChave(Chave), arquivo, linha);
}

// Finds a row through a map from key to index, kept between calls and valid for one row order and
// count. With 100 rows read and 3 added at the end, only rows 100 to 102 are read; a change of
// order has the whole list read again. Gives -1 for a key no row holds.
int32_t MainWindowCore::indiceDaChave(int32_t Chave) const
{
    const IDownloadGrid& g = grid();
    const int32_t rows = g.ListCount();
    const uint64_t ordem = g.RowOrderChanges();
    // Rows added at the end moved no other: their keys join those read.
    if (m_rowsByKeyOrder == ordem && m_rowsByKeyCount >= 0 && m_rowsByKeyCount < rows) {
        for (int32_t row = m_rowsByKeyCount; row < rows; ++row)
            m_rowsByKey.emplace(g.RowData(row), row);
        m_rowsByKeyCount = rows;
    }
    if (m_rowsByKeyCount == rows && m_rowsByKeyOrder == ordem) {
        const auto found = m_rowsByKey.find(Chave);
        if (found == m_rowsByKey.end())
            return -1;
        // The row must still carry the key: row data changed in place moves neither the count nor
        // the order, and then the map is rebuilt.
        if (found->second < rows && g.RowData(found->second) == Chave)
            return found->second;
    }
    // Read the keys again (a key is the row's alone: novaChave).
    m_rowsByKey.clear();
    m_rowsByKey.reserve(static_cast<size_t>(rows));
    // emplace keeps the first entry, so if two rows held the same key the upper one would be
    // found.
    for (int32_t row = 0; row < rows; ++row)
        m_rowsByKey.emplace(g.RowData(row), row);
    m_rowsByKeyCount = rows;
    m_rowsByKeyOrder = ordem;
    const auto found = m_rowsByKey.find(Chave);
    return found == m_rowsByKey.end() ? -1 : found->second;
}

} // namespace vidlark
