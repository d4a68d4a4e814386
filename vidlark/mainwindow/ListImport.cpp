// The phases of one read of a list file into the list.
#include "vidlark/mainwindow/ListImport.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

// A folder from a list file, cleaned as a chosen one is: absolute, without
// control characters, "." or ".." steps, ending in "/"; empty when it is not
// one (the queue then asks for another).
QString limparPasta(const QString& pasta)
{
    QString text = pasta.trimmed();
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QString();
    if (!QDir::isAbsolutePath(text))
        return QString();
    text = QDir::cleanPath(text);
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// A cached media link from a file is kept only for the web's own schemes.
QString linkDaWeb(const QString& link)
{
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? link.trimmed() : QString();
}

} // namespace

// The phases in the order a read takes them.
const ListImport::Phase ListImport::kPhases[] = {
    &ListImport::measureList,
    &ListImport::addRows,
    &ListImport::checkSize,
    &ListImport::tellOutcome,
    &ListImport::markFailedRows,
    &ListImport::showList,
    &ListImport::countTotals,
};

ListImport::ListImport(MainWindowCore& core, const QString& path)
    : m_core(core), m_grid(core.grid()), m_path(path), m_limited(!core.ListaPorLer)
{
    m_grid.setRedraw(false);
    m_slice.start();
}

ListImport::~ListImport()
{
    // Every row is in (or none): saves write them from now on.
    m_core.m_chavesEmLeitura.clear();
}

bool ListImport::run()
{
    for (const Phase phase : kPhases)
        if (!(this->*phase)())
            break;
    if (m_reader) {
        m_outcome.linhasAdicionadas = m_tooBig ? 0 : m_added;
        m_outcome.linhasIgnoradas = skipped();
        // A file that failed part way keeps the rows read before.
        m_outcome.recusada = m_tooBig || (m_reader->erro() != 0 && m_added == 0);
    }
    m_outcome.janelaFechou = m_core.gone();
    return m_result;
}

bool ListImport::sliceOver()
{
    // Long work on the interface thread goes in slices: between two, the
    // message loop runs, so the window answers and a timer fires.
    if (m_slice.elapsed() < m_core.FatiaLeituraMs)
        return false;
    m_core.host().DoEvents();
    m_slice.restart();
    return true;
}

bool ListImport::goOn()
{
    if (!sliceOver())
        return true;
    if (m_core.gone())
        return false;
    // Whatever ran may have turned painting on again.
    m_grid.setRedraw(false);
    return true;
}

int ListImport::skipped() const
{
    return m_reader->ignoradas() + m_tooLong;
}

int64_t ListImport::rowSize(int32_t row)
{
    m_line.clear();
    m_core.linhaListaTb(row, m_fields, m_line);
    return static_cast<int64_t>(m_line.size());
}

bool ListImport::measure(int64_t& size)
{
    size = 0;
    m_identities.clear();
    for (int32_t row = 0; row < m_grid.ListCount(); ++row) {
        if (m_limited)
            size += rowSize(row);
        if (const QString identidade = IdentidadeDaLinha(m_grid, row); !identidade.isEmpty())
            m_identities.insert(identidade);
        if (!goOn())
            return false;
    }
    return true;
}

// The list as it stands: its size as written and the identities it holds.
bool ListImport::measureList()
{
    if (!measure(m_size))
        return false;
    m_rowsBefore = m_grid.ListCount();
    m_orderBefore = m_grid.RowOrderChanges();
    return true;
}

LinhaDeDownload ListImport::rowOfFile(ListaTbLinha&& line)
{
    LinhaDeDownload l = LinhaDeDownload::doArquivo(std::move(line));
    l.titulo = TituloDaLinha(l.titulo);
    if (l.servidor == QLatin1String("0"))
        l.servidor = ServidorUrl(l.endereco, true);
    // The status stands while its finished file is there.
    if (l.arquivo.trimmed().isEmpty() || !QFileInfo(l.arquivo).isFile())
        l.status = 0;
    // The preset stays as written, one the presets file lacks too: no other
    // is put in its place behind the user's back.
    auto folder = m_folders.find(l.pasta);
    if (folder == m_folders.end())
        folder = m_folders.emplace(l.pasta, limparPasta(l.pasta)).first;
    l.pasta = folder->second;
    // A failed row keeps no link (markFailedRows drops it).
    l.link = l.erro != QLatin1String("S") ? linkDaWeb(l.link) : QString();
    if (FinishedFiles::isRowIdentity(l.identidade)) {
        if (!m_identities.insert(l.identidade).second)
            l.identidade = FinishedFiles::newRowIdentity();
    } else {
        l.identidade.clear();
    }
    return l;
}

// The file's rows, added one after another as they are read. No save
// writes them until they are all in (MainWindowCore::m_chavesEmLeitura),
// so that the list is written as it was before the read, or with all of
// them (a close may come while they come in).
bool ListImport::addRows()
{
    m_reader.emplace(m_path);
    ListaTbLinha line;
    for (bool more = true; more;) {
        if (!m_reader->proxima(line)) {
            more = m_reader->ler();
        } else if (LinhaDeDownload l = rowOfFile(std::move(line)); !l.cabeNaListaTb()) {
            // Its line could outgrow what the reader takes once the
            // program writes in it: skipped, as a line too long is.
            ++m_tooLong;
        } else {
            l.chave = m_core.novaChave();
            // Kept from the add on: a save must not write it before the rest.
            m_core.m_chavesEmLeitura.insert(l.chave);
            const std::optional<RowByKey> added = l.acrescentarNaLista(m_core);
            if (!added) {
                if (m_core.gone())
                    return false;
                continue;
            }
            ++m_added;
            if (m_limited) {
                const RowNow row = added->now();
                m_size += row.exists() ? rowSize(row.index()) : 0;
                if (m_size > kMaiorListaTb) {
                    m_tooBig = true;
                    break;
                }
            }
        }
        if (!goOn())
            return false;
    }
    return true;
}

// Rows added, removed or moved meanwhile by anything else: the whole list
// is measured again, as it will be written. Rows that take it past the
// largest list read are taken out again. Then every row is in (or none):
// saves write them from now on, and a save under way begins again from
// the first (the keys let go of at once).
bool ListImport::checkSize()
{
    ChavesDeLinhas& keys = m_core.m_chavesEmLeitura;
    if (m_limited && !m_tooBig
        && (m_grid.RowOrderChanges() != m_orderBefore || m_grid.ListCount() != m_rowsBefore + static_cast<int32_t>(keys.size()))) {
        int64_t all = 0;
        if (!measure(all))
            return false;
        m_tooBig = all > kMaiorListaTb;
    }
    if (m_tooBig)
        m_core.removerLinhasImportadas(keys);
    keys.clear();
    return true;
}

// The saver learns whether the file was read whole (one that was not is
// kept before anything replaces it); a file that could not be read, or
// rows that would make the list too large, are told.
bool ListImport::tellOutcome()
{
    const int32_t erro = m_reader->erro();
    const bool inteira = !((erro != 0 && NomeOcupado(m_path)) || skipped() > 0 || m_tooBig);
    m_core.m_salvamento->lida(m_core.m_listaLendo.value_or(ChaveListaTb(m_path)), inteira);
    IMainWindowHost& host = m_core.host();
    if (erro != 0)
        host.MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(m_path) + QStringLiteral("</b> não pôde ser aberto.<br><br>")
                        + QString::number(erro) + TextoErroListaTb(erro) + MotivoRecusaListaTb(m_path),
                    caixas::Aviso, 15000);
    else if (m_tooBig)
        host.MsgBox(QStringLiteral("<b>Atenção</b>: As linhas do arquivo <b>") + vellumark::VL::MarkupLiteral(m_path)
                        + QStringLiteral("</b> não foram adicionadas: com elas a lista de downloads passaria de 64 MB, o maior tamanho de "
                                         "lista que o Vidlark consegue abrir."),
                    caixas::Aviso, 15000);
    return !m_core.gone();
}

// Failed rows, the old ones too: red, struck through, without a link.
// Found first, then marked by key: the marks let the loop run. A long list
// is looked through in slices too; rows that moved meanwhile are looked
// through again from the first.
bool ListImport::markFailedRows()
{
    m_grid.setRedraw(false);
    std::vector<RowByKey> failed;
    for (int32_t row = 0; row < m_grid.ListCount(); ++row) {
        if (m_grid.CellText(row, coluna::Erro) == QLatin1String("S"))
            failed.emplace_back(m_core, m_grid.RowData(row), row);
        const uint64_t order = m_grid.RowOrderChanges();
        if (!goOn())
            return false;
        if (m_grid.RowOrderChanges() != order) {
            failed.clear();
            row = -1;
        }
    }
    for (const RowByKey& row : failed) {
        row.strikeOut();
        if (!goOn())
            return false;
    }
    m_grid.setRedraw(true);
    return !m_core.gone();
}

// The list painted with its first row selected; the lines of the file
// skipped are told.
bool ListImport::showList()
{
    if (m_grid.ListCount() > 0)
        m_grid.setRow(0);
    m_result = m_grid.ListCount() > 0;
    m_core.ListaAlterada = true;
    if (skipped() == 0)
        return true;
    m_core.host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + QString::number(skipped()) + QStringLiteral(" linha(s) do arquivo <b>")
                             + vellumark::VL::MarkupLiteral(m_path) + QStringLiteral("</b> não puderam ser lidas (")
                             + QString::number(kFormatoDesconhecido) + TextoErroListaTb(kFormatoDesconhecido)
                             + QStringLiteral(") e foram ignoradas.<br><br>O arquivo não será substituído sem antes ser guardado com outro "
                                              "nome."),
                         caixas::Aviso, 15000);
    return !m_core.gone();
}

// The totals walk every row: counted in slices, and counted again when the
// rows changed meanwhile (whatever changed them showed totals). The media
// panel shows them.
bool ListImport::countTotals()
{
    std::optional<MainWindowCore::ContagemDownloads> counted;
    while (!counted) {
        const uint64_t shownBefore = m_core.m_totaisMostrados;
        MainWindowCore::ContagemDownloads count;
        for (int32_t row = 0; row < m_grid.ListCount(); ++row) {
            count.contar(m_grid, row);
            if (sliceOver() && m_core.gone())
                return false;
        }
        if (shownBefore == m_core.m_totaisMostrados)
            counted = count;
    }
    m_core.CarregarInformacoesArquivo(counted);
    return true;
}

} // namespace vidlark
